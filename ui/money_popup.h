// money_popup.h: the money pop-up: a coin of a sale's burst that flies to the gold counter.
#pragma once
#include "services/pool.h"

class MoneyPopup : public eng::Copyable<MoneyPopup, GenericPoolableObject> {};
