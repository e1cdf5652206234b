// enums.h: the game's shared enumerations. Their integer values are stored in save files and
// analytics, so they never change.
#pragma once
#include <cstdint>
#include <string_view>

namespace Helper {

// Zero is Pause, so a value-initialized GameMode starts paused rather than in Main.
enum class GameMode : int32_t { Pause = 0, Main = 1, Battle = 2 };
enum class BattleState : int32_t { starting = 0, Playing = 1, Finish = 2 };
enum class Gender : int32_t { Boy = 0, Girl = 1 };
enum class PoolIndex : int32_t {
    LiftPopup = 0, MoneyPopup = 1, LiftToolUI = 2, handClick = 3, NotifTime = 4, buyNewItemEffect = 5,
    OpenBattleEffect = 6, HatBoy = 7, HatGirl = 8, HatCat = 9, HatFunny = 10, HatHelmet = 11, HatPirate = 12,
    HatRobot = 13
};
enum class IndexUpgradeItem : int32_t { TimeLift = 0, Earning = 1, OfflineIncome = 2 };
enum class TypeReward : int32_t { AutoClick = 0, X2Muscle = 1, Doublehand = 2, X5AutoClick = 3 };
// Numbered separately from TypeReward: x5AutoClick is 0 here but 3 there, so convert by name,
// since a cast would turn it into AutoClick.
enum class CenterRewardAdsIndex : int32_t { x5AutoClick = 0, more5lvlLiftSpeed = 1, more5lvlEarning = 2, next5item = 3 };
enum class LocationTutorial : int32_t { start = 0, FinishLift = 1, SellLift = 2, BuyItem = 3, ButtonOpenUpgrade = 4, ButtonUpgrade = 5 };
// These are not pool slots: BuyNewItem is 0, while PoolIndex::buyNewItemEffect is 5, and 0 there
// is LiftPopup.
enum class TypeEffect : int32_t { BuyNewItem = 0, OpenBattle = 1 };

// The member name of a gender, as text ("Boy", "Girl").
constexpr std::string_view GenderName(Gender g) { return g == Gender::Girl ? "Girl" : g == Gender::Boy ? "Boy" : ""; }
constexpr std::string_view GameModeName(GameMode m) {
    switch (m) {
    case GameMode::Pause: return "Pause";
    case GameMode::Main: return "Main";
    case GameMode::Battle: return "Battle";
    }
    // Reached only by a number outside the enum, such as 7 cast from stored data; the result is
    // then empty text.
    return "";
}

} // namespace Helper

namespace UIHelper {

// The order differs from TypeReward, where 1 is X2Muscle and 2 is Doublehand, so a cast between
// them swaps those two.
enum class OfferIndex : int32_t { autoClick = 0, doubleHand = 1, x2Muscle = 2 };
enum class TypeOffer : int32_t { ActionOffer = 0, ItemOffer = 1 };
enum class StepTutorial : int32_t { tapToPlay = 0, FirstSell = 1, FirstBuyItem = 2, Hide = 3, OpenUpgrade = 4, FirstUpgrade = 5, finish = 6 };

} // namespace UIHelper
