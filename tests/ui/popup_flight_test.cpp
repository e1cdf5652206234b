// The pooled flight of the lift and money pop-ups: what each does as it is given back, once and
// only once, seen in the game's events trace (its sounds and the screen's answers).
#include "platform/headless/headless_game.h"

#include "gameplay/lifting_controller.h"
#include "services/pool.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"
#include "ui/popup_flight.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using Helper::PoolIndex;

// The entries of a sink and name in the trace from `from` on.
int Count(const eng::EventTimeline& trace, uint64_t from, const std::string& sink, const std::string& name) {
    int n = 0;
    for (uint64_t i = from; i < trace.End(); ++i) n += trace.At(i).sink == sink && trace.At(i).name == name;
    return n;
}

// Each pop-up taken, then given back on two frames in a row, with or without a flight to its
// counter first: only the first give-back counts, a coin chinks on it and pulses the gold icon
// only when it flew there, a lift icon does neither.
TEST(PopupFlight, AGiveBackHappensOnceWithThePopupsOwnAnswer) {
    struct Case {
        PoolIndex kind;
        bool fly;
        int chinks, pulses;
    };
    for (const Case c : {Case{PoolIndex::MoneyPopup, false, 1, 0}, Case{PoolIndex::MoneyPopup, true, 1, 1},
                         Case{PoolIndex::LiftPopup, false, 0, 0}, Case{PoolIndex::LiftPopup, true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.fly ? " flying" : " taken"));
        // No lift of its own: the automatic lift would take a lift pop-up mid-test.
        testing_support::StartedGame started("Ada", Helper::Gender::Girl, [](headless::Game& g) {
            if (auto* lifting = g.world().FindComponent<LiftingController>()) lifting->SetEnabled(false);
        });
        headless::Game& game = started.game;
        game.Frames(60);
        const int idle = Pool::Instance->IdleCount(c.kind);
        auto* popup = dynamic_cast<PopupFlight*>(Pool::Instance->GetPrefabInstance(c.kind));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->InFlight());
        popup->gameObject().SetParent(started.ui().mainUI->pnlGameplay);
        const uint64_t from = game.Events().End();
        if (c.fly) {
            popup->OnStart(eng::Vec3{100, 100, 0});
            popup->IEReturnToPool(started.ui());
            game.Frames(60);
        } else {
            popup->ReturnToPool();
            game.Frames(1);
        }
        EXPECT_FALSE(popup->InFlight());
        popup->ReturnToPool();
        game.Frames(1);
        EXPECT_EQ(Count(game.Events(), from, "sound", "Money"), c.chinks);
        EXPECT_EQ(Count(game.Events(), from, "fx", "pulse"), c.pulses);
        EXPECT_EQ(Pool::Instance->IdleCount(c.kind), idle);
        EXPECT_FALSE(popup->gameObject().activeSelf());
    }
}

} // namespace
