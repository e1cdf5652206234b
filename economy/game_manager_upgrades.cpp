// game_manager_upgrades.cpp: GameManager's upgrades: a level of lift speed, earning or offline
// income bought with gold or given for an advertisement.
#include "economy/game_manager.h"

#include "economy/game_manager_shared.h"
#include "core/game_events.h"
#include "core/haptics.h"

#include <algorithm>

using game_manager_shared::Data;

namespace {
// Raises the player's upgrade levels one at a time. UpgradeOf gathers the current level, the
// table's row count and the price into one row; UpgradeItem checks all three and pays, while
// AdsToUpgradeItem checks only the level and takes no gold. Both then go through the ChangeLevel
// methods, which do no checks of their own.
struct UpgradeRow {
    int32_t level;
    size_t rows;
    int64_t price; // price of the row at the level
};

UpgradeRow UpgradeOf(Helper::IndexUpgradeItem index, bool& known) {
    const GameConfig& c = *GameConfig::Instance;
    const GameData& d = c.gameData;
    known = true;
    auto rowPrice = [](const auto& table, int32_t level) -> int64_t {
        if (table.empty()) return 0;
        // The clamp keeps a stored level outside the table from reading past it: with 5 rows,
        // level 7 reads row 4 and level -1 reads row 0.
        const size_t at = static_cast<size_t>(std::clamp(level, 0, static_cast<int32_t>(table.size()) - 1));
        return table[at].price;
    };
    switch (index) {
    case Helper::IndexUpgradeItem::TimeLift:
        return {d.LevelLift(), c.gameTools.TimeLifts.size(), rowPrice(c.gameTools.TimeLifts, d.LevelLift())};
    case Helper::IndexUpgradeItem::Earning:
        return {d.LevelEarning(), c.gameTools.Earnings.size(), rowPrice(c.gameTools.Earnings, d.LevelEarning())};
    case Helper::IndexUpgradeItem::OfflineIncome:
        return {d.LevelOfflineIncome(), c.gameTools.OfflineIncomes.size(),
                rowPrice(c.gameTools.OfflineIncomes, d.LevelOfflineIncome())};
    }
    // Reached only by an index that matches no case; callers must test known before they use the
    // row.
    known = false;
    return {0, 0, 0};
}
} // namespace

void GameManager::UpgradeItem(Helper::IndexUpgradeItem _index) {
    RequestHaptic(eng::HapticPulse::Success);
    bool known = false;
    const UpgradeRow row = UpgradeOf(_index, known);
    if (!known) return;
    // The last row is the highest level: with 5 rows, level 3 may rise to 4 and level 4 is
    // refused. The cast to a signed type comes before the subtraction, so an empty table gives -1
    // and is refused too, where an unsigned 0 would wrap.
    if (row.level >= static_cast<int32_t>(row.rows) - 1) return;
    if (Data().Gold() < row.price) return;
    // The price belongs to the level being left, since the row was read before the level rises.
    ChangeGold(-row.price);
    switch (_index) {
    case Helper::IndexUpgradeItem::TimeLift: ChangeLevelLift(1); break;
    case Helper::IndexUpgradeItem::Earning: ChangeLevelEarning(1); break;
    case Helper::IndexUpgradeItem::OfflineIncome: ChangeLevelOfflineIncome(1); break;
    }
    GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::ButtonUpgrade);
}

void GameManager::AdsToUpgradeItem(Helper::IndexUpgradeItem _index) {
    bool known = false;
    const UpgradeRow row = UpgradeOf(_index, known);
    if (!known || row.level >= static_cast<int32_t>(row.rows) - 1) return;
    switch (_index) {
    case Helper::IndexUpgradeItem::TimeLift: ChangeLevelLift(1); break;
    case Helper::IndexUpgradeItem::Earning: ChangeLevelEarning(1); break;
    case Helper::IndexUpgradeItem::OfflineIncome: ChangeLevelOfflineIncome(1); break;
    }
}

void GameManager::ChangeLevelLift(int32_t _value) {
    Data().SetLevelLift(Data().LevelLift() + _value);
    GameEvents::OnChangeTimeLiftMethod();
}

void GameManager::ChangeLevelEarning(int32_t _value) {
    Data().SetLevelEarning(Data().LevelEarning() + _value);
    GameEvents::OnChangeEarningMethod();
}

// Raises no event, unlike the two methods above, so a display of this level has to be refreshed by
// other means.
void GameManager::ChangeLevelOfflineIncome(int32_t _Value) {
    Data().SetLevelOfflineIncome(Data().LevelOfflineIncome() + _Value);
}
