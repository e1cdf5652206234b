// pool_classes.h: the pool of each pooled object class. The objects are defined by the screen or
// model that uses them.
#pragma once
#include "gameplay/hair.h"
#include "gameplay/hand_click.h"
#include "services/effect.h"
#include "services/pool.h"
#include "ui/lift_popup.h"
#include "ui/lift_tool_ui.h"
#include "ui/money_popup.h"
#include "ui/notif_time.h"

class LiftPopupPool : public GenericObjectPool<LiftPopUp> {};
class MoneyPopupPool : public GenericObjectPool<MoneyPopup> {};
class LiftToolUIPool : public GenericObjectPool<LiftToolUI> {};
class HandClickPool : public GenericObjectPool<HandClick> {};
class NotifTimePool : public GenericObjectPool<NotifTime> {};
class EffectPool : public GenericObjectPool<Effect> {};
class HairPool : public GenericObjectPool<Hair> {};
