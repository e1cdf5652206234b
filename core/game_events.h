// game_events.h: the game's event bus. Components tell each other what happened through these
// 28 events; each subscribes when enabled and unsubscribes when disabled. Raising an event with
// no handler does nothing. Events that carry no data tell handlers to read the new state.
#pragma once
#include "core/catalog.h"
#include "core/enums.h"
#include "core/event.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

// The 28 events, in one list: X(callback type, field, its raiser's parameters, the arguments the
// raiser passes on). The field's name is the event's name ("OnGoldChange"), its raiser the field's
// name followed by Method. Everything that must name every event expands this list.
#define TALLORDER_GAME_EVENTS(X)                                                                                  \
    X(FinishLifting, OnFinishLifting, (), ())                                                                     \
    X(StartLifting, OnStartLifting, (), ())                                                                       \
    X(ChangeTimeLift, OnChangeTimeLift, (), ())                                                                   \
    X(ChangeEarning, OnChangeEarning, (), ())                                                                     \
    X(ChangeLiftTool, OnChangeLiftTool, (), ())                                                                   \
    X(ShowToolInfor, OnShowToolInfor, (LiftTool * tool, Callback equip, Callback buy, Callback watchAds),         \
      (tool, std::move(equip), std::move(buy), std::move(watchAds)))                                              \
    X(ShowSkinInfor, OnShowSkinInfor, (Model * model, Callback equip, Callback watchAds),                         \
      (model, std::move(equip), std::move(watchAds)))                                                             \
    X(EquipNewTool, OnEquipNewTool, (), ())                                                                       \
    X(EnableButton, OnEnableButton, (), ())                                                                       \
    X(EnableSkinNotSelected, OnEnableSkinNotSelected, (), ())                                                     \
    X(RewardedAdReady, OnRewardAdsReady, (bool isReady), (isReady))                                               \
    X(CheckGoldState, OnCheckGoldState, (), ())                                                                   \
    X(CheckHighAI, OnCheckHighAI, (float charHigh), (charHigh))                                                   \
    X(ResetAI, OnResetAI, (), ())                                                                                 \
    X(HalfLiftingTool, OnHalfLiftingTool, (bool rightHand), (rightHand))                                          \
    X(ChangeGender, OnChangeGender, (Helper::Gender gender, bool ai), (gender, ai))                               \
    X(CreateEnemy, OnCreateEnemy, (), ())                                                                         \
    X(DisplayUIBattle, OnDisplayUIBattle, (LiftTool * aiLift, float timeLift, std::string name),                  \
      (aiLift, timeLift, std::move(name)))                                                                        \
    X(Battle, OnBattle, (bool start), (start))                                                                    \
    X(FinishBattle, OnFinishBattle, (), ())                                                                       \
    X(ShowTutorial, OnShowTutorial, (Helper::LocationTutorial location), (location))                              \
    X(RewardAutoClick, OnRewardAutoClick, (bool start), (start))                                                  \
    X(RewardX5AutoClick, OnRewardX5AutoClick, (bool start), (start))                                              \
    X(RewardDoubleHand, OnRewardDoubleHand, (bool start), (start))                                                \
    X(CreateEffect, OnCreateEffect, (Helper::TypeEffect type), (type))                                            \
    X(GoldChange, OnGoldChange, (), ())                                                                           \
    X(LiftChange, OnLiftChange, (), ())                                                                           \
    X(HighScoreChange, OnHighScoreChange, (), ())

namespace game_events_detail {
// Event<A...> for a raiser's signature void(A...).
template <class F>
struct EventFor;
template <class... A>
struct EventFor<void(A...)> {
    using type = Event<A...>;
};
} // namespace game_events_detail

class GameEvents {
public:
    using Callback = std::function<void()>;

#define TALLORDER_EVENT_TYPE(Type, Field, Params, Args) using Type = game_events_detail::EventFor<void Params>::type;
    TALLORDER_GAME_EVENTS(TALLORDER_EVENT_TYPE)
#undef TALLORDER_EVENT_TYPE

#define TALLORDER_EVENT_FIELD(Type, Field, Params, Args) static inline Type Field;
    TALLORDER_GAME_EVENTS(TALLORDER_EVENT_FIELD)
#undef TALLORDER_EVENT_FIELD

#define TALLORDER_EVENT_RAISER(Type, Field, Params, Args)                                                         \
    static void Field##Method Params { RaiseNamed(#Field, Field TALLORDER_EVENT_ARGS Args); }
#define TALLORDER_EVENT_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
    TALLORDER_GAME_EVENTS(TALLORDER_EVENT_RAISER)
#undef TALLORDER_EVENT_ARGS
#undef TALLORDER_EVENT_RAISER

    static constexpr size_t kEventCount = 0
#define TALLORDER_EVENT_ONE(Type, Field, Params, Args) +1
        TALLORDER_GAME_EVENTS(TALLORDER_EVENT_ONE)
#undef TALLORDER_EVENT_ONE
        ;
    // The events' names in the list's order.
    static constexpr const char* kEventNames[kEventCount] = {
#define TALLORDER_EVENT_NAME(Type, Field, Params, Args) #Field,
        TALLORDER_GAME_EVENTS(TALLORDER_EVENT_NAME)
#undef TALLORDER_EVENT_NAME
    };

    // Handlers on every event together (a game world that ended leaves none).
    static size_t HandlerCountOfAll();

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
    template <class E, class... A>
    static void RaiseNamed(const char* eventName, E& event, A&&... args) {
        if (raiseObserver_) raiseObserver_(raiseContext_, eventName);
        event.Raise(std::forward<A>(args)...);
    }
    static inline RaiseObserver raiseObserver_ = nullptr;
    static inline void* raiseContext_ = nullptr;
};
