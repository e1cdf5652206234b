// effect.h: a short visual effect (a purchase, the battle opening).
#pragma once
#include "services/pool.h"

class Effect : public eng::Copyable<Effect, GenericPoolableObject> {};
