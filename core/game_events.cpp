/*
 * Empties the static event bus, which outlives a game world, so that handlers of an ended world
 * are not called in the next.
 */
#include "core/game_events.h"

void GameEvents::ClearAll() {
    // An event added to the header needs its own line here, or its handlers stay behind.
    OnFinishLifting.Clear();
    OnStartLifting.Clear();
    OnChangeTimeLift.Clear();
    OnChangeEarning.Clear();
    OnChangeLiftTool.Clear();
    OnShowToolInfor.Clear();
    OnShowSkinInfor.Clear();
    OnEquipNewTool.Clear();
    OnEnableButton.Clear();
    OnEnableSkinNotSelected.Clear();
    OnRewardAdsReady.Clear();
    OnCheckGoldState.Clear();
    OnCheckHighAI.Clear();
    OnResetAI.Clear();
    OnHalfLiftingTool.Clear();
    OnChangeGender.Clear();
    OnCreateEnemy.Clear();
    OnDisplayUIBattle.Clear();
    OnBattle.Clear();
    OnFinishBattle.Clear();
    OnShowTutorial.Clear();
    OnRewardAutoClick.Clear();
    OnRewardX5AutoClick.Clear();
    OnRewardDoubleHand.Clear();
    OnCreateEffect.Clear();
    OnGoldChange.Clear();
    OnLiftChange.Clear();
    OnHighScoreChange.Clear();
    // A null observer also drops its context.
    SetRaiseObserver(nullptr, nullptr);
}
