// The screen hub on a booted game: the connection panel, the rank badge, unlocks by tools, the
// single hub, and the timed buttons.
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "services/pool.h"
#include "support/allocation_counter.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"
#include "ui/button_battle_state.h"
#include "ui/feedback.h"
#include "ui/ui_manager.h"

#include "ui/ui_animation.h"

#include "support/quiet_device.h"

#include <gtest/gtest.h>

namespace {
using Helper::GameMode;
using testing_support::TempDir;

struct Hub : testing_support::StartedGame {
    Hub() : StartedGame("Hub", Helper::Gender::Girl) {}
    eng::GameObject& panel() { return *ui().pnlInternetState; }
};

TEST(ConnectionPanel, LosingTheNetworkPausesBehindThePanelUntilTryAgain) {
    Hub b;
    ASSERT_EQ(b.config().GetGameMode(), GameMode::Main);
    b.game.SetNetworkReachable(false);
    b.game.Frames(1);
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Pause);
    EXPECT_TRUE(b.panel().activeInHierarchy());
    EXPECT_EQ(b.ui().oldMode, GameMode::Main);
    const int64_t lift = b.config().Lift();
    b.game.Frames(300); // nothing lifts while paused
    EXPECT_EQ(b.config().Lift(), lift);

    // Still offline: the panel goes, and comes straight back on the next frame.
    b.ui().internetTryAgain();
    EXPECT_FALSE(b.panel().activeSelf());
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);
    b.game.Frames(1);
    EXPECT_TRUE(b.panel().activeSelf());
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Pause);

    b.game.SetNetworkReachable(true);
    b.game.world().Find("Game/Canvas/InternetState/Card/BtnTryAgain")->GetComponent<eng::Button>()->Click();
    b.game.Frames(1);
    EXPECT_FALSE(b.panel().activeSelf());
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);
}

TEST(ConnectionPanel, LosingItWhilePausedKeepsTheOlderMode) {
    Hub b;
    b.game.SetNetworkReachable(false);
    b.game.Frames(1);
    b.ui().internetTryAgain(); // back to Main; the panel returns next frame
    b.config().SetGameMode(GameMode::Battle);
    b.game.Frames(1);
    EXPECT_EQ(b.ui().oldMode, GameMode::Battle);
    b.ui().internetTryAgain();
    b.config().SetGameMode(GameMode::Pause); // paused by something else when the loss is seen
    b.game.Frames(1);
    EXPECT_EQ(b.ui().oldMode, GameMode::Battle);
    b.game.SetNetworkReachable(true);
    b.ui().internetTryAgain();
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Battle);
}

TEST(ConnectionPanel, OfflineFromTheStartItShowsOnlyOnceTheHubHasStarted) {
    TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    game.SetNetworkReachable(false);
    eng::GameObject* panel = UIManager::Instance->pnlInternetState;
    bool shownEarly = false;
    while (!UIManager::Instance->gameConfig) {
        game.Frames(1);
        shownEarly = shownEarly || (panel->activeSelf() && !UIManager::Instance->gameConfig);
        ASSERT_LT(game.world().clock().frameCount, 400u);
    }
    EXPECT_FALSE(shownEarly);
    game.Frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(UIManager::Instance->oldMode, GameMode::Pause); // the first run waits on the onboarding
}

// A launch without network: play that starts behind the panel waits there too, and nothing lifts
// until the player tries again with the network back.
TEST(ConnectionPanel, PlayThatStartsBehindThePanelWaitsForTryAgain) {
    TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    game.SetNetworkReachable(false);
    testing_support::BootAndStart(game, "Off", Helper::Gender::Boy);
    game.Frames(300);
    EXPECT_TRUE(UIManager::Instance->pnlInternetState->activeSelf());
    EXPECT_EQ(GameConfig::Instance->GetGameMode(), GameMode::Pause);
    EXPECT_EQ(GameConfig::Instance->Lift(), 0) << "the game played behind the connection panel";
    game.SetNetworkReachable(true);
    UIManager::Instance->internetTryAgain();
    EXPECT_EQ(GameConfig::Instance->GetGameMode(), GameMode::Main);
    game.Frames(300);
    EXPECT_GT(GameConfig::Instance->Lift(), 0);
}

TEST(RankBadge, ShowsTheRankAndBumpsOncePerCall) {
    Hub b;
    eng::Transform& badge = b.ui().txtRank->gameObject().Parent()->transform();
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        b.ui().DisplayRank(999);
        EXPECT_EQ(b.ui().txtRank->text, "#999");
        EXPECT_FLOAT_EQ(badge.localScale.x, 1.0f);
        b.game.Frames(6); // half way up
        EXPECT_NEAR(badge.localScale.x, 1.05f, 1e-3f);
        b.game.Frames(6); // 0.2 s: at the top
        EXPECT_NEAR(badge.localScale.x, 1.1f, 1e-4f);
        b.game.Frames(7); // 0.1 s down, linear
        EXPECT_NEAR(badge.localScale.x, 1.0f, 1e-4f);
        b.game.Frames(10);
        EXPECT_FLOAT_EQ(badge.localScale.x, 1.0f);
    }
}

// Unlocks by tool position, on a hub with a battle button and shop entries of its own.
// The main screen's battle button: a button with its two looks.
ButtonBattleState* BattleButton(eng::World& w, eng::GameObject* parent) {
    eng::GameObject* o = w.CreateObject("BtnBattle", parent);
    o->AddComponent<eng::Button>();
    return o->AddComponent<ButtonBattleState>();
}
bool Usable(const ButtonBattleState& b) { return b.button && b.button->interactable; }

TEST(UnlockByTools, EachToolPositionUnlocksItsPart) {
    struct Case {
        int index;
        bool battleShown, battleUsable, shopsShown;
    };
    for (const Case c : {Case{1, false, false, true}, Case{2, true, false, false}, Case{5, false, true, false},
                         Case{3, false, false, false}, Case{0, false, false, false}}) {
        SCOPED_TRACE(c.index);
        Hub b;
        eng::World& w = b.game.world();
        auto* battle = BattleButton(w, b.ui().mainUI->pnlGameplay);
        eng::GameObject* shop = w.CreateObject("Shop", b.ui().mainUI->pnlGameplay);
        b.ui().btnBattle = battle;
        b.ui().shopUIs = {shop};
        b.ui().startMain(); // only tool 0 is owned: everything hidden and locked
        ASSERT_FALSE(battle->gameObject().activeSelf());
        ASSERT_FALSE(Usable(*battle));
        ASSERT_FALSE(shop->activeSelf());
        b.ui().OnBuyNewItem(c.index);
        EXPECT_EQ(battle->gameObject().activeSelf(), c.battleShown);
        EXPECT_EQ(Usable(*battle), c.battleUsable);
        EXPECT_EQ(shop->activeSelf(), c.shopsShown);
    }
}

TEST(UnlockByTools, GameStartShowsWhatTheOwnedToolsUnlock) {
    Hub b;
    eng::World& w = b.game.world();
    auto* battle = BattleButton(w, b.ui().mainUI->pnlGameplay);
    eng::GameObject* shop = w.CreateObject("Shop", b.ui().mainUI->pnlGameplay);
    b.ui().btnBattle = battle;
    b.ui().shopUIs = {shop};
    auto& tools = b.config().gameTools.liftTools;
    ASSERT_GT(tools.size(), 5u);
    tools[1].Owned = tools[5].Owned = true;
    b.ui().startMain();
    EXPECT_FALSE(battle->gameObject().activeSelf()); // tool 2 not owned: usable but not shown
    EXPECT_TRUE(Usable(*battle));
    EXPECT_TRUE(shop->activeSelf());
    tools[2].Owned = true;
    b.ui().startMain();
    EXPECT_TRUE(battle->gameObject().activeSelf());
}

TEST(UIManagerInstance, ASecondHubDestroysItself) {
    Hub b;
    UIManager* first = UIManager::Instance;
    eng::GameObject* copy = b.game.world().CreateObject("SecondHub");
    auto* second = copy->AddComponent<UIManager>();
    EXPECT_EQ(UIManager::Instance, first);
    EXPECT_FALSE(second->IsInstance());
    b.game.Frames(1);
    EXPECT_EQ(b.game.world().Find("SecondHub"), nullptr);
    EXPECT_EQ(UIManager::Instance, first);
    b.game.Frames(1); // the first still runs the screens
    EXPECT_EQ(b.config().GetGameMode(), GameMode::Main);
}

TEST(ShowButtonAfterClick, HidesAtOnceAndShowsAgainAfterTheTimeEvenWithItsPanelHidden) {
    Hub b;
    eng::World& w = b.game.world();
    eng::GameObject* panel = w.CreateObject("RewardPanel", b.ui().mainUI->pnlGameplay);
    eng::GameObject* button = w.CreateObject("BtnReward", panel);
    b.ui().ShowButtonAfterClick(60, button);
    EXPECT_FALSE(button->activeSelf());
    panel->SetActive(false);
    b.game.Frames(60 * 60 - 2);
    EXPECT_FALSE(button->activeSelf());
    b.game.Frames(3);
    EXPECT_TRUE(button->activeSelf());
}

// The HUD's upgrade button goes through the hub: the tutorial hears of it first, then the card
// pops in from a tenth of its size.
TEST(UpgradeButton, OpensThePanelThroughTheHubWithItsPopIn) {
    Hub b;
    eng::World& w = b.game.world();
    eng::GameObject* panel = w.Find("Game/Canvas/PnlUpgrade");
    eng::GameObject* card = w.Find("Game/Canvas/PnlUpgrade/Card");
    ASSERT_TRUE(panel && card);
    const uint64_t before = b.game.Events().End();
    ASSERT_TRUE(w.Find("Game/Canvas/MainUI/BtnUpgrade")->GetComponent<eng::Button>()->Click());
    bool tutorialHeard = false;
    for (uint64_t i = before; i < b.game.Events().End(); ++i)
        tutorialHeard = tutorialHeard || b.game.Events().At(i).name == "OnShowTutorial";
    EXPECT_TRUE(tutorialHeard);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_NEAR(card->transform().localScale.x, UIAnimation::kSmallScale, 1e-4f);
    b.game.Frames(30);
    EXPECT_NEAR(card->transform().localScale.x, 1.0f, 1e-4f);
}

// With the pools warm, lifting (its pop-up included) and selling (its coin burst included)
// allocate nothing on the heap.
TEST(WarmPools, ALiftAndASaleDoNotAllocate) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    Hub b;
    testing_support::QuietDevice quiet;
    b.game.services().services.audio = &quiet;
    b.game.services().services.haptics = &quiet;
    GameEvents::SetRaiseObserver(nullptr, nullptr);
    fx::SetObserver(nullptr, nullptr); // the headless record of the screen's answers keeps texts
    const eng::Vec3 hand = GameManager::Instance->playerCharacter->transform().Position();
    auto round = [&] {
        b.ui().LiftPopup(GameManager::Instance->LiftReward(), hand);
        GameManager::Instance->FinishLift(true);
        b.game.Frames(3);
        b.config().SetLift(25);
        GameManager::Instance->SellLift();
        b.game.Frames(150); // the burst, its flights and the floating number are over
    };
    round();
    round();
    counter.Start();
    round();
    const int allocations = counter.Stop();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(quiet.plays, 0);
}

} // namespace
