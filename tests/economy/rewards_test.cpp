// Lift rewards, selling and the boost setters.
#include "support/rules_world.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using testing_support::Counter;
using testing_support::RulesWorld;

// Rounding comes last, after the muscle factor: 1.5 x 3 x 2 gives 9, while rounding 4.5 to 4 first
// would give 8. Exact halves go to the even neighbour, so 2.5 pays 2 and 3.5 pays 4. In the last
// row 16777217 is 2^24 + 1, which a float cannot hold, so it becomes 16777216.
TEST(Reward, EarningTimesToolTimesMuscleRoundedHalfToEven) {
    RulesWorld w;
    struct Case {
        float earning;
        int64_t value;
        float muscle;
        float reward;
    } cases[] = {
        {1.5f, 3, 1, 4},   // 4.5 -> 4
        {1.5f, 3, 2, 9},   // 9
        {2.5f, 1, 1, 2},   // 2.5 -> 2
        {3.5f, 1, 1, 4},   // 3.5 -> 4
        {2.25f, 1, 1, 2},  // 2.25 -> 2
        {2.75f, 1, 1, 3},  // 2.75 -> 3
        {1.0f, 16777217, 1, 16777216},
    };
    for (const Case& c : cases) {
        w.config->gameTools.Earnings[0].value = c.earning;
        w.data().SetXMuscle(c.muscle);
        // The tool is made on the spot and is no row of the table, so its reward has to come from
        // the object passed in.
        LiftTool tool{"t", "", "", c.value, 0, true, true};
        EXPECT_EQ(w.manager->LiftRewardByTool(tool), c.reward) << c.earning << " x " << c.value;
    }
}

// The same reward of 2 goes to a different place in each mode: to the stored lifts at first, to
// battleLift in Battle, and nowhere in Pause. Only the first case raises the lift and tutorial
// events, which is why both counts stay at 1.
TEST(FinishLift, PaysTheRewardByGameMode) {
    RulesWorld w;
    w.config->gameTools.Earnings[0].value = 2.5f; // tool 0 has value 1: reward 2
    Counter liftChanges, tutorials;
    GameEvents::OnLiftChange.Add(&liftChanges, &Counter::Hit);
    // The location is checked inside the handler, so a tutorial raised for another place fails
    // even when the count is right.
    GameEvents::OnShowTutorial.Add(&tutorials, [&](Helper::LocationTutorial l) {
        EXPECT_EQ(l, Helper::LocationTutorial::FinishLift);
        tutorials.Hit();
    });

    w.manager->FinishLift(true);
    EXPECT_EQ(w.data().Lift(), 2);
    EXPECT_EQ(liftChanges.count, 1);
    EXPECT_EQ(tutorials.count, 1);

    w.config->SetGameMode(Helper::GameMode::Battle);
    const float scoreBefore = w.data().HighScore();
    w.manager->FinishLift(false);
    EXPECT_EQ(w.manager->battleLift, 2);
    EXPECT_EQ(w.data().Lift(), 2);
    EXPECT_EQ(w.data().HighScore(), scoreBefore);
    EXPECT_EQ(liftChanges.count, 1);
    EXPECT_EQ(tutorials.count, 1);

    w.config->SetGameMode(Helper::GameMode::Pause);
    w.manager->FinishLift(true);
    EXPECT_EQ(w.manager->battleLift, 2);
    EXPECT_EQ(w.data().Lift(), 2);
    GameEvents::OnShowTutorial.Remove(&tutorials);
}

// 10000001 is below 2^24 and comes through exactly, while 16777217 loses its last unit in the
// float. A multiplied sale raises the rate only for itself: 100 lifts times 3 pay 300, and
// GoldPerLift is 1 again afterwards.
TEST(SellLift, PaysGoldPerLiftFormedInFloat) {
    struct Case {
        int64_t lift;
        int32_t multi; // 0: a plain sale
        int64_t gold;
    } cases[] = {{10000001, 0, 10000001}, {16777217, 0, 16777216}, {100, 3, 300}, {0, 0, 0}};
    for (const Case& c : cases) {
        RulesWorld w;
        w.data().SetLift(c.lift);
        if (c.multi)
            w.manager->MultiSell(c.multi);
        else
            w.manager->SellLift();
        EXPECT_EQ(w.data().Gold(), c.gold) << c.lift;
        EXPECT_EQ(w.data().Lift(), 0);
        EXPECT_EQ(w.data().GoldPerLift(), 1.0f);
    }
}

// Amounts at the ends of the 64-bit range (an edited or damaged save) wrap around, never fault.
TEST(SellLift, GoldAtTheLimitWrapsAround) {
    RulesWorld w;
    w.data().SetGold(std::numeric_limits<int64_t>::max());
    w.data().SetLift(2);
    w.manager->SellLift();
    EXPECT_EQ(w.data().Gold(), std::numeric_limits<int64_t>::min() + 1);
    // Tool 0 has value 1 and earns a reward of 1 here, so a single lift takes the maximum round to
    // the minimum.
    w.data().SetLift(std::numeric_limits<int64_t>::max());
    w.manager->FinishLift(true);
    EXPECT_EQ(w.data().Lift(), std::numeric_limits<int64_t>::min());
}

// The listeners are told in a fixed order, gold before lifts and the AI reset last. A sale of 0
// lifts still raises all five events, shows the money popup and plays the button sound.
TEST(SellLift, RaisesEveryEventInOrderEvenWithNothingToSell) {
    RulesWorld w;
    std::vector<std::string> order;
    // Only its address matters, as one key shared by the five handlers.
    int key = 0;
    GameEvents::OnGoldChange.Add(&key, [&] { order.push_back("gold"); });
    GameEvents::OnCheckGoldState.Add(&key, [&] { order.push_back("checkGold"); });
    GameEvents::OnLiftChange.Add(&key, [&] { order.push_back("lift"); });
    GameEvents::OnShowTutorial.Add(&key, [&](Helper::LocationTutorial l) {
        // Any other location gets its own label, so a wrong tutorial shows up in the compared
        // order.
        order.push_back(l == Helper::LocationTutorial::SellLift ? "tutorialSell" : "tutorial?");
    });
    GameEvents::OnResetAI.Add(&key, [&] { order.push_back("resetAI"); });
    w.manager->SellLift();
    EXPECT_EQ(order, (std::vector<std::string>{"gold", "checkGold", "lift", "tutorialSell", "resetAI"}));
    EXPECT_EQ(w.data().Gold(), 0);
    EXPECT_EQ(w.ui->moneyPopups, 1);
    ASSERT_FALSE(w.hs.audio.plays.empty());
    EXPECT_EQ(w.hs.audio.plays.back().clip, "btnSell");
}

// The setters act at once and start no timer. Both lift-time setters raise the same event, hence
// the count of 2.
TEST(Boosts, SettersChangeTheRecordAndAnnounceIt) {
    RulesWorld w;
    Counter earning, timeLift;
    std::vector<bool> doubleHand;
    GameEvents::OnChangeEarning.Add(&earning, &Counter::Hit);
    GameEvents::OnChangeTimeLift.Add(&timeLift, &Counter::Hit);
    GameEvents::OnRewardDoubleHand.Add(&doubleHand, [&](bool s) { doubleHand.push_back(s); });
    w.manager->ChangeXMuscle(2);
    w.manager->DoubleHand(true);
    w.manager->OffsetTimelift(5);
    w.manager->OffsetTimeliftOnTap(2);
    EXPECT_EQ(w.data().XMuscle(), 2.0f);
    EXPECT_TRUE(w.data().DoubleHands());
    EXPECT_EQ(earning.count, 1);
    EXPECT_EQ(timeLift.count, 2);
    EXPECT_EQ(doubleHand, std::vector<bool>{true});
    EXPECT_EQ(w.manager->OffsetTimeliftOnTap(), 2.0f);
    EXPECT_EQ(w.manager->TimeAutoClick(), 1.0f);
    // Lift duration: speed x (1 / boost) x (1 / tap).
    EXPECT_EQ(w.config->TimeLift(), 1.0f * (1.0f / 5.0f) * (1.0f / 2.0f));
    // Battle leaves out the tap factor: 0.2 here against 0.1 above, while the no-tap time leaves
    // out both. The expected values multiply by reciprocals because the comparison is exact, and a
    // plain division could round differently.
    EXPECT_EQ(w.config->TimeLiftShowOnBattle(), 1.0f * (1.0f / 5.0f));
    EXPECT_EQ(w.config->TimeLiftNoTap(), 1.0f);
    GameEvents::OnRewardDoubleHand.Remove(&doubleHand);
}

// Levels are brought into range when the table is read: 40 reads the last row, which holds 2.0,
// and -3 reads the first, which holds 1.0.
TEST(LevelGetters, ALevelOutsideItsTableReadsTheNearestRow) {
    RulesWorld w;
    w.data().SetLevelEarning(2);
    EXPECT_EQ(w.config->Earning(), 2.0f);
    EXPECT_EQ(w.config->EarningPrice(), 400.0f);
    w.data().SetLevelEarning(40); // a damaged save, say
    EXPECT_EQ(w.config->Earning(), 2.0f);
    w.data().SetLevelLift(-3);
    EXPECT_EQ(w.config->TimeLiftNoTap(), 1.0f);
}

} // namespace
