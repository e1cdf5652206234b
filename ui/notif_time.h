// notif_time.h: a boost's count-down notice in the notices column: its icon and the time left,
// "mm:ss", counting down once a second; it goes back to its pool when the time has run out.
#pragma once
#include "engine/ui_fwd.h"
#include "services/pool.h"

#include <cstdint>
#include <string>

class NotifTime : public eng::Copyable<NotifTime, GenericPoolableObject> {
public:
    eng::Image* icon = nullptr;
    eng::Text* txtTime = nullptr;
    float totalTime = 0;       // seconds left
    int32_t prevShowTime = 0;  // whole seconds last shown
    bool started = false;

    // Starts the count-down with the boost's icon and its time. The text keeps what it shows
    // until the whole seconds first drop.
    void OnStart(const std::string& iconSprite, float _totalTime);

    void PrepareToUse() override;
    void Update() override;
    void RemapReferences(const eng::CloneMap& map) override;
};

// "mm:ss" of a span of seconds (minutes within the hour, as a clock face of the span shows them).
std::string CountdownText(float seconds);
