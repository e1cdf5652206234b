// game_manager_selling.cpp: GameManager's rewards and selling: what a lift earns, the sale, the
// gold, the muscle multiplier, the lift timing and the characters' height.
#include "economy/game_manager.h"

#include "economy/game_manager_shared.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "ui/ui_manager.h"

using game_manager_shared::Data;
using game_manager_shared::PlaySound;

namespace {
// Turns finished lifts into a stored amount and sells that amount for gold. FinishLift adds the
// reward of the tool in hand to the player record, or to battleLift in a battle; SellLift turns
// the record's lift into gold through ChangeGold and empties it. The setters here write the record
// first and raise their event afterwards, so listeners read the new value.
constexpr float kFallbackHeight = 4.4f;
} // namespace

float GameManager::LiftRewardByTool(const LiftTool& _tool) const {
    const float e = GameConfig::Instance->Earning();
    const float v = static_cast<float>(_tool.value);
    // Before rounding, an earning of 1.5, a tool value of 10 and a muscle multiplier of 2 give 30.
    const float x = (e * v) * Data().XMuscle();
    return RoundHalfEvenByFloatSums(x);
}

float GameManager::LiftReward() const { return toolUsing ? LiftRewardByTool(*toolUsing) : 0.0f; }

void GameManager::FinishLift(bool /*rightHand*/) {
    const float r = LiftReward();
    // The mode decides where the reward goes; in Pause it is dropped.
    switch (GameConfig::Instance->GetGameMode()) {
    case Helper::GameMode::Main:
        Data().SetLift(WrappingAdd(Data().Lift(), FloatToInt64(r)));
        GameEvents::OnLiftChangeMethod();
        GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::FinishLift);
        break;
    case Helper::GameMode::Battle: Instance->battleLift = WrappingAdd(Instance->battleLift, FloatToInt64(r)); break;
    case Helper::GameMode::Pause: break;
    }
}

void GameManager::SellLift() {
    PlaySound("btnSell");
    if (UIManager::Instance)
        UIManager::Instance->MoneyPopup(playerCharacter ? playerCharacter->transform().Position() : transform().Position());
    // Worked out before the lift is set to 0 below. A lift of 250 at 3 gold each brings 750.
    const float amount = Data().GoldPerLift() * static_cast<float>(Data().Lift());
    ChangeGold(FloatToInt64(amount));
    Data().SetLift(0);
    GameEvents::OnLiftChangeMethod();
    // Back to the default after the sale, so a rate set by MultiSell holds for that one sale.
    Data().SetGoldPerLift(static_cast<float>(Constants::XPERLIFTDEFAULT));
    GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::SellLift);
    GameEvents::OnResetAIMethod();
}

void GameManager::MultiSell(int32_t XperLift) {
    Data().SetGoldPerLift(static_cast<float>(XperLift));
    SellLift();
}

// A negative offset spends. The balance is not checked here: BuyNewLiftTool and UpgradeItem
// compare the price with the gold before they call it.
void GameManager::ChangeGold(int64_t _offset) {
    Data().SetGold(WrappingAdd(Data().Gold(), _offset));
    GameEvents::OnGoldChangeMethod();
    GameEvents::OnCheckGoldStateMethod();
}

void GameManager::ChangeXMuscle(float _value) {
    Data().SetXMuscle(_value);
    GameEvents::OnChangeEarningMethod();
}

void GameManager::DoubleHand(bool start) {
    Data().SetDoubleHands(start);
    GameEvents::OnRewardDoubleHandMethod(start);
}

float GameManager::TimeAutoClick() const { return Data().TimeAutoClick(); }

void GameManager::OffsetTimelift(float _offset) {
    Data().SetOffsetTimeLift(_offset);
    GameEvents::OnChangeTimeLiftMethod();
}

void GameManager::OffsetTimeliftOnTap(float _offset) {
    Data().SetOffsetTimeLiftOnTap(_offset);
    GameEvents::OnChangeTimeLiftMethod();
}

float GameManager::OffsetTimeliftOnTap() const { return Data().OffsetTimeLiftOnTap(); }

float GameManager::TimeLiftDefault() const {
    const auto& table = GameConfig::Instance->gameTools.TimeLifts;
    // Takes the first row whatever the player's lift level is.
    return table.empty() ? 0.0f : table[0].speed;
}

float GameManager::CharScale(bool isAI, int64_t _lift) const {
    if (!gameConfig) return kFallbackHeight;
    int64_t lift = _lift;
    // For the player the passed lift is ignored: a battle uses battleLift, other modes the stored
    // lift. An AI keeps the value it was given.
    if (!isAI) lift = gameConfig->GetGameMode() == Helper::GameMode::Battle ? battleLift : Data().Lift();
    return gameConfig->CharScale(lift);
}
