// models.h: the game's 3D models, built in code once and shared: the forty lift tools, the
// characters' body parts with their muscle shape, the hats of the skins, the skin icons and the
// stage (ground and scenery).
//
// Spaces: a lift tool is about 1 unit across with its origin at the grip (the centre of the fist
// that holds it), its long side along x and its front towards -z (the camera's side); things
// carried on the palm sit a little above the origin. Body parts are in body units (a character
// is about 1 tall, standing on y = 0 and facing -z) and in the frame of their bone (see
// character_models.h). The stage is in world units, ten feet to the unit, like the characters'
// height.
#pragma once
#include "engine/math.h"
#include "engine/mesh.h"

#include <memory>
#include <string_view>

namespace models {

inline constexpr int kToolCount = 40;
inline constexpr int kSkinCount = 10;

// When a shared model's vertices are made: now, or once something draws it (see
// eng::MeshMadeLater; a game without a renderer never makes them). Either way the same mesh is
// answered for the same model.
enum class Make { Now, WhenDrawn };

// The lift tool at a catalog index (0..39, in the order of the tool names: Dumbbell to Black
// Hole); nullptr for an index outside the list.
std::shared_ptr<const eng::Mesh> ToolMesh(int index, Make make = Make::Now);
// The x and z of the middle of a tool model's base, in its own units (0 outside the list).
eng::Vec3 ToolBaseCentre(int index);

// How a lift tool is held. A hand weight (dumbbell, kettlebell) is held in one hand by its handle
// or bar: the fist closes on `grip` (a point of the model, its own units) with the bar running
// front to back, the palm turned in towards the head. A bar is held in both hands, across both
// fists, `grip` (the middle of the bar) halfway between them. Everything heavier is held overhead
// on both hands: it rests on the two upturned fists, `grip` (under the middle of its base)
// halfway between them. Held in both hands, the model is shown `scale` times its one-hand size,
// long side across the body.
enum class GripKind { OneHand, BothHands, Overhead };
struct ToolGrip {
    eng::Vec3 grip{};
    eng::Quat turnRight{}; // the model's turn in the right hand
    eng::Quat turnLeft{};  // ... in the left hand (the mirror image)
    GripKind kind = GripKind::OneHand;
    float scale = 1;
    float halfWidth = 0; // half the model's width across the body (x), its own units
    float base = 0;      // how far its lowest point is above `grip` (a load overhead), its own units
};
// The grip of the lift tool at a catalog index (a default grip outside the list).
ToolGrip ToolGripOf(int index);
// Where the model sits in a hand holder so that its grip is at the holder's origin: the local
// position and rotation of the held model (for a grip of both hands, from the point halfway
// between the fists, at the model's shown scale, in the body's frame).
eng::Vec3 HeldPosition(const ToolGrip& grip, bool rightHand);
eng::Quat HeldRotation(const ToolGrip& grip, bool rightHand);

// The mesh to render an icon of, for a sprite id "tool/<i>" or "skin/<i>" (a skin's icon is the
// character's head wearing the skin); nullptr for any other id.
std::shared_ptr<const eng::Mesh> IconMesh(std::string_view spriteId);

// What a skin puts on the head, in the frame of the head anchor ("HairPos": the centre of the
// head, body units). Takes a skin name of the catalog ("Default" gives the hair of the gender,
// "Cat", "Helmet", "Robot Face", "Pirate", "Funny Hair", "Crown", "Viking", "Headband") or a hat
// pool name ("HatBoy", "HatGirl", "HatCat", "HatHelmet", "HatRobot", "HatPirate", "HatFunny");
// nullptr for anything else.
std::shared_ptr<const eng::Mesh> HatMesh(std::string_view name, bool girl = false, Make make = Make::Now);
// How far above the head anchor the headwear of that name reaches at most (either gender), body
// units, without making its mesh; 0 for a name HatMesh does not know.
float HatTop(std::string_view name);

// The floor of the stage: a wide grass field with paths and paving in the middle, just below
// y = 0 (the platform stands on y = 0), world units.
std::shared_ptr<const eng::Mesh> GroundMesh(Make make = Make::Now);
// Trees, houses, towers, hills, mountains and clouds around the stage, at their real sizes (ten
// feet to the unit), so a growing character is seen to outgrow them. Keeps clear of the middle.
std::shared_ptr<const eng::Mesh> SceneryMesh(Make make = Make::Now);
// The lifting platform under the character, in body units (scaled with the character); its top
// is kPlatformHeight above its base.
std::shared_ptr<const eng::Mesh> PlatformMesh(Make make = Make::Now);
inline constexpr float kPlatformHeight = 0.033f;

// Hands out every shared model (tools, body parts and hats of both characters, the stage) to be
// made later, so that a renderer can make them a few at a time before a screen needs them (see
// eng::MakeWaitingMeshesUntil). Cheap: no vertices are made here.
void AskForEveryModel();

} // namespace models
