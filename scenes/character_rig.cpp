// character_rig.cpp: builds the character's bones and body parts and its procedural lift poses.
#include "scenes/character_rig.h"

#include "core/constants.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "gameplay/model_infor.h"
#include "scenes/models/character_models.h"
#include "scenes/models/models.h"

#include <algorithm>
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

struct ArmBones {
    int shoulder, elbow, hand;
    float side; // -1 the right arm (on -x), +1 the left
};

// The grip of what the hands hold (the animator's grip parameter, see HeldTool).
enum class Grip { OneHand, BothHands, Overhead };
Grip GripOf(const eng::Pose& pose) {
    const float g = pose.Float(kGripParameter);
    return g > 1.5f ? Grip::Overhead : g > 0.5f ? Grip::BothHands : Grip::OneHand;
}

// An arm between its rest and its lift with a weight in that hand alone: from the double-biceps
// pose (press 0: upper arm out, forearm up, fist beside the head) to the press (press 1: arm up
// and out, the fist over the shoulder, clear of the head). The hand turns back against the arm so
// whatever it holds stays upright.
void PoseArm(eng::Pose& pose, const ArmBones& arm, float press, float breath) {
    const float rest = 1 - press;
    const float shoulderDeg = arm.side * (eng::Lerp(82.0f, 140.0f, press) + 3 * breath * rest);
    const float elbowDeg = arm.side * (eng::Lerp(96.0f, 14.0f, press) + 5 * breath * rest);
    const Quat shoulder = Rot(0, 0, shoulderDeg) * Rot(eng::Lerp(10.0f, 4.0f, press), 0, 0);
    const Quat elbow = Rot(0, 0, elbowDeg);
    pose.RotateFromRest(arm.shoulder, shoulder);
    pose.RotateFromRest(arm.elbow, elbow);
    pose.RotateFromRest(arm.hand, (shoulder * elbow).Inverse());
}

float Length(Vec3 v) { return std::sqrt(eng::Dot(v, v)); }
Vec3 Unit(Vec3 v) {
    const float l = Length(v);
    return l > 1e-6f ? v * (1.0f / l) : Vec3{0, -1, 0};
}

// The shortest turn from unit vector a to unit vector b.
Quat FromTo(Vec3 a, Vec3 b) {
    const Vec3 c = eng::Cross(a, b);
    const float w = 1 + eng::Dot(a, b);
    if (w < 1e-5f) return {1, 0, 0, 0}; // opposite: half a turn about x (a and b lie along y here)
    const float n = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z + w * w);
    return {c.x / n, c.y / n, c.z / n, w / n};
}

// Puts the fist of an arm at `fist` (in the frame of the spine) with the elbow bent towards
// `pole`, the shoulder raised by `shrug`; the fist keeps upright with the spine.
void ReachArm(eng::Pose& pose, const ArmBones& arm, Vec3 fist, Vec3 pole, float shrug) {
    namespace b = models::body;
    const float upper = -b::kElbow.y, lower = -b::kHand.y;
    pose.OffsetFromRest(arm.shoulder, {0, shrug, 0});
    const Vec3 shoulder = pose.Rest(arm.shoulder).position + Vec3{0, shrug, 0};
    const Vec3 d = fist - shoulder;
    const Vec3 dir = Unit(d);
    const float reach = std::clamp(Length(d), upper - lower + 1e-3f, upper + lower - 1e-4f);
    const float cosA = std::clamp((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1.0f, 1.0f);
    const float sinA = std::sqrt(1 - cosA * cosA);
    const Vec3 bend = Unit(pole - dir * eng::Dot(pole, dir));
    const Vec3 upperDir = dir * cosA + bend * sinA;
    const Vec3 lowerDir = Unit(dir * reach - upperDir * upper);
    const Quat q1 = FromTo({0, -1, 0}, upperDir);
    const Quat q2 = FromTo({0, -1, 0}, q1.Inverse().Rotate(lowerDir));
    pose.RotateFromRest(arm.shoulder, q1);
    pose.RotateFromRest(arm.elbow, q2);
    pose.RotateFromRest(arm.hand, (q1 * q2).Inverse());
}

// A load overhead, in the frame of the spine: where the fists hold it at rest and how much higher
// the press pushes it, the reach of an arm, where the hat anchor is and how far a load's base is
// above the fists' middle.
constexpr float kOverheadRest = 0.575f, kOverheadPress = 0.04f;
constexpr float kArmReach = -models::body::kElbow.y - models::body::kHand.y;
constexpr float kHatAnchor = models::body::kHead.y + models::body::kHeadCentre.y;
constexpr float kFistToLoad = 0.045f;
constexpr float kOverheadDepth = 0.04f, kMaxShrug = 0.13f;

Vec3 Bezier(Vec3 a, Vec3 m, Vec3 c, float t) {
    const float u = 1 - t;
    return a * (u * u) + m * (2 * u * t) + c * (t * t);
}

// Both fists on one load, the arms together (frame of the spine, x towards the character's left).
// A bar: from the front of the shoulders (press 0) it goes up in front of the face and ends over
// the forehead (press 1). A load overhead: the fists hold it up above the head (press 0) and
// push it higher (press 1), shoulders shrugged, never lower than the hair.
void PoseBothArms(eng::Pose& pose, const ArmBones& right, const ArmBones& left, Grip grip, float press, float breath) {
    const float spread = pose.Float(kGripSpreadParameter);
    const float half = spread > 0 ? spread : 0.2f;
    for (const ArmBones* arm : {&right, &left}) {
        const float x = arm->side * half;
        if (grip == Grip::BothHands) {
            const Vec3 fist = Bezier({x, 0.21f, -0.23f}, {x, 0.4f, -0.3f}, {x, 0.56f, -0.13f}, press) +
                              Vec3{0, 0.006f * breath * (1 - press), 0};
            ReachArm(pose, *arm, fist, {1.25f * x, -1, 0.1f}, 0.09f * press);
        } else {
            // The fists go high enough for the load to clear a tall hat, shrugging up to reach.
            const float headroom = pose.Float(kHeadroomParameter);
            const float rest = std::max(kOverheadRest, kHatAnchor + headroom - kFistToLoad);
            // No higher than the arm reaches with the shoulder up (the load makes up the rest).
            const float dx = x - arm->side * models::body::kShoulderLeft.x, dz = kOverheadDepth;
            const float highest = models::body::kShoulderLeft.y + kMaxShrug + std::sqrt(kArmReach * kArmReach - dx * dx - dz * dz) - 0.002f;
            const float height = std::min(highest, rest + kOverheadPress * press + 0.006f * breath * (1 - press));
            const float shrug = std::clamp(height - kArmReach - models::body::kShoulderLeft.y + 0.005f, 0.065f, kMaxShrug);
            ReachArm(pose, *arm, {x, height, kOverheadDepth}, {arm->side, -0.3f, 0.4f}, shrug);
        }
    }
}

// Both arms at their presses: each alone with a weight in each hand; together with one load.
void PoseArms(eng::Pose& pose, const ArmBones& right, const ArmBones& left, float pressRight, float pressLeft, float breath,
              bool rightMoves, bool leftMoves) {
    const Grip grip = GripOf(pose);
    if (grip != Grip::OneHand) {
        PoseBothArms(pose, right, left, grip, std::max(pressRight, pressLeft), breath);
        return;
    }
    if (rightMoves) PoseArm(pose, right, pressRight, breath);
    if (leftMoves) PoseArm(pose, left, pressLeft, breath);
}

void AddStates(eng::Animator& anim) {
    const int spine = anim.AddBone("Spine");
    const int head = anim.AddBone("Spine/Head");
    const ArmBones right{anim.AddBone("Spine/ShoulderR"), anim.AddBone("Spine/ShoulderR/ElbowR"),
                         anim.AddBone("Spine/ShoulderR/ElbowR/HandR"), -1};
    const ArmBones left{anim.AddBone("Spine/ShoulderL"), anim.AddBone("Spine/ShoulderL/ElbowL"),
                        anim.AddBone("Spine/ShoulderL/ElbowL/HandL"), 1};

    // Leaning away from the pressing arm keeps a one-hand lift balanced.
    auto lean = [spine](eng::Pose& pose, float towards) {
        if (GripOf(pose) == Grip::OneHand) pose.RotateFromRest(spine, Rot(0, 0, 4 * towards));
    };

    const int base = anim.AddLayer("LiftWeight", 1);
    eng::Animator::State idle;
    idle.name = "Idle";
    idle.length = 3;
    idle.loop = true;
    idle.pose = [=](float t, eng::Pose& pose) {
        const float breath = std::sin(2 * eng::kPi * t);
        pose.OffsetFromRest(spine, {0, 0.004f * breath, 0});
        pose.RotateFromRest(head, Rot(-1.5f * breath, 0, 0));
        PoseArms(pose, right, left, 0, 0, breath, true, true);
    };
    anim.AddState(base, idle);

    eng::Animator::State both;
    both.name = "LiftWeight";
    both.length = kLiftClipSeconds;
    both.speedParameter = Constants::LIFTSPEED;
    both.next = "Idle";
    both.pose = [=](float t, eng::Pose& pose) {
        const float p = Press(t);
        pose.OffsetFromRest(spine, {0, -0.01f * p, 0});
        pose.RotateFromRest(head, Rot(-6 * p, 0, 0));
        PoseArms(pose, right, left, p, p, 0, true, true);
    };
    anim.AddState(base, both);

    const int lift = anim.AddLayer("LiftLayer", 1);
    eng::Animator::State empty;
    empty.name = "Empty";
    empty.loop = true;
    anim.AddState(lift, empty);

    auto liftState = [](const char* name, eng::Animator::PoseFunction pose) {
        eng::Animator::State s;
        s.name = name;
        s.length = kLiftClipSeconds;
        s.speedParameter = Constants::LIFTSPEED;
        s.next = "Empty";
        s.pose = std::move(pose);
        return s;
    };
    // With one load in both hands the arms press it together: once, or twice for two lifts.
    anim.AddState(lift, liftState("LiftWeight", [=](float t, eng::Pose& pose) {
                      const float p = Press(t);
                      PoseArms(pose, right, left, p, 0, 0, true, false);
                      lean(pose, p);
                  }));
    anim.AddState(lift, liftState("DoubleHand", [=](float t, eng::Pose& pose) {
                      const float pr = t < 0.5f ? Press(2 * t) : 0.0f;
                      const float pl = t >= 0.5f ? Press(2 * t - 1) : 0.0f;
                      PoseArms(pose, right, left, pr, pl, 0, true, true);
                      lean(pose, pr - pl);
                  }));
    anim.AddState(lift, liftState("LiftLeftHand", [=](float t, eng::Pose& pose) {
                      const float p = Press(t);
                      PoseArms(pose, right, left, 0, p, 0, false, true);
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
