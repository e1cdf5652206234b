// The timed boosts: every boost of the table ends by itself on the game clock and takes back what
// it changed; the two automatic-lift boosts overlap by their own rules.
#include "support/rules_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using testing_support::RulesWorld;
using Kind = GameManager::BoostKind;

// Turns seconds into whole frames at 60 a second. The added half rounds to the nearest frame
// instead of cutting off, so 30.5 seconds gives 1830 frames and a float product just under a whole
// number does not lose one.
void RunSeconds(RulesWorld& w, float seconds) { w.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

// Catalog with more upgrade rows than the small one, so five levels fit.
Tools TallTables() {
    // Twelve rows, so index 11 is the highest level. Lift times fall from 1.0 to 0.45 in steps of
    // 0.05 and earnings rise from 1 to 12, which makes every level read a different value.
    Tools t = testing_support::SmallCatalog();
    t.TimeLifts.clear();
    t.Earnings.clear();
    for (int i = 0; i < 12; ++i) {
        t.TimeLifts.push_back({100 * (i + 1), 1.0f - 0.05f * static_cast<float>(i)});
        t.Earnings.push_back({100 * (i + 1), 1.0f + static_cast<float>(i)});
    }
    return t;
}

// Each case runs to half a second before its end and then half a second past it. Afterwards all
// the neutral values are compared, not just the one the boost touched, so a boost that leaves some
// other field changed fails too.
TEST(Boosts, EachBoostEndsByItselfAndTakesBackItsChange) {
    struct Case {
        const char* name;
        std::function<void(GameManager&)> start;
        // Seconds on the game clock, counted from the start of the boost.
        float duration;
        std::function<bool(RulesWorld&)> on; // the change is in place
    };
    // Each "on" condition must be false in a new world, or the EXPECT_FALSE after the end could
    // not hold. Both automatic-lift boosts set TimeAutoClick to 0 and differ in OffsetTimeLift, 2
    // against 5. The last case expects tool 5 because a new world has tool 0 in use.
    const std::vector<Case> cases = {
        {"AutoClick", [](GameManager& m) { m.RewardAds(Helper::TypeReward::AutoClick); }, 45,
         [](RulesWorld& w) { return w.data().TimeAutoClick() == 0 && w.data().OffsetTimeLift() == 2; }},
        {"X2Muscle", [](GameManager& m) { m.RewardAds(Helper::TypeReward::X2Muscle); }, 45,
         [](RulesWorld& w) { return w.data().XMuscle() == 2; }},
        {"Doublehand", [](GameManager& m) { m.RewardAds(Helper::TypeReward::Doublehand); }, 45,
         [](RulesWorld& w) { return w.data().DoubleHands(); }},
        {"x5AutoClick", [](GameManager& m) { m.RewardX5AutoClick(); }, 30,
         [](RulesWorld& w) { return w.data().OffsetTimeLift() == 5 && w.data().TimeAutoClick() == 0; }},
        {"more5lvlLiftSpeed", [](GameManager& m) { m.RewardMore5levelLiftSpeed(); }, 30,
         [](RulesWorld& w) { return w.data().LevelLift() == 5; }},
        {"more5lvlEarning", [](GameManager& m) { m.Reward5levelEarning(); }, 30,
         [](RulesWorld& w) { return w.data().LevelEarning() == 5; }},
        {"next5item", [](GameManager& m) { m.RewardNext5Item(); }, 30,
         [](RulesWorld& w) { return w.manager->toolUsing == &w.config->gameTools.liftTools[5]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps one boost's leftovers from hiding or causing a failure
        // in the next.
        RulesWorld w(TallTables());
        c.start(*w.manager);
        // Has to be an ASSERT: element 0 is read right after it, and indexing an empty list is
        // undefined.
        ASSERT_EQ(w.manager->ActiveBoosts().size(), 1u);
        const GameManager::ActiveBoost& b = w.manager->ActiveBoosts()[0];
        EXPECT_EQ(std::string(GameManager::BoostName(b.kind)), c.name);
        EXPECT_FLOAT_EQ(w.manager->BoostTimeLeft(b), c.duration);
        EXPECT_TRUE(c.on(w));
        RunSeconds(w, c.duration - 0.5f);
        EXPECT_TRUE(c.on(w));
        // The list is read again after the frames have run instead of going through b. The
        // tolerance of 0.02 is a little more than one frame, 1/60 or about 0.0167 seconds.
        EXPECT_NEAR(w.manager->BoostTimeLeft(w.manager->ActiveBoosts()[0]), 0.5f, 0.02f);
        RunSeconds(w, 1);
        EXPECT_TRUE(w.manager->ActiveBoosts().empty());
        EXPECT_FALSE(c.on(w));
        EXPECT_EQ(w.data().TimeAutoClick(), 1.0f);
        EXPECT_EQ(w.data().OffsetTimeLift(), 1.0f);
        EXPECT_EQ(w.data().XMuscle(), 1.0f);
        EXPECT_FALSE(w.data().DoubleHands());
        EXPECT_EQ(w.data().LevelLift(), 0);
        EXPECT_EQ(w.data().LevelEarning(), 0);
        EXPECT_EQ(w.manager->toolUsing, &w.config->gameTools.liftTools[0]);
    }
}

// The boost started last decides OffsetTimeLift, and the end of five-times puts it at 1 even while
// auto-click is still running. TimeAutoClick stays 0 until auto-click itself ends.
// OffsetTimeLiftOnTap becomes 2 with five-times and is still 2 after both have ended.
TEST(Boosts, TheTwoAutomaticLiftBoostsOverlapInBothOrders) {
    struct Check {
        // Seconds since the first boost started. The checks must be in rising order, because the
        // loop runs only the difference from one to the next.
        float at;
        float timeAutoClick, offsetTimeLift, offsetTimeLiftOnTap;
    };
    struct Case {
        const char* name;
        Kind first;
        std::vector<Check> checks; // the second starts at 10
    };
    // Five-times lasts 30 seconds and auto-click 45. In the first case they run 0 to 30 and 10 to
    // 55, so the check at 35 sees auto-click alone and the one at 60 sees neither. In the second
    // they run 0 to 45 and 10 to 40, so the check at 42 falls between the two ends.
    const std::vector<Case> cases = {
        {"five-times, then auto-click", Kind::x5AutoClick,
         {{5, 0, 5, 2}, {20, 0, 2, 2}, {35, 0, 1, 2}, {50, 0, 1, 2}, {60, 1, 1, 2}}},
        {"auto-click, then five-times", Kind::AutoClick, {{5, 0, 2, 1}, {20, 0, 5, 2}, {42, 0, 1, 2}, {50, 1, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesWorld w;
        std::vector<std::string> events;
        // The address of the list serves as the key under which both handlers are added and later
        // removed.
        GameEvents::OnRewardAutoClick.Add(&events, [&](bool s) { events.push_back(s ? "auto+" : "auto-"); });
        GameEvents::OnRewardX5AutoClick.Add(&events, [&](bool s) { events.push_back(s ? "x5+" : "x5-"); });
        auto start = [&](Kind k) {
            if (k == Kind::AutoClick) w.manager->RewardAds(Helper::TypeReward::AutoClick);
            else w.manager->RewardX5AutoClick();
        };
        start(c.first);
        float now = 0;
        bool secondStarted = false;
        for (const Check& k : c.checks) {
            // The first check past 10 splits its wait in two: run up to 10, start the other boost,
            // then run the rest. With checks at 5 and 20 that is 5 seconds, the start, and 10
            // more. The flag keeps later checks from starting it again.
            if (!secondStarted && k.at > 10) {
                RunSeconds(w, 10 - now);
                now = 10;
                start(c.first == Kind::AutoClick ? Kind::x5AutoClick : Kind::AutoClick);
                secondStarted = true;
            }
            RunSeconds(w, k.at - now);
            now = k.at;
            SCOPED_TRACE(k.at);
            EXPECT_EQ(w.data().TimeAutoClick(), k.timeAutoClick);
            EXPECT_EQ(w.data().OffsetTimeLift(), k.offsetTimeLift);
            EXPECT_EQ(w.data().OffsetTimeLiftOnTap(), k.offsetTimeLiftOnTap);
        }
        EXPECT_TRUE(w.manager->ActiveBoosts().empty());
        EXPECT_FALSE(w.manager->autoClicking);
        EXPECT_FALSE(w.manager->X5AutoClicking);
        // Five-times ends first in both orders: at 30 against 55, and at 40 against 45. Only the
        // two starts trade places.
        const std::vector<std::string> x5First{"x5+", "auto+", "x5-", "auto-"};
        const std::vector<std::string> autoFirst{"auto+", "x5+", "x5-", "auto-"};
        EXPECT_EQ(events, c.first == Kind::x5AutoClick ? x5First : autoFirst);
        // The handlers hold references to the local list, which is declared after the world and so
        // destroyed before it. They come off while the list still exists.
        GameEvents::OnRewardAutoClick.Remove(&events);
        GameEvents::OnRewardX5AutoClick.Remove(&events);
    }
}

// A second start adds an entry with its own full time and does not extend the first one. The value
// itself is not counted per entry, so the first end sets the multiplier to 1 while the second
// entry still runs.
TEST(Boosts, ABoostStartedTwiceEndsTwiceAndStandsStillWhileAnAdvertisementIsOn) {
    RulesWorld w;
    testing_support::Counter earning;
    GameEvents::OnChangeEarning.Add(&earning, &testing_support::Counter::Hit);
    w.manager->RewardAds(Helper::TypeReward::X2Muscle);
    RunSeconds(w, 20);
    w.manager->RewardAds(Helper::TypeReward::X2Muscle);
    ASSERT_EQ(w.manager->ActiveBoosts().size(), 2u);
    // After 20 of its 45 seconds the first entry has 25 left, while the new one has all 45.
    EXPECT_NEAR(w.manager->BoostTimeLeft(w.manager->ActiveBoosts()[0]), 25, 0.02f);
    EXPECT_NEAR(w.manager->BoostTimeLeft(w.manager->ActiveBoosts()[1]), 45, 0.02f);
    // An advertisement on screen stops the game clock: nothing runs down, nothing ends.
    w.config->OnShowAds(true);
    // Longer than either entry has left, so both would be gone if the clock were running.
    RunSeconds(w, 100);
    EXPECT_EQ(w.manager->ActiveBoosts().size(), 2u);
    EXPECT_NEAR(w.manager->BoostTimeLeft(w.manager->ActiveBoosts()[0]), 25, 0.02f);
    w.config->OnShowAds(false);
    // One second past the 25 left on the first entry. The second now has 19, which the 20 seconds
    // further down use up.
    RunSeconds(w, 26);
    ASSERT_EQ(w.manager->ActiveBoosts().size(), 1u);
    EXPECT_EQ(w.data().XMuscle(), 1.0f); // the first end already sets it back
    RunSeconds(w, 20);
    EXPECT_TRUE(w.manager->ActiveBoosts().empty());
    // Two starts and two ends, each raising the event once, although the second end finds the
    // multiplier already at 1.
    EXPECT_EQ(earning.count, 4);
    GameEvents::OnChangeEarning.Remove(&earning);
}

// Every boost entry takes off the number of levels it really added, so levels bought or set in the
// meantime survive. Lift speed goes 0, 5, 6 and back to 1.
TEST(Boosts, TheFiveLevelBoostsTakeBackOnlyTheirOwnLevels) {
    RulesWorld w(TallTables());
    w.data().SetGold(1'000'000);
    w.manager->RewardMore5levelLiftSpeed();
    w.manager->Reward5levelEarning();
    w.manager->UpgradeItem(Helper::IndexUpgradeItem::TimeLift);
    EXPECT_EQ(w.data().LevelLift(), 6);
    // Near the top only the rows that exist are added, and only those go.
    w.data().SetLevelEarning(9); // 5 boosted + 4 bought
    // Level 9 plus 5 would be 14, but row 11 is the last, so this entry adds 2. At the end 11
    // loses 5 and 2, which leaves the 4 bought levels.
    w.manager->Reward5levelEarning();
    EXPECT_EQ(w.data().LevelEarning(), 11);
    // No time has passed since the three starts, so all of them end within this one run.
    RunSeconds(w, 30.5f);
    EXPECT_EQ(w.data().LevelLift(), 1);
    EXPECT_EQ(w.data().LevelEarning(), 4);
    EXPECT_TRUE(w.manager->ActiveBoosts().empty());
}

TEST(Boosts, TheCentreOffersTypeStartsNothingFromTheRewardButtons) {
    RulesWorld w;
    // Taken as a baseline, since only the difference shows whether a timer task was started.
    const size_t tasks = w.world.TaskCount();
    w.manager->RewardAds(Helper::TypeReward::X5AutoClick);
    EXPECT_TRUE(w.manager->ActiveBoosts().empty());
    EXPECT_EQ(w.world.TaskCount(), tasks);
    EXPECT_EQ(w.data().OffsetTimeLift(), 1.0f);
}

} // namespace
