// headless_game.h: the real game world on the headless backend, at a fixed frame time. Tests,
// the script driver and simulations run the game through it.
#pragma once
#include "engine/services_headless.h"
#include "engine/world.h"
#include "platform/host/game_host.h"
#include "platform/host/session.h"

#include <memory>
#include <string>

namespace headless {

class Game final : public host::GameHost {
public:
    explicit Game(host::Options options);
    ~Game() override;

    eng::World& world() override { return session_.world(); }
    eng::HeadlessServices& services() { return *services_; }
    const host::Options& options() const { return options_; }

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
    host::Options options_;
    std::unique_ptr<eng::HeadlessServices> services_;
    host::Session session_;
};

} // namespace headless
