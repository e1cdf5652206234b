// headless_game.h: the real game world on the headless backend, at a fixed frame time. Tests,
// the script driver and simulations run the game through it.
#pragma once
#include "engine/services_headless.h"
#include "engine/world.h"
#include "platform/host/session.h"

#include <memory>
#include <string>

namespace headless {

using Options = host::Options;
using host::MachineLocalNow;
using host::RecordBusEvents;

// The default folder of the shipped tables: the repository's data/ folder.
std::string DefaultShippedDir();

// What the script driver needs of a running game, whatever the backend: its world, a way to run
// frames, a relaunch, the recorded events and the network switch.
class GameHost {
public:
    virtual ~GameHost() = default;
    virtual eng::World& world() = 0;
    // Runs frames at the backend's frame time; the local clock moves with them.
    virtual void Frames(int count) = 0;
    virtual float FrameTime() const = 0;
    void Seconds(double seconds);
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
};

class Game final : public GameHost {
public:
    explicit Game(Options options);
    ~Game() override;

    eng::World& world() override { return session_.world(); }
    eng::HeadlessServices& services() { return *services_; }
    const Options& options() const { return options_; }

    void Frames(int count) override;
    float FrameTime() const override { return options_.frameTime; }
    void Restart() override;
    const eng::EventTimeline& Events() override { return services_->timeline; }
    void SetNetworkReachable(bool reachable) override { services_->reachability.reachable = reachable; }
    eng::ManualClock& localClock() override { return services_->clock; }
    eng::SimulatedAdsSdk* SimulatedAds() override { return &services_->ads; }

    // One frame of `seconds` (a frame time of its own, as a replayed frame may have).
    void Step(float seconds) { session_.Step(seconds); }
    // Tells the listener (a recording) every frame, boot and notice from now on.
    void Listen(host::SessionListener* listener) { session_.Listen(listener); }
    // The end of the game as a phone sees it (a pause unless paused, then the quit notice).
    void Quit() { session_.Quit(); }

private:
    void Boot(eng::DateTime now, float screenWidth, float screenHeight);
    Options options_;
    std::unique_ptr<eng::HeadlessServices> services_;
    host::Session session_;
};

} // namespace headless
