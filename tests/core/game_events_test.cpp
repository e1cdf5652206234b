// The bus's raise observer: every raiser reports its own event by name, before the handlers,
// and nothing is left watching once the bus is cleared or a game world ends.
#include "core/game_events.h"
#include "engine/services_headless.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The observer is a plain function pointer, so its state travels through the void pointer: context
// must be the address of a Names that is still alive for as long as the observer stays set.
void Record(void* context, const char* eventName) { static_cast<Names*>(context)->push_back(eventName); }

// Raises each of the 28 events once, in the order they are declared.
void RaiseEveryEvent() {
    // The order of these calls is the order of the expected list in the first test below, so an
    // event added here needs its name at the same place there.
    GameEvents::OnFinishLiftingMethod();
    GameEvents::OnStartLiftingMethod();
    GameEvents::OnChangeTimeLiftMethod();
    GameEvents::OnChangeEarningMethod();
    GameEvents::OnChangeLiftToolMethod();
    // Null and empty arguments are enough, because no handler is attached in the test that calls
    // this.
    GameEvents::OnShowToolInforMethod(nullptr, {}, {}, {});
    GameEvents::OnShowSkinInforMethod(nullptr, {}, {});
    GameEvents::OnEquipNewToolMethod();
    GameEvents::OnEnableButtonMethod();
    GameEvents::OnEnableSkinNotSelectedMethod();
    GameEvents::OnRewardAdsReadyMethod(true);
    GameEvents::OnCheckGoldStateMethod();
    GameEvents::OnCheckHighAIMethod(4.4f);
    GameEvents::OnResetAIMethod();
    GameEvents::OnHalfLiftingToolMethod(true);
    GameEvents::OnChangeGenderMethod(Helper::Gender::Girl);
    GameEvents::OnCreateEnemyMethod();
    GameEvents::OnDisplayUIBattleMethod(nullptr, 1.5f, "Rival");
    GameEvents::OnBattleMethod(true);
    GameEvents::OnFinishBattleMethod();
    GameEvents::OnShowTutorialMethod(Helper::LocationTutorial::SellLift);
    GameEvents::OnRewardAutoClickMethod(true);
    GameEvents::OnRewardX5AutoClickMethod(true);
    GameEvents::OnRewardDoubleHandMethod(true);
    GameEvents::OnCreateEffectMethod(Helper::TypeEffect::BuyNewItem);
    GameEvents::OnGoldChangeMethod();
    GameEvents::OnLiftChangeMethod();
    GameEvents::OnHighScoreChangeMethod();
}

TEST(GameEventsObserver, EveryRaiserReportsItsOwnEventByName) {
    Names seen;
    GameEvents::SetRaiseObserver(&Record, &seen);
    RaiseEveryEvent();
    // The bus is global and holds a pointer to the local seen, so the observer has to go before
    // this test returns.
    GameEvents::ClearAll();
    const Names expected = {
        "OnFinishLifting", "OnStartLifting", "OnChangeTimeLift", "OnChangeEarning", "OnChangeLiftTool",
        "OnShowToolInfor", "OnShowSkinInfor", "OnEquipNewTool", "OnEnableButton", "OnEnableSkinNotSelected",
        "OnRewardAdsReady", "OnCheckGoldState", "OnCheckHighAI", "OnResetAI", "OnHalfLiftingTool",
        "OnChangeGender", "OnCreateEnemy", "OnDisplayUIBattle", "OnBattle", "OnFinishBattle",
        "OnShowTutorial", "OnRewardAutoClick", "OnRewardX5AutoClick", "OnRewardDoubleHand", "OnCreateEffect",
        "OnGoldChange", "OnLiftChange", "OnHighScoreChange"};
    // Comparing whole vectors also catches a raiser that reports twice, reports another's name or
    // stays silent.
    EXPECT_EQ(seen, expected);
}

TEST(GameEventsObserver, SeesARaiseBeforeItsHandlersAndTheirArgumentsArriveWhole) {
    Names seen;
    GameEvents::SetRaiseObserver(&Record, &seen);
    std::string handled;
    int key = 0;
    // The handler writes to the same list as the observer, which puts both on one timeline: the
    // observer's entry, then "handler", then the entry of the event raised from inside the
    // handler.
    GameEvents::OnDisplayUIBattle.Add(&key, [&](LiftTool*, float time, std::string name) {
        handled = name + " " + std::to_string(time);
        seen.push_back("handler");
        GameEvents::OnGoldChangeMethod(); // a handler raising another event
    });
    GameEvents::OnDisplayUIBattleMethod(nullptr, 1.5f, "Rival");
    GameEvents::ClearAll();
    EXPECT_EQ(seen, (Names{"OnDisplayUIBattle", "handler", "OnGoldChange"}));
    // std::to_string prints a float with six decimals, hence 1.500000 for 1.5.
    EXPECT_EQ(handled, "Rival 1.500000");
}

TEST(GameEventsObserver, ClearAllAndTheEndOfAGameWorldStopTheWatching) {
    Names seen;
    GameEvents::SetRaiseObserver(&Record, &seen);
    GameEvents::ClearAll();
    GameEvents::OnGoldChangeMethod();
    EXPECT_TRUE(seen.empty());

    {
        // The inner scope matters: world is destroyed at its closing brace, before the services it
        // was built on, and that teardown is what the last raise depends on.
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, testing::TempDir() + "game_events_observer",
                                 eng::MakeDateTime(2026, 12, 23, 10, 0, 0), 1);
        eng::World world(hs.services);
        scenes::InstallGame(world);
        // Set after InstallGame, so that nothing raised during the installation can end up in the
        // list.
        GameEvents::SetRaiseObserver(&Record, &seen);
        GameEvents::OnLiftChangeMethod();
    }
    GameEvents::OnLiftChangeMethod(); // the world's teardown reset the bus
    // One entry, from the raise inside the scope; the earlier raise after ClearAll and the later
    // one after the teardown left no trace.
    EXPECT_EQ(seen, (Names{"OnLiftChange"}));
}

} // namespace
