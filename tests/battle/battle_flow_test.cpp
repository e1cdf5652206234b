// The battle on a booted game: the payouts, the clock and its result, the finish panel, leaving
// from either panel, the opponent's draw of its tool, its schedule and its score, the counters'
// glide, the battle button's looks, and an idle battle frame that allocates nothing.
#include "platform/headless/headless_game.h"

#include "battle/ai_battle.h"
#include "battle/enemys_controller.h"
#include "core/constants.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "support/allocation_counter.h"
#include "support/booted_game.h"
#include "ui/battle_ui.h"
#include "ui/button_battle_state.h"
#include "ui/ui_manager.h"

#include "support/quiet_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
using Helper::BattleState;
using Helper::GameMode;
using testing_support::TempDir;

struct Duel : testing_support::StartedGame {
    Duel() : StartedGame("Duel", Helper::Gender::Boy) {}
    BattleUI& screen() { return *ui().battleUIPanel; }
    ::FinishBattle& finish() { return *screen().finishBattle; }
    EnemysController& enemies() { return *game.world().FindComponent<EnemysController>(); }
    // Opens the battle from the main screen and fights (the clock waits for the first press).
    void EnterAndFight() {
        ui().Battle();
        screen().Fight();
        game.Frames(1);
    }
    void PressToStart() {
        game.world().input().PointerDown({540, 1200});
        game.Frames(1);
        game.world().input().PointerUp({540, 1200});
        game.Frames(1);
    }
    bool Sent(const std::string& name) {
        const eng::EventTimeline& t = game.Events();
        for (uint64_t i = t.Begin(); i < t.End(); ++i)
            if (t.At(i).sink == "analytics" && t.At(i).name == name) return true;
        return false;
    }
};

TEST(BattlePayout, AWinPaysTheScoreTimesOnePointSevenOrTwiceThatAfterTheAdvertisement) {
    struct Case {
        int64_t score, single, doubled;
    };
    Duel b;
    for (const Case c : {Case{3, 5, 10}, Case{1, 1, 3}, Case{10, 17, 34}, Case{0, 0, 0}, Case{1000, 1700, 3400}}) {
        SCOPED_TRACE(c.score);
        for (const bool ads : {false, true}) {
            b.config().SetLift(7);
            b.gm().battleLift = c.score;
            b.gm().AddRewardBattle(ads);
            EXPECT_EQ(b.config().Lift(), 7 + (ads ? c.doubled : c.single));
        }
        EXPECT_FLOAT_EQ(b.gm().RewardBattle(true), static_cast<float>(c.score) * 0.7f + static_cast<float>(c.score));
    }
}

TEST(BattleClock, EnteringArmsTheBattleAndTheClockWaitsForTheFirstPress) {
    Duel b;
    b.gm().battleLift = 9;
    b.ui().Battle();
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Battle);
    EXPECT_EQ(b.gm().battleState, BattleState::starting);
    EXPECT_EQ(b.gm().battleLift, 0);
    EXPECT_EQ(b.gm().battleAILift, 0);
    EXPECT_FLOAT_EQ(b.gm().timeBattle, 25);
    EXPECT_TRUE(b.screen().startUI->gameObject().activeSelf());
    EXPECT_FALSE(b.screen().pnlGameplay->activeSelf());
    b.game.Frames(120); // the start panel: no clock, no opponent lifts
    EXPECT_FLOAT_EQ(b.gm().timeBattle, 25);
    b.screen().Fight();
    EXPECT_TRUE(b.Sent("Start_Battle"));
    b.game.Frames(120);
    EXPECT_EQ(b.gm().battleState, BattleState::starting);
    EXPECT_FLOAT_EQ(b.gm().timeBattle, 25);
    EXPECT_EQ(b.gm().battleAILift, 0);
    // A finger starts it as well as the mouse button.
    b.game.world().input().SetTouch(0, {540, 1200}, eng::TouchPhase::Began);
    b.game.Frames(1);
    EXPECT_EQ(b.gm().battleState, BattleState::Playing);
    EXPECT_FALSE(b.screen().pnlGameplay->GetComponent<GameplayBattle>()->pnlTapToStart->activeSelf());
    b.game.world().input().SetTouch(0, {540, 1200}, eng::TouchPhase::Ended);
    b.game.Frames(1);
    EXPECT_LT(b.gm().timeBattle, 25);
    b.game.Seconds(10);
    EXPECT_NEAR(b.gm().timeBattle, 15, 0.1);
}

// The battle HUD shows the tool in hand with its reward in plain digits, and its bar fills with
// each lift.
TEST(BattleHud, ShowsThePlayersToolAndItsBarFillsWithALift) {
    Duel b;
    b.config().gameTools.Earnings[0].value = 1234.0f;
    b.EnterAndFight();
    const std::string panel = "Game/Canvas/BattleUI/Gameplay/BattleLiftTool/";
    const LiftTool& tool = *b.gm().toolUsing;
    EXPECT_EQ(b.game.world().Find(panel + "ToolValue")->GetComponent<eng::Text>()->text, tool.name + "\n1234");
    EXPECT_EQ(b.game.world().Find(panel + "ToolIcon")->GetComponent<eng::Image>()->sprite, tool.icon);
    eng::GameObject* bar = b.game.world().Find(panel + "Progress");
    ASSERT_TRUE(bar->activeInHierarchy());
    EXPECT_FLOAT_EQ(bar->GetComponent<eng::Image>()->fillAmount, 0);
    b.PressToStart();
    b.PressToStart();
    b.game.Frames(10);
    EXPECT_GT(bar->GetComponent<eng::Image>()->fillAmount, 0);
    b.game.Seconds(3);
    EXPECT_GT(b.gm().battleLift, 0);
}

TEST(BattleClock, RunningOutFinishesWithTheResultAndAPausedGameStopsIt) {
    struct Case {
        int64_t player, ai;
        bool win;
    };
    for (const Case c : {Case{0, 0, true}, Case{50, 50, true}, Case{51, 50, true}, Case{49, 50, false}}) {
        SCOPED_TRACE(c.player);
        Duel b;
        b.EnterAndFight();
        b.gm().battleState = BattleState::Playing;
        b.gm().timeBattle = 0.5f;
        b.enemies().ai->gameObject().SetActive(false); // the scores of this case stay as set
        b.gm().battleLift = c.player;
        b.gm().battleAILift = c.ai;
        b.config().SetGameMode(GameMode::Pause);
        b.game.Frames(60);
        EXPECT_FLOAT_EQ(b.gm().timeBattle, 0.5f);
        b.config().SetGameMode(GameMode::Battle);
        eng::TakeLogLines();
        b.game.Frames(40);
        EXPECT_EQ(b.gm().battleState, BattleState::Finish);
        EXPECT_LE(b.gm().timeBattle, 0);
        const auto log = eng::TakeLogLines();
        EXPECT_EQ(std::count(log.begin(), log.end(), "Finish Battle"), 1);
        EXPECT_EQ(b.finish().win, c.win);
        EXPECT_TRUE(b.finish().gameObject().activeSelf());
        EXPECT_FALSE(b.screen().pnlGameplay->activeSelf());
        EXPECT_EQ(b.finish().txtDescriptions->text, c.win ? "You earned" : "You will miss");
        EXPECT_EQ(b.finish().btnRewardAds->gameObject().activeSelf(), c.win);
        EXPECT_EQ(b.finish().btnTryAgain->gameObject().activeSelf(), !c.win);
        EXPECT_TRUE(b.Sent(c.win ? "Battle_Win" : "Battle_Lose"));
    }
}

TEST(FinishPanel, ShowsBothPayoutsOnAWinAndTheMissedOneOnALoss) {
    struct Case {
        int64_t player, ai;
        const char* lift;
        const char* doubled;
    };
    for (const Case c : {Case{10, 4, "17", "34"}, Case{3, 100, "170", "-"}, Case{1000, 0, "1.7K", "3.4K"}}) {
        SCOPED_TRACE(c.player);
        Duel b;
        b.EnterAndFight();
        b.finish().txtX2Reward->text = "-";
        b.gm().battleLift = c.player;
        b.gm().battleAILift = c.ai;
        b.screen().FinishBattle(c.player >= c.ai);
        EXPECT_EQ(b.finish().txtLift->text, c.lift);
        EXPECT_EQ(b.finish().txtX2Reward->text, c.doubled);
        // The result's title picture: the cup for a win, the white flag for a loss.
        EXPECT_EQ(b.finish().title->sprite, c.player >= c.ai ? "ui/title_win" : "ui/title_loss");
        EXPECT_TRUE(b.finish().title->gameObject().activeInHierarchy());
    }
}

TEST(FinishPanel, BackPaysAWinOnceRetryLeadsToANewStartAndTheAdvertisementWaitsForItsReward) {
    Duel b;
    b.EnterAndFight();
    b.config().SetLift(0);
    b.gm().battleLift = 10;
    b.gm().battleState = BattleState::Finish;
    b.screen().FinishBattle(true);
    b.finish().WatchAds(); // no advertisement is ready: nothing happens
    b.game.Frames(2);
    EXPECT_EQ(b.config().Lift(), 0);
    // and the doubling button shows it cannot be pressed until one has loaded
    EXPECT_FALSE(b.finish().btnRewardAds->Click());
    EXPECT_TRUE(b.game.world().Find("Game/Canvas/BattleUI/FinishBattle/BtnRewardAds/Loading")->activeSelf());
    GameEvents::OnRewardAdsReadyMethod(true);
    EXPECT_TRUE(b.finish().btnRewardAds->IsInteractable());
    EXPECT_FALSE(b.game.world().Find("Game/Canvas/BattleUI/FinishBattle/BtnRewardAds/Loading")->activeSelf());
    GameEvents::OnRewardAdsReadyMethod(false);
    EXPECT_TRUE(b.finish().gameObject().activeInHierarchy());
    b.finish().btnBack->Click();
    EXPECT_EQ(b.config().Lift(), 17);
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);
    EXPECT_FALSE(b.ui().battleUI->activeSelf());
    b.game.Frames(1);
    EXPECT_EQ(b.enemies().ai, nullptr); // the next battle meets a new opponent

    // A loss pays nothing. Retry itself writes "retry" and leaves everything as it is; the retry
    // button also leads to a new battle's start panel, against a new opponent.
    b.EnterAndFight();
    b.gm().battleLift = 1;
    b.gm().battleAILift = 5;
    b.gm().battleState = BattleState::Finish;
    b.screen().FinishBattle(false);
    eng::TakeLogLines();
    b.finish().Retry();
    EXPECT_EQ(eng::TakeLogLines(), std::vector<std::string>{"retry"});
    EXPECT_TRUE(b.finish().gameObject().activeInHierarchy());
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Battle);
    const AIBattle* lost = b.enemies().ai;
    b.finish().btnTryAgain->Click();
    EXPECT_EQ(eng::TakeLogLines(), std::vector<std::string>{"retry"});
    EXPECT_FALSE(b.finish().gameObject().activeSelf());
    EXPECT_TRUE(b.screen().startUI->gameObject().activeInHierarchy());
    EXPECT_FALSE(b.screen().pnlGameplay->activeSelf());
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Battle);
    EXPECT_EQ(b.gm().battleState, BattleState::starting);
    EXPECT_EQ(b.gm().battleLift, 0);
    EXPECT_EQ(b.gm().battleAILift, 0);
    EXPECT_EQ(b.gm().timeBattle, Constants::timeBattle);
    ASSERT_NE(b.enemies().ai, nullptr);
    EXPECT_NE(b.enemies().ai, lost);
    EXPECT_EQ(b.config().Lift(), 17);
    b.game.Frames(1);
    b.screen().Back();
    EXPECT_EQ(b.config().Lift(), 17);
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);

    // The reward of the advertisement pays twice from the score at that moment.
    b.EnterAndFight();
    b.gm().battleLift = 3;
    b.screen().FinishBattle(true);
    b.gm().battleLift = 10;
    b.finish().RewardAds();
    EXPECT_EQ(b.config().Lift(), 17 + 34);
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);
}

TEST(Opponent, LeavingFromTheStartPanelKeepsTheSameOpponentForTheNextBattle) {
    Duel b;
    b.ui().Battle();
    AIBattle* first = b.enemies().ai;
    ASSERT_NE(first, nullptr);
    const std::string name = first->aiName;
    const std::string shownName = b.screen().startUI->txtAIName->text;
    EXPECT_EQ(shownName, name);
    b.screen().Back();
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);
    EXPECT_FALSE(first->gameObject().activeSelf());
    b.game.Frames(2);
    b.ui().Battle();
    EXPECT_EQ(b.enemies().ai, first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(b.screen().startUI->txtAIName->text, name);
}

TEST(Opponent, DrawsAToolNextToThePlayersWithinTheCatalog) {
    struct Case {
        size_t tool;
    };
    Duel b;
    const size_t last = b.config().gameTools.liftTools.size() - 1;
    for (const Case c : {Case{0}, Case{3}, Case{last}}) {
        SCOPED_TRACE(c.tool);
        b.config().gameTools.liftTools[c.tool].Owned = true;
        b.gm().EquipToolOwned(b.config().gameTools.liftTools[c.tool]);
        ASSERT_EQ(b.gm().toolUsing, &b.config().gameTools.liftTools[c.tool]);
        bool weaker = false, same = false, stronger = false;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            eng::CurrentServices().random.Seed(seed);
            b.ui().Battle();
            const AIBattle* ai = b.enemies().ai;
            ASSERT_NE(ai, nullptr);
            const auto i = static_cast<size_t>(b.gm().GetIndexToolByName(ai->aiLift->name));
            EXPECT_LE(i, std::min(c.tool + 1, last));
            EXPECT_GE(i, c.tool == 0 ? 0 : c.tool - 1);
            EXPECT_EQ(ai->liftValue, ai->aiLift->value);
            weaker |= i < c.tool;
            same |= i == c.tool;
            stronger |= i > c.tool;
            b.screen().Back();
            GameEvents::OnFinishBattleMethod(); // forget it: the next battle draws again
            b.game.Frames(1);
        }
        EXPECT_TRUE(same);
        EXPECT_EQ(weaker, c.tool > 0);
        EXPECT_EQ(stronger, c.tool < last);
    }
}

TEST(Opponent, LiftsAtHalfTheLevelTimeAndEachLiftScoresAQuarterOfItLater) {
    Duel b;
    b.ui().Battle();
    AIBattle& ai = *b.enemies().ai;
    const float startScale = ai.modelTrans->transform().localScale.x;
    const float level = b.config().gameTools.TimeLifts[0].speed;
    EXPECT_FLOAT_EQ(ai.timeLiftShow, level);
    EXPECT_FLOAT_EQ(ai.timeLift, level * 0.5f);
    EXPECT_EQ(b.screen().startUI->txtTimeLiftAI->text, ConvertMoney::FloatText(level));
    b.screen().Fight();
    b.game.Frames(1);
    b.PressToStart();
    // Nothing scores before the first lift's score arrives: half the level time, then a quarter.
    b.game.Seconds(level * 0.5 + level * 0.25 - 0.1);
    EXPECT_EQ(b.gm().battleAILift, 0);
    b.game.Seconds(0.2);
    EXPECT_EQ(b.gm().battleAILift, ai.liftValue);
    // Over ten seconds: one lift per half level time, less the short pauses (five frames at most).
    const int64_t before = b.gm().battleAILift;
    b.game.Seconds(10);
    const int64_t lifts = (b.gm().battleAILift - before) / ai.liftValue;
    EXPECT_EQ((b.gm().battleAILift - before) % ai.liftValue, 0);
    const double most = 10 / (level * 0.5) + 1;
    const double least = 10 / (level * 0.5 + 5 * b.game.FrameTime()) - 1;
    EXPECT_LE(lifts, most);
    EXPECT_GE(lifts, least);
    // The opponent grows with its score.
    EXPECT_GT(ai.modelTrans->transform().localScale.x, startScale);
    EXPECT_NEAR(ai.scale, b.gm().CharScale(true, b.gm().battleAILift), 1e-4);
}

TEST(Opponent, KeepsLiftingWhileTheGameIsPausedAndALateLiftScoresAfterTheFinish) {
    Duel b;
    b.EnterAndFight();
    b.PressToStart();
    b.config().SetGameMode(GameMode::Pause);
    const int64_t before = b.gm().battleAILift;
    b.game.Seconds(4);
    EXPECT_GT(b.gm().battleAILift, before);
    b.config().SetGameMode(GameMode::Battle);
    AIBattle& ai = *b.enemies().ai;
    b.gm().battleState = BattleState::Finish;
    const int pending = ai.PendingCount();
    const int64_t atFinish = b.gm().battleAILift;
    b.game.Seconds(1);
    EXPECT_EQ(b.gm().battleAILift, atFinish + pending * ai.liftValue);
}

TEST(DisplayNumber, ClosesItsShareOfTheGapEachFrameAndShowsTheWholeNumber) {
    struct Case {
        float from, target, after; // after one frame at speed 1 and 1/60 s
    };
    Duel b;
    const float dt = b.game.FrameTime();
    auto* counter = b.game.world().CreateObject("Counter")->AddComponent<DisplayNumber>();
    counter->txtNumber = counter->gameObject().AddComponent<eng::Text>();
    counter->speed = 1;
    for (const Case c : {Case{0, 0, 0}, Case{0, 10, 10 * std::min(1.0f, dt * 10)}, Case{0, 500, 500 * (dt * 5)},
                         Case{0, 2000, 2000}, Case{25, 24.5f, 25 - 0.5f * (dt * 0.5f)}}) {
        SCOPED_TRACE(c.target);
        counter->currentNumber = c.from;
        counter->OnUpdate(c.target);
        EXPECT_NEAR(counter->currentNumber, c.after, 1e-3);
        EXPECT_EQ(counter->txtNumber->text, ConvertMoney::ConvertLongNumToMoneyText(static_cast<int64_t>(c.after), 2));
    }
}

TEST(ButtonBattleState, LockedShowsTheLockAndUsableRaisesTheOpeningEffect) {
    Duel b;
    ButtonBattleState& button = *b.ui().btnBattle;
    int effects = 0;
    int key = 0;
    GameEvents::OnCreateEffect.Add(&key, [&effects](Helper::TypeEffect t) { effects += t == Helper::TypeEffect::OpenBattle; });
    button.OnStart(false);
    EXPECT_FALSE(button.button->interactable);
    EXPECT_TRUE(button.lockIcon->activeSelf());
    EXPECT_EQ(button.icon->sprite, button.icons[1]);
    EXPECT_EQ(effects, 0);
    button.OnStart(true);
    EXPECT_TRUE(button.button->interactable);
    EXPECT_FALSE(button.lockIcon->activeSelf());
    EXPECT_EQ(button.icon->sprite, button.icons[0]);
    EXPECT_EQ(effects, 1);
    GameEvents::OnCreateEffect.Remove(&key);
}

// A running battle whose player does not tap (the opponent lifts and scores, the counters glide,
// the clock ticks) allocates nothing on the heap.
TEST(BattleFrame, AnIdleBattleFrameDoesNotAllocate) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    Duel b;
    testing_support::QuietDevice quiet;
    b.game.services().services.audio = &quiet;
    b.game.services().services.haptics = &quiet;
    GameEvents::SetRaiseObserver(nullptr, nullptr);
    b.EnterAndFight();
    b.PressToStart();
    b.game.Seconds(3);
    const int64_t before = b.gm().battleAILift;
    counter.Start();
    b.game.Seconds(3);
    const int allocations = counter.Stop();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(b.gm().battleAILift, before);
    EXPECT_EQ(b.gm().battleState, BattleState::Playing);
}

} // namespace
