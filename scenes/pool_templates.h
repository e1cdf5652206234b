// pool_templates.h: the pools of the registry and the template object each copies from.
#pragma once
#include "engine/object.h"

class Pool;

namespace scenes {

// Puts the fourteen pools under `parent` (the kept object), each with its hidden template, and
// sets the registry's fields.
void BuildPools(eng::World& world, eng::GameObject* parent, Pool& registry);

} // namespace scenes
