// game_host.h: what the script driver and a recording need of a running game, whatever the
// backend (the headless game, the desktop window, the browser tab).
#pragma once
#include "engine/services_headless.h"
#include "engine/world.h"
#include "platform/host/frame_pacer.h"

#include <cmath>

namespace host {

// What the script driver needs of a running game, whatever the backend: its world, a way to run
// frames, a relaunch, the recorded events and the network switch.
class GameHost {
public:
    virtual ~GameHost() = default;
    virtual eng::World& world() = 0;
    // Runs frames at the backend's frame time; the local clock moves with them.
    virtual void Frames(int count) = 0;
    virtual float FrameTime() const = 0;
    // Runs as many frames as cover the seconds.
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / FrameTime() - 1e-9))); }
    // Ends this game world and boots a new one on the same data folder, as a relaunch would.
    // The local clock carries on from where it was.
    virtual void Restart() = 0;
    // What the device was told so far, in order: analytics and attribution events, game events
    // raised on the bus, sounds played and haptic pulses, as far as the backend records them
    // (the driver remembers how far it has read).
    virtual const eng::EventTimeline& Events() = 0;
    virtual void SetNetworkReachable(bool reachable) = 0;
    // The device's local clock (it moves with the frames and carries on over a relaunch).
    virtual eng::ManualClock& localClock() = 0;
    // The simulated advertisement SDK, when the backend runs one.
    virtual eng::SimulatedAdsSdk* SimulatedAds() { return nullptr; }
    // The frame pacer of a backend that draws (the window, the page): its rate and what its
    // renderer drew; nullptr for one that draws nothing.
    virtual const FramePacer* Pacer() const { return nullptr; }
};

} // namespace host
