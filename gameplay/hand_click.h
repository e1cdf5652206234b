// hand_click.h: one tapping hand of the automatic-lift boosts, circling the character.
#pragma once
#include "services/pool.h"

class HandClick : public eng::Copyable<HandClick, GenericPoolableObject> {};
