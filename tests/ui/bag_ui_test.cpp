// The bag shop on the real screens of a booted game: the grid of owned tools, the next tool for
// sale and four empty slots; the details panels filled through the events; the skins per gender;
// the analytics events.
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "services/pool.h"
#include "support/booted_game.h"
#include "ui/bag_ui.h"
#include "ui/lift_tool_ui.h"
#include "ui/main_ui.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
using testing_support::TempDir;

// Each prefix ends in a slash so that a child's name can be added straight to it. The ones below
// are built from this one when the program starts, so it has to stay above them.
const std::string kBag = "Game/Canvas/PnlBag/Card/";
const std::string kGrid = kBag + "Content/PnlLift/View/LiftTools/";
const std::string kBottom = kBag + "Content/PnlLift/BottomBagHolder/BottomBag/";
const std::string kSkins = kBag + "Content/PnlSkin/View/Skins/";
const std::string kSkinDetails = kBag + "Content/PnlSkin/ButtonSkinsHolder/ButtonSkins/";

// Each test makes its own started game and reaches into it through these helpers. The accessors
// hand out references to live objects, so a write through `tools()` changes the very catalog that
// the shop reads.
struct Bag : testing_support::StartedGame {
    explicit Bag(Helper::Gender gender = Helper::Gender::Girl) : StartedGame("Ann", gender) {}
    GameManager& manager() { return gm(); }
    std::vector<LiftTool>& tools() { return config().gameTools.liftTools; }
    BagUI& bag() { return *UIManager::Instance->mainUI->bagUI; }
    // Owns the first `n` tools, the last of them in use.
    void Own(int n) {
        // Tools are owned as an unbroken run from the first, and just one is in use: with n = 2,
        // tools 0 and 1 are owned and 1 is in use. n must lie between 1 and the catalog's size, or
        // no tool is in use. The flags are written straight into the catalog, so InitGame comes
        // last, once they are all in place.
        for (int i = 0; i < static_cast<int>(tools().size()); ++i) {
            tools()[static_cast<size_t>(i)].Owned = i < n;
            tools()[static_cast<size_t>(i)].Using = i == n - 1;
        }
        manager().InitGame();
    }
    // A missing object fails the test and names its path, but the test runs on with null. To check
    // that something does not exist, ask `game.world().Find` instead, as the skins test does.
    eng::GameObject* Find(const std::string& path) {
        eng::GameObject* o = game.world().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // An object without a text component reads as "", which a comparison with an expected label
    // then reports.
    std::string Text(const std::string& path) {
        eng::GameObject* o = Find(path);
        return o && o->GetComponent<eng::Text>() ? o->GetComponent<eng::Text>()->text : "";
    }
    // The path must exist and carry a button, since the result is dereferenced here.
    eng::Button& Button(const std::string& path) { return *Find(path)->GetComponent<eng::Button>(); }
    // Asks about the whole chain of parents, so an object that is itself active still counts as
    // hidden inside a closed tab or panel.
    bool Shown(const std::string& path) {
        eng::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    void Open() {
        UIManager::Instance->OpenPnlBag();
        game.Frames(2); // the item in use fills the details a frame later
    }
    // Reading leaves the timeline as it is, so the names cover everything reported since the
    // timeline's first kept event, not just what came after the last look.
    std::vector<std::string> Analytics() {
        std::vector<std::string> names;
        const eng::EventTimeline& t = game.Events();
        for (uint64_t i = t.Begin(); i < t.End(); ++i)
            if (t.At(i).sink == "analytics") names.push_back(t.At(i).name);
        return names;
    }
    bool Reported(const std::string& name) {
        const std::vector<std::string> names = Analytics();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST(BagGrid, HeightIsRowsOfFourWithPaddingAndSpacing) {
    BagGrid g;
    g.cellSize = {200, 250};
    g.spacing = {10, 30};
    g.paddingTop = 12;
    g.paddingBottom = 8;
    const struct {
        int items;
        // Nine items need three rows: 3 * 250 for the cells, 12 + 8 of padding and two gaps of 30
        // make 830. Five and eight items both need two rows, so both give 550.
        float height;
    } cases[] = {{4, 250 + 20}, {5, 2 * 250 + 20 + 30}, {8, 2 * 250 + 20 + 30}, {9, 3 * 250 + 20 + 2 * 30}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(g.HeightFor(c.items), c.height) << c.items;
}

// Full rows start at the left padding; a shorter last row sits centred under them, so no side of
// the grid is left empty.
TEST(BagGrid, ALastRowWithFewerItemsIsCentred) {
    BagGrid g;
    g.cellSize = {200, 250};
    g.spacing = {20, 30};
    g.paddingTop = 10;
    g.paddingLeft = 20;
    // Four cells, three gaps and the left padding counted on both sides: 800 + 60 + 40 = 900, so
    // the middle is at 450.
    const float width = 4 * 200 + 3 * 20 + 2 * 20;
    // y is measured down from the grid's top edge and so is negative: top padding 10, the first
    // row 250, the gap 30 and half a cell 125 give -415.
    const float rowTwo = -(10 + 250 + 30 + 125);
    const struct {
        // Neighbouring centres lie 220 apart, a cell and a gap. Two items in the last row stand at
        // 450 - 110 and 450 + 110; three stand at 230, 450 and 670.
        int index, count;
        eng::Vec2 centre;
    } cases[] = {
        {0, 8, {20 + 100, -(10 + 125)}},
        {7, 8, {20 + 3 * 220 + 100, rowTwo}},
        {4, 5, {width / 2, rowTwo}},                   // a lone last item in the middle
        {4, 6, {width / 2 - 110, rowTwo}},             // two: either side of the middle
        {6, 7, {width / 2 + 220, rowTwo}},             // the third of three
        {0, 1, {width / 2, -(10 + 125)}},              // a single row of one
    };
    for (const auto& c : cases) {
        const eng::Vec2 at = g.CellCentre(c.index, c.count);
        EXPECT_FLOAT_EQ(at.x, c.centre.x) << c.index << " of " << c.count;
        EXPECT_FLOAT_EQ(at.y, c.centre.y) << c.index << " of " << c.count;
    }
}

TEST(BagUI, ListsTheOwnedToolsTheNextForSaleAndFourEmptySlots) {
    Bag b;
    const int all = static_cast<int>(b.tools().size());
    const struct {
        int owned;
        size_t items;
    } cases[] = {{1, 6}, {4, 9}, {all, static_cast<size_t>(all) + 4}};
    // One owned tool gives 1 + 1 for sale + 4 empty = 6 items, and four give 9. With the whole
    // catalog owned nothing is left to sell, so only the four slots are added.
    for (const auto& c : cases) {
        b.Own(c.owned);
        b.Open();
        ASSERT_EQ(b.bag().liftUIs.size(), c.items) << c.owned;
        // The empty slots come last and carry no tool: of 9 items, 0 to 4 have one and 5 to 8 have
        // none.
        const size_t tools = c.items - BagUI::kEmptySlots;
        for (size_t i = 0; i < c.items; ++i) EXPECT_EQ(b.bag().liftUIs[i]->tool != nullptr, i < tools) << i;
        const float height = b.bag().liftToolsTrans->GetComponent<eng::RectTransform>()->sizeDelta.y;
        EXPECT_FLOAT_EQ(height, b.bag()._grid.HeightFor(static_cast<int>(c.items))) << c.owned;
        b.bag().Exit();
        // Closing takes some frames. The same game serves the next case, so the panel must be shut
        // before it is opened again.
        b.game.Frames(30);
        EXPECT_FALSE(b.bag().gameObject().activeSelf());
    }
}

TEST(BagUI, ItemsComeFromThePoolAndGoBackBeforeARebuild) {
    Bag b;
    b.Own(2);
    const int idle = Pool::Instance->IdleCount(Helper::PoolIndex::LiftToolUI);
    b.Open();
    // Seven items are taken: two owned tools, the one for sale and four empty slots.
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::LiftToolUI), idle - 7);
    // Rebuilds the list while it is open. If the old items were not given back, the idle count
    // would drop by seven more and the list would hold more than seven.
    b.bag().OnStart();
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::LiftToolUI), idle - 7);
    EXPECT_EQ(b.bag().liftUIs.size(), 7u);
    // Closing and opening again leaves no item listening twice, or listening from the pool.
    const size_t listeners = GameEvents::OnEquipNewTool.HandlerCount();
    const size_t enablers = GameEvents::OnEnableButton.HandlerCount();
    for (int i = 0; i < 3; ++i) {
        b.bag().Exit();
        b.game.Frames(30);
        b.Open();
    }
    EXPECT_EQ(GameEvents::OnEquipNewTool.HandlerCount(), listeners);
    EXPECT_EQ(GameEvents::OnEnableButton.HandlerCount(), enablers);
    EXPECT_EQ(Pool::Instance->IdleCount(Helper::PoolIndex::LiftToolUI), idle - 7);
}

TEST(BagUI, ItemStatesAndTheDetailsPanel) {
    Bag b;
    b.Own(2);
    // With two tools owned, index 2 is the one for sale. Its price is set before Open, so that the
    // grid fills its label from the new value.
    b.tools()[2].price = 12500;
    b.Open();
    EXPECT_EQ(b.Text(kGrid + "Item0/Content/Title"), "OWNED");
    EXPECT_EQ(b.Text(kGrid + "Item1/Content/Title"), "SELECTED");
    EXPECT_EQ(b.Text(kGrid + "Item2/Content/Title"), "12.5K");
    EXPECT_TRUE(b.Shown(kGrid + "Item2/Content/Coin"));
    EXPECT_FALSE(b.Shown(kGrid + "Item1/Content/Coin"));
    // Items 0 to 2 hold tools, so Item3 is the first empty slot and shows no content.
    EXPECT_FALSE(b.Shown(kGrid + "Item3/Content"));
    // The tool in use filled the details panel: its equip button is greyed.
    EXPECT_EQ(b.Text(kBottom + "Title"), b.tools()[1].name);
    EXPECT_EQ(b.Text(kBottom + "Equip/BtnEquip/Label"), "EQUIPED");
    EXPECT_FALSE(b.Button(kBottom + "Equip/BtnEquip").IsInteractable());
    // `rfind` with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the figure after it open.
    EXPECT_EQ(b.Text(kBottom + "Description").rfind("Muscle Gain: ", 0), 0u);

    // Clicking an item only selects it: its own button goes dead, the one selected before can be
    // pressed again, and the details offer to equip. The tool in use changes only with the equip
    // button.
    ASSERT_TRUE(b.Button(kGrid + "Item0").Click());
    EXPECT_FALSE(b.Button(kGrid + "Item0").IsInteractable());
    EXPECT_TRUE(b.Button(kGrid + "Item1").IsInteractable());
    EXPECT_EQ(b.Text(kBottom + "Equip/BtnEquip/Label"), "EQIP");

    // The tool for sale: buy at its price in short form, only with the gold for it.
    ASSERT_TRUE(b.Button(kGrid + "Item2").Click());
    EXPECT_TRUE(b.Shown(kBottom + "Buy"));
    EXPECT_FALSE(b.Shown(kBottom + "Equip"));
    EXPECT_EQ(b.Text(kBottom + "Buy/BtnBuy/Label"), "12.5K");
    EXPECT_FALSE(b.Button(kBottom + "Buy/BtnBuy").IsInteractable());
    EXPECT_EQ(b.Find(kBottom + "Buy/BtnBuy/Coin")->GetComponent<eng::Image>()->sprite, "ui/lock"); // short of gold
    // No advertisement is ready: the watch button cannot be pressed and shows it is loading.
    EXPECT_FALSE(b.Button(kBottom + "Buy/BtnWatchAds").Click());
    EXPECT_TRUE(b.Shown(kBottom + "Buy/BtnWatchAds/Loading"));
    EXPECT_FALSE(b.tools()[2].Owned);
}

TEST(BagUI, EquipFromTheBagSwitchesTheToolAndWritesThePriceInDigits) {
    Bag b;
    b.Own(2);
    b.tools()[2].price = 12500;
    b.Open();
    ASSERT_TRUE(b.Button(kGrid + "Item0").Click());
    ASSERT_TRUE(b.Button(kBottom + "Equip/BtnEquip").Click());
    // `toolUsing` points at the entry inside the catalog, so addresses are compared, not values.
    EXPECT_EQ(b.manager().toolUsing, &b.tools()[0]);
    EXPECT_TRUE(b.Reported("Bag_equip_weight_" + b.tools()[0].name));
    EXPECT_EQ(b.Text(kGrid + "Item0/Content/Title"), "SELECTED");
    EXPECT_EQ(b.Text(kGrid + "Item1/Content/Title"), "OWNED");
    // The grid writes this price as "12.5K" when it opens; the refresh after an equip writes the
    // same price in full digits.
    EXPECT_EQ(b.Text(kGrid + "Item2/Content/Title"), "12500");
    b.game.Frames(2);
    EXPECT_EQ(b.Text(kBottom + "Equip/BtnEquip/Label"), "EQUIPED");
}

TEST(BagUI, BuyingTheToolForSaleWithGold) {
    Bag b;
    b.Own(1);
    // Exactly the price, the lowest amount that must still buy. It leaves 0 gold.
    b.config().gameData.SetGold(b.tools()[1].price);
    b.Open();
    ASSERT_TRUE(b.Button(kGrid + "Item1").Click());
    EXPECT_EQ(b.Find(kBottom + "Buy/BtnBuy/Coin")->GetComponent<eng::Image>()->sprite, "ui/coin"); // the gold is there
    ASSERT_TRUE(b.Button(kBottom + "Buy/BtnBuy").Click());
    EXPECT_TRUE(b.tools()[1].Owned);
    EXPECT_EQ(b.manager().toolUsing, &b.tools()[1]);
    EXPECT_EQ(b.config().gameData.Gold(), 0);
    EXPECT_EQ(b.Text(kGrid + "Item1/Content/Title"), "SELECTED");
    // A rebuilt list would hold seven items, for two owned tools, the next one and four slots.
    EXPECT_EQ(b.bag().liftUIs.size(), 6u); // the list is rebuilt at the next opening only
}

TEST(BagUI, SkinsTabHidesTheOtherDefaultForEachGender) {
    const struct {
        Helper::Gender gender;
        const char* hidden;
        const char* shown;
    } cases[] = {{Helper::Gender::Boy, "Skin0", "Skin1"}, {Helper::Gender::Girl, "Skin1", "Skin0"}};
    for (const auto& c : cases) {
        // The gender is fixed when the game starts, so each case needs a game of its own.
        Bag b(c.gender);
        b.Own(2);
        b.Open();
        ASSERT_TRUE(b.Button(kBag + "BtnShowSkin").Click());
        b.game.Frames(2);
        // Just one model is left out. The others keep their catalog index in their names, so
        // "Skin2" is `models[2]` whichever default is hidden.
        EXPECT_EQ(b.bag().skinsUI->skinUIs.size(), b.config().gameTools.models.size() - 1);
        EXPECT_EQ(b.game.world().Find(kSkins + c.hidden), nullptr);
        EXPECT_NE(b.game.world().Find(kSkins + c.shown), nullptr);
        EXPECT_EQ(b.Text(kSkins + "Skin2/Content/Title"), "FREE");
        EXPECT_TRUE(b.Shown(kSkins + "Skin2/Content/AdMark"));
        // No advertisement is ready: the unlock cannot be pressed.
        ASSERT_TRUE(b.Button(kSkins + "Skin2").Click());
        EXPECT_TRUE(b.Shown(kSkinDetails + "WatchAds"));
        EXPECT_FALSE(b.Button(kSkinDetails + "WatchAds/BtnWatchAds").Click());
        EXPECT_TRUE(b.Shown(kSkinDetails + "WatchAds/BtnWatchAds/Loading"));
        EXPECT_FALSE(b.config().gameTools.models[2].Owned);
    }
}

// The card holds its tab's grid without an empty band: it grows with the rows up to its limit,
// past which the grid scrolls; the details panel's place says what to do until an item fills it.
TEST(BagUI, TheCardFitsTheTabShownAndAHintHoldsTheDetailsPlace) {
    const struct {
        // Two owned tools make 7 items in two rows, and twelve make 17 in five, so both a short
        // grid and one too long for the view are tried.
        int owned;
    } cases[] = {{2}, {12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        Bag b;
        b.Own(c.owned);
        b.Open();
        BagUI& bag = b.bag();
        ASSERT_NE(bag.card, nullptr);
        // The expected card height: the fixed part around the grid plus the grid's own height, cut
        // off at the limit. Both tabs are held to the same formula, each with its own grid.
        const auto height = [&](int items, const BagGrid& g) {
            return bag.cardChrome + std::min(g.HeightFor(items), bag.maxGridHeight);
        };
        const int tools = static_cast<int>(bag._bagList.size()) + BagUI::kEmptySlots;
        EXPECT_FLOAT_EQ(bag.card->sizeDelta.y, height(tools, bag._grid));
        EXPECT_TRUE(b.Shown(kBottom));
        EXPECT_FALSE(b.Shown(kBag + "Content/PnlLift/BottomBagHolder/Hint"));
        EXPECT_TRUE(b.Shown(kBag + "MarkLift"));
        EXPECT_FALSE(b.Shown(kBag + "MarkSkin"));

        ASSERT_TRUE(b.Button(kBag + "BtnShowSkin").Click());
        b.game.Frames(2);
        const int skins = static_cast<int>(bag.skinsUI->skinUIs.size());
        EXPECT_FLOAT_EQ(bag.card->sizeDelta.y, height(skins, bag.skinsUI->grid));
        EXPECT_TRUE(b.Shown(kBag + "MarkSkin"));
        EXPECT_FALSE(b.Shown(kBag + "MarkLift"));
        // The hint or the details, never both and never neither.
        EXPECT_NE(b.Shown(kBag + "Content/PnlSkin/ButtonSkinsHolder/Hint"), b.Shown(kSkinDetails));
        ASSERT_TRUE(b.Button(kSkins + "Skin2").Click());
        EXPECT_TRUE(b.Shown(kSkinDetails));
        EXPECT_FALSE(b.Shown(kBag + "Content/PnlSkin/ButtonSkinsHolder/Hint"));

        ASSERT_TRUE(b.Button(kBag + "BtnShowLift").Click());
        // No frame is run after the click, so the card must take the tools' height within the
        // click itself.
        EXPECT_FLOAT_EQ(bag.card->sizeDelta.y, height(tools, bag._grid));
        // However tall, the grid's view ends above the details panel.
        const eng::Rect view = b.game.world().ui().CanvasRect(*b.Find(kBag + "Content/PnlLift/View"));
        const eng::Rect details = b.game.world().ui().CanvasRect(*b.Find(kBottom));
        // Canvas y grows upwards, so the view's lower edge has to lie above the top edge of the
        // details.
        EXPECT_GT(view.min.y, details.max.y);
    }
}

TEST(BagUI, EquipAnOwnedSkin) {
    Bag b(Helper::Gender::Boy);
    b.Own(2);
    Model& cat = b.config().gameTools.models[2];
    // Marked as owned before the bag opens, so the skin is listed as "OWNED" and without the
    // advertisement mark.
    cat.Owned = true;
    b.Open();
    ASSERT_TRUE(b.Button(kBag + "BtnShowSkin").Click());
    b.game.Frames(2);
    EXPECT_EQ(b.Text(kSkins + "Skin2/Content/Title"), "OWNED");
    EXPECT_FALSE(b.Shown(kSkins + "Skin2/Content/AdMark"));
    ASSERT_TRUE(b.Button(kSkins + "Skin2").Click());
    EXPECT_EQ(b.Text(kSkinDetails + "Equip/BtnEquip/Label"), "EQIP");
    ASSERT_TRUE(b.Button(kSkinDetails + "Equip/BtnEquip").Click());
    // All the checks from here on follow the click with no frame between, so the model's flag, the
    // grid's title and the equip button must change together.
    EXPECT_TRUE(cat.Using);
    EXPECT_FALSE(b.config().gameTools.models[0].Using);
    EXPECT_EQ(b.Text(kSkins + "Skin2/Content/Title"), "SELECTED");
    EXPECT_EQ(b.Text(kSkinDetails + "Equip/BtnEquip/Label"), "EQUIPED");
    EXPECT_FALSE(b.Button(kSkinDetails + "Equip/BtnEquip").IsInteractable());
}

TEST(BagUI, TabsReportAndEveryOpeningLandsOnTheTools) {
    Bag b;
    b.Own(2);
    b.Open();
    EXPECT_TRUE(b.Reported("Show_Lift_UI"));
    EXPECT_FALSE(b.Button(kBag + "BtnShowLift").IsInteractable());
    ASSERT_TRUE(b.Button(kBag + "BtnShowSkin").Click());
    EXPECT_TRUE(b.Reported("Show_Skin_UI"));
    EXPECT_TRUE(b.bag().SkinsShown());
    EXPECT_FALSE(b.Shown(kBag + "Content/PnlLift"));
    // Closed while the skins are showing, so the next opening has a tab to reset.
    b.bag().Exit();
    b.game.Frames(30);
    b.Open();
    EXPECT_FALSE(b.bag().SkinsShown());
    EXPECT_TRUE(b.Shown(kBag + "Content/PnlLift"));
}

// Twelve tools, the next and four slots make five rows; the view holds three.
TEST(BagUI, LongGridScrollsAndShowsOnlyTheRowsInsideTheView) {
    Bag b;
    b.Own(12);
    b.Open();
    BagScroll& scroll = *b.bag().scroll;
    ASSERT_GT(scroll.MaxOffset(), 0.0f);
    // Rows outside the view are hidden by their scale and stay in `liftUIs`, so an index means the
    // same item at any offset.
    const auto shown = [&b](size_t i) { return b.bag().liftUIs[i]->transform().localScale.x > 0; };
    EXPECT_TRUE(shown(0));
    // Rows of four put items 8 to 11 in the third row, the last that fits. Item 12 starts the
    // fourth, and item 16 stands alone in the fifth.
    EXPECT_TRUE(shown(11));
    EXPECT_FALSE(shown(12));
    // Far past the end on purpose: the offset must stop at its maximum, and below at 0 for a
    // negative target.
    scroll.ScrollTo(1e6f);
    EXPECT_FLOAT_EQ(scroll.offset, scroll.MaxOffset());
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(16));
    scroll.ScrollTo(-5);
    EXPECT_FLOAT_EQ(scroll.offset, 0.0f);
    // A rebuild starts at the top again.
    scroll.ScrollTo(1e6f);
    b.bag().OnStart();
    EXPECT_FLOAT_EQ(scroll.offset, 0.0f);
}

TEST(BagUI, TitleColourOutsideTheTableIsWhite) {
    Bag b;
    // One below the first index, the first index past the table's end, and one far beyond it.
    for (int i : {-1, 3, 100}) {
        EXPECT_EQ(b.bag().GetColorTitles(i), (eng::Color{1, 1, 1, 1})) << i;
    }
}

TEST(MainHud, BagButtonShowsOnceTheShopsUnlock) {
    Bag b;
    EXPECT_FALSE(b.Shown("Game/Canvas/MainUI/BtnBag"));
    b.config().gameData.SetGold(b.tools()[1].price);
    // Bought through the manager, since the bag's button is not on the screen yet. The gold set
    // above covers the price exactly.
    b.manager().BuyNewLiftTool(b.tools()[1]);
    EXPECT_TRUE(b.Shown("Game/Canvas/MainUI/BtnBag"));
    ASSERT_TRUE(b.Button("Game/Canvas/MainUI/BtnBag").Click());
    EXPECT_TRUE(b.bag().gameObject().activeSelf());
}

} // namespace
