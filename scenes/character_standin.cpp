// character_standin.cpp: the player's stand-in controller, the following camera and the stage.
#include "scenes/character_standin.h"

#include "core/constants.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/world.h"
#include "scenes/character_rig.h"
#include "scenes/models/models.h"

#include <algorithm>
#include <string>

namespace scenes {

namespace {

// The catalog index of a tool of the running catalog (-1 when it is none of them).
int ToolIndex(const LiftTool* tool) {
    // Tools are matched by address, not by content: the pointer must lead into the running
    // catalog's own list, and an equal copy elsewhere gives -1. Without a catalog the answer is -1
    // too.
    if (!tool || !GameConfig::Instance) return -1;
    const auto& tools = GameConfig::Instance->gameTools.liftTools;
    for (size_t i = 0; i < tools.size(); ++i)
        if (&tools[i] == tool) return static_cast<int>(i);
    return -1;
}

// The weight starts hidden and without a mesh; SyncWeights fills and shows it. A missing holder
// gives null, which SyncWeights tests for.
eng::MeshRenderer* AddWeight(eng::World& world, eng::GameObject* holder) {
    if (!holder) return nullptr;
    eng::GameObject* o = world.CreateObject("Weight", holder);
    auto* r = o->AddComponent<eng::MeshRenderer>();
    o->SetActive(false);
    return r;
}

} // namespace

// ---------------------------------------------------------------- CharacterStandIn

void CharacterStandIn::Awake() {
    rig_ = gameObject().GetComponent<CharacterRig>();
    // Without a rig the component stays idle: rig_ and both weights are null, and the later
    // methods check for that.
    if (!rig_) {
        eng::LogLine("CharacterStandIn: no character rig on " + gameObject().Name());
        return;
    }
    rightWeight_ = AddWeight(world(), rig_->liftTrans);
    leftWeight_ = AddWeight(world(), rig_->leftLiftTrans);
    // Starts from the model's present size, so LateUpdate eases on from there.
    scale_ = rig_->modelTrans ? rig_->modelTrans->transform().localScale.y : kNewPlayerHeight;
}

void CharacterStandIn::Start() {
    if (rig_ && rig_->animator && GameManager::Instance) {
        // The lift states span one lift at level 0; "LiftSpeed" scales them to the current one.
        const float level0 = GameManager::Instance->TimeLiftDefault();
        // Without a usable level 0 time the states keep the length they were built with. The names
        // are layer and state as AddStates registered them.
        if (level0 > 0)
            for (const char* state : {"LiftLayer.LiftWeight", "LiftLayer.DoubleHand", "LiftLayer.LiftLeftHand", "LiftWeight.LiftWeight"})
                rig_->animator->SetStateLength(state, level0);
    }
    // Nothing has raised an event for the values already in force, so the speed, the weights and
    // the look are brought up to date once by hand.
    OnChangeTimeLift();
    SyncWeights();
    SyncLook();
}

// Both tool events lead to the same handler. Each Add here needs its matching Remove in OnDisable,
// or the event would still call a disabled or destroyed object.
void CharacterStandIn::OnEnable() {
    GameEvents::OnStartLifting.Add(this, &CharacterStandIn::OnStartLifting);
    GameEvents::OnChangeTimeLift.Add(this, &CharacterStandIn::OnChangeTimeLift);
    GameEvents::OnChangeLiftTool.Add(this, &CharacterStandIn::OnChangeLiftTool);
    GameEvents::OnEquipNewTool.Add(this, &CharacterStandIn::OnChangeLiftTool);
}

void CharacterStandIn::OnDisable() {
    GameEvents::OnStartLifting.Remove(this, &CharacterStandIn::OnStartLifting);
    GameEvents::OnChangeTimeLift.Remove(this, &CharacterStandIn::OnChangeTimeLift);
    GameEvents::OnChangeLiftTool.Remove(this, &CharacterStandIn::OnChangeLiftTool);
    GameEvents::OnEquipNewTool.Remove(this, &CharacterStandIn::OnChangeLiftTool);
}

void CharacterStandIn::OnStartLifting() {
    if (!rig_ || !rig_->animator) return;
    // The speed is set before the state starts, so the lift runs at the current rate from its
    // first frame.
    OnChangeTimeLift();
    const bool both = GameConfig::Instance && GameConfig::Instance->gameData.DoubleHands();
    // The single-hand lift uses the right arm, the one whose weight SyncWeights shows for any tool
    // with a mesh.
    rig_->animator->Play(both ? "LiftLayer.DoubleHand" : "LiftLayer.LiftWeight", kLiftLayer, 0);
    SyncWeights();
}

void CharacterStandIn::OnChangeTimeLift() {
    if (!rig_ || !rig_->animator) return;
    float speed = 1;
    if (GameManager::Instance && GameConfig::Instance) {
        const float now = GameConfig::Instance->TimeLift();
        const float level0 = GameManager::Instance->TimeLiftDefault();
        // The states last level0 at speed 1, so this ratio makes them last exactly now: with
        // level0 = 2 and now = 1 the speed is 2 and the lift takes 1 second. A zero or negative
        // time keeps the speed at 1 and avoids a division by zero.
        if (now > 0 && level0 > 0) speed = level0 / now;
    }
    rig_->animator->SetFloat(Constants::LIFTSPEED, speed);
}

void CharacterStandIn::OnChangeLiftTool() { SyncWeights(); }

void CharacterStandIn::SyncWeights() {
    const int tool = GameManager::Instance ? ToolIndex(GameManager::Instance->toolUsing) : -1;
    const bool both = GameConfig::Instance && GameConfig::Instance->gameData.DoubleHands();
    // Update calls this each frame, so it stops here unless something changed. The hands count as
    // well as the tool: going from one hand to two with the same tool must still bring up the left
    // weight.
    if (tool == toolShown_ && both == doubleShown_) return;
    toolShown_ = tool;
    doubleShown_ = both;
    const auto mesh = models::ToolMesh(tool);
    if (rightWeight_) {
        rightWeight_->mesh = mesh;
        rightWeight_->gameObject().SetActive(mesh != nullptr);
    }
    if (leftWeight_) {
        // With one hand in use the left holder drops its mesh as well as being hidden, so no old
        // tool lingers there.
        leftWeight_->mesh = both ? mesh : nullptr;
        leftWeight_->gameObject().SetActive(both && mesh != nullptr);
    }
}

void CharacterStandIn::SyncLook() {
    if (!rig_ || !GameConfig::Instance) return;
    const bool girl = GameConfig::Instance->gameData.Gender() == Helper::Gender::Girl;
    const Model* using_ = GameManager::Instance ? GameManager::Instance->GetModelUsing() : nullptr;
    // The distance from the start of the catalog list is the skin's index, which holds only while
    // the model in use is an element of that very list. No model in use gives -1.
    const int skin = using_ ? static_cast<int>(using_ - GameConfig::Instance->gameTools.models.data()) : -1;
    if (skin == lookSkin_ && static_cast<int>(girl) == lookGirl_) return;
    lookSkin_ = skin;
    lookGirl_ = girl ? 1 : 0;
    // The body is dressed again only for a change of gender, but the hat mesh depends on both skin
    // and gender, so it is set after either change.
    if (girl != rig_->girl) rig_->SetGirl(girl);
    rig_->SetHat(models::HatMesh(using_ ? std::string_view(using_->name) : std::string_view(Constants::Default), girl));
}

// Polling catches what no handler here listens for, such as a new skin, gender or second hand. The
// early returns in both calls keep an unchanged frame cheap.
void CharacterStandIn::Update() {
    SyncWeights();
    SyncLook();
}

void CharacterStandIn::LateUpdate() {
    if (!rig_ || !rig_->modelTrans) return;
    const float dt = world().clock().DeltaTime();
    // Capped at 1 so that a long frame lands on the target: a factor of 1.5 would overshoot it by
    // half the distance.
    const float t = std::min(1.0f, Constants::SCALESPEED * dt);
    // Without a game manager the target is the present scale, so the character keeps its size.
    const float target = GameManager::Instance ? GameManager::Instance->CharScale(false, -1) : scale_;
    // Covers a share of the remaining gap each frame, fast at first and then slower. From 4.4
    // towards 5.4 with t = 0.1 it goes to 4.5, then 4.59.
    scale_ += (target - scale_) * t;
    rig_->modelTrans->transform().localScale = {scale_, scale_, scale_};
    // Follows the new scale in the same frame, because the label anchors do not grow with the
    // model.
    rig_->PlaceLabelAnchors(scale_);
    // Muscles: four weight units per unsold lift point, full at 75.
    const float lift = GameConfig::Instance ? static_cast<float>(GameConfig::Instance->Lift()) : 0.0f;
    // At four units per point, 10 points aim for a weight of 40; further points stop counting at
    // the cap.
    const float muscle = std::min(lift * Constants::bsPerLift, Constants::maxBlendShapes);
    // The mesh itself holds the current weight, so the easing needs no field of its own. It shares
    // the factor t with the height.
    rig_->SetMuscle(rig_->Muscle() + (muscle - rig_->Muscle()) * t);
}

// ---------------------------------------------------------------- StageCamera

void StageCamera::Start() {
    player_ = world().FindComponent<CharacterStandIn>();
    camera_ = gameObject().GetComponent<eng::Camera>();
    // Places the camera at once instead of waiting for the first LateUpdate.
    Follow();
}

void StageCamera::LateUpdate() { Follow(); }

void StageCamera::Follow() {
    // The offset grows in proportion to the height, so the player fills the same part of the
    // screen at each size. With no player found, the camera frames a new one.
    const float h = player_ ? player_->Scale() : kNewPlayerHeight;
    transform().localPosition = offsetPerFoot * h;
    transform().localRotation = eng::Quat::Euler(pitch, 0, 0);
    if (camera_) {
        // Near and far planes move out with the camera, which keeps depth precision usable at
        // large sizes. At h = 4.4 they are 0.352 and 6320. The floor of 0.01 applies below h =
        // 0.125 and keeps the near plane above zero.
        camera_->nearClipPlane = std::max(0.01f, 0.08f * h);
        camera_->farClipPlane = 5000 + 300 * h;
    }
}

// ---------------------------------------------------------------- the stage

eng::GameObject* AddPlayerStage(eng::World& world) {
    eng::GameObject* ground = world.CreateObject("Ground");
    ground->AddComponent<eng::MeshRenderer>()->mesh = models::GroundMesh();
    world.CreateObject("Scenery", ground)->AddComponent<eng::MeshRenderer>()->mesh = models::SceneryMesh();
    world.CreateObject("Sky")->AddComponent<eng::Sky>();

    // Without a config the boy is built.
    const bool girl = GameConfig::Instance && GameConfig::Instance->gameData.Gender() == Helper::Gender::Girl;
    eng::GameObject* player = BuildCharacter(world, nullptr, girl);
    player->SetName("Player");
    if (auto* rig = player->GetComponent<CharacterRig>(); rig && rig->modelTrans && rig->body) {
        // The character stands on its lifting platform, which grows with it.
        eng::GameObject* platform = world.CreateObject("Platform", rig->modelTrans);
        platform->transform().localScale = {kCharacterBodyScale, kCharacterBodyScale, kCharacterBodyScale};
        platform->AddComponent<eng::MeshRenderer>()->mesh = models::PlatformMesh();
        // Lifts the feet to the platform's top. Both hang below modelTrans with the same scale, so
        // they stay in contact as it grows, and the poses move only bones below the body, never
        // this offset.
        rig->body->transform().localPosition = {0, models::kPlatformHeight * kCharacterBodyScale, 0};
    }
    // Added once the rig is on the player, because Awake looks it up there.
    player->AddComponent<CharacterStandIn>();

    eng::GameObject* cameraRig = world.CreateObject("CameraRig");
    eng::GameObject* camera = world.CreateObject("Main Camera", cameraRig);
    camera->AddComponent<eng::Camera>();
    auto* follow = camera->AddComponent<StageCamera>();
    // The same placing as Follow for a new player's height, so the view is already right before
    // the camera's Start runs.
    camera->transform().localPosition = follow->offsetPerFoot * kNewPlayerHeight;
    camera->transform().localRotation = eng::Quat::Euler(follow->pitch, 0, 0);
    return player;
}

} // namespace scenes
