// game_events.h: the game's event bus. Components tell each other what happened through these
// 28 events; each subscribes when enabled and unsubscribes when disabled. Raising an event with
// no handler does nothing. Events that carry no data tell handlers to read the new state.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "core/event.h"

#include <functional>
#include <string>

class GameEvents {
public:
    using Callback = std::function<void()>;

    // Callback types, one per event.
    using FinishLifting = Event<>;
    using StartLifting = Event<>;
    using ChangeTimeLift = Event<>;
    using ChangeEarning = Event<>;
    using ChangeLiftTool = Event<>;
    using ShowToolInfor = Event<LiftTool*, Callback, Callback, Callback>;
    using ShowSkinInfor = Event<Model*, Callback, Callback>;
    using EquipNewTool = Event<>;
    using EnableButton = Event<>;
    using EnableSkinNotSelected = Event<>;
    using RewardedAdReady = Event<bool>;
    using CheckGoldState = Event<>;
    using CheckHighAI = Event<float>;
    using ResetAI = Event<>;
    using HalfLiftingTool = Event<bool>;
    using ChangeGender = Event<Helper::Gender, bool>;
    using CreateEnemy = Event<>;
    using DisplayUIBattle = Event<LiftTool*, float, std::string>;
    using Battle = Event<bool>;
    using FinishBattle = Event<>;
    using ShowTutorial = Event<Helper::LocationTutorial>;
    using RewardAutoClick = Event<bool>;
    using RewardX5AutoClick = Event<bool>;
    using RewardDoubleHand = Event<bool>;
    using CreateEffect = Event<Helper::TypeEffect>;
    using GoldChange = Event<>;
    using LiftChange = Event<>;
    using HighScoreChange = Event<>;

    static inline FinishLifting OnFinishLifting;
    static inline StartLifting OnStartLifting;
    static inline ChangeTimeLift OnChangeTimeLift;
    static inline ChangeEarning OnChangeEarning;
    static inline ChangeLiftTool OnChangeLiftTool;
    static inline ShowToolInfor OnShowToolInfor;
    static inline ShowSkinInfor OnShowSkinInfor;
    static inline EquipNewTool OnEquipNewTool;
    static inline EnableButton OnEnableButton;
    static inline EnableSkinNotSelected OnEnableSkinNotSelected;
    static inline RewardedAdReady OnRewardAdsReady;
    static inline CheckGoldState OnCheckGoldState;
    static inline CheckHighAI OnCheckHighAI;
    static inline ResetAI OnResetAI;
    static inline HalfLiftingTool OnHalfLiftingTool;
    static inline ChangeGender OnChangeGender;
    static inline CreateEnemy OnCreateEnemy;
    static inline DisplayUIBattle OnDisplayUIBattle;
    static inline Battle OnBattle;
    static inline FinishBattle OnFinishBattle;
    static inline ShowTutorial OnShowTutorial;
    static inline RewardAutoClick OnRewardAutoClick;
    static inline RewardX5AutoClick OnRewardX5AutoClick;
    static inline RewardDoubleHand OnRewardDoubleHand;
    static inline CreateEffect OnCreateEffect;
    static inline GoldChange OnGoldChange;
    static inline LiftChange OnLiftChange;
    static inline HighScoreChange OnHighScoreChange;

    static void OnFinishLiftingMethod() { OnFinishLifting.Raise(); }
    static void OnStartLiftingMethod() { OnStartLifting.Raise(); }
    static void OnChangeTimeLiftMethod() { OnChangeTimeLift.Raise(); }
    static void OnChangeEarningMethod() { OnChangeEarning.Raise(); }
    static void OnChangeLiftToolMethod() { OnChangeLiftTool.Raise(); }
    static void OnShowToolInforMethod(LiftTool* tool, Callback equip, Callback buy, Callback watchAds) {
        OnShowToolInfor.Raise(tool, std::move(equip), std::move(buy), std::move(watchAds));
    }
    static void OnShowSkinInforMethod(Model* model, Callback equip, Callback watchAds) {
        OnShowSkinInfor.Raise(model, std::move(equip), std::move(watchAds));
    }
    static void OnEquipNewToolMethod() { OnEquipNewTool.Raise(); }
    static void OnEnableButtonMethod() { OnEnableButton.Raise(); }
    static void OnEnableSkinNotSelectedMethod() { OnEnableSkinNotSelected.Raise(); }
    static void OnRewardAdsReadyMethod(bool isReady) { OnRewardAdsReady.Raise(isReady); }
    static void OnCheckGoldStateMethod() { OnCheckGoldState.Raise(); }
    static void OnCheckHighAIMethod(float charHigh) { OnCheckHighAI.Raise(charHigh); }
    static void OnResetAIMethod() { OnResetAI.Raise(); }
    static void OnHalfLiftingToolMethod(bool rightHand) { OnHalfLiftingTool.Raise(rightHand); }
    static void OnChangeGenderMethod(Helper::Gender gender, bool ai = false) { OnChangeGender.Raise(gender, ai); }
    static void OnCreateEnemyMethod() { OnCreateEnemy.Raise(); }
    static void OnDisplayUIBattleMethod(LiftTool* aiLift, float timeLift, std::string name) {
        OnDisplayUIBattle.Raise(aiLift, timeLift, std::move(name));
    }
    static void OnBattleMethod(bool start) { OnBattle.Raise(start); }
    static void OnFinishBattleMethod() { OnFinishBattle.Raise(); }
    static void OnShowTutorialMethod(Helper::LocationTutorial location) { OnShowTutorial.Raise(location); }
    static void OnRewardAutoClickMethod(bool start) { OnRewardAutoClick.Raise(start); }
    static void OnRewardX5AutoClickMethod(bool start) { OnRewardX5AutoClick.Raise(start); }
    static void OnRewardDoubleHandMethod(bool start) { OnRewardDoubleHand.Raise(start); }
    static void OnCreateEffectMethod(Helper::TypeEffect type) { OnCreateEffect.Raise(type); }
    static void OnGoldChangeMethod() { OnGoldChange.Raise(); }
    static void OnLiftChangeMethod() { OnLiftChange.Raise(); }
    static void OnHighScoreChangeMethod() { OnHighScoreChange.Raise(); }

    // Drops every handler of every event: a game world that ends leaves a clean bus.
    static void ClearAll();
};
