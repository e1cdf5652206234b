// The counters' answers to a change, a sale's coins, the upgrade's and the claim's answers, seen as
// a test script sees them: through the driver's `ui`, `events` and `state`.
#include "platform/host/script_driver.h"

#include "engine/camera.h"
#include "engine/world.h"
#include "services/effect.h"
#include "support/booted_game.h"
#include "ui/counter_punch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* kGold = "Game/Canvas/MainUI/Gold/Value";
constexpr const char* kLift = "Game/Canvas/MainUI/Lift/Value";
constexpr const char* kGoldIcon = "Game/Canvas/MainUI/Gold/Icon";
constexpr const char* kSell = "Game/Canvas/MainUI/BtnSell";
constexpr const char* kCoin = "Game/Canvas/MainUI/Gameplay/MoneyPopup";

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Box Of(const json& r) {
        const double x = r.at("x").get<double>(), y = r.at("y").get<double>();
        return {x, y, x + r.at("width").get<double>(), y + r.at("height").get<double>()};
    }
    double W() const { return x1 - x0; }
    double CX() const { return (x0 + x1) / 2; }
    double CY() const { return (y0 + y1) / 2; }
    bool HoldsCentreOf(const Box& o) const { return o.CX() >= x0 && o.CX() <= x1 && o.CY() >= y0 && o.CY() <= y1; }
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Game : testing_support::DrivenMainScreen {
    // The drawn controls of a path, in drawing order.
    std::vector<json> Controls(const std::string& path) {
        std::vector<json> out;
        for (const json& c : Ok("ui"))
            if (c.at("path") == path) out.push_back(c);
        return out;
    }
    json Control(const std::string& path) {
        const std::vector<json> all = Controls(path);
        EXPECT_FALSE(all.empty()) << path << " is not drawn";
        return all.empty() ? json::object() : all.front();
    }
    std::string Text(const std::string& path) { return Control(path).value("text", std::string()); }
    Box RectOf(const std::string& path) { return Box::Of(Control(path).at("rect")); }
    std::string Money(int64_t n) { return Ok("format money " + std::to_string(n) + " 2").get<std::string>(); }
    // The events of a sink and name since the last read, each with its path ("" without one).
    static std::vector<std::string> Paths(const json& events, const std::string& sink, const std::string& name) {
        std::vector<std::string> out;
        for (const json& e : events)
            if (e.at("sink") == sink && e.at("name") == name)
                out.push_back(e.at("params").value("path", std::string()));
        return out;
    }
};

// Every change of a counter's text punches it; a far one also rolls it through the values between.
// Half a second on, the label reads exactly the rules' text and stands at its own size again.
TEST(Counters, AChangePunchesFarOnesRollAndTheTextEndsAsTheRulesWriteIt) {
    struct Case {
        const char* field;
        const char* path;
        int64_t from, to;
        bool punches, rolls;
    };
    const Case cases[] = {
        {"gold", kGold, 0, 7, true, false},            // a few coins
        {"gold", kGold, 20, 123456, true, true},       // a sale's jump
        {"gold", kGold, 50000, 40, true, true},        // a purchase spends nearly all
        {"gold", kGold, 1234, 1239, true, false},      // "1.23K" to "1.24K": close, so no roll
        {"gold", kGold, 1231, 1232, false, false},     // both "1.23K": nothing to answer
        {"lift", kLift, 3, 4, true, false},            // one lift's points
        {"lift", kLift, 12, 5000, true, true},         // a claim of the time away
        {"lift", kLift, 25, 0, true, true},            // sold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
        Game g;
        const std::string set = std::string("set ") + c.field + " ";
        g.Ok(set + std::to_string(c.from));
        g.Ok("seconds 1");
        const std::string before = g.Text(c.path);
        ASSERT_EQ(before, g.Money(c.from));
        const Box rest = g.RectOf(c.path);
        g.Ok("events");
        g.Ok(set + std::to_string(c.to));
        const json told = g.Ok("events");
        EXPECT_EQ(Game::Paths(told, "fx", "punch"), c.punches ? std::vector<std::string>{c.path} : std::vector<std::string>{});
        EXPECT_EQ(Game::Paths(told, "fx", "roll"), c.rolls ? std::vector<std::string>{c.path} : std::vector<std::string>{});
        g.Ok("frames 3");
        const std::string midway = g.Text(c.path);
        if (c.rolls) {
            // On the way: neither where it was nor where it goes.
            EXPECT_NE(midway, before);
            EXPECT_NE(midway, g.Money(c.to));
        } else {
            EXPECT_EQ(midway, g.Money(c.to));
        }
        if (c.punches) EXPECT_GT(g.RectOf(c.path).W(), rest.W() * 1.05);
        g.Ok("frames 27"); // half a second after the change
        EXPECT_EQ(g.Text(c.path), g.Money(c.to));
        EXPECT_NEAR(g.RectOf(c.path).W(), rest.W(), 0.01);
    }
}

// What counts as far: at least ten, and at least a fifth of the larger value.
TEST(Counters, FarChangesAreTenOrMoreAndAFifthOrMore) {
    struct Case {
        int64_t from, to;
        bool rolls;
    };
    for (const Case c : {Case{0, 9, false}, Case{0, 10, true}, Case{100, 119, false}, Case{100, 125, true},
                         Case{125, 100, true}, Case{-50, 50, true}, Case{INT64_MAX, 0, true},
                         Case{INT64_MIN, INT64_MAX, true}, Case{INT64_MAX - 5, INT64_MAX, false}}) {
        EXPECT_EQ(CounterPunch::RollsBetween(c.from, c.to), c.rolls) << c.from << " -> " << c.to;
    }
}

// A roll cut short by the next change heads for the newest value from where it stands, and ends
// on the newest text.
TEST(Counters, AChangeDuringARollEndsOnTheNewestText) {
    Game g;
    g.Ok("set gold 0");
    g.Ok("seconds 1");
    g.Ok("set gold 900000");
    g.Ok("frames 4");
    g.Ok("set gold 2000");
    g.Ok("frames 4");
    g.Ok("set gold 2001"); // the same text: the roll goes on towards it
    g.Ok("frames 30");
    EXPECT_EQ(g.Text(kGold), g.Money(2001));
}

// A sale's coins burst out of the sell button and end on the gold counter's icon; each landing
// chinks and pulses the icon, and the gold counter reads the rules' text throughout the landings'
// end.
TEST(SaleCoins, StartAtTheSellButtonAndEndOnTheGoldIcon) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{844, 390}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        testing_support::TempDir dir;
        headless::Game game(testing_support::TestOptions(dir, static_cast<float>(w), static_cast<float>(h)));
        host::ScriptDriver driver(game);
        auto ok = [&](const std::string& line) {
            const json reply = driver.Execute(line);
            EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
            return reply.value("result", json());
        };
        auto rects = [&](const std::string& path) {
            std::vector<Box> out;
            for (const json& c : ok("ui"))
                if (c.at("path") == path) out.push_back(Box::Of(c.at("rect")));
            return out;
        };
        ok("frames 130");
        ok("call StartGame Ada Girl");
        ok("set timeAutoClick 1000");
        ok("seconds 3");
        ok("set lift 6");
        ok("frames 1");
        const Box sell = rects(kSell).at(0);
        const Box icon = rects(kGoldIcon).at(0);
        ok("events");
        ok(std::string("tap ") + kSell);
        // One coin a frame: each is first seen at the button.
        size_t seen = 0;
        std::vector<Box> last;
        for (int frame = 0; frame < 80; ++frame) {
            const std::vector<Box> coins = rects(kCoin);
            // The coins are listed in the order they came: the newcomers are at the end.
            for (size_t i = seen; i < coins.size(); ++i) EXPECT_TRUE(sell.HoldsCentreOf(coins[i])) << "coin " << i;
            if (coins.size() > seen) seen = coins.size();
            if (coins.empty() && seen > 0) break;
            if (!coins.empty()) last = coins;
            ok("frames 1");
        }
        EXPECT_EQ(seen, 6u);
        // The last one still flying, its frame before it is given back, is on the icon.
        ASSERT_EQ(last.size(), 1u);
        EXPECT_TRUE(last[0].Meets(icon));
        EXPECT_TRUE(icon.HoldsCentreOf(last[0]));
        const json told = ok("events");
        EXPECT_EQ(Game::Paths(told, "sound", "Money").size(), 6u);
        EXPECT_EQ(Game::Paths(told, "fx", "pulse"), std::vector<std::string>(6, kGoldIcon));
        const json state = ok("state");
        std::string gold;
        for (const json& c : ok("ui"))
            if (c.at("path") == kGold) gold = c.at("text").get<std::string>();
        EXPECT_EQ(gold, ok("format money " + std::to_string(state.at("gold").get<int64_t>()) + " 2").get<std::string>());
    }
}

// The effects drawn now (taken from their pools and still bursting), and where each shows on
// the canvas.
std::vector<eng::Vec3> EffectsOnCanvas(eng::World& world) {
    std::vector<eng::Vec3> out;
    const eng::Camera* cam = eng::Camera::Main(world);
    world.ForEachComponent<Effect>([&](Effect& e) {
        if (e.gameObject().activeInHierarchy() && e.timeAlive > 0 && cam)
            out.push_back(cam->WorldToCanvasPoint(e.transform().Position()));
    });
    return out;
}

// An upgrade bought is answered at its row: "Upgrade" plays and a small burst shows over the row;
// a press at the top level buys nothing and is not answered so.
TEST(UpgradeAnswer, ABoughtLevelBurstsOverItsRowWithItsSound) {
    struct Case {
        const char* row;
        const char* setUp;
        bool bought;
    };
    for (const Case c : {Case{"LiftSpeed", "set levelLift 0", true}, Case{"Earning", "set levelEarning 3", true},
                         Case{"OfflineIncome", "set levelOfflineIncomes 0", true},
                         Case{"OfflineIncome", "set levelOfflineIncomes 30", false}}) {
        SCOPED_TRACE(std::string(c.row) + " after " + c.setUp);
        Game g;
        g.Ok(c.setUp);
        g.Ok("set gold 200000000000");
        g.Ok("press Game/Canvas/MainUI/BtnUpgrade");
        g.Ok("frames 20");
        const std::string row = std::string("Game/Canvas/PnlUpgrade/Card/Content/") + c.row;
        g.Ok("events");
        const std::vector<eng::Vec3> before = EffectsOnCanvas(g.game.world());
        g.Ok("press " + row + "/BtnBuy");
        const json told = g.Ok("events");
        EXPECT_EQ(Game::Paths(told, "sound", "Upgrade").size(), c.bought ? 1u : 0u);
        EXPECT_EQ(Game::Paths(told, "fx", "burst"), c.bought ? std::vector<std::string>{row} : std::vector<std::string>{});
        const std::vector<eng::Vec3> after = EffectsOnCanvas(g.game.world());
        ASSERT_EQ(after.size(), before.size() + (c.bought ? 1 : 0));
        if (!c.bought) continue;
        // Over the row's middle, in front of the camera (canvas pixels, like the row's place).
        const eng::Rect rowRect = g.game.world().ui().CanvasRect(*g.game.world().Find(row));
        const eng::Vec3 burst = after.back();
        EXPECT_GT(burst.z, 0);
        EXPECT_NEAR(burst.x, rowRect.Center().x, 1.0);
        EXPECT_NEAR(burst.y, rowRect.Center().y, 1.0);
    }
}

// A weight bought: the rules' "BuyItem" and the confetti burst over the character, told at its
// point on the canvas, inside the scene.
TEST(PurchaseAnswer, ABoughtWeightBurstsOverTheCharacter) {
    Game g;
    g.Ok("set gold 100000");
    g.Ok("frames 1");
    g.Ok("events");
    const size_t effectsBefore = EffectsOnCanvas(g.game.world()).size();
    g.Ok("press Game/Canvas/MainUI/LiftingTool/BtnBuy");
    const json told = g.Ok("events");
    EXPECT_EQ(Game::Paths(told, "sound", "BuyItem").size(), 1u);
    std::vector<json> bursts;
    for (const json& e : told)
        if (e.at("sink") == "fx" && e.at("name") == "burst") bursts.push_back(e.at("params"));
    ASSERT_EQ(bursts.size(), 1u);
    const eng::Rect visible = g.game.world().ui().VisibleCanvas();
    const double x = bursts[0].at("x").get<double>(), y = bursts[0].at("y").get<double>();
    EXPECT_TRUE(x > visible.min.x && x < visible.max.x && y > visible.min.y && y < visible.max.y) << bursts[0].dump();
    EXPECT_EQ(EffectsOnCanvas(g.game.world()).size(), effectsBefore + 1);
}

// The welcome-back claim chimes and bursts from its button; its confetti waits until the panel is
// gone, so it is never drawn over the card.
TEST(ClaimAnswer, TheClaimChimesAndItsConfettiComesOnceThePanelIsGone) {
    Game g;
    g.Ok("pause");
    g.Ok("clock +3600");
    g.Ok("restart");
    g.Ok("frames 130");
    ASSERT_EQ(g.Ok("state").at("panels"), json::array({"OfflineUI"}));
    g.Ok("events");
    const size_t effectsBefore = EffectsOnCanvas(g.game.world()).size();
    g.Ok("press Game/Canvas/OfflineUI/Card/BtnClaim");
    json told = g.Ok("events");
    EXPECT_EQ(Game::Paths(told, "sound", "Claim").size(), 1u);
    EXPECT_EQ(Game::Paths(told, "fx", "burst"), std::vector<std::string>{"Game/Canvas/OfflineUI/Card/BtnClaim"});
    int confettiFrame = -1;
    for (int frame = 0; frame < 120 && confettiFrame < 0; ++frame) {
        const bool panelShown = !g.Controls("Game/Canvas/OfflineUI/Card").empty();
        // No burst of particles (they glow over every screen) while the card is drawn.
        if (panelShown) EXPECT_EQ(EffectsOnCanvas(g.game.world()).size(), effectsBefore) << "frame " << frame;
        g.Ok("frames 1");
        told = g.Ok("events");
        if (!Game::Paths(told, "fx", "confetti").empty()) {
            confettiFrame = frame;
            EXPECT_TRUE(g.Controls("Game/Canvas/OfflineUI/Card").empty());
            EXPECT_EQ(g.Ok("state").at("panels"), json::array());
            EXPECT_EQ(EffectsOnCanvas(g.game.world()).size(), effectsBefore + 1);
        }
    }
    // The panel closes a second after the claim, its card shrinking away for 0.15 s.
    EXPECT_GE(confettiFrame, 60);
    EXPECT_LE(confettiFrame, 75);
}

} // namespace
