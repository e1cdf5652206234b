/*
 * Forwards one event name to whichever of the analytics and attribution services exist, after
 * changing the spaces in its own copy.
 */
#include "ads/send_events.h"

#include "engine/services.h"

#include <string>

void SendEvents::CustomEvent(std::string_view eventName) {
    std::string name(eventName);
    for (char& c : name)
        if (c == ' ') c = '_';
    eng::Services& s = eng::CurrentServices();
    if (s.analytics) s.analytics->LogEvent(name, {});
    if (s.attribution) s.attribution->SendEvent(name);
}
