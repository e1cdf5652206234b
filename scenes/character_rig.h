// character_rig.h: a character built in code: the body parts on their bones, the hand holders for
// the weights, the hat anchor, the label anchors and the animation controller with the lift
// states.
//
// Hierarchy (names as found by path):
//   <root>                       CharacterRig
//     modelTrans                 scaled uniformly to the character's height in feet
//       Body                     scale 0.1 (body units: a model of scale 1 is 0.1 tall), Animator
//         Hips                   hips, shorts and legs
//         Spine                  torso
//           Head                 head
//             HairPos            hat anchor at the centre of the head (the pooled hats)
//           ShoulderR/ElbowR/HandR        right arm; HandR holds "liftTrans"
//           ShoulderL/ElbowL/HandL        left arm; HandL holds "leftLiftTrans"
//     NamePos, PopupPos          label anchors (not scaled with the model)
//     LabelSide                  the holder of the height and record label anchors
//       HighPos, HighScorePos    the height and record labels: beside the body, clear of it
//                                and of the weights in its hands
//
// The weight holders are scaled so that a lift tool (about 1 unit across) is a little over a
// third of the character's height. The animator's states are the procedural poses of the rig:
//   layer 0 "LiftWeight": "Idle" (looping: breathing in a double-biceps pose, the default) and
//                         "LiftWeight" (both arms press, back to "Idle");
//   layer 1 "LiftLayer":  "Empty" (the default: adds nothing), "LiftWeight" (the right arm
//                         presses the weight overhead and back, highest at half time),
//                         "DoubleHand" (right arm highest at a quarter, left at three quarters)
//                         and "LiftLeftHand" (the left arm), each back to "Empty".
// The float parameter kGripParameter says how the hands hold what they hold: a weight in each
// hand poses the arms as above; a bar across both fists rests at the front of the shoulders and
// presses up in front of the face; a load overhead is held above the head and pushed higher. With
// one load in both hands the arms move together: each press of either arm is a press of both.
// Lift states last kLiftClipSeconds (a lift at level 0) times the float parameter "LiftSpeed".
#pragma once
#include "engine/animator.h"
#include "engine/mesh.h"
#include "engine/object.h"

#include <memory>
#include <vector>

namespace eng {
class World;
}

namespace scenes {

inline constexpr float kCharacterBodyScale = 0.1f; // body units per model unit
inline constexpr float kWeightScale = 0.38f;       // a tool unit in body units
inline constexpr float kLiftClipSeconds = 2.0f;    // natural length of the lift states
inline constexpr float kNewPlayerHeight = 4.4f;    // feet: the model scale a character starts at
// Height of the label anchors above the head per unit of model scale (besides half the body).
inline constexpr float kOffsetHightPos = 0.065f;
inline constexpr int kLiftLayer = 1;
// Where the height and record labels hang below "LabelSide", per unit of model scale (world units
// per foot of height): beside the body on the character's left, low enough to stay clear of a
// weight held up in the left hand. The screen sets the labels off sideways from these points
// (the height label to the right, the record label to the left), so the record's point is
// further out: both labels land in the free space right of the body, the record above the height.
inline constexpr eng::Vec3 kHighAnchor{0.011f, 0.034f, 0};
inline constexpr eng::Vec3 kHighScoreAnchor{0.1f, 0.056f, 0};

// The parts of a character that the game reaches, kept on its root.
class CharacterRig : public eng::Copyable<CharacterRig> {
public:
    eng::GameObject* modelTrans = nullptr;
    eng::GameObject* body = nullptr;
    eng::GameObject* rightHand = nullptr;
    eng::GameObject* leftHand = nullptr;
    eng::GameObject* liftTrans = nullptr;
    eng::GameObject* leftLiftTrans = nullptr;
    eng::GameObject* hairPos = nullptr;
    eng::GameObject* highPos = nullptr;
    eng::GameObject* highScorePos = nullptr;
    eng::GameObject* namePos = nullptr;
    eng::GameObject* popupPos = nullptr;
    eng::Animator* animator = nullptr;
    std::vector<eng::MeshRenderer*> muscleMeshes; // blend shape 0 is the muscle shape
    bool girl = false;

    // Weight of the muscle shape (0 to 100) on every muscle mesh; the first mesh's weight.
    void SetMuscle(float weight);
    float Muscle() const;
    // Dresses the body as the boy or the girl (clothes colours; the hair comes with the hat).
    void SetGirl(bool isGirl);
    // Label anchors at their places for a model of local y scale s.
    void PlaceLabelAnchors(float s);

    void RemapReferences(const eng::CloneMap& map) override;

private:
    struct Part {
        eng::MeshRenderer* renderer;
        int part; // models::BodyPart
    };
    std::vector<Part> parts_;
    friend eng::GameObject* BuildCharacter(eng::World&, eng::GameObject*, bool);
};

// Builds a character below `parent` (nullptr: a new root) dressed for its gender, at the model
// scale of a new player; answers its root "Character" with a CharacterRig. Its body carries the
// body model (ModelInfor) with the hands, the hat anchor, the muscle meshes and the clothes of
// both genders.
eng::GameObject* BuildCharacter(eng::World& world, eng::GameObject* parent, bool girl);

// Label-anchor height above the character's feet for a model of local y scale s.
float LabelAnchorHeight(float s);

} // namespace scenes
