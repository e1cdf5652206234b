// game_events.h: the game's event bus. Components tell each other what happened through these
// 28 events; each subscribes when enabled and unsubscribes when disabled. Raising an event with
// no handler does nothing. Events that carry no data tell handlers to read the new state.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "core/event.h"

#include <functional>
#include <string>
#include <utility>

// The bus is static, so components share it without holding an instance. A sender calls the
// On...Method of an event; this goes through the private Raise, which tells the observer and then
// runs the handlers. The state lasts as long as the process, so ClearAll has to separate one world
// from the next.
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

    // The events are public so that components can add and remove handlers. Raising one directly
    // would pass the observer by, which is why senders use the methods below.
    static inline FinishLifting OnFinishLifting;
    static inline StartLifting OnStartLifting;
    static inline ChangeTimeLift OnChangeTimeLift;
    static inline ChangeEarning OnChangeEarning;
    static inline ChangeLiftTool OnChangeLiftTool;
    // Handlers receive a raw pointer, so the sender must keep the tool alive for as long as they
    // use it. The three callbacks are, in order, equip, buy and watchAds.
    static inline ShowToolInfor OnShowToolInfor;
    // Takes two callbacks where the tool event takes three: there is none for buying.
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
    // Carries no amount: GameConfig::SetGold stores the new total before raising, and handlers
    // read it from the record.
    static inline GoldChange OnGoldChange;
    // GameConfig::OnLiftChange subscribes here and may store a new height score, so a lift change
    // can raise OnHighScoreChange from inside its own handlers.
    static inline LiftChange OnLiftChange;
    // Raised by GameData::SetHighScore on each store, even when the value stays the same.
    static inline HighScoreChange OnHighScoreChange;

    // The text is what the observer knows the event by, so it has to match the member's name.
    // Being a literal, it stays valid after the call.
    static void OnFinishLiftingMethod() { Raise("OnFinishLifting", OnFinishLifting); }
    static void OnStartLiftingMethod() { Raise("OnStartLifting", OnStartLifting); }
    static void OnChangeTimeLiftMethod() { Raise("OnChangeTimeLift", OnChangeTimeLift); }
    static void OnChangeEarningMethod() { Raise("OnChangeEarning", OnChangeEarning); }
    static void OnChangeLiftToolMethod() { Raise("OnChangeLiftTool", OnChangeLiftTool); }
    // The callbacks are taken by value and moved on, which saves a further copy on the way to
    // Raise.
    static void OnShowToolInforMethod(LiftTool* tool, Callback equip, Callback buy, Callback watchAds) {
        Raise("OnShowToolInfor", OnShowToolInfor, tool, std::move(equip), std::move(buy),
              std::move(watchAds));
    }
    static void OnShowSkinInforMethod(Model* model, Callback equip, Callback watchAds) {
        Raise("OnShowSkinInfor", OnShowSkinInfor, model, std::move(equip), std::move(watchAds));
    }
    static void OnEquipNewToolMethod() { Raise("OnEquipNewTool", OnEquipNewTool); }
    static void OnEnableButtonMethod() { Raise("OnEnableButton", OnEnableButton); }
    static void OnEnableSkinNotSelectedMethod() { Raise("OnEnableSkinNotSelected", OnEnableSkinNotSelected); }
    // The observer hears the member's name, OnRewardAdsReady, which differs from the type name
    // RewardedAdReady.
    static void OnRewardAdsReadyMethod(bool isReady) { Raise("OnRewardAdsReady", OnRewardAdsReady, isReady); }
    static void OnCheckGoldStateMethod() { Raise("OnCheckGoldState", OnCheckGoldState); }
    static void OnCheckHighAIMethod(float charHigh) { Raise("OnCheckHighAI", OnCheckHighAI, charHigh); }
    static void OnResetAIMethod() { Raise("OnResetAI", OnResetAI); }
    static void OnHalfLiftingToolMethod(bool rightHand) {
        Raise("OnHalfLiftingTool", OnHalfLiftingTool, rightHand);
    }
    // Leaving out the second argument sends false, so a caller that means the ai case has to pass
    // true.
    static void OnChangeGenderMethod(Helper::Gender gender, bool ai = false) {
        Raise("OnChangeGender", OnChangeGender, gender, ai);
    }
    static void OnCreateEnemyMethod() { Raise("OnCreateEnemy", OnCreateEnemy); }
    // The name is this call's own copy and is moved on, so the sender's string is left untouched.
    static void OnDisplayUIBattleMethod(LiftTool* aiLift, float timeLift, std::string name) {
        Raise("OnDisplayUIBattle", OnDisplayUIBattle, aiLift, timeLift, std::move(name));
    }
    static void OnBattleMethod(bool start) { Raise("OnBattle", OnBattle, start); }
    static void OnFinishBattleMethod() { Raise("OnFinishBattle", OnFinishBattle); }
    static void OnShowTutorialMethod(Helper::LocationTutorial location) {
        Raise("OnShowTutorial", OnShowTutorial, location);
    }
    static void OnRewardAutoClickMethod(bool start) { Raise("OnRewardAutoClick", OnRewardAutoClick, start); }
    static void OnRewardX5AutoClickMethod(bool start) {
        Raise("OnRewardX5AutoClick", OnRewardX5AutoClick, start);
    }
    static void OnRewardDoubleHandMethod(bool start) {
        Raise("OnRewardDoubleHand", OnRewardDoubleHand, start);
    }
    static void OnCreateEffectMethod(Helper::TypeEffect type) {
        Raise("OnCreateEffect", OnCreateEffect, type);
    }
    static void OnGoldChangeMethod() { Raise("OnGoldChange", OnGoldChange); }
    static void OnLiftChangeMethod() { Raise("OnLiftChange", OnLiftChange); }
    static void OnHighScoreChangeMethod() { Raise("OnHighScoreChange", OnHighScoreChange); }

    // A watcher told of every raise by the event's name ("OnGoldChange"), before its handlers
    // run, so what the handlers do comes after it. One at a time (nullptr: none); a backend that
    // records what happened installs it once the game is installed. It costs a test per raise.
    using RaiseObserver = void (*)(void* context, const char* eventName);
    // A new observer replaces the earlier one without notice to it. Clearing the observer drops
    // the context too, so no pointer to an ended recorder is kept.
    static void SetRaiseObserver(RaiseObserver observer, void* context) {
        raiseObserver_ = observer;
        raiseContext_ = observer ? context : nullptr;
    }

    // Drops every handler of every event and the raise observer: a game world that ends leaves a
    // clean bus.
    static void ClearAll();

private:
    // Takes the event by reference, because a copy would not be the one components subscribed to.
    template <class E, class... A>
    static void Raise(const char* eventName, E& event, A&&... args) {
        // The observer gets the name but not the arguments, and is told even when the event has no
        // handlers.
        if (raiseObserver_) raiseObserver_(raiseContext_, eventName);
        // Forwarding keeps moved callbacks and strings as temporaries instead of copying them
        // here.
        event.Raise(std::forward<A>(args)...);
    }
    static inline RaiseObserver raiseObserver_ = nullptr;
    // Handed back to the observer untouched and not owned here, so whoever installs it must keep
    // it alive until it is replaced or cleared.
    static inline void* raiseContext_ = nullptr;
};
