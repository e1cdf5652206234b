// The main HUD and the lift-tool panel, on the real screens of a booted game.
#include "platform/headless/headless_game.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "support/booted_game.h"
#include "scenes/hud_regions.h"
#include "ui/main_ui.h"
#include "ui/button_battle_state.h"
#include "ui/reward_ui.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using testing_support::TempDir;

struct Hud : testing_support::StartedGame {
    Hud() : StartedGame("Ann", Helper::Gender::Girl) {}
    std::string Text(const std::string& path) {
        eng::GameObject* o = game.world().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<eng::Text>()->text : "";
    }
    GameManager& manager() { return gm(); }
    LiftingTool& panel() { return *UIManager::Instance->liftingTool; }
};

TEST(MainHud, CountersAndLabelsFollowTheRecord) {
    Hud h;
    // 1235 is 1.235K, shown as 1.24K, so the second decimal is rounded and not cut off. No frame
    // runs before the check: the label has to follow within the SetGold call.
    h.config().SetGold(1235);
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gold/Value"), "1.24K");
    h.config().SetLift(12);
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Lift/Value"), "12");
    // The expected height comes from the same manager call, so this checks the label's source and
    // format, not the height itself.
    const float height = h.manager().CharScale(false, -1);
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gameplay/HighLabel/Text"), ConvertMoney::OneDecimal(height) + " ft");
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gameplay/HighScoreLabel/Text"),
              "HIGH SCORE: \n" + ConvertMoney::OneDecimal(h.config().gameData.HighScore()) + "ft");
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/RankBadge/Rank"), "#" + std::to_string(h.config().FindPlayerRank()));
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gameplay/PlayerName"), "Ann");
}

TEST(MainHud, OneDecimalTexts) {
    EXPECT_EQ(ConvertMoney::OneDecimal(4.4f), "4.4");
    EXPECT_EQ(ConvertMoney::OneDecimal(57.0f), "57.0");
    EXPECT_EQ(ConvertMoney::OneDecimal(57.34f), "57.3");
    EXPECT_EQ(ConvertMoney::OneDecimal(0.25f), "0.3"); // an exact half goes away from zero
    // A small negative that rounds to zero must lose its sign too: the text is 0.0, not -0.0.
    EXPECT_EQ(ConvertMoney::OneDecimal(-0.01f), "0.0");
}

TEST(MainHud, TheSellButtonShowsTheHeightLabelsOnTheFirstRun) {
    Hud h;
    // Both labels are inactive at this point, so Find has to reach hidden objects as well.
    eng::GameObject* high = h.game.world().Find("Game/Canvas/MainUI/Gameplay/HighLabel");
    eng::GameObject* best = h.game.world().Find("Game/Canvas/MainUI/Gameplay/HighScoreLabel");
    EXPECT_FALSE(high->activeSelf()); // hidden on a first run until the first sale
    EXPECT_FALSE(best->activeSelf());
    // Five lifts sell for five gold: the lift count drops to 0 and the gold ends at exactly 5.
    h.config().SetLift(5);
    h.game.world().Find("Game/Canvas/MainUI/BtnSell")->GetComponent<eng::Button>()->Click();
    EXPECT_TRUE(high->activeSelf());
    EXPECT_TRUE(best->activeSelf());
    EXPECT_EQ(h.config().Lift(), 0);
    EXPECT_EQ(h.config().Gold(), 5);
}

// A returning player sees the saved counters and best height at once, not after the next change.
TEST(MainHud, ARelaunchShowsTheSavedRecord) {
    Hud h;
    h.config().SetLift(5000);
    h.config().SetGold(1235);
    h.config().gameData.SetHighScore(43.2f);
    h.game.world().ApplicationPause(true);
    h.game.Restart();
    // Plain boot frames are enough here, without BootAndStart, since the saved player needs no
    // name or gender again.
    h.game.Frames(testing_support::kBootFrames);
    // Stops the test if the record did not load, as the label checks below would then describe a
    // new player.
    ASSERT_FALSE(h.config().IsFirstTime);
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Lift/Value"), "5K");
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gold/Value"), "1.24K");
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gameplay/HighScoreLabel/Text"), "HIGH SCORE: \n43.2ft");
    EXPECT_EQ(h.Text("Game/Canvas/MainUI/Gameplay/HighLabel/Text"),
              ConvertMoney::OneDecimal(h.manager().CharScale(false, -1)) + " ft");
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f && inner.max.x <= outer.max.x + 0.5f &&
           inner.max.y <= outer.max.y + 0.5f;
}

// However far above the character the best height stands, the height labels float in the scene:
// clear of every control of the HUD, of the character's head and torso and of each other, on a
// phone held either way.
TEST(MainHud, FloatingLabelsKeepToFreeSpace) {
    Hud h;
    h.config().SetLift(5);
    h.game.world().Find("Game/Canvas/MainUI/BtnSell")->GetComponent<eng::Button>()->Click();
    h.config().gameData.SetHighScore(400.0f);
    const MainUI& main = *UIManager::Instance->mainUI;
    for (const eng::Vec2 screen : {eng::Vec2{1080, 1920}, eng::Vec2{1080, 2400}, eng::Vec2{1920, 1080}}) {
        h.game.world().input().screenWidth = screen.x;
        h.game.world().input().screenHeight = screen.y;
        h.game.Frames(2);
        std::vector<eng::Rect> shown;
        for (const char* path : {"Game/Canvas/MainUI/Gameplay/HighLabel", "Game/Canvas/MainUI/Gameplay/HighScoreLabel"}) {
            const eng::GameObject* label = h.game.world().Find(path);
            ASSERT_NE(label, nullptr);
            if (label->transform().localScale.x == 0) continue; // hidden: nowhere free
            const eng::Rect r = h.game.world().ui().CanvasRect(*label);
            EXPECT_TRUE(Inside(r, main.space.scene)) << path << " at " << screen.x << "x" << screen.y;
            for (const eng::Rect& t : main.space.taken) EXPECT_FALSE(Overlap(r, t)) << path << " over a control";
            EXPECT_FALSE(Overlap(r, CharacterBodyOnCanvas(h.game.world()))) << path << " over the character";
            for (const eng::Rect& other : shown) EXPECT_FALSE(Overlap(r, other)) << path << " over the other label";
            shown.push_back(r);
        }
        EXPECT_FALSE(shown.empty()) << screen.x << "x" << screen.y;
    }
}

// ---------------------------------------------------------------- the HUD's regions

struct Shaped {
    TempDir dir;
    headless::Game game;
    Shaped(float w, float h) : game(testing_support::TestOptions(dir, w, h)) {
        testing_support::BootAndStart(game, "Ann", Helper::Gender::Girl);
        game.Frames(2);
    }
    MainUI& main() { return *UIManager::Instance->mainUI; }
    RewardUI& reward() { return *UIManager::Instance->rewardUI; }
    scenes::HudLayout& layout() { return *main().gameObject().Parent()->GetComponent<scenes::HudLayout>(); }
    eng::Rect RectOf(const std::string& path) {
        eng::GameObject* o = game.world().Find("Game/Canvas/MainUI/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o ? game.world().ui().CanvasRect(*o) : eng::Rect{};
    }
    // Every reward button, the battle button and as many count-downs as asked.
    void ShowEverything(int countDowns) {
        for (eng::GameObject* b : {reward().btnAutoClick, reward().btnDoubleHand, reward().btnX2Muscle}) b->SetActive(true);
        UIManager::Instance->btnBattle->gameObject().SetActive(true);
        for (int i = 0; i < countDowns; ++i) reward().ShowNotifTime(reward().iconTimes[static_cast<size_t>(i % 6)], 60);
        game.Frames(2);
    }
};

// On every shape, with every member of every region shown (more count-downs than one column
// holds), the HUD's controls lie on the screen apart from one another, and the scene they leave
// is below the counters and beside or above the weights panel.
TEST(HudRegions, EveryControlHasItsOwnPlaceOnEveryShape) {
    const eng::Vec2 shapes[] = {{540, 960}, {360, 640}, {390, 844}, {1080, 2400}, {844, 390}, {1280, 720}, {768, 1024}};
    for (const eng::Vec2 shape : shapes) {
        SCOPED_TRACE(std::to_string(int(shape.x)) + "x" + std::to_string(int(shape.y)));
        Shaped s(shape.x, shape.y);
        s.ShowEverything(6);
        const HudSpace& space = s.main().space;
        const eng::Rect visible = s.game.world().ui().VisibleCanvas();
        ASSERT_GE(space.taken.size(), 16u); // counters, badge, 3 rewards, bag, battle, 6 count-downs, upgrade, panel, sell
        for (size_t i = 0; i < space.taken.size(); ++i) {
            EXPECT_TRUE(Inside(space.taken[i], visible)) << i;
            for (size_t j = i + 1; j < space.taken.size(); ++j) EXPECT_FALSE(Overlap(space.taken[i], space.taken[j])) << i << " " << j << ": " << space.taken[i].min.x << "," << space.taken[i].min.y << " " << space.taken[i].max.x << "," << space.taken[i].max.y << " / " << space.taken[j].min.x << "," << space.taken[j].min.y << " " << space.taken[j].max.x << "," << space.taken[j].max.y;
        }
        const eng::Rect panel = s.RectOf("LiftingTool"), sell = s.RectOf("BtnSell"), gold = s.RectOf("Gold");
        EXPECT_EQ(space.sidePanel, shape.x > shape.y);
        EXPECT_LE(space.scene.max.y, gold.min.y + 0.5f);
        if (space.sidePanel) EXPECT_LE(space.scene.max.x, std::min(panel.min.x, sell.min.x) + 0.5f);
        else EXPECT_GE(space.scene.min.y, sell.max.y - 0.5f);
        EXPECT_TRUE(Inside(space.clear, space.scene));
        EXPECT_GT(space.clear.Size().x, 200); // the count-downs fill two columns
        EXPECT_GT(space.clear.Size().y, 500);
    }
}

// A member that comes or goes moves the others of its column; a quiet frame lays nothing out and
// looks for no label's place.
TEST(HudRegions, TheColumnGivesWayAndIdleFramesDoNoLayout) {
    Shaped s(540, 960);
    s.ShowEverything(1);
    const eng::Rect notice = s.main().space.taken.empty() ? eng::Rect{} : s.RectOf("RewardUI/Notices/NotifTime");
    UIManager::Instance->btnBattle->gameObject().SetActive(false);
    s.game.Frames(1);
    const eng::Rect moved = s.RectOf("RewardUI/Notices/NotifTime");
    EXPECT_GT(moved.max.y, notice.max.y + 150) << "the count-down takes the battle button's place";
    UIManager::Instance->btnBattle->gameObject().SetActive(true);
    s.game.Frames(1);
    EXPECT_FLOAT_EQ(s.RectOf("RewardUI/Notices/NotifTime").max.y, notice.max.y);

    s.game.Frames(300); // the camera settles on the new look
    const uint32_t arrangements = s.layout().arrangements, searches = s.main().floatingSearches;
    s.game.Frames(30);
    EXPECT_EQ(s.layout().arrangements, arrangements);
    EXPECT_EQ(s.main().floatingSearches, searches);
    // A new shape lays it out again at once.
    s.game.world().input().screenWidth = 960;
    s.game.world().input().screenHeight = 540;
    s.game.Frames(1);
    EXPECT_GT(s.layout().arrangements, arrangements);
    EXPECT_TRUE(s.main().space.sidePanel);
}

// The multi-sell offer stands beside the sell button, which slides aside for it and back after.
TEST(HudRegions, TheMultiSellOfferStandsBesideTheSellButton) {
    for (const eng::Vec2 shape : {eng::Vec2{540, 960}, eng::Vec2{1280, 720}}) {
        Shaped s(shape.x, shape.y);
        const eng::Rect rest = s.RectOf("BtnSell");
        s.reward().ShowMultiSell(true);
        s.game.Frames(20);
        const eng::Rect sell = s.RectOf("BtnSell"), multi = s.RectOf("RewardUI/BtnMultiSell");
        EXPECT_FALSE(Overlap(sell, multi));
        EXPECT_NEAR(sell.Center().y, multi.Center().y, 0.01f);
        EXPECT_NEAR(sell.Center().y, rest.Center().y, 0.01f);
        EXPECT_FALSE(Overlap(sell, s.RectOf("LiftingTool")));
        EXPECT_FALSE(Overlap(multi, s.RectOf("LiftingTool")));
        s.reward().ShowMultiSell(false);
        s.game.Frames(20);
        EXPECT_NEAR(s.RectOf("BtnSell").Center().x, rest.Center().x, 0.01f);
    }
}

TEST(LiftToolPanel, ShowsTheToolInUseAndTheNextFour) {
    Hud h;
    LiftingTool& p = h.panel();
    const auto& tools = h.config().gameTools.liftTools;
    EXPECT_EQ(p.imgTool->sprite, tools[0].icon);
    EXPECT_EQ(p.valueTool->text, RewardText(tools[0], h.manager().LiftReward()));
    // Fatal, because the loop below indexes four cards. Card i shows tools[i + 1], so card 0 is
    // tools[1] and card 3 is tools[4].
    ASSERT_EQ(p.lstNextLift.size(), 4u);
    // Every card names its tool and what it pays per lift.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(p.lstNextLift[i]->txtName->gameObject().activeSelf()) << i;
        EXPECT_EQ(p.lstNextLift[i]->txtName->text, RewardText(tools[i + 1], h.manager().LiftRewardByTool(tools[i + 1])));
        EXPECT_EQ(p.lstNextLift[i]->icon->sprite, tools[i + 1].icon);
    }
    // Compared by address: the panel points into the config's own list and holds no copy.
    EXPECT_EQ(p.NextLiftTool, &tools[1]);
    EXPECT_EQ(p.txtGold->text, ConvertMoney::ConvertLongNumToMoneyText(tools[1].price, 2));
    EXPECT_EQ(p.txtBuy->text, BuyText(tools[1]));
}

// The button says what it buys: the name in capitals, whatever else the name holds.
TEST(LiftToolPanel, TheBuyButtonNamesTheTool) {
    LiftTool tool;
    // In the accented case the è stays as it is, so capitals apply to the plain ASCII letters and
    // the other bytes pass through. An empty name still leaves the space after BUY.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"Kettlebell", "BUY KETTLEBELL"}, {"Big Rock 2", "BUY BIG ROCK 2"}, {"Crème", "BUY CRèME"}, {"", "BUY "}};
    for (const auto& c : cases) {
        tool.name = c.name;
        EXPECT_EQ(BuyText(tool), c.text) << c.name;
    }
}

// Short of gold, the button greys out and shows a lock, and so does the first card; with enough,
// the coin comes back and the first card lights up. Cards past the first stay locked.
TEST(LiftToolPanel, AffordableAndShortOfGoldLookDifferent) {
    Hud h;
    LiftingTool& p = h.panel();
    const int64_t price = p.NextLiftTool->price;
    // Reads a card's state from its edge mark, after checking that exactly one of edge and lock is
    // showing.
    const auto buyable = [&](size_t i) {
        const NextLiftUI& card = *p.lstNextLift[i];
        EXPECT_NE(card.edge->activeSelf(), card.lockMark->activeSelf()) << "one mark at a time, card " << i;
        return card.edge->activeSelf();
    };
    // One below the price and then the price itself pin the boundary: having exactly enough counts
    // as affordable.
    h.config().SetGold(price - 1);
    EXPECT_EQ(p.imgBuyIcon->sprite, "ui/lock");
    EXPECT_FALSE(buyable(0));
    h.config().SetGold(price);
    EXPECT_EQ(p.imgBuyIcon->sprite, "ui/coin");
    EXPECT_TRUE(buyable(0));
    EXPECT_NE(p.lstNextLift[0]->back->color.r, p.lstNextLift[1]->back->color.r);
    h.config().SetGold(1000000000);
    for (size_t i = 1; i < p.lstNextLift.size(); ++i) EXPECT_FALSE(buyable(i)) << i;
}

TEST(LiftToolPanel, TheBuyButtonIsUsableExactlyWithEnoughGold) {
    Hud h;
    LiftingTool& p = h.panel();
    const int64_t price = p.NextLiftTool->price;
    h.config().SetGold(price - 1);
    EXPECT_FALSE(p.btnBuy->interactable);
    // Calling the method directly goes past the disabled button, so the refusal has to come from
    // the purchase code itself.
    p.BuyNextLiftTool(); // refused by the rules
    EXPECT_EQ(h.config().Gold(), price - 1);
    h.config().SetGold(price);
    EXPECT_TRUE(p.btnBuy->interactable);
    p.btnBuy->Click();
    // The purchase takes the full price, puts tools[1] in use and moves the offer on to tools[2].
    EXPECT_EQ(h.config().Gold(), 0);
    EXPECT_EQ(h.manager().toolUsing, &h.config().gameTools.liftTools[1]);
    EXPECT_EQ(p.NextLiftTool, &h.config().gameTools.liftTools[2]);
}

TEST(LiftToolPanel, NearTheEndOfTheCatalog) {
    Hud h;
    auto& tools = h.config().gameTools.liftTools;
    // Leaves the last two tools unowned: with 10 tools, indices 0 to 7 become owned. Writing i + 2
    // < size avoids the unsigned wrap that size - 2 would give on a very short list.
    for (size_t i = 0; i + 2 < tools.size(); ++i) tools[i].Owned = true;
    // The flags are set directly, without a purchase, so InitGame is run to bring the panel in
    // line with them.
    h.manager().InitGame();
    EXPECT_EQ(h.panel().lstNextLift.size(), 2u);
    EXPECT_TRUE(h.panel().nextTitle->activeSelf());
    EXPECT_FALSE(h.panel().allOwned->activeSelf());
    for (auto& t : tools) t.Owned = true;
    h.manager().InitGame();
    h.game.Frames(1);
    EXPECT_TRUE(h.panel().lstNextLift.empty());
    EXPECT_FALSE(h.panel().nextTitle->activeSelf());
    EXPECT_TRUE(h.panel().allOwned->activeSelf());
    // Checked apart from lstNextLift, since emptying that list alone could leave old cards in the
    // scene.
    EXPECT_TRUE(h.panel().nextliftsTrans->Children().empty());
    EXPECT_FALSE(h.panel().btnBuy->gameObject().activeSelf());
    EXPECT_FALSE(h.panel().btnAds->gameObject().activeSelf());
}

TEST(LiftToolPanel, RewardTextsFollowTheMuscleBoost) {
    Hud h;
    LiftingTool& p = h.panel();
    const auto& tools = h.config().gameTools.liftTools;
    h.manager().ChangeXMuscle(2);
    EXPECT_EQ(p.valueTool->text, RewardText(tools[0], h.manager().LiftReward()));
    EXPECT_EQ(p.lstNextLift[0]->txtName->text, RewardText(tools[1], h.manager().LiftRewardByTool(tools[1])));
    // The text checks above take their numbers from the manager, so they would also pass with an
    // unboosted reward. This line pins the factor: a value of 3 at an earning of 1 must pay 6.
    EXPECT_EQ(h.manager().LiftRewardByTool(tools[1]), 2 * static_cast<float>(tools[1].value) * h.config().Earning());
}

TEST(BattleLiftPanel, WritesTheRewardInPlainDigits) {
    Hud h;
    BattleLiftTool& b = *UIManager::Instance->battleLiftTool;
    ASSERT_NE(b.valueTool, nullptr);
    ASSERT_NE(b.imgTool, nullptr);
    const LiftTool& tool = h.config().gameTools.liftTools[0]; // value 1
    // With a tool value of 1 the reward equals the earning, 1 x 1234, a number large enough for
    // the plain and short forms to differ.
    h.config().gameTools.Earnings[0].value = 1234.0f;
    b.DisplayTool(tool);
    EXPECT_EQ(b.valueTool->text, tool.name + "\n1234");
    EXPECT_EQ(b.imgTool->sprite, tool.icon);
    // The main panel writes the same reward in short form.
    EXPECT_EQ(RewardText(tool, 1234.0f), tool.name + "\n1.23K");
}

} // namespace
