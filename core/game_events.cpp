// game_events.cpp: what concerns every event at once.
#include "core/game_events.h"

void GameEvents::ClearAll() {
#define TALLORDER_EVENT_CLEAR(Type, Field, Params, Args) Field.Clear();
    // Expands to one Clear per listed event, so an event added to the list is covered here without
    // an edit.
    TALLORDER_GAME_EVENTS(TALLORDER_EVENT_CLEAR)
#undef TALLORDER_EVENT_CLEAR
    SetRaiseObserver(nullptr, nullptr);
}

size_t GameEvents::HandlerCountOfAll() {
    size_t count = 0;
// Sums subscriptions, not subscribers: an enabled GameConfig adds 2, one on OnLiftChange and one
// on OnGoldChange.
#define TALLORDER_EVENT_COUNT(Type, Field, Params, Args) count += Field.HandlerCount();
    TALLORDER_GAME_EVENTS(TALLORDER_EVENT_COUNT)
#undef TALLORDER_EVENT_COUNT
    return count;
}
