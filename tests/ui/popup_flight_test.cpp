// The pooled flight of the lift and money pop-ups: what each does as it is given back, once and
// only once, seen through the driver's `events` (sounds and the screen's answers).
#include "platform/host/script_driver.h"

#include "gameplay/lifting_controller.h"
#include "services/pool.h"
#include "support/booted_game.h"
#include "ui/lift_popup.h"
#include "ui/main_ui.h"
#include "ui/money_popup.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Helper::PoolIndex;
using nlohmann::json;

int Count(const json& events, const std::string& sink, const std::string& name) {
    int n = 0;
    for (const json& e : events) n += e.at("sink") == sink && e.at("name") == name;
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
        testing_support::TempDir dir;
        headless::Game game(testing_support::TestOptions(dir));
        host::ScriptDriver driver(game);
        auto ok = [&](const std::string& line) {
            const json reply = driver.Execute(line);
            EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
            return reply.value("result", json());
        };
        ok("frames 130");
        ok("call StartGame Ada Girl");
        // No lift of its own: the automatic lift would take a lift pop-up mid-test.
        if (auto* lifting = game.world().FindComponent<LiftingController>()) lifting->SetEnabled(false);
        ok("seconds 1");
        const int idle = Pool::Instance->IdleCount(c.kind);
        auto* popup = dynamic_cast<PopupFlight*>(Pool::Instance->GetPrefabInstance(c.kind));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->InFlight());
        popup->gameObject().SetParent(UIManager::Instance->mainUI->pnlGameplay);
        ok("events");
        if (c.fly) {
            popup->OnStart(eng::Vec3{100, 100, 0});
            popup->IEReturnToPool(*UIManager::Instance);
            ok("seconds 1");
        } else {
            popup->ReturnToPool();
            ok("frames 1");
        }
        EXPECT_FALSE(popup->InFlight());
        popup->ReturnToPool();
        ok("frames 1");
        const json told = ok("events");
        EXPECT_EQ(Count(told, "sound", "Money"), c.chinks);
        EXPECT_EQ(Count(told, "fx", "pulse"), c.pulses);
        EXPECT_EQ(Pool::Instance->IdleCount(c.kind), idle);
        EXPECT_FALSE(popup->gameObject().activeSelf());
    }
}

} // namespace
