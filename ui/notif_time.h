// notif_time.h: a boost's count-down notice in the notices column.
#pragma once
#include "services/pool.h"

class NotifTime : public eng::Copyable<NotifTime, GenericPoolableObject> {};
