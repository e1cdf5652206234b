// lift_tool_ui.h: one entry of the bag's list of lift tools.
#pragma once
#include "services/pool.h"

class LiftToolUI : public eng::Copyable<LiftToolUI, GenericPoolableObject> {};
