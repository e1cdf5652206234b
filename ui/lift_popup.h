// lift_popup.h: the lift pop-up: a "+N" that rises from the hand and flies to the lift counter.
#pragma once
#include "services/pool.h"

class LiftPopUp : public eng::Copyable<LiftPopUp, GenericPoolableObject> {};
