// The answers to touches, seen as a test script sees them (the driver's `events` and `ui`): what a
// tap on the stage, on a button, on a greyed button or on a card shows and sounds; the rings under
// the HUD, reused; the character's squash, which leaves the body as it was; nothing shown with the
// presentation off; a tap during a lift that allocates nothing; the panels' and the battle's sounds.
#include "platform/host/script_driver.h"

#include "core/game_events.h"
#include "engine/world.h"
#include "support/allocation_counter.h"
#include "support/booted_game.h"
#include "support/quiet_device.h"
#include "ui/feedback.h"
#include "gameplay/lift_tools.h"
#include "ui/touch_feedback.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* kBody = "Player/modelTrans/Body";

struct Game : testing_support::DrivenMainScreen {
    // The answers to the finger in the events since the last look, as "sink name" words (a
    // lesser ripple as "fx ripple<1"); the rules' own sounds and the counters' answers left out.
    std::vector<std::string> Answers() {
        static const std::set<std::string> kinds = {"fx ripple", "fx squash", "fx press", "sound Tap", "sound Click",
                                                    "sound PanelOpen", "sound PanelClose", "sound Tick", "sound Go",
                                                    "sound Win", "sound Lose"};
        std::vector<std::string> out;
        for (const json& e : Ok("events")) {
            std::string word = e.at("sink").get<std::string>() + " " + e.at("name").get<std::string>();
            if (!kinds.count(word)) continue;
            const json& params = e.at("params");
            if (params.contains("size") && params.at("size").get<double>() < 1) word += "<1";
            if (params.contains("path")) word += " " + params.at("path").get<std::string>();
            out.push_back(word);
        }
        return out;
    }
    int RingsDrawn() {
        int n = 0;
        for (const json& c : Ok("ui"))
            if (c.at("path").get<std::string>().rfind("Game/Canvas/Touches/Ring", 0) == 0) ++n;
        return n;
    }
    eng::World& world() { return game.world(); }
};

// Each kind of tap gets its own answer, and only that one.
TEST(TouchAnswers, EachTapIsAnsweredByWhatItStartsOrTouches) {
    struct Case {
        const char* what;
        std::vector<std::string> before; // set-up lines, their answers not looked at
        std::string tap;
        std::vector<std::string> answers;
    } cases[] = {
        {"a tap that starts a lift: a full ring, the squash (the lift's own sound is the rules')", {}, "tap",
         {"fx squash", "fx ripple"}},
        {"a tap during the lift, where the last ring still spreads: a lesser ring and the quiet tap", {"tap", "frames 5"},
         "tap", {"fx ripple<1", "sound Tap"}},
        {"a button: its press and its click, no ring", {}, "tap Game/Canvas/MainUI/BtnSell",
         {"fx press Game/Canvas/MainUI/BtnSell", "sound Click"}},
        {"a greyed button (a weight the gold does not reach): the quiet tap only", {"set gold 0", "frames 2"},
         "tap Game/Canvas/MainUI/LiftingTool/BtnBuy", {"sound Tap"}},
        {"a card's face, off its buttons: nothing", {"press Game/Canvas/MainUI/BtnSetting", "frames 20"},
         "tap Game/Canvas/PnlSetting/Card/Title", {}},
        {"two fingers: the first (the pointer) starts a lift, the second leaves a lesser ring, silently", {},
         "pinch 540 1000 200 400 10", {"fx squash", "fx ripple", "fx ripple<1"}},
        {"the sound switched off: the ring still shows, nothing is heard",
         {"press Game/Canvas/MainUI/BtnSetting", "frames 20", "press Game/Canvas/PnlSetting/Card/BtnMusic",
          "press Game/Canvas/PnlSetting/Card/BtnClose", "frames 20", "tap"},
         "tap", {"fx ripple<1"}},
    };
    for (const Case& c : cases) {
        Game g;
        for (const std::string& line : c.before) g.Ok(line);
        g.Ok("events");
        g.Ok(c.tap);
        EXPECT_EQ(g.Answers(), c.answers) << c.what;
    }
}

// A click whose press and release reach the game in one frame (a quick mouse click) is answered as
// a tap over two frames is: the button's press and click, and the sale it makes.
TEST(TouchAnswers, AClickWithinOneFrameIsAnsweredAsATap) {
    Game g;
    eng::GameObject* sell = g.world().Find("Game/Canvas/MainUI/BtnSell");
    ASSERT_NE(sell, nullptr);
    g.Ok("seconds 2"); // something to sell
    g.Ok("events");
    const eng::Rect r = g.world().ui().CanvasRect(*sell);
    const eng::Vec2 middle = g.world().ui().CanvasToScreen((r.min + r.max) * 0.5f);
    eng::Input& in = g.world().input();
    in.PointerDown(middle);
    in.PointerUp(middle);
    g.game.Frames(1);
    EXPECT_EQ(g.Answers(), (std::vector<std::string>{"fx press Game/Canvas/MainUI/BtnSell", "sound Click"}));
    EXPECT_EQ(g.Ok("state").at("lift"), 0);
}

// The rings lie over the stage and under every control of the HUD, take no taps, are reused when
// more fingers land than there are rings, and are gone when they have spread.
TEST(TouchAnswers, RingsLieUnderTheHudAreReusedAndGo) {
    Game g;
    g.Ok("tap");
    for (int i = 0; i < 3 * TouchFeedback::kRings; ++i) g.Ok("tap " + std::to_string(100 + 30 * i) + " 1000");
    auto* feedback = g.world().Find("Game/Canvas/Touches")->GetComponent<TouchFeedback>();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->RipplesShowing(), TouchFeedback::kRings);
    EXPECT_EQ(g.RingsDrawn(), TouchFeedback::kRings);
    // Drawn before (under) every control of the main screen.
    const json controls = g.Ok("ui");
    size_t lastRing = 0, firstHud = controls.size();
    for (size_t i = 0; i < controls.size(); ++i) {
        const std::string path = controls[i].at("path").get<std::string>();
        if (path.rfind("Game/Canvas/MainUI/", 0) == 0 && firstHud == controls.size()) firstHud = i;
        if (path.rfind("Game/Canvas/Touches/", 0) != 0) continue;
        lastRing = i;
        // A finger on a ring reaches what lies under it.
        const json& r = controls[i].at("rect");
        const eng::Vec2 middle{static_cast<float>(r.at("x").get<double>() + r.at("width").get<double>() / 2),
                               static_cast<float>(r.at("y").get<double>() + r.at("height").get<double>() / 2)};
        const eng::Graphic* hit = g.world().ui().GraphicAt(middle);
        EXPECT_TRUE(!hit || hit->gameObject().Path().rfind("Game/Canvas/Touches/", 0) != 0) << path;
    }
    EXPECT_LT(lastRing, firstHud);
    g.Ok("seconds " + std::to_string(TouchFeedback::kRippleSeconds + 0.05f));
    EXPECT_EQ(feedback->RipplesShowing(), 0);
    EXPECT_EQ(g.RingsDrawn(), 0);
}

// A lift's start squashes the character's body, lower and wider, and leaves its scale exactly as it
// was; the rule-scaled model root above it is not what moves.
TEST(TouchAnswers, ALiftStartSquashesTheBodyAndLeavesItAsItWas) {
    Game g;
    eng::GameObject* body = g.world().Find(kBody);
    ASSERT_NE(body, nullptr);
    const eng::Vec3 rest = body->transform().localScale;
    g.Ok("tap");
    float lowest = rest.y, widest = rest.x;
    for (int i = 0; i < 30; ++i) {
        g.Ok("frames 1");
        lowest = std::min(lowest, body->transform().localScale.y);
        widest = std::max(widest, body->transform().localScale.x);
    }
    EXPECT_LT(lowest, rest.y * (1 - 0.9f * TouchFeedback::kSquashDepth));
    EXPECT_GT(widest, rest.x * (1 + 0.9f * TouchFeedback::kSquashWiden));
    EXPECT_EQ(body->transform().localScale, rest);
}

// Unwatched (a simulation's fast-forward) the notes and sounds stay, nothing is shown or moved.
TEST(TouchAnswers, WithThePresentationOffNothingIsShownButTheNotesStay) {
    Game g;
    g.world().presentation = false;
    eng::GameObject* body = g.world().Find(kBody);
    ASSERT_NE(body, nullptr);
    const eng::Vec3 rest = body->transform().localScale;
    g.Ok("tap");
    EXPECT_EQ(g.Answers(), (std::vector<std::string>{"fx squash", "fx ripple"}));
    for (int i = 0; i < 10; ++i) {
        g.Ok("frames 1");
        EXPECT_EQ(body->transform().localScale, rest);
    }
    EXPECT_EQ(g.RingsDrawn(), 0);
}

// Tapping through a lift, once the first taps have warmed what they use, allocates nothing.
TEST(TouchAnswers, TapsDuringALiftAllocateNothingOnceWarm) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    testing_support::BootAndStart(game, "Tapper", Helper::Gender::Boy);
    testing_support::QuietDevice quiet;
    game.services().services.audio = &quiet;
    game.services().services.haptics = &quiet;
    GameEvents::SetRaiseObserver(nullptr, nullptr); // the recorded traces allocate; the game must not
    fx::SetObserver(nullptr, nullptr);
    game.Frames(200);
    eng::Input& in = game.world().input();
    auto tap = [&](float x) {
        in.PointerDown({x, 1000});
        game.Frames(1);
        in.PointerUp({x, 1000});
        game.Frames(1);
    };
    for (int i = 0; i < 2 * TouchFeedback::kRings; ++i) tap(200 + 20.0f * static_cast<float>(i));
    // Counted from the start of a lift to before its reward mark: only the taps' answers run.
    const LiftProgress& p = UIManager::Instance->liftingTool->progress;
    int guard = 0;
    while (!(p.IsLifting && p.fillAmount < 0.1f) && guard++ < 2000) game.Frames(1);
    ASSERT_LT(guard, 2000);
    counter.Start();
    for (int i = 0; i < TouchFeedback::kRings; ++i) tap(300 + 20.0f * static_cast<float>(i));
    const int allocations = counter.Stop();
    ASSERT_LT(p.fillAmount, 0.5f);
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(quiet.plays, 0);
}

// Every panel is heard once as it pops in and once as it pops out, however it is reached.
TEST(PanelSounds, EachPanelIsHeardOnceAsItOpensAndOnceAsItCloses) {
    struct Case {
        const char* open;
        const char* close;
        const char* setUp;
    } cases[] = {
        {"Game/Canvas/MainUI/BtnUpgrade", "Game/Canvas/PnlUpgrade/Card/BtnClose", "frames 1"},
        {"Game/Canvas/MainUI/BtnSetting", "Game/Canvas/PnlSetting/Card/BtnClose", "frames 1"},
        {"Game/Canvas/MainUI/RankBadge", "Game/Canvas/PnlLeaderBoard/Card/BtnClose", "frames 1"},
        {"Game/Canvas/MainUI/BtnBag", "Game/Canvas/PnlBag/Card/BtnClose", "call GetNewLiftTool 1"}, // the bag's button shows with the second weight
    };
    for (const Case& c : cases) {
        Game g;
        g.Ok(c.setUp);
        g.Ok("frames 2");
        g.Answers();
        for (int round = 0; round < 2; ++round) {
            g.Ok(std::string("press ") + c.open);
            g.Ok("frames 20");
            EXPECT_EQ(g.Answers(), std::vector<std::string>{"sound PanelOpen"}) << c.open << ", round " << round;
            g.Ok(std::string("press ") + c.close);
            g.Ok("frames 20");
            EXPECT_EQ(g.Answers(), std::vector<std::string>{"sound PanelClose"}) << c.close << ", round " << round;
        }
    }
}

// The battle counts 3, 2, 1 with a tick each while the clock waits for the first press; that press
// says go, whenever it comes (one during the count-down cuts it short); a new battle counts again.
TEST(BattleCountdown, CountsDownAndGoesAtTheFirstPress) {
    struct Case {
        double wait; // seconds between the fight button and the first press
        int ticks;
    } cases[] = {{0.1, 1}, {1.0, 2}, {1.8, 3}, {6.0, 3}};
    for (const Case& c : cases) {
        Game g;
        g.Ok("call GetNewLiftTool 2");
        g.Ok("call GetNewLiftTool 5");
        g.Ok("press Game/Canvas/MainUI/BtnBattle");
        g.Ok("frames 2");
        g.Answers();
        eng::GameObject* label = g.world().Find("Game/Canvas/BattleUI/Gameplay/Countdown");
        ASSERT_NE(label, nullptr);
        g.Ok("press Game/Canvas/BattleUI/StartBattle/BtnFight");
        g.Ok("seconds " + std::to_string(c.wait));
        EXPECT_EQ(g.Answers(), std::vector<std::string>(static_cast<size_t>(c.ticks), "sound Tick")) << c.wait;
        g.Ok("tap");
        EXPECT_EQ(g.Answers().front(), "sound Go") << c.wait;
        ASSERT_TRUE(label->activeInHierarchy());
        EXPECT_EQ(label->GetComponent<eng::Text>()->text, "GO!");
        g.Ok("seconds 1");
        EXPECT_FALSE(label->activeInHierarchy()) << "the word goes, the battle goes on";
        g.Ok("seconds 25");
        const std::vector<std::string> end = g.Answers();
        ASSERT_FALSE(end.empty());
        EXPECT_TRUE(end.back() == "sound Win" || end.back() == "sound Lose") << end.back();
        if (c.wait < 5) continue;
        // One lift does not beat the opponent; retrying opens a new battle, which counts again.
        EXPECT_EQ(end.back(), "sound Lose");
        g.Ok("press Game/Canvas/BattleUI/FinishBattle/BtnTryAgain");
        g.Ok("press Game/Canvas/BattleUI/StartBattle/BtnFight");
        g.Ok("seconds 3");
        EXPECT_EQ(g.Answers(), std::vector<std::string>(3, "sound Tick"));
    }
}

} // namespace
