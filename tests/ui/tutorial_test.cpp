// The guiding hand on a booted game: which notice moves which step on, where the hand stands,
// its move into the upgrade panel, and what a relaunch shows.
#include "ui/tutorial.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "platform/headless/headless_game.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {
using Loc = Helper::LocationTutorial;
using Step = UIHelper::StepTutorial;
using testing_support::TempDir;

// The accessors look the singletons up on every call instead of keeping references, so they still
// reach the live objects after a test restarts the game.
struct Guided : testing_support::StartedGame {
    Guided() : StartedGame("Guide", Helper::Gender::Boy) {}
    GameData& data() { return GameConfig::Instance->gameData; }
    Tutorial& tutorial() { return *UIManager::Instance->tutorial; }
    eng::GameObject& hand() { return tutorial().hand->gameObject(); }
    // A null control becomes an empty string, so "the hand points at nothing" can be compared like
    // any path.
    std::string Pointed() {
        const eng::GameObject* c = tutorial().PointedControl();
        return c ? c->Path() : "";
    }
};

// Used for lift and gold at once: adding the two would overflow a signed 64-bit integer, so the
// sale case only passes if the check copes with both at their largest.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(Tutorial, EachNoticeMovesOnOnlyFromItsStepAndWhenItsConditionHolds) {
    // Each row sets the saved step, both amounts and the tool in use, sends one notice and names
    // the step expected afterwards. Rows come in pairs around the threshold: 9 must leave the step
    // alone, 10 must move it on.
    struct Case {
        const char* what;
        Step from;
        int64_t lift, gold;
        int toolInUse;
        Loc notice;
        Step to;
    } cases[] = {
        {"9 lift points are not enough to sell", Step::tapToPlay, 9, 0, 0, Loc::FinishLift, Step::tapToPlay},
        {"10 lift points lead to the sell button", Step::tapToPlay, 10, 0, 0, Loc::FinishLift, Step::FirstSell},
        {"a lift later on changes nothing", Step::FirstSell, 50, 0, 0, Loc::FinishLift, Step::FirstSell},
        {"a sale for 9 gold keeps the sell step", Step::FirstSell, 0, 9, 0, Loc::SellLift, Step::FirstSell},
        {"a sale for 10 gold leads to the buy button", Step::FirstSell, 0, 10, 0, Loc::SellLift, Step::FirstBuyItem},
        {"no gold at all keeps the sell step", Step::FirstSell, 10, 0, 0, Loc::SellLift, Step::FirstSell},
        {"the largest amounts do not overflow", Step::FirstSell, kMax, kMax, 0, Loc::SellLift, Step::FirstBuyItem},
        {"after the weight, 9 gold is too little", Step::Hide, 0, 9, 1, Loc::SellLift, Step::Hide},
        {"after the weight, 10 gold leads to upgrades", Step::Hide, 0, 10, 1, Loc::SellLift, Step::OpenUpgrade},
        {"buying another tool keeps the buy step", Step::FirstBuyItem, 0, 0, 2, Loc::BuyItem, Step::FirstBuyItem},
        {"buying the second tool hides the hand", Step::FirstBuyItem, 0, 0, 1, Loc::BuyItem, Step::Hide},
        {"the panel opened with 9 gold keeps the step", Step::OpenUpgrade, 0, 9, 1, Loc::ButtonOpenUpgrade, Step::OpenUpgrade},
        {"the panel opened with 10 gold", Step::OpenUpgrade, 0, 10, 1, Loc::ButtonOpenUpgrade, Step::FirstUpgrade},
        {"the panel opened out of turn", Step::FirstSell, 0, 100, 0, Loc::ButtonOpenUpgrade, Step::FirstSell},
        {"an upgrade ends the guidance from the first step", Step::tapToPlay, 0, 0, 0, Loc::ButtonUpgrade, Step::finish},
        {"an unknown notice is ignored", Step::tapToPlay, 100, 100, 0, static_cast<Loc>(6), Step::tapToPlay},
        {"so is a negative one", Step::tapToPlay, 100, 100, 0, static_cast<Loc>(-1), Step::tapToPlay},
    };
    // One game serves all the rows, so the loop has to set every input again; a value left over
    // from the row before could otherwise decide the result.
    Guided b;
    auto& tools = GameConfig::Instance->gameTools.liftTools;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.data().SetTutorialShowing(c.from);
        b.data().SetLift(c.lift);
        b.data().SetGold(c.gold);
        // toolInUse is an index into the lift tools, and toolUsing points at the entry itself, so
        // the table needs at least three tools for the rows above.
        GameManager::Instance->toolUsing = &tools[static_cast<size_t>(c.toolInUse)];
        // The notice is raised directly, with no real lift, sale or purchase behind it, so the
        // amounts stay as set. The step is checked with no frame in between: the change has to
        // happen inside this call.
        GameEvents::OnShowTutorialMethod(c.notice);
        EXPECT_EQ(b.data().TutorialShowing(), c.to);
    }
}

TEST(Tutorial, TheHandPointsBesideEachControlAndJoinsTheUpgradeRowOnceThePanelOpens) {
    Guided b;
    b.game.Frames(10);
    ASSERT_TRUE(b.hand().activeInHierarchy());
    EXPECT_EQ(b.Pointed(), "Game/Canvas/MainUI/TapArea");

    b.data().SetLift(10);
    GameEvents::OnShowTutorialMethod(Loc::FinishLift);
    b.game.Frames(10);
    EXPECT_EQ(b.Pointed(), "Game/Canvas/MainUI/BtnSell");
    // The fingertip stands at its spot, outside the button.
    const eng::Vec3 tip = b.hand().transform().Position();
    // Entry 1 of HandTargets is the spot that belongs to the sell step.
    const eng::Vec3 spot = b.tutorial().HandTargets[1]->Position();
    EXPECT_NEAR(tip.x, spot.x, 0.01f);
    EXPECT_NEAR(tip.y, spot.y, 0.01f);
    const eng::Rect sell = b.game.world().ui().CanvasRect(*b.game.world().Find("Game/Canvas/MainUI/BtnSell"));
    // Left of the button's left edge, so the hand does not cover what it points at.
    EXPECT_LT(tip.x, sell.min.x);

    // At the upgrade button with the gold for an upgrade, the panel opens and the hand follows
    // into its first row a moment later.
    b.data().SetTutorialShowing(Step::OpenUpgrade);
    // Step and gold must both be in place before the panel opens, because opening it is what sends
    // the notice; with 9 gold the step would stay at OpenUpgrade.
    b.data().SetGold(10);
    UIManager::Instance->OpenPnlUpgrade();
    EXPECT_EQ(b.data().TutorialShowing(), Step::FirstUpgrade);
    UpgradeItem* row = UIManager::Instance->pnlUpgrade->upgradeItems.front();
    // The step has already changed inside the call, but the hand changes parent only later, so at
    // this point it must still be outside the row.
    EXPECT_NE(b.hand().Parent(), &row->gameObject());
    b.game.Seconds(0.5);
    EXPECT_EQ(b.hand().Parent(), &row->gameObject());
    EXPECT_EQ(b.Pointed(), row->btnBuy->gameObject().Path());
    EXPECT_TRUE(b.hand().activeInHierarchy());

    // The 10 gold set above pays for this first upgrade, and the purchase ends the guidance.
    row->btnBuy->Click();
    EXPECT_EQ(b.data().TutorialShowing(), Step::finish);
    // activeSelf shows that the hand itself was switched off; activeInHierarchy would also be
    // false if only a parent were hidden.
    EXPECT_FALSE(b.hand().activeSelf());
    EXPECT_EQ(b.Pointed(), "");
}

TEST(Tutorial, AnUpgradeBoughtBeforeTheHandReachesThePanelKeepsItAway) {
    Guided b;
    b.data().SetTutorialShowing(Step::OpenUpgrade);
    b.data().SetGold(10);
    UIManager::Instance->OpenPnlUpgrade();
    // Two frames are too few for the hand to have reached the row, so the purchase below lands
    // while its move is still pending.
    b.game.Frames(2);
    UIManager::Instance->pnlUpgrade->upgradeItems.front()->btnBuy->Click();
    ASSERT_EQ(b.data().TutorialShowing(), Step::finish);
    // Twice the half second the test above allows for the move, so a pending move that still ran
    // would have shown the hand again by now.
    b.game.Seconds(1);
    EXPECT_FALSE(b.hand().activeSelf());
}

TEST(Tutorial, ARelaunchShowsTheSavedStepOrNothingOnceFinished) {
    struct Case {
        Step saved;
        const char* pointed; // "" : no hand
    } cases[] = {
        {Step::FirstSell, "Game/Canvas/MainUI/BtnSell"},
        {Step::FirstBuyItem, "Game/Canvas/MainUI/LiftingTool/BtnBuy"},
        {Step::Hide, ""},
        {Step::OpenUpgrade, "Game/Canvas/MainUI/BtnUpgrade"},
        {Step::FirstUpgrade, ""}, // in the closed upgrade panel
        {Step::finish, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.saved));
        // A new game for each step, so that nothing saved by the case before is loaded here.
        Guided b;
        b.data().SetTutorialShowing(c.saved);
        b.game.world().ApplicationPause(true); // leaving the app saves
        b.game.Restart();
        b.game.Frames(testing_support::kBootFrames + 10);
        // Checked first, since the pointed control means nothing unless the relaunch really loaded
        // the saved step.
        ASSERT_EQ(b.data().TutorialShowing(), c.saved);
        EXPECT_EQ(b.Pointed(), c.pointed);
        if (c.saved == Step::FirstUpgrade) {
            // The step is already FirstUpgrade, so opening the panel has no step to advance; it
            // only has to bring the hand to the first row's buy button, within 30 frames or half a
            // second.
            UIManager::Instance->OpenPnlUpgrade();
            b.game.Frames(30);
            EXPECT_EQ(b.Pointed(), "Game/Canvas/PnlUpgrade/Card/Content/LiftSpeed/BtnBuy");
        }
        if (c.saved != Step::finish) continue;
        // Finished for good: no notice is heard any more.
        b.data().SetLift(100);
        // 100 lift points are well over the 10 that move the first step on, so only the finished
        // state can hold this notice back.
        GameEvents::OnShowTutorialMethod(Loc::FinishLift);
        GameEvents::OnShowTutorialMethod(Loc::start);
        EXPECT_EQ(b.data().TutorialShowing(), Step::finish);
        EXPECT_FALSE(b.hand().activeSelf());
    }
}

} // namespace
