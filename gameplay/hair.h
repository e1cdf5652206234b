// hair.h: a hat of a skin, put on the character's head by the body model.
#pragma once
#include "services/pool.h"

class Hair : public eng::Copyable<Hair, GenericPoolableObject> {};
