// character_models.h: the low-poly character: its skeleton layout and the mesh of each body part.
//
// Body units: the character is about 1 tall, stands on y = 0 and faces -z; +x is its left. Each
// part is built in the frame of the bone that carries it (origin at the joint; arms hang along
// -y in the rest pose). The boy and the girl share the skeleton and the shapes; their clothes
// differ in colour, and their hair is the hat of the default skin. Parts that carry muscle (hips
// with the legs, torso, head with the neck, upper arms with the shoulders, forearms) have blend
// shape 0 "Muscle": at weight 100 the character is a bodybuilder from the neck to the calves
// (traps, chest, back, abdomen, shoulders, biceps and triceps, forearms, thighs, calves), while
// the head and face above the neck and the hands keep their size.
#pragma once
#include "engine/math.h"
#include "engine/mesh.h"
#include "scenes/models/models.h"

#include <memory>

namespace models {

namespace body {
// Bone positions, each relative to its parent bone.
inline constexpr eng::Vec3 kHips{0, 0.42f, 0};           // below the body root (the floor)
inline constexpr eng::Vec3 kSpine{0, 0.46f, 0};          // below the body root
inline constexpr eng::Vec3 kHead{0, 0.28f, 0};           // below the spine (the neck)
inline constexpr eng::Vec3 kHeadCentre{0, 0.13f, 0};     // below the head bone: the hat anchor
inline constexpr float kHeadRadius = 0.155f;
inline constexpr eng::Vec3 kShoulderRight{-0.195f, 0.22f, 0}; // below the spine
inline constexpr eng::Vec3 kShoulderLeft{0.195f, 0.22f, 0};
inline constexpr eng::Vec3 kElbow{0, -0.15f, 0};         // below the shoulder
inline constexpr eng::Vec3 kHand{0, -0.145f, 0};         // below the elbow: the centre of the fist
inline constexpr float kHeight = 1.03f;                  // floor to the top of the head
} // namespace body

enum class BodyPart { Hips, Torso, Head, UpperArm, Forearm, Hand };

// The mesh of a body part for the boy or the girl (cached), made now or when first drawn (see
// Make); either way it has its muscle shape (blend shape 0) from the start when the part swells.
std::shared_ptr<const eng::Mesh> BodyPartMesh(BodyPart part, bool girl, Make make = Make::Now);
// Whether the part swells with the muscles (every part but the hand).
bool BodyPartSwells(BodyPart part);

} // namespace models
