// The bus's raise observer: every raiser reports its own event by name, before the handlers,
// and nothing is left watching once the bus is cleared or a game world ends.
#include "core/game_events.h"
#include "engine/services_headless.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The observer is a plain function pointer, so its state travels through the void pointer: context
// must be the address of a Names that is still alive for as long as the observer stays set.
void Record(void* context, const char* eventName) { static_cast<Names*>(context)->push_back(eventName); }

// Raises an event through its raiser with plain arguments (null pointers, zero, empty).
template <class... A>
void RaiseWithPlainArguments(void (*raiser)(A...)) {
    raiser(A{}...);
}

// Each raiser must reach the handlers of its own event, once, and report that event's name:
// an event raised under another's name would send the recorded trace and the handlers apart.
TEST(GameEventsObserver, EveryRaiserReachesItsOwnHandlersUnderItsOwnName) {
    Names seen;
    GameEvents::SetRaiseObserver(&Record, &seen);
    int key = 0;
#define ADD_HANDLER(Type, Field, Params, Args) \
    GameEvents::Field.Add(&key, [&seen](auto&&...) { seen.push_back(std::string("handled ") + #Field); });
    TALLORDER_GAME_EVENTS(ADD_HANDLER)
#undef ADD_HANDLER
    EXPECT_EQ(GameEvents::HandlerCountOfAll(), GameEvents::kEventCount);

    Names expected;
    for (const char* name : GameEvents::kEventNames) {
        expected.push_back(name);
        expected.push_back(std::string("handled ") + name);
    }
#define RAISE(Type, Field, Params, Args) RaiseWithPlainArguments(&GameEvents::Field##Method);
    TALLORDER_GAME_EVENTS(RAISE)
#undef RAISE
    GameEvents::ClearAll();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(GameEvents::HandlerCountOfAll(), 0u);

    Names sorted(std::begin(GameEvents::kEventNames), std::end(GameEvents::kEventNames));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two events share a name";
    EXPECT_EQ(GameEvents::kEventCount, 28u);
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
