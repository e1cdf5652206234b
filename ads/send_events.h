// send_events.h: the game's analytics and attribution events. Almost every event goes through
// CustomEvent, which sends a bare name (spaces become underscores) to both services.
#pragma once
#include <string_view>

class SendEvents {
public:
    static void CustomEvent(std::string_view eventName);
};
