// Upgrades bought with gold and granted by an advertisement: the level cap, the price of the
// current row, and what each step announces.
#include "support/rules_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Helper::IndexUpgradeItem;
using testing_support::RulesWorld;

// Records every raise of the bus by name while it lives.
struct BusLog {
    std::vector<std::string> names;
    BusLog() {
        GameEvents::SetRaiseObserver([](void* self, const char* name) { static_cast<BusLog*>(self)->names.push_back(name); },
                                     this);
    }
    ~BusLog() { GameEvents::SetRaiseObserver(nullptr, nullptr); }
};

int32_t LevelOf(GameData& d, IndexUpgradeItem i) {
    switch (i) {
    case IndexUpgradeItem::TimeLift: return d.LevelLift();
    case IndexUpgradeItem::Earning: return d.LevelEarning();
    case IndexUpgradeItem::OfflineIncome: return d.LevelOfflineIncome();
    }
    return -1;
}

// Every table has three rows priced 100, 200 and 400: level 2 is the top.
TEST(UpgradeItem, PaysThePriceOfTheCurrentRowBelowTheTopOnly) {
    struct Case {
        IndexUpgradeItem index;
        int32_t level;
        int64_t gold;
        int64_t goldAfter;
        int32_t levelAfter;
        std::vector<std::string> raised;
    } cases[] = {
        {IndexUpgradeItem::TimeLift, 0, 100, 0, 1,
         {"OnGoldChange", "OnCheckGoldState", "OnChangeTimeLift", "OnShowTutorial"}},
        {IndexUpgradeItem::Earning, 1, 199, 199, 1, {}},
        {IndexUpgradeItem::OfflineIncome, 0, 150, 50, 1, {"OnGoldChange", "OnCheckGoldState", "OnShowTutorial"}},
        {IndexUpgradeItem::Earning, 2, 100000, 100000, 2, {}},
        {static_cast<IndexUpgradeItem>(7), 0, 100000, 100000, 0, {}},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        w.data().SetLevelLift(c.index == IndexUpgradeItem::TimeLift ? c.level : 0);
        w.data().SetLevelEarning(c.index == IndexUpgradeItem::Earning ? c.level : 0);
        w.data().SetLevelOfflineIncome(c.index == IndexUpgradeItem::OfflineIncome ? c.level : 0);
        w.data().SetGold(c.gold);
        w.hs.haptics.pulses.clear();
        BusLog bus;
        w.manager->UpgradeItem(c.index);
        const int index = static_cast<int>(c.index);
        EXPECT_EQ(w.data().Gold(), c.goldAfter) << index;
        if (index <= 2) {
            EXPECT_EQ(LevelOf(w.data(), c.index), c.levelAfter) << index;
        }
        EXPECT_EQ(bus.names, c.raised) << index;
        // The pulse comes first, whatever the outcome.
        EXPECT_EQ(w.hs.haptics.pulses, std::vector<eng::HapticPulse>{eng::HapticPulse::Success}) << index;
    }
}

TEST(AdsToUpgradeItem, GrantsOneFreeLevelUpToTheTopAndNothingElse) {
    RulesWorld w;
    w.data().SetLevelEarning(1);
    w.data().SetGold(5);
    w.hs.haptics.pulses.clear();
    BusLog bus;
    w.manager->AdsToUpgradeItem(IndexUpgradeItem::Earning);
    EXPECT_EQ(w.data().LevelEarning(), 2);
    w.manager->AdsToUpgradeItem(IndexUpgradeItem::Earning);
    EXPECT_EQ(w.data().LevelEarning(), 2);
    EXPECT_EQ(bus.names, std::vector<std::string>{"OnChangeEarning"});
    EXPECT_EQ(w.data().Gold(), 5);
    EXPECT_TRUE(w.hs.haptics.pulses.empty());
    // The gold check does not look at the cap.
    w.data().SetGold(400);
    EXPECT_TRUE(w.config->EnoughGoldUpgrade(IndexUpgradeItem::Earning));
    EXPECT_FALSE(w.config->EnoughGoldUpgrade(static_cast<IndexUpgradeItem>(7)));
}

} // namespace
