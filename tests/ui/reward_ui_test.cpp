// The reward panel on the real screens of a booted game, where the scenarios cannot reach: taps
// made while no advertisement is ready, the multiplier draw, and unlocks that come twice.
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "support/booted_game.h"
#include "ui/reward_ui.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

namespace {
using testing_support::TempDir;

struct Panel {
    TempDir dir;
    headless::Game game;
    explicit Panel(eng::AdOutcome ads) : game([&] {
        host::Options o = testing_support::TestOptions(dir);
        o.ads = ads;
        return o;
    }()) {
        testing_support::BootAndStart(game, "Ann", Helper::Gender::Girl);
        game.Frames(1);
    }
    RewardUI& reward() { return *UIManager::Instance->rewardUI; }
    void Seconds(float s) { game.Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST(RewardUI, WithNoAdvertisementReadyTheTapsStillHideCloseAndNotify) {
    Panel p(eng::AdOutcome::None);
    RewardUI& r = p.reward();
    r.btnAutoClick->SetActive(true);
    UIManager::Instance->AutoClick();
    EXPECT_FALSE(r.btnAutoClick->activeSelf());
    p.Seconds(59.5f);
    EXPECT_FALSE(r.btnAutoClick->activeSelf());
    p.Seconds(1);
    EXPECT_TRUE(r.btnAutoClick->activeSelf());
    EXPECT_TRUE(GameManager::Instance->ActiveBoosts().empty());

    // The card of five more lift-speed levels: a tap closes it and shows the notice, no levels.
    r.IsShowingAd = true;
    r.SetupCenterRewardAds(Helper::CenterRewardAdsIndex::more5lvlLiftSpeed);
    ASSERT_TRUE(r.centerReardAds->gameObject().activeSelf());
    r.centerReardAds->button->onClick.Invoke();
    EXPECT_FALSE(r.IsShowingAd);
    p.Seconds(0.5f);
    EXPECT_FALSE(r.centerReardAds->gameObject().activeSelf());
    EXPECT_EQ(r.timesTrans->Children().size(), 1u);
    EXPECT_EQ(GameConfig::Instance->gameData.LevelLift(), 0);
    // The card's actions went with it: a second tap does nothing more.
    r.centerReardAds->button->onClick.Invoke();
    EXPECT_EQ(r.timesTrans->Children().size(), 1u);
}

TEST(RewardUI, AfterTheFiveTimesOfferTheMultiplierIsDrawnFortyFortyOneNineteen) {
    Panel p(eng::AdOutcome::None);
    RewardUI& r = p.reward();
    int counts[5] = {};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        r.indexMUlti = i % 2 == 0 ? 3 : 4; // after a five or a ten alike
        r.ShowMultiSell(false);
        ASSERT_TRUE(r.indexMUlti == 0 || r.indexMUlti == 3 || r.indexMUlti == 4) << r.indexMUlti;
        ++counts[r.indexMUlti];
    }
    EXPECT_NEAR(counts[3] / double(kDraws), 0.40, 0.015);
    EXPECT_NEAR(counts[0] / double(kDraws), 0.41, 0.015);
    EXPECT_NEAR(counts[4] / double(kDraws), 0.19, 0.015);
    // Below the five the multipliers simply step up.
    for (int from = 0; from < 3; ++from) {
        r.indexMUlti = from;
        r.ShowMultiSell(false);
        EXPECT_EQ(r.indexMUlti, from + 1);
    }
}

TEST(RewardUI, AToolOwnedAgainAddsItsOfferOnce) {
    Panel p(eng::AdOutcome::Fill);
    RewardUI& r = p.reward();
    EXPECT_FALSE(r.IsPassThreeItem);
    for (int tool : {3, 6, 3, 99, -1, 6})
        r.OnBuyNewItem(tool);
    EXPECT_TRUE(r.IsPassThreeItem);
    EXPECT_EQ(r.lstCenterAds, (std::vector<Helper::CenterRewardAdsIndex>{Helper::CenterRewardAdsIndex::x5AutoClick,
                                                                        Helper::CenterRewardAdsIndex::more5lvlLiftSpeed}));
}

} // namespace
