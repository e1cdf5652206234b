// stepped_game.h: the headless game run one frame at a time with a hook after every frame, for
// the simulator and the soak runner, plus the checks of what must hold in any game world.
// Depends on the headless backend only; the script driver drives it like any other host.
#pragma once
#include "platform/headless/headless_game.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sim {

// A host whose frames run one by one, each followed by `afterFrame`. It counts the frames and
// the real time played over every relaunch, and at each world's teardown it counts the bus
// handlers still subscribed once every object is gone (each one is a listener never removed).
class SteppedGame final : public host::GameHost {
  public:
    explicit SteppedGame(host::Options options);
    ~SteppedGame() override;

    eng::World& world() override { return game_->world(); }
    void Frames(int count) override;
    float FrameTime() const override { return frameTime_; }
    void Restart() override;
    const eng::EventTimeline& Events() override { return game_->Events(); }
    void SetNetworkReachable(bool reachable) override { game_->SetNetworkReachable(reachable); }
    eng::ManualClock& localClock() override { return game_->localClock(); }
    eng::SimulatedAdsSdk* SimulatedAds() override { return game_->SimulatedAds(); }

    // Ends the game world for good (a relaunch afterwards is not possible).
    void Shutdown();
    // Fast-forward: every world of this game (relaunches too) skips what only shows
    // (eng::World::presentation off); the rules play out the same.
    void SetFastForward(bool on);
    bool fastForward() const { return fastForward_; }

    std::function<void()> afterFrame;
    uint64_t frames() const { return frames_; }
    // Real seconds played over every session (frames times the frame time).
    double played() const { return static_cast<double>(frames_) * static_cast<double>(FrameTime()); }
    // Bus handlers left at the last teardown (0 when every listener was removed).
    size_t leftoverHandlers() const { return leftover_; }

  private:
    void WatchTeardown();
    std::unique_ptr<headless::Game> game_;
    float frameTime_;
    bool fastForward_ = false;
    uint64_t frames_ = 0;
    size_t leftover_ = 0;
};

// The game's options for a run in a fresh save folder (emptied first), booting at the same local
// date every time so that a seed replays the same run.
host::Options FreshRunOptions(const std::string& dataDir, const std::string& shippedDir, uint64_t seed,
                                  float frameTime, eng::AdOutcome ads = eng::AdOutcome::Fill);

// Handlers subscribed to the game's event bus now, over all its events.
size_t BusHandlerCount();

// The first broken rule of the world as it stands, or nothing: one tool in use and owned, levels
// inside their tables, a finite height that is not negative, gold and lift not negative, pools
// and pop-ups in flight bounded. Before the saves are read there is nothing to check.
std::optional<std::string> CheckInvariants();

// Most idle objects a pool may hold, and pop-ups in flight, before the soak calls it a leak.
inline constexpr int kMostPooled = 2000;

} // namespace sim
