// The upgrade panel and the upgrade badge on the real screens of a booted game, with the shipped
// balance tables (every first price is 10; see data/).
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "gameplay/lift_tools.h"
#include "support/allocation_counter.h"
#include "support/booted_game.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Helper::IndexUpgradeItem;
using testing_support::TempDir;

const char* const kRows[] = {"LiftSpeed", "Earning", "OfflineIncome"};

struct Panel : testing_support::StartedGame {
    Panel() : StartedGame("Ann", Helper::Gender::Girl) {}
    eng::GameObject* Find(const std::string& path) {
        eng::GameObject* o = game.world().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    std::string Row(IndexUpgradeItem i) {
        return "Game/Canvas/PnlUpgrade/Card/Content/" + std::string(kRows[static_cast<int>(i)]);
    }
    std::string Text(const std::string& path) {
        eng::GameObject* o = Find(path);
        return o ? o->GetComponent<eng::Text>()->text : "";
    }
    eng::Button& Button(const std::string& path) { return *Find(path)->GetComponent<eng::Button>(); }
    UpgradeItem& Item(IndexUpgradeItem i) { return *UIManager::Instance->pnlUpgrade->upgradeItems[static_cast<size_t>(i)]; }
    void Open() { ASSERT_TRUE(Button("Game/Canvas/MainUI/BtnUpgrade").Click()); }
    GameConfig& config() { return *GameConfig::Instance; }
    GameData& data() { return config().gameData; }
    GameManager& manager() { return *GameManager::Instance; }
    // The badge counts at the end of the frame a change of gold happened in.
    int32_t Badge() {
        game.Frames(1);
        return UpgradeState::Shown(game.world());
    }
    std::vector<std::string> Analytics() {
        std::vector<std::string> names;
        const eng::EventTimeline& t = game.Events();
        for (uint64_t i = t.Begin(); i < t.End(); ++i)
            if (t.At(i).sink == "analytics") names.push_back(t.At(i).name);
        return names;
    }
};

// What each row says at a level, from the shipped tables.
TEST(UpgradePanel, RowsShowTheCurrentValueTheNextOneAndThePrice) {
    struct Case {
        IndexUpgradeItem row;
        int32_t level;
        const char* description;
        const char* next;
        const char* price;
        // The description's lines as the card lays them out; no unit: none shown.
        const char* title;
        const char* value;
        const char* unit;
    };
    const Case cases[] = {
        {IndexUpgradeItem::TimeLift, 0, "Lift Speed \n \n2\n SECOND", "NEXT: 1.9 s", "10", "Lift Speed", "2", "SECOND"},
        {IndexUpgradeItem::TimeLift, 3, "Lift Speed \n \n1.71\n SECOND", "NEXT: 1.63 s", "640", "Lift Speed", "1.71",
         "SECOND"},
        {IndexUpgradeItem::Earning, 0, "Earning \n \n1\n X PER CLICK", "NEXT: x1.1", "10", "Earning", "1", "X PER CLICK"},
        {IndexUpgradeItem::Earning, 3, "Earning \n \n1.33\n X PER CLICK", "NEXT: x1.46", "2.1K", "Earning", "1.33",
         "X PER CLICK"},
        {IndexUpgradeItem::OfflineIncome, 0, "Offline Income \n \n %10", "NEXT: 12%", "10", "Offline Income", "%10", ""},
        {IndexUpgradeItem::OfflineIncome, 4, "Offline Income \n \n %18", "NEXT: 20%", "28K", "Offline Income", "%18", ""},
    };
    Panel p;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kRows[static_cast<int>(c.row)]) + " level " + std::to_string(c.level));
        p.data().SetLevelLift(c.row == IndexUpgradeItem::TimeLift ? c.level : 0);
        p.data().SetLevelEarning(c.row == IndexUpgradeItem::Earning ? c.level : 0);
        p.data().SetLevelOfflineIncome(c.row == IndexUpgradeItem::OfflineIncome ? c.level : 0);
        p.Open(); // opening refreshes every row
        EXPECT_EQ(p.Text(p.Row(c.row) + "/Description"), c.description);
        EXPECT_EQ(p.Text(p.Row(c.row) + "/Next"), c.next);
        EXPECT_EQ(p.Text(p.Row(c.row) + "/BtnBuy/Price"), c.price);
        EXPECT_EQ(p.Text(p.Row(c.row) + "/Title"), c.title);
        EXPECT_EQ(p.Text(p.Row(c.row) + "/Value"), c.value);
        EXPECT_EQ(p.Find(p.Row(c.row) + "/Unit")->activeSelf(), *c.unit != 0);
        if (*c.unit) {
            EXPECT_EQ(p.Text(p.Row(c.row) + "/Unit"), c.unit);
        }
        // The whole description is kept but drawn as those lines only.
        EXPECT_FALSE(p.Find(p.Row(c.row) + "/Description")->GetComponent<eng::Text>()->enabled());
        ASSERT_TRUE(p.Button("Game/Canvas/PnlUpgrade/Card/BtnClose").Click());
    }
}

// Blank lines and the spaces around a line are not the card's: title, value, then the unit, which
// takes any further lines.
TEST(UpgradePanel, DescriptionLinesSplitIntoTitleValueAndUnit) {
    const struct {
        const char* text;
        const char* title;
        const char* value;
        const char* unit;
    } cases[] = {
        {"Lift Speed \n \n2\n SECOND", "Lift Speed", "2", "SECOND"},
        {"Offline Income \n \n %10", "Offline Income", "%10", ""},
        {"Only", "Only", "", ""},
        {"", "", "", ""},
        {"A\nB\nC\nD", "A", "B", "C D"},
    };
    for (const auto& c : cases) {
        const UpgradeLines lines = SplitUpgradeDescription(c.text);
        EXPECT_EQ(lines.title, c.title) << c.text;
        EXPECT_EQ(lines.value, c.value) << c.text;
        EXPECT_EQ(lines.unit, c.unit) << c.text;
    }
}

// Exactly the price buys; one coin short shows the lock and cannot be pressed.
TEST(UpgradePanel, TheBuyButtonTurnsUsableAtExactlyThePrice) {
    Panel p;
    p.Open();
    for (IndexUpgradeItem row : {IndexUpgradeItem::TimeLift, IndexUpgradeItem::Earning, IndexUpgradeItem::OfflineIncome}) {
        SCOPED_TRACE(kRows[static_cast<int>(row)]);
        UpgradeItem& item = p.Item(row);
        eng::Image& mark = *p.Find(p.Row(row) + "/BtnBuy/Mark")->GetComponent<eng::Image>();
        p.manager().ChangeGold(9 - p.config().Gold());
        EXPECT_FALSE(item.btnBuy->interactable);
        EXPECT_EQ(mark.sprite, "ui/lock");
        EXPECT_EQ(item.btnBuyImage->color, item.iconsButtonBuy[1].color);
        EXPECT_FALSE(p.Button(p.Row(row) + "/BtnBuy").Click());
        p.manager().ChangeGold(1);
        EXPECT_TRUE(item.btnBuy->interactable);
        EXPECT_EQ(mark.sprite, "ui/coin");
        EXPECT_EQ(item.btnBuyImage->color, item.iconsButtonBuy[0].color);
        ASSERT_TRUE(p.Button(p.Row(row) + "/BtnBuy").Click());
        EXPECT_EQ(p.config().Gold(), 0);
    }
    EXPECT_EQ(p.data().LevelLift(), 1);
    EXPECT_EQ(p.data().LevelEarning(), 1);
    EXPECT_EQ(p.data().LevelOfflineIncome(), 1);
    // Each bought row shows its next level at once, the offline income too though no event tells
    // of it.
    EXPECT_EQ(p.Text(p.Row(IndexUpgradeItem::TimeLift) + "/BtnBuy/Price"), "25");
    EXPECT_EQ(p.Text(p.Row(IndexUpgradeItem::Earning) + "/BtnBuy/Price"), "50");
    EXPECT_EQ(p.Text(p.Row(IndexUpgradeItem::OfflineIncome) + "/BtnBuy/Price"), "110");
    EXPECT_EQ(p.Text(p.Row(IndexUpgradeItem::OfflineIncome) + "/Description"), "Offline Income \n \n %12");
    EXPECT_EQ(p.Analytics(), (std::vector<std::string>{"Gender_Girl", "button_update_liftspeed", "button_update_earning",
                                                        "button_update_offline"}));
}

// The badge counts the affordable rows; at 0 it is hidden, never showing "0".
TEST(UpgradePanel, TheBadgeCountsTheAffordableUpgrades) {
    Panel p;
    eng::GameObject* badge = p.Find("Game/Canvas/MainUI/BtnUpgrade/Badge");
    EXPECT_EQ(p.Badge(), 0);
    EXPECT_FALSE(badge->activeSelf());
    p.data().SetLevelEarning(1); // 50 gold
    p.manager().ChangeGold(10);  // covers lift speed and offline income (10 each)
    EXPECT_EQ(p.Badge(), 2);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(p.Text("Game/Canvas/MainUI/BtnUpgrade/Badge/Count"), "2");
    EXPECT_EQ(UIManager::Instance->TotalUpgrade(), 2);
    p.manager().ChangeGold(40);
    EXPECT_EQ(p.Badge(), 3);
    p.manager().ChangeGold(-41);
    EXPECT_EQ(p.Badge(), 0);
    EXPECT_FALSE(badge->activeSelf());
    // A level that changes without the gold (a boost) is counted too.
    p.manager().ChangeGold(10);
    EXPECT_EQ(p.Badge(), 2);
    p.manager().ChangeLevelLift(1); // 25 gold now
    EXPECT_EQ(p.Badge(), 1);
}

// The last row of a table is the top: it shows MAX, offers no advertisement, and a press buys
// nothing, takes no gold and raises no level event.
TEST(UpgradePanel, TheTopLevelShowsMaxAndBuysNothing) {
    Panel p;
    const int32_t top = static_cast<int32_t>(p.config().gameTools.OfflineIncomes.size()) - 1;
    p.data().SetLevelOfflineIncome(top);
    p.manager().ChangeGold(p.config().gameTools.OfflineIncomes.back().price);
    p.Open();
    const std::string row = p.Row(IndexUpgradeItem::OfflineIncome);
    EXPECT_EQ(p.Text(row + "/BtnBuy/Price"), "MAX");
    EXPECT_EQ(p.Text(row + "/Next"), "TOP LEVEL");
    EXPECT_EQ(p.Find(row + "/BtnBuy/Mark")->GetComponent<eng::Image>()->sprite, p.Item(IndexUpgradeItem::OfflineIncome).maxedLook.mark);
    EXPECT_FALSE(p.Find(row + "/BtnAds")->activeInHierarchy());
    const int64_t gold = p.config().Gold();
    p.Button(row + "/BtnBuy").Click();
    EXPECT_EQ(p.config().Gold(), gold);
    EXPECT_EQ(p.data().LevelOfflineIncome(), top);
    EXPECT_EQ(p.Analytics().back(), "button_update_offline");
    // One below the top, the row still sells its price and the advertisement is offered.
    p.data().SetLevelOfflineIncome(top - 1);
    UIManager::Instance->pnlUpgrade->DisplayOfflineIncome();
    EXPECT_NE(p.Text(row + "/BtnBuy/Price"), "MAX");
    EXPECT_TRUE(p.Find(row + "/BtnAds")->activeInHierarchy());
}

// No advertisement is ever ready: the buttons cannot be pressed, nothing is reported or paid.
TEST(UpgradePanel, AnAdvertisementButtonWithNoAdReadyCannotBePressed) {
    Panel p;
    p.manager().ChangeGold(100);
    p.Open();
    const size_t before = p.Analytics().size();
    for (const char* row : kRows) {
        const std::string button = "Game/Canvas/PnlUpgrade/Card/Content/" + std::string(row) + "/BtnAds";
        EXPECT_FALSE(p.Button(button).Click());
        EXPECT_TRUE(p.Find(button + "/Loading")->activeInHierarchy());
    }
    EXPECT_EQ(p.Analytics().size(), before);
    EXPECT_EQ(p.data().LevelLift(), 0);
    EXPECT_EQ(p.data().LevelEarning(), 0);
    EXPECT_EQ(p.data().LevelOfflineIncome(), 0);
    EXPECT_EQ(p.config().Gold(), 100);
}

// A second set-up of the rows (a screen that starts them again) must not make one tap buy twice.
TEST(UpgradePanel, SettingTheRowsUpAgainKeepsOneTapOneLevel) {
    Panel p;
    UIManager::Instance->pnlUpgrade->OnStart();
    p.manager().ChangeGold(1000);
    p.Open();
    ASSERT_TRUE(p.Button(p.Row(IndexUpgradeItem::TimeLift) + "/BtnBuy").Click());
    EXPECT_EQ(p.data().LevelLift(), 1);
    EXPECT_EQ(p.config().Gold(), 990);
}

// While open, the rows follow the level events; the five-level boost near the top of the table
// lends only the levels that exist and the panel shows the table's top, then the level it gave
// back.
TEST(UpgradePanel, TheOpenPanelFollowsTheFiveLevelBoostNearTheTop) {
    Panel p;
    const int32_t rows = static_cast<int32_t>(p.config().gameTools.Earnings.size());
    p.data().SetLevelEarning(rows - 3);
    p.Open();
    const std::string row = p.Row(IndexUpgradeItem::Earning);
    const std::string before = p.Text(row + "/Description");
    p.manager().Reward5levelEarning();
    EXPECT_EQ(p.data().LevelEarning(), rows - 1);
    EXPECT_EQ(p.Text(row + "/BtnBuy/Price"), "MAX");
    p.game.Seconds(31);
    EXPECT_EQ(p.data().LevelEarning(), rows - 3);
    EXPECT_EQ(p.Text(row + "/Description"), before);
    EXPECT_NE(p.Text(row + "/BtnBuy/Price"), "MAX");
}

// The HUD's button opens the panel over a dimmed screen; the close button shrinks the card away
// and then hides the panel.
TEST(UpgradePanel, OpensFromTheHudAndClosesWithItsButton) {
    Panel p;
    eng::GameObject* panel = p.Find("Game/Canvas/PnlUpgrade");
    EXPECT_FALSE(panel->activeSelf());
    p.Open();
    EXPECT_TRUE(panel->activeInHierarchy());
    // The dimmed screen beside the card takes a tap there, so it reaches neither the stage nor the
    // HUD under it.
    eng::UiSystem& ui = p.game.world().ui();
    EXPECT_EQ(ui.TopmostAt(ui.CanvasToScreen({40, 40})), panel);
    EXPECT_NE(ui.ButtonAt(ui.CanvasToScreen({960, 830})), &p.Button("Game/Canvas/MainUI/BtnUpgrade"));
    ASSERT_TRUE(p.Button("Game/Canvas/PnlUpgrade/Card/BtnClose").Click());
    p.game.Frames(12); // the pop-out takes 0.15 s
    EXPECT_FALSE(panel->activeSelf());
}

// An open panel in an idle frame allocates nothing.
TEST(UpgradePanel, AnIdleFrameWithThePanelOpenDoesNotAllocate) {
    testing_support::AllocationCounter counter;
    if (!counter.Available()) GTEST_SKIP() << "allocation counting needs the sanitizer build";
    Panel p;
    p.manager().ChangeGold(15);
    p.Open();
    p.game.Frames(30); // the pop-in is over
    // Count a stretch in the middle of a lift, where the lift itself allocates nothing.
    const LiftProgress& progress = UIManager::Instance->liftingTool->progress;
    int guard = 0;
    while (!(progress.IsLifting && progress.fillAmount > 0.05f && progress.fillAmount < 0.1f) && guard++ < 2000)
        p.game.Frames(1);
    ASSERT_LT(guard, 2000);
    counter.Start();
    for (int i = 0; i < 10; ++i) p.game.Frames(1);
    EXPECT_EQ(counter.Stop(), 0);
}

} // namespace
