/*
 * Runs the advertisement manager inside a booted headless game on the simulated SDK and checks it
 * from outside: readiness, the time scale, recorded events and interface objects. Each test gets
 * its own game from the fixture and moves time with Seconds and Frames. The SDK's notices arrive
 * in a later frame, so a test that finishes an advertisement must run a frame before it looks at
 * the result. A test picks an outcome by changing the SDK's settings before the load or display it
 * should affect.
 */
#include "ads/max_manager.h"

#include "ads/ads_status.h"
#include "ads/display_time_show_inter.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "engine/world.h"
#include "ui/ui_manager.h"
#include "platform/headless/headless_game.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// The real game, booted and started as a new player (a first run), on the simulated SDK.
class MAXManagerTest : public testing::Test {
protected:
    // The manager can be read only once the boot has created it. A failed assertion here also
    // skips the test body, so tests may use manager_ without checking it.
    void SetUp() override {
        game_ = std::make_unique<headless::Game>(testing_support::TestOptions(dir_));
        testing_support::BootAndStart(*game_, "Ann", Helper::Gender::Girl);
        manager_ = MAXManager::Instance;
        ASSERT_NE(manager_, nullptr);
    }
    eng::SimulatedAdsSdk& sdk() { return game_->services().ads; }
    // The analytics event names recorded since `from`.
    std::vector<std::string> AnalyticsSince(size_t from) const {
        // A custom event is recorded once for each sink, so keeping a single sink stops it from
        // being counted twice.
        std::vector<std::string> names;
        const auto& events = game_->services().events.events;
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].sink == "analytics") names.push_back(events[i].name);
        return names;
    }
    size_t EventCount() const { return game_->services().events.events.size(); }
    void Seconds(double s) { game_->Seconds(s); }
    eng::World& world() { return game_->world(); }

    // Declared before game_ and so destroyed after it: the directory outlives the game that was
    // given it.
    TempDir dir_;
    std::unique_ptr<headless::Game> game_;
    // Not owned. It belongs to the running game, so it must be read again after a Restart.
    MAXManager* manager_ = nullptr;
};

TEST_F(MAXManagerTest, StartsTheSdkWithTheBuildKeyAndKeepsARewardedAdvertisementLoaded) {
    EXPECT_EQ(sdk().sdkKey(), manager_->key);
    EXPECT_EQ(manager_->key.size(), 86u);
    EXPECT_EQ(manager_->adUnitId.size(), 16u);
    // A first run: 90 + 90 seconds to the interstitial, started about 0.2 s ago.
    EXPECT_TRUE(GameConfig::Instance->IsFirstTime);
    EXPECT_NEAR(manager_->timeWait, 180 - 0.2, 0.2);
    EXPECT_FALSE(manager_->IsRewardedAdReady()) << "the first load takes a second";
    Seconds(1.1);
    EXPECT_TRUE(manager_->IsRewardedAdReady());
}

TEST_F(MAXManagerTest, AReturningRunWaitsNinetySecondsAndSetsUpInterstitialsTenSecondsAfterTheSdk) {
    world().ApplicationPause(true); // leaving the app saves the player
    game_->Restart();
    game_->Frames(testing_support::kBootFrames);
    manager_ = MAXManager::Instance;
    ASSERT_NE(manager_, nullptr);
    EXPECT_FALSE(GameConfig::Instance->IsFirstTime);
    EXPECT_NEAR(manager_->timeWait, 90 - 0.2, 0.2);
    Seconds(10.5); // interstitials asked for 10 s after the SDK started, loaded a second later
    EXPECT_FALSE(sdk().IsAdReady(eng::AdFormat::Interstitial, manager_->interstitialsAdUnitId));
    // The interstitial is due about 11 s after the SDK start: 10 s until the request and 1 s of
    // loading. The check at 10.5 s falls inside the load, this second carries the clock past it.
    Seconds(1);
    EXPECT_TRUE(sdk().IsAdReady(eng::AdFormat::Interstitial, manager_->interstitialsAdUnitId));
    EXPECT_FALSE(sdk().BannerShown());
    Seconds(20);
    EXPECT_TRUE(sdk().BannerShown());
}

TEST_F(MAXManagerTest, TheRewardActionRunsOnceOnlyOnTheRewardNotice) {
    Seconds(1.1);
    int paid = 0;
    manager_->ShowRewardAds([&paid] { ++paid; }, "X2 Battle");
    EXPECT_TRUE(manager_->AdOnScreen());
    EXPECT_EQ(world().clock().timeScale, 0.0f);
    ASSERT_TRUE(sdk().Finish(true));
    EXPECT_EQ(paid, 0) << "notices come in a later frame, never inside the call";
    game_->Frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(manager_->AdOnScreen());
    EXPECT_EQ(world().clock().timeScale, 1.0f);
    EXPECT_FALSE(manager_->rewardAction);
    // More frames after the payment show that the notice is not handled a second time.
    game_->Frames(5);
    EXPECT_EQ(paid, 1);
    // Closed before the reward: nothing paid.
    Seconds(1.1);
    // This show uses the load begun when the first advertisement was hidden. Without the wait
    // before it none would be ready, and the call would do nothing.
    manager_->ShowRewardAds([&paid] { ++paid; }, "X3 Offline");
    ASSERT_TRUE(sdk().Finish(false));
    game_->Frames(2);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(manager_->AdOnScreen());
}

// The test does not wait out the first load. The refused call must leave no trace: no stored
// action that a later reward could run, no stopped clock and no event.
TEST_F(MAXManagerTest, NothingHappensWhenNoRewardedAdvertisementIsReady) {
    const size_t before = EventCount();
    bool paid = false;
    manager_->ShowRewardAds([&paid] { paid = true; }, "MultiSell");
    EXPECT_FALSE(manager_->AdOnScreen());
    EXPECT_EQ(world().clock().timeScale, 1.0f);
    EXPECT_FALSE(manager_->rewardAction);
    EXPECT_TRUE(AnalyticsSince(before).empty());
    EXPECT_FALSE(paid);
}

TEST_F(MAXManagerTest, ADisplayFailureRestartsTheClockAndKeepsTheActionStored) {
    Seconds(1.1);
    // Set after the load has finished, so the advertisement is ready and only its display fails.
    sdk().settings.displayFails = true;
    sdk().settings.networkName = "Big Network";
    const size_t before = EventCount();
    int paid = 0;
    manager_->ShowRewardAds([&paid] { ++paid; }, "Reward_AutoClick");
    game_->Frames(1);
    EXPECT_FALSE(manager_->AdOnScreen());
    EXPECT_EQ(world().clock().timeScale, 1.0f);
    EXPECT_TRUE(manager_->rewardAction) << "kept until the next advertisement replaces it";
    const std::vector<std::string> names = AnalyticsSince(before);
    // The shown event is sent on the request, before the display is known to work, so a failed
    // display leaves both events in this order.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "ad_reward_shown_Reward_AutoClick");
    EXPECT_EQ(names[1], "Ad_Reward_failed_diplay_AD_DISPLAY_FAILED_Big_Network");
    EXPECT_EQ(paid, 0);
}

TEST_F(MAXManagerTest, FailedLoadsAreReportedAndRetriedEveryTenSecondsWithoutEnd) {
    struct Case {
        eng::AdOutcome outcome;
        const char* event;
    };
    for (const Case& c : {Case{eng::AdOutcome::None, "Ad_Reward_Load_failed_NO_FILL"},
                          Case{eng::AdOutcome::Fail, "Ad_Reward_Load_failed_NETWORK_ERROR"}}) {
        SCOPED_TRACE(c.event);
        Seconds(1.1);
        // The advertisement already loaded is not affected. Showing and finishing it uses it up,
        // and the load that follows is the first to meet the new outcome.
        sdk().settings.outcome = c.outcome;
        manager_->ShowRewardAds([] {}, "UpgradeSpeed");
        sdk().Finish(false);
        game_->Frames(1); // hidden: a new load is asked for
        size_t before = EventCount();
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Counted from the hidden notice, loads fail at about 1, 12 and 23 s, and the checks
            // come at 1.1, 12.1 and 23.1 s. Each window therefore holds exactly one failure.
            Seconds(attempt == 0 ? 1.1 : 11.0); // the retry 10 s later, then its second of loading
            std::vector<std::string> names = AnalyticsSince(before);
            int failures = 0;
            for (const std::string& n : names) failures += n == c.event;
            EXPECT_EQ(failures, 1) << "attempt " << attempt;
            EXPECT_FALSE(manager_->IsRewardedAdReady());
            before = EventCount();
        }
        // Set during the 10 s pause before the next retry, so that retry succeeds and the next
        // case starts with a working load.
        sdk().settings.outcome = eng::AdOutcome::Fill;
        Seconds(11);
        EXPECT_TRUE(manager_->IsRewardedAdReady());
    }
}

TEST_F(MAXManagerTest, AnInterstitialNotReadyBringsTheCountDownBackTwelveSecondsLater) {
    manager_->timeWait = 3.5f;
    sdk().settings.outcome = eng::AdOutcome::None; // no interstitial will be ready
    Seconds(0.6);
    EXPECT_TRUE(manager_->showInterstitial);
    UIManager* ui = UIManager::Instance;
    ASSERT_TRUE(ui && ui->timeShowInterAds);
    EXPECT_TRUE(ui->timeShowInterAds->activeSelf());
    auto* countDown = ui->timeShowInterAds->GetComponent<DisplayTimeShowInter>();
    ASSERT_NE(countDown, nullptr);
    Seconds(1.5);
    EXPECT_EQ(countDown->txtTime->text, "2");
    Seconds(2.7);
    EXPECT_FALSE(ui->timeShowInterAds->activeSelf()) << "it ran out and asked for the interstitial";
    EXPECT_FALSE(manager_->AdOnScreen());
    EXPECT_FALSE(manager_->showInterstitial);
    EXPECT_NEAR(manager_->timeWait, 15 - 0.25, 0.25);
    // The wait restarted at 15 s, so at most 2.8 s are left after this, about as low as the 2.9 s
    // at which the count-down was first seen.
    Seconds(12.2);
    EXPECT_TRUE(ui->timeShowInterAds->activeSelf());
}

TEST_F(MAXManagerTest, EveryUnitReportsItsImpressionWithSixParameters) {
    // The banner comes 40 + 50 s after the SDK started on a first run; the interstitial 40 s.
    Seconds(91);
    EXPECT_TRUE(sdk().BannerShown());
    const auto& events = game_->services().events.events;
    std::vector<std::string> formats;
    for (const eng::RecordedEvent& e : events) {
        if (e.name != "ad_impression") continue;
        EXPECT_EQ(e.sink, "analytics") << "never to attribution";
        ASSERT_EQ(e.params.size(), 6u);
        const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(e.params[i].name, names[i]);
        // std::get throws when the value holds another type, so these lines check the parameter
        // types as well as the values.
        EXPECT_EQ(std::get<std::string>(e.params[0].value), "Simulated");
        EXPECT_EQ(std::get<std::string>(e.params[1].value), "Simulated Network");
        EXPECT_EQ(std::get<double>(e.params[4].value), 0.0125);
        EXPECT_EQ(std::get<std::string>(e.params[5].value), "USD");
        formats.push_back(std::get<std::string>(e.params[3].value));
    }
    // Only a displayed unit reports an impression. At 91 s the interstitial is loaded, but the 180
    // s wait of a first run has not passed, so the banner stands alone.
    EXPECT_EQ(formats, std::vector<std::string>{"BANNER"});
    EXPECT_TRUE(sdk().IsAdReady(eng::AdFormat::Interstitial, manager_->interstitialsAdUnitId));
}

TEST_F(MAXManagerTest, AdsStatusGreysItsButtonWhileNoRewardedAdvertisementIsReady) {
    eng::GameObject* holder = world().CreateObject("AdButton");
    eng::GameObject* mark = world().CreateObject("Loading", holder);
    auto* button = holder->AddComponent<eng::Button>();
    // Switched off while the status is added, so that it is first enabled with its button and
    // image already set.
    holder->SetActive(false);
    auto* status = holder->AddComponent<AdsStatus>();
    status->button = button;
    status->imgLoadAds = mark;
    holder->SetActive(true);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(mark->activeSelf());
    Seconds(1.1);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(mark->activeSelf());
    manager_->ShowRewardAds([] {}, "Reward_X2Muscle");
    sdk().Finish(true);
    game_->Frames(1); // a new load: not ready again
    EXPECT_FALSE(button->interactable);
    holder->SetActive(false);
    // The new load finishes during this time, so the button stays grey only because the status is
    // disabled.
    Seconds(1.1);
    EXPECT_FALSE(button->interactable) << "a disabled status hears nothing";
    holder->SetActive(true);
    EXPECT_TRUE(button->interactable) << "enabled again, it asks the manager at once";
}

} // namespace

TEST_F(MAXManagerTest, TheBannerCoversNoControlOfTheMainOrBattleScreen) {
    const auto lowestControl = [this](std::string_view screen) {
        float lowest = 1e9f;
        // rfind from position 0 can match only at the start of the path, which makes this a prefix
        // test.
        for (const eng::ControlInfo& c : world().ui().VisibleControls())
            if (c.path.rfind(screen, 0) == 0) lowest = std::min(lowest, c.canvasRect.min.y);
        return lowest;
    };
    const auto highestControl = [this](std::string_view screen) {
        float highest = -1e9f;
        for (const eng::ControlInfo& c : world().ui().VisibleControls())
            if (c.path.rfind(screen, 0) == 0) highest = std::max(highest, c.canvasRect.max.y);
        return highest;
    };
    // Canvas y grows upwards, so min.y is the bottom edge and the banner's strip reaches from
    // there to 110 units above it.
    const float bottom = eng::VisibleCanvas(1080, 1920).min.y;
    // Measured before the banner appears, to compare with the top edge afterwards.
    const float top = highestControl("Game/Canvas/MainUI/");
    EXPECT_LT(lowestControl("Game/Canvas/MainUI/"), bottom + 110) << "the main screen uses the bottom strip without a banner";
    Seconds(91);
    ASSERT_TRUE(sdk().BannerShown());
    game_->Frames(2);
    EXPECT_GE(lowestControl("Game/Canvas/MainUI/"), bottom + 110);
    EXPECT_NEAR(highestControl("Game/Canvas/MainUI/"), top, 1) << "the counters keep to the top edge";
    UIManager::Instance->Battle();
    game_->Frames(2);
    EXPECT_GE(lowestControl("Game/Canvas/BattleUI/"), bottom + 110);
}
