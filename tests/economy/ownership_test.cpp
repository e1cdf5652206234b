// Ownership and equipment of lift tools and skins, and the lent tool.
#include "support/rules_world.h"

#include "save/save_system.h"

#include <gtest/gtest.h>

namespace {
using testing_support::Counter;
using testing_support::RulesWorld;

// Subtracting the start of the table from a pointer gives the row number. This holds only for
// pointers into liftTools itself; a pointer to a copy of a tool would make the subtraction
// undefined.
std::vector<int> Indices(const RulesWorld& w, const std::vector<LiftTool*>& list) {
    std::vector<int> out;
    for (const LiftTool* t : list) out.push_back(static_cast<int>(t - w.config->gameTools.liftTools.data()));
    return out;
}

// A purchase also equips: the old tool loses Using but stays owned, and exactly one equip event is
// raised. 25 gold less the price of 20 leaves 5.
TEST(Ownership, BuyingATool) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    w.data().SetGold(25);
    Counter equipped;
    GameEvents::OnEquipNewTool.Add(&equipped, &Counter::Hit);
    w.manager->BuyNewLiftTool(tools[1]); // price 20
    EXPECT_EQ(w.data().Gold(), 5);
    EXPECT_TRUE(tools[1].Owned && tools[1].Using);
    EXPECT_FALSE(tools[0].Using);
    EXPECT_TRUE(tools[0].Owned);
    EXPECT_EQ(w.manager->toolUsing, &tools[1]);
    EXPECT_EQ(equipped.count, 1);
    const auto& events = w.hs.events.events;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "Unlock_weightTool_1"); // the name follows directly; its space became "_"
    // Saved before the gold was taken; the save holds the new ownership.
    std::optional<ProductData> saved = SaveSystem::LoadProducts();
    // Both the save and its tool list are optional, so both are checked before the lines below
    // dereference them.
    ASSERT_TRUE(saved && saved->LiftTools);
    EXPECT_TRUE((*saved->LiftTools)[1].Owned && (*saved->LiftTools)[1].Using);
    EXPECT_FALSE((*saved->LiftTools)[0].Using);
}

// The price is 20, so 19 is the closest amount that must be refused. The refusal leaves gold and
// ownership as they were and writes one log line.
TEST(Ownership, OneGoldShortChangesNothing) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    w.data().SetGold(19);
    // Empties the log first, so that the comparison below sees only what the purchase wrote.
    eng::TakeLogLines();
    w.manager->BuyNewLiftTool(tools[1]);
    EXPECT_EQ(w.data().Gold(), 19);
    EXPECT_FALSE(tools[1].Owned);
    EXPECT_EQ(eng::TakeLogLines(), std::vector<std::string>{"have no money"});
}

// The offer list holds at most four unowned tools and gets shorter near the end of the table: with
// 0 to 3 owned, only 4 and 5 remain. The bag starts with the owned tool 0 and the next one, tool
// 1, and ends with the six real tools once all are owned, with no entry past the end.
TEST(Ownership, NextToolsAndBag) {
    RulesWorld w(testing_support::SmallCatalog(6));
    auto& tools = w.config->gameTools.liftTools;
    EXPECT_EQ(Indices(w, w.manager->GetNextTools()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Indices(w, w.manager->GetBagLiftTool()), (std::vector<int>{0, 1}));
    // The flags are written straight into the table, past the manager's own methods, so InitGame
    // runs again before the lists are read.
    for (int i = 1; i < 4; ++i) tools[static_cast<size_t>(i)].Owned = true;
    w.manager->InitGame();
    EXPECT_EQ(Indices(w, w.manager->GetNextTools()), (std::vector<int>{4, 5}));
    for (auto& t : tools) t.Owned = true;
    w.manager->InitGame();
    EXPECT_TRUE(w.manager->GetNextTools().empty());
    EXPECT_EQ(Indices(w, w.manager->GetBagLiftTool()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The name lookups answer 0 for an unknown name, the same number as for the first row. A caller
// cannot tell the two apart from the result; for tools, the log line is the only sign.
TEST(Ownership, LookupsAndTheirFallbacks) {
    RulesWorld w(testing_support::SmallCatalog(6));
    auto& tools = w.config->gameTools.liftTools;
    eng::TakeLogLines();
    EXPECT_EQ(w.manager->GetIndexToolByName("Tool 3"), 3);
    EXPECT_EQ(w.manager->GetIndexToolByName("Nothing"), 0);
    EXPECT_EQ(eng::TakeLogLines(), std::vector<std::string>{"no Index Tool"});
    EXPECT_EQ(w.manager->NextItembyTool(tools[3], 10), &tools[5]); // past the end: the last tool
    tools[2].Owned = true;
    tools[2].value = tools[4].value = 50; // equal greatest values: the earlier one wins
    tools[4].Owned = true;
    w.manager->InitGame();
    EXPECT_EQ(w.manager->GetMaxToolValueOwned(), &tools[2]);
    EXPECT_EQ(w.manager->GetModelIndexByName("Cat"), 2);
    EXPECT_EQ(w.manager->GetModelIndexByName("Nope"), 0);
    // With no tool marked as in use, toolUsing becomes null instead of falling back to tool 0, so
    // code that reads it has to allow for null.
    for (auto& t : tools) t.Using = false;
    w.manager->InitGame();
    EXPECT_EQ(w.manager->toolUsing, nullptr);
    EXPECT_EQ(eng::TakeLogLines().back(), "No any tool using");
}

// Ownership is checked before anything is changed: the refused call leaves tool 0 in use. Once
// tool 3 is owned, the same call moves Using over to it.
TEST(Ownership, EquippingNeedsAnOwnedTool) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    eng::TakeLogLines();
    w.manager->EquipToolOwned(tools[3]);
    EXPECT_EQ(eng::TakeLogLines(), std::vector<std::string>{"Can't find tool"});
    EXPECT_TRUE(tools[0].Using);
    tools[3].Owned = true;
    w.manager->EquipToolOwned(tools[3]);
    EXPECT_TRUE(tools[3].Using);
    EXPECT_FALSE(tools[0].Using);
    EXPECT_EQ(w.manager->toolUsing, &tools[3]);
}

// Tool 4 of six has just one tool after it. The offer gives that tool 5 as owned but does not
// equip it, unlike a purchase.
TEST(Ownership, ItemOfferOnTheSecondToLastTool) {
    RulesWorld w(testing_support::SmallCatalog(6));
    auto& tools = w.config->gameTools.liftTools;
    tools[4].Owned = true;
    w.manager->EquipToolOwned(tools[4]);
    w.manager->RewardItemOffer();
    EXPECT_TRUE(tools[5].Owned);
    EXPECT_FALSE(tools[5].Using);
    EXPECT_EQ(w.manager->toolUsing, &tools[4]);
}

// Equipping a skin clears Using on the one worn before, and buying does the same. The save is read
// back to show that both changes reached it, not only the table in memory.
TEST(Ownership, SkinsAreEquippedOneAtATimeAndSaved) {
    RulesWorld w;
    auto& models = w.config->gameTools.models;
    models[0].Owned = models[1].Owned = true;
    w.manager->EquipModel(models[0]);
    w.manager->BuyNewModel(models[2]); // unlocked by an advertisement: owned and equipped
    EXPECT_TRUE(models[2].Owned && models[2].Using);
    EXPECT_FALSE(models[0].Using);
    std::optional<ProductData> saved = SaveSystem::LoadProducts();
    ASSERT_TRUE(saved && saved->Models);
    EXPECT_TRUE((*saved->Models)[2].Using);
    EXPECT_FALSE((*saved->Models)[0].Using);
}

TEST(LentTool, IsTakenBackAfter30Seconds) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    w.manager->RewardNext5Item(); // strongest owned is tool 0: lends tool 5
    EXPECT_TRUE(tools[5].Owned && tools[5].Using);
    // tempTool keeps the tool to return to when the lending ends, and is null when nothing is
    // lent.
    EXPECT_EQ(w.manager->tempTool, &tools[0]);
    // 30 seconds of frames plus five, so that the end has passed even if it falls a frame or so
    // late.
    w.Frames(60 * 30 + 5);
    EXPECT_FALSE(tools[5].Owned);
    EXPECT_FALSE(tools[5].Using);
    EXPECT_TRUE(tools[0].Using);
    EXPECT_EQ(w.manager->toolUsing, &tools[0]);
    EXPECT_EQ(w.manager->tempTool, nullptr);
    EXPECT_EQ(w.manager->rewardLiftTool, nullptr);
}

// Tool 0 is in use when the lending starts and the player then changes to tool 2. Ending on tool 2
// shows that the clock takes back the lent tool but leaves the player's later choice alone.
TEST(LentTool, SwappedAwayItIsTakenBackWithoutChangingTheToolInUse) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    tools[2].Owned = true;
    w.manager->InitGame();
    w.manager->RewardNext5Item(); // strongest owned is tool 2: lends tool 7
    w.manager->EquipToolOwned(tools[2]);
    w.Frames(60 * 30 + 5);
    EXPECT_FALSE(tools[7].Owned);
    EXPECT_EQ(w.manager->toolUsing, &tools[2]);
}

// The end of a lending normally clears both Owned and Using. For a tool the player already had,
// only the equipping is undone: tool 5 stays owned and tool 0 is in use again.
TEST(LentTool, AnAlreadyOwnedToolStaysOwned) {
    RulesWorld w(testing_support::SmallCatalog(6));
    auto& tools = w.config->gameTools.liftTools;
    tools[5].Owned = true; // five ahead of tool 0 is the player's own
    w.manager->InitGame();
    w.manager->RewardNext5Item();
    EXPECT_TRUE(tools[5].Using);
    w.Frames(60 * 30 + 5);
    EXPECT_TRUE(tools[5].Owned);
    EXPECT_TRUE(tools[0].Using);
    EXPECT_FALSE(tools[5].Using);
}

// Lent again while lent: the first is taken back, the second lasts its own 30 seconds, and no
// lent tool stays the player's.
TEST(LentTool, LentAgainItEndsOnTheSecondClockAndNothingStaysOwned) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    w.manager->RewardNext5Item(); // lends tool 5
    w.Frames(60 * 10);
    // The first lending is undone before the second picks its tool. Otherwise tool 5 would count
    // as owned, and could be taken for the tool to return to and so be kept.
    w.manager->RewardNext5Item(); // takes 5 back, lends from tool 0 again
    EXPECT_TRUE(tools[5].Owned && tools[5].Using);
    EXPECT_EQ(w.manager->tempTool, &tools[0]);
    // 35 seconds after the first start but 25 after the second, so a timer left over from the
    // first lending would show here. Six more seconds bring the second to 31, past its end.
    w.Frames(60 * 25); // past the first lending's end
    EXPECT_TRUE(tools[5].Using) << "the second lending still runs";
    w.Frames(60 * 6);
    // Starts at 1 because tool 0 is the player's own and has to stay owned.
    for (size_t i = 1; i < tools.size(); ++i) EXPECT_FALSE(tools[i].Owned) << "tool " << i;
    EXPECT_TRUE(tools[0].Using);
    EXPECT_EQ(w.manager->toolUsing, &tools[0]);
}

// No frames run after the disabling, so the tool must go back within SetActive itself and not wait
// for a clock that may no longer advance.
TEST(LentTool, IsHandedBackWhenTheGameManagerIsDisabled) {
    RulesWorld w;
    auto& tools = w.config->gameTools.liftTools;
    w.manager->RewardNext5Item();
    w.manager->gameObject().SetActive(false);
    EXPECT_FALSE(tools[5].Owned);
    EXPECT_FALSE(tools[5].Using);
    EXPECT_TRUE(tools[0].Using);
    EXPECT_EQ(w.manager->tempTool, nullptr);
}

} // namespace
