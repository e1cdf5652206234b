#include "scenes/character_stage.h"

#include "core/game_config.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/world.h"
#include "gameplay/camera_controller.h"
#include "gameplay/char_controller.h"
#include "gameplay/model_infor.h"
#include "gameplay/pinch_detection.h"
#include "scenes/character_rig.h"
#include "scenes/models/models.h"
#include "services/effect.h"
#include "ui/main_ui.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <string>

namespace scenes {

eng::GameObject* BuildToolTemplates(eng::World& world, eng::GameObject* parent) {
    eng::GameObject* holder = world.CreateObject("Tools", parent);
    for (int i = 0; i < models::kToolCount; ++i) {
        eng::GameObject* t = world.CreateObject("tool/" + std::to_string(i), holder);
        // The model on a child, so that the held copy stays where the hand holder puts it while
        // its model is set off to the grip.
        eng::GameObject* model = world.CreateObject("Model", t);
        model->AddComponent<eng::MeshRenderer>()->mesh = models::ToolMesh(i, models::Make::WhenDrawn);
        const models::ToolGrip grip = models::ToolGripOf(i);
        auto* held = t->AddComponent<HeldTool>();
        held->model = model;
        held->grip = grip.kind == models::GripKind::OneHand    ? HeldTool::Grip::OneHand
                     : grip.kind == models::GripKind::BothHands ? HeldTool::Grip::BothHands
                                                                : HeldTool::Grip::Overhead;
        held->positionRight = models::HeldPosition(grip, true);
        held->positionLeft = models::HeldPosition(grip, false);
        held->rotationRight = models::HeldRotation(grip, true);
        held->rotationLeft = models::HeldRotation(grip, false);
        held->bothScale = grip.scale;
        held->base = grip.base;
        // On a load overhead the fists close in under a narrow one (a tower), never nearer than
        // the head allows.
        if (grip.kind == models::GripKind::Overhead)
            held->spread = std::clamp(grip.halfWidth * kWeightScale * grip.scale * 0.8f, 0.105f, 0.2f);
        model->transform().localPosition = held->positionRight;
        model->transform().localRotation = held->rotationRight;
        t->SetActive(false);
    }
    return holder;
}

eng::GameObject* BuildSkinTemplates(eng::World& world, eng::GameObject* parent) {
    eng::GameObject* holder = world.CreateObject("Skins", parent);
    const GameConfig* config = GameConfig::Instance;
    const size_t count = config ? config->gameTools.models.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* t = world.CreateObject("skin/" + std::to_string(i), holder);
        t->AddComponent<eng::MeshRenderer>()->mesh = models::HatMesh(config->gameTools.models[i].name, false, models::Make::WhenDrawn);
        t->AddComponent<HeadTop>()->top = models::HatTop(config->gameTools.models[i].name);
        t->SetActive(false);
    }
    return holder;
}

CharController* AddPlayerStage(eng::World& world) {
    eng::GameObject* ground = world.CreateObject("Ground");
    ground->AddComponent<eng::MeshRenderer>()->mesh = models::GroundMesh(models::Make::WhenDrawn);
    world.CreateObject("Scenery", ground)->AddComponent<eng::MeshRenderer>()->mesh = models::SceneryMesh(models::Make::WhenDrawn);
    world.CreateObject("Sky")->AddComponent<eng::Sky>();

    eng::GameObject* templates = world.CreateObject("Templates");
    eng::GameObject* tools = BuildToolTemplates(world, templates);
    eng::GameObject* skins = BuildSkinTemplates(world, templates);

    const bool girl = GameConfig::Instance && GameConfig::Instance->gameData.Gender() == Helper::Gender::Girl;
    eng::GameObject* player = BuildCharacter(world, nullptr, girl);
    player->SetName("Player");
    auto* rig = player->GetComponent<CharacterRig>();
    if (rig && rig->modelTrans && rig->body) {
        // The character stands on its lifting platform, which grows with it.
        eng::GameObject* platform = world.CreateObject("Platform", rig->modelTrans);
        platform->transform().localScale = {kCharacterBodyScale, kCharacterBodyScale, kCharacterBodyScale};
        platform->AddComponent<eng::MeshRenderer>()->mesh = models::PlatformMesh(models::Make::WhenDrawn);
        rig->body->transform().localPosition = {0, models::kPlatformHeight * kCharacterBodyScale, 0};
        if (auto* info = rig->body->GetComponent<ModelInfor>()) info->skinTemplates = skins;
    }
    auto* controller = player->AddComponent<CharController>();
    controller->toolTemplates = tools;
    controller->offsetHightPos = kOffsetHightPos;
    controller->highAnchor = kHighAnchor;
    controller->highScoreAnchor = kHighScoreAnchor;
    // At rest the character stands in the middle of its platform (the base position less the
    // step of a new player's size); in a battle it steps left from there as it grows.
    controller->startPosX = 0.044f;
    if (rig) {
        controller->modelTrans = rig->modelTrans;
        controller->liftTrans = rig->liftTrans;
        controller->leftLiftTrans = rig->leftLiftTrans;
        controller->hightPos = rig->highPos;
        controller->highScorePos = rig->highScorePos;
        controller->namePos = rig->namePos;
    }
    controller->ResetPosition();

    eng::GameObject* cameraRig = world.CreateObject("CameraRig");
    eng::GameObject* camera = world.CreateObject("Main Camera", cameraRig);
    camera->AddComponent<eng::Camera>();
    auto* follow = camera->AddComponent<CameraController>();
    // Frame the player in the upper half, clear of the sell button and the lift-tool panel.
    follow->pitch = 27.5f;
    follow->target = rig ? rig->modelTrans : nullptr;
    // A clear day sky for a beginner; a giant lifts under a golden evening sky.
    follow->skyColors = {{1, 1, 1, 1}, {1.25f, 0.78f, 0.62f, 1}};
    camera->transform().localPosition = follow->startPos * kNewPlayerHeight;
    camera->transform().localRotation = eng::Quat::Euler(follow->pitch, 0, 0);
    // Until play starts the picture is taken from where the controller will take it.
    const eng::Vec3 eye = (follow->viewPos - follow->startPos) * kNewPlayerHeight;
    camera->GetComponent<eng::Camera>()->eyeOffset = eye;
    // The effect anchor floats in front of the camera, over the character's chest,
    // so a burst looks the same at every height.
    eng::GameObject* fx = world.CreateObject("FxCamera", camera);
    follow->eyeAnchorPos = {0, 0.14f, 1};
    fx->transform().localPosition = camera->transform().localRotation.Inverse().Rotate(eye) + follow->eyeAnchorPos;
    fx->AddComponent<FxCamera>();
    follow->eyeAnchor = fx;
    // The rig carries the view: in a battle it steps right and back, so both contestants fit.
    auto* pinch = cameraRig->AddComponent<PinchDetection>();
    pinch->mainPos = {0, 0, 0};
    pinch->battlePos = kBattleFraming;
    // The character is framed in the main screen's free area; while the rig stands in its
    // battle place, between the battle's scores and its weight panel.
    follow->frameArea = [&world, cameraRig, pinch](const eng::Rect& visible) {
        if (cameraRig->transform().localPosition == pinch->mainPos) {
            const MainUI* main = UIManager::Instance ? UIManager::Instance->mainUI : nullptr;
            if (main && &main->world() == &world && main->space.version > 0)
                return CameraController::FrameArea{main->space.scene, main->space.clear, &main->space.taken, main->space.version};
            return CameraController::FrameArea{SceneAreaOnCanvas(world), ClearAreaOnCanvas(world)};
        }
        const eng::Rect battle = BattleFrameArea(visible);
        return CameraController::FrameArea{battle, battle};
    };
    return controller;
}

} // namespace scenes
