// character_rig.cpp: builds the character's bones and body parts and its procedural lift poses.
#include "scenes/character_rig.h"

#include "core/constants.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "gameplay/model_infor.h"
#include "scenes/models/character_models.h"
#include "scenes/models/models.h"

#include <cmath>

namespace scenes {

using eng::GameObject;
using eng::Quat;
using eng::Vec3;
using models::BodyPart;

namespace {

Quat Rot(float x, float y, float z) { return Quat::Euler(x, y, z); }

// 0 at the start and end of a lift, 1 at its middle, easing in and out.
float Press(float t) { return 0.5f - 0.5f * std::cos(2 * eng::kPi * eng::Clamp01(t)); }

// Bone indices as AddBone answered them, for one arm. The pose functions hold copies of this
// struct, since they go on running after AddStates has returned.
struct ArmBones {
    int shoulder, elbow, hand;
    float side; // -1 the right arm (on -x), +1 the left
    const char* carry; // the animator parameter that says the hand carries a heavy tool
};

// Clamped because PoseArm blends with it: a value outside 0 to 1 would swing the arm past the curl
// or the carry pose. It is read at each evaluation, so a change of tool shows without a change of
// state.
float Carry(const eng::Pose& pose, const ArmBones& arm) { return eng::Clamp01(pose.Float(arm.carry)); }

// An arm between its rest and its lift. Curling a hand weight (carry 0): from the double-biceps
// pose (press 0: upper arm out, forearm up, fist beside the head) to the press (press 1: arm up
// and out, the fist over the shoulder, clear of the head). Carrying a heavy tool on the palm
// (carry 1): the arm holds it up and out beside the head (press 0) and pushes it higher (press 1),
// never over the head. The hand turns back against the arm so whatever it holds stays upright.
void PoseArm(eng::Pose& pose, const ArmBones& arm, float press, float breath, float carry) {
    // Breathing fades out as the arm goes up, so a fully pressed arm holds still.
    const float rest = 1 - press;
    // The elbow angle adds to the shoulder angle down the chain. At press 0 the forearm stands at
    // 82 + 96 = 178 degrees, close to straight up; at press 1 it is 152 + 14 = 166, in line with a
    // nearly stretched arm.
    const float curlShoulder = eng::Lerp(82.0f, 152.0f, press), curlElbow = eng::Lerp(96.0f, 14.0f, press);
    const float carryShoulder = eng::Lerp(116.0f, 140.0f, press), carryElbow = eng::Lerp(16.0f, 4.0f, press);
    // The side mirrors the sum, breath included: resting without breath or carry, the right
    // shoulder turns -82 degrees and the left one +82. A full breath adds up to 3 degrees here and
    // 5 at the elbow.
    const float shoulderDeg = arm.side * (eng::Lerp(curlShoulder, carryShoulder, carry) + 3 * breath * rest);
    const float elbowDeg = arm.side * (eng::Lerp(curlElbow, carryElbow, carry) + 5 * breath * rest);
    const Quat shoulder = Rot(0, 0, shoulderDeg) * Rot(eng::Lerp(10.0f, 4.0f, press), 0, 0);
    const Quat elbow = Rot(0, 0, elbowDeg);
    pose.RotateFromRest(arm.shoulder, shoulder);
    pose.RotateFromRest(arm.elbow, elbow);
    // The product is the turn the hand inherits from the arm, and its inverse cancels it. The
    // bones are built without rotations of their own, so the hand ends up aligned with the spine
    // and tilts only with the spine's lean.
    pose.RotateFromRest(arm.hand, (shoulder * elbow).Inverse());
}

// Registers the bones, then the base layer, then the lift layer. Bone paths start below the object
// that carries the animator and must match the names given in BuildCharacter. Layer and state
// names are also looked up as strings such as "LiftLayer.DoubleHand", so renaming one means
// changing its callers.
void AddStates(eng::Animator& anim) {
    const int spine = anim.AddBone("Spine");
    const int head = anim.AddBone("Spine/Head");
    const ArmBones right{anim.AddBone("Spine/ShoulderR"), anim.AddBone("Spine/ShoulderR/ElbowR"),
                         anim.AddBone("Spine/ShoulderR/ElbowR/HandR"), -1, kCarryRight};
    const ArmBones left{anim.AddBone("Spine/ShoulderL"), anim.AddBone("Spine/ShoulderL/ElbowL"),
                        anim.AddBone("Spine/ShoulderL/ElbowL/HandL"), 1, kCarryLeft};

    // Leaning away from the pressing arm keeps the lift balanced.
    auto lean = [spine](eng::Pose& pose, float towards) { pose.RotateFromRest(spine, Rot(0, 0, 4 * towards)); };

    // Added first, so it gets index 0 and the lift layer gets 1, the index that kLiftLayer
    // promises to callers of Play.
    const int base = anim.AddLayer("LiftWeight", 1);
    eng::Animator::State idle;
    idle.name = "Idle";
    idle.length = 3;
    idle.loop = true;
    // Time runs from 0 to 1 over the state, so the sine completes one full breath and the loop
    // closes without a jump. Everything is captured by value because the locals are gone when the
    // pose runs.
    idle.pose = [=](float t, eng::Pose& pose) {
        const float breath = std::sin(2 * eng::kPi * t);
        pose.OffsetFromRest(spine, {0, 0.004f * breath, 0});
        pose.RotateFromRest(head, Rot(-1.5f * breath, 0, 0));
        PoseArm(pose, right, 0, breath, Carry(pose, right));
        PoseArm(pose, left, 0, breath, Carry(pose, left));
    };
    anim.AddState(base, idle);

    eng::Animator::State both;
    both.name = "LiftWeight";
    both.length = kLiftClipSeconds;
    both.speedParameter = Constants::LIFTSPEED;
    both.next = "Idle";
    // Press is 0 at both ends and the breath of "Idle" is 0 at its start, so the way back to
    // "Idle" joins without a jump.
    both.pose = [=](float t, eng::Pose& pose) {
        const float p = Press(t);
        pose.OffsetFromRest(spine, {0, -0.01f * p, 0});
        pose.RotateFromRest(head, Rot(-6 * p, 0, 0));
        PoseArm(pose, right, p, 0, Carry(pose, right));
        PoseArm(pose, left, p, 0, Carry(pose, left));
    };
    anim.AddState(base, both);

    // Must stay the second layer added, to match kLiftLayer.
    const int lift = anim.AddLayer("LiftLayer", 1);
    eng::Animator::State empty;
    empty.name = "Empty";
    empty.loop = true;
    anim.AddState(lift, empty);

    // Gives the one-shot lifts their shared rules: the same natural length, the same speed
    // parameter and a return to "Empty". Only the name and the pose differ.
    auto liftState = [](const char* name, eng::Animator::PoseFunction pose) {
        eng::Animator::State s;
        s.name = name;
        s.length = kLiftClipSeconds;
        s.speedParameter = Constants::LIFTSPEED;
        s.next = "Empty";
        s.pose = std::move(pose);
        return s;
    };
    anim.AddState(lift, liftState("LiftWeight", [=](float t, eng::Pose& pose) {
                      const float p = Press(t);
                      PoseArm(pose, right, p, 0, Carry(pose, right));
                      lean(pose, p);
                  }));
    anim.AddState(lift, liftState("DoubleHand", [=](float t, eng::Pose& pose) {
                      // Each arm gets half of the clip, stretched to a full press. At t = 0.25 the
                      // right arm has Press(0.5) = 1; at t = 0.75 the left has Press(2 * 0.75 - 1)
                      // = 1. At t = 0.5 both are 0, so the arms change over without a jump.
                      const float pr = t < 0.5f ? Press(2 * t) : 0.0f;
                      const float pl = t >= 0.5f ? Press(2 * t - 1) : 0.0f;
                      PoseArm(pose, right, pr, 0, Carry(pose, right));
                      PoseArm(pose, left, pl, 0, Carry(pose, left));
                      // At most one press is above 0 at a time, so the difference swings the lean
                      // from one side to the other, up to 4 degrees each way.
                      lean(pose, pr - pl);
                  }));
    anim.AddState(lift, liftState("LiftLeftHand", [=](float t, eng::Pose& pose) {
                      const float p = Press(t);
                      PoseArm(pose, left, p, 0, Carry(pose, left));
                      lean(pose, -p);
                  }));
}

} // namespace

// The first term is half the body's height, as a model of scale 1 is 0.1 tall. For a new player, s
// = 4.4 gives 0.22 + 0.286 = 0.506.
float LabelAnchorHeight(float s) { return s * 0.5f * 0.1f + s * kOffsetHightPos; }

// ---------------------------------------------------------------- CharacterRig

void CharacterRig::SetMuscle(float weight) {
    // The weight is passed on unclamped, so the caller keeps it in range.
    for (eng::MeshRenderer* r : muscleMeshes)
        if (r) r->SetBlendShapeWeight(0, weight);
}

// One mesh can answer for the rest because SetMuscle gives them the same weight. A body without
// muscle meshes reads as 0.
float CharacterRig::Muscle() const { return muscleMeshes.empty() || !muscleMeshes[0] ? 0.0f : muscleMeshes[0]->GetBlendShapeWeight(0); }

void CharacterRig::SetGirl(bool isGirl) {
    girl = isGirl;
    // Swaps meshes on the existing renderers, so the bones, the pose and the muscleMeshes list
    // stay as they were built.
    for (const Part& p : parts_)
        if (p.renderer) p.renderer->mesh = models::BodyPartMesh(static_cast<BodyPart>(p.part), girl, models::Make::WhenDrawn);
}

// These anchors hang outside modelTrans and do not inherit its scale, so this must run again after
// each change of height. At s = 4.4 the name sits at 0.506 and the popup at about 0.43.
void CharacterRig::PlaceLabelAnchors(float s) {
    const float h = LabelAnchorHeight(s);
    if (namePos) namePos->transform().localPosition = {0, h, 0};
    if (highPos) highPos->transform().localPosition = kHighAnchor * s;
    if (highScorePos) highScorePos->transform().localPosition = kHighScoreAnchor * s;
    if (popupPos) popupPos->transform().localPosition = {0, h * 0.85f, 0};
}

// After a copy the pointers still name the source's objects; the map turns them to the copy's own.
// A new pointer field must be added here, or the copy would go on driving the source character.
void CharacterRig::RemapReferences(const eng::CloneMap& map) {
    for (GameObject** o : {&modelTrans, &body, &rightHand, &leftHand, &liftTrans, &leftLiftTrans, &hairPos, &highPos,
                           &highScorePos, &namePos, &popupPos})
        map.Remap(*o);
    map.Remap(animator);
    for (eng::MeshRenderer*& r : muscleMeshes) map.Remap(r);
    for (Part& p : parts_) map.Remap(p.renderer);
}

// ---------------------------------------------------------------- building

GameObject* BuildCharacter(eng::World& world, GameObject* parent, bool girl) {
    namespace b = models::body;
    GameObject* root = world.CreateObject("Character", parent);
    auto* rig = root->AddComponent<CharacterRig>();
    rig->girl = girl;

    rig->modelTrans = world.CreateObject("modelTrans", root);
    rig->modelTrans->transform().localScale = {kNewPlayerHeight, kNewPlayerHeight, kNewPlayerHeight};
    rig->body = world.CreateObject("Body", rig->modelTrans);
    rig->body->transform().localScale = {kCharacterBodyScale, kCharacterBodyScale, kCharacterBodyScale};

    auto bone = [&](const char* name, GameObject* parentBone, Vec3 at) {
        GameObject* o = world.CreateObject(name, parentBone);
        o->transform().localPosition = at;
        return o;
    };
    auto part = [&](GameObject* o, BodyPart p) {
        auto* r = o->AddComponent<eng::MeshRenderer>();
        r->mesh = models::BodyPartMesh(p, girl, models::Make::WhenDrawn);
        // A blend shape is what marks a mesh as a muscle mesh; those start at weight 0.
        if (r->mesh && !r->mesh->blendShapes.empty()) {
            r->SetBlendShapeWeight(0, 0);
            rig->muscleMeshes.push_back(r);
        }
        // Recorded even when the mesh is null, so SetGirl and the clothes lists below cover the
        // same parts.
        rig->parts_.push_back({r, static_cast<int>(p)});
    };

    part(bone("Hips", rig->body, b::kHips), BodyPart::Hips);
    GameObject* spine = bone("Spine", rig->body, b::kSpine);
    part(spine, BodyPart::Torso);
    GameObject* head = bone("Head", spine, b::kHead);
    part(head, BodyPart::Head);
    rig->hairPos = bone("HairPos", head, b::kHeadCentre);

    // Both arms use the same meshes and the same elbow and hand offsets; only the shoulder's
    // place, the names and the rig fields differ by side.
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 0;
        GameObject* shoulder = bone(right ? "ShoulderR" : "ShoulderL", spine, right ? b::kShoulderRight : b::kShoulderLeft);
        part(shoulder, BodyPart::UpperArm);
        GameObject* elbow = bone(right ? "ElbowR" : "ElbowL", shoulder, b::kElbow);
        part(elbow, BodyPart::Forearm);
        GameObject* hand = bone(right ? "HandR" : "HandL", elbow, b::kHand);
        part(hand, BodyPart::Hand);
        GameObject* holder = bone(right ? "liftTrans" : "leftLiftTrans", hand, {});
        // A tool 1 unit across measures 0.38 * 0.1 * 4.4 = 0.167 on a new player 0.44 tall, and
        // keeps that proportion as the model grows.
        holder->transform().localScale = {kWeightScale, kWeightScale, kWeightScale};
        (right ? rig->rightHand : rig->leftHand) = hand;
        (right ? rig->liftTrans : rig->leftLiftTrans) = holder;
    }

    GameObject* side = world.CreateObject("LabelSide", root);
    rig->highPos = world.CreateObject("HighPos", side);
    rig->highScorePos = world.CreateObject("HighScorePos", side);
    rig->namePos = world.CreateObject("NamePos", root);
    rig->popupPos = world.CreateObject("PopupPos", root);
    // Comes after the four anchors are created, because a null anchor is silently skipped.
    rig->PlaceLabelAnchors(kNewPlayerHeight);

    // The bones must exist, in their rest places, before the states are added and evaluated, since
    // poses are offsets from rest.
    rig->animator = rig->body->AddComponent<eng::Animator>();
    AddStates(*rig->animator);
    rig->animator->Evaluate(); // stand in the idle pose from the first frame

    // The body model: hands, hat anchor, muscle meshes, and the clothes of each gender on every
    // body part.
    auto* info = rig->body->AddComponent<ModelInfor>();
    info->RightHand = rig->rightHand;
    info->LeftHand = rig->leftHand;
    info->HairPos = rig->hairPos;
    info->skinneds = rig->muscleMeshes;
    info->genderMaterials.resize(2);
    for (const CharacterRig::Part& p : rig->parts_) {
        info->genderMeshs.push_back(p.renderer);
        // Index 0 is the boy and 1 the girl. Each list grows in step with genderMeshs, so entry i
        // of either gender belongs to renderer i.
        for (int g = 0; g < 2; ++g)
            info->genderMaterials[static_cast<size_t>(g)].meshes.push_back(models::BodyPartMesh(static_cast<BodyPart>(p.part), g == 1, models::Make::WhenDrawn));
    }
    return root;
}

} // namespace scenes
