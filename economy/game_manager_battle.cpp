// game_manager_battle.cpp: GameManager's battle: its start, its clock, its payout.
#include "economy/game_manager.h"

#include "economy/game_manager_shared.h"
#include "core/game_events.h"
#include "core/numeric.h"
#include "engine/log.h"
#include "engine/world.h"
#include "ui/ui_manager.h"

using game_manager_shared::Data;

void GameManager::StartBattle() {
    timeBattle = Constants::timeBattle;
    if (GameConfig::Instance) GameConfig::Instance->SetGameMode(Helper::GameMode::Battle);
    battleState = Helper::BattleState::starting;
    battleLift = 0;
    battleAILift = 0;
}

// The clock runs only once the player has tapped; it is not clamped and may end a little below 0.
void GameManager::BattleOnUpdate() {
    if (battleState != Helper::BattleState::Playing) return;
    timeBattle -= world().clock().DeltaTime();
    if (timeBattle > 0) return;
    eng::LogLine("Finish Battle");
    battleState = Helper::BattleState::Finish;
    if (UIManager::Instance) UIManager::Instance->FinishBattle(battleLift >= battleAILift);
}

float GameManager::RewardBattle(bool win) const {
    const float score = static_cast<float>(win ? battleLift : battleAILift);
    return score * Constants::multiBattle + score;
}

void GameManager::AddRewardBattle(bool watchAds) {
    float x = RewardBattle(true);
    if (watchAds) x = x * Constants::AdsMultiBattle;
    Data().SetLift(WrappingAdd(Data().Lift(), FloatToInt64(x)));
    GameEvents::OnLiftChangeMethod();
}
