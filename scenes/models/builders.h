// builders.h: the model builders behind the caches of models.h (one call builds a fresh mesh).
#pragma once
#include "engine/mesh.h"
#include "scenes/models/mesh_kit.h"

#include <optional>
#include <string_view>

namespace models {

// Lift tool 0..39 (an empty mesh outside).
eng::Mesh BuildTool(int index);
// Head-wear for a skin or hat-pool name; nullopt when the name has none.
std::optional<eng::Mesh> BuildHat(std::string_view name, bool girl);
// Whether BuildHat has a hat of that name.
bool HatKnown(std::string_view name);
// The stage.
eng::Mesh BuildGround();
eng::Mesh BuildScenery();
eng::Mesh BuildPlatform();

// Where a small flat feature goes on a surface: at `point`, its local -z turned to `outward`.
Place Facing(eng::Vec3 point, eng::Vec3 outward, eng::Vec3 scale, float spinDeg = 0);

} // namespace models
