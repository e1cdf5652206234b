// tab_host.h: the game of the tab as the script driver sees a game (the page's test hook and the
// rehearsal drive it through the same words as a headless run).
#pragma once
#include "platform/host/game_host.h"
#include "platform/web/web_game.h"

namespace web {

class TabHost final : public host::GameHost {
public:
    explicit TabHost(WebGame& game) : game_(game) {}
    eng::World& world() override { return game_.world(); }
    void Frames(int count) override { game_.FixedFrames(count, FrameTime()); }
    float FrameTime() const override { return game_.FrameTime(); }
    void Restart() override { game_.Restart(); }
    const eng::EventTimeline& Events() override { return game_.services().timeline; }
    void SetNetworkReachable(bool reachable) override { game_.services().reachability.forcedOffline = !reachable; }
    eng::SimulatedAdsSdk* SimulatedAds() override { return &game_.services().ads; }
    eng::ManualClock& localClock() override { return game_.services().clock; }
    const host::FramePacer* Pacer() const override { return &game_.pacer(); }

private:
    WebGame& game_;
};

} // namespace web
