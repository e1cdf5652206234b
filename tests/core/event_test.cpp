/*
 * Exercises the Event template with handlers that append to a log vector, so the order and number
 * of calls can be read straight off it. A handler is filed under an object's address, together
 * with the method when one is given, and Raise passes its arguments to the handlers in the order
 * they were added. The later tests change the handler list while a raise is running and empty the
 * global GameEvents bus, whose raisers are static.
 */
#include "core/event.h"
#include "core/game_events.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnPing() { log->push_back(name); }
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
};

TEST(Event, RaisingWithNoHandlerDoesNothing) {
    Event<> e;
    e.Raise();
    GameEvents::OnShowSkinInforMethod(nullptr, {}, {});
    GameEvents::OnGoldChangeMethod();
    EXPECT_EQ(e.HandlerCount(), 0u);
}

TEST(Event, HandlersRunInOrderOfAddingWithTheRaisersArguments) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    e.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
}

TEST(Event, AddingTwiceRunsTwiceAndRemovingTakesOneOff) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Event<> e;
    e.Add(&a, &Listener::OnPing);
    e.Add(&a, &Listener::OnPing);
    e.Raise();
    EXPECT_EQ(log.size(), 2u);
    // Adding the same pair twice made two entries, so it takes two removals to empty the list.
    e.Remove(&a, &Listener::OnPing);
    e.Remove(&a, &Listener::OnPing);
    e.Remove(&a, &Listener::OnPing); // not present: nothing happens
    log.clear();
    e.Raise();
    EXPECT_TRUE(log.empty());
}

TEST(Event, SameObjectDifferentMethodsAreDifferentHandlers) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Event<> e;
    e.Add(&a, &Listener::OnPing);
    struct Other {
        std::vector<std::string>* log;
        void OnPing() { log->push_back("other"); }
    } o{&log};
    e.Add(&o, &Other::OnPing);
    e.Remove(&a, &Listener::OnPing);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}

TEST(Event, ChangesDuringARaiseAreSafe) {
    // A handler that removes a later one and adds a new one: the removed one is not called, the
    // added one first runs on the next raise, and nothing dangles.
    Event<> e;
    std::vector<std::string> log;
    int added = 0;
    e.Add(&log, [&] {
        log.push_back("first");
        // The key is just an address: &added names the second handler, which is still waiting its
        // turn in this raise.
        e.Remove(&added);
        e.Add(&e, [&] { log.push_back("new"); });
    });
    e.Add(&added, [&] { log.push_back("removed"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // Without this the first handler would run again and log "first"; the one filed under &e
    // stays.
    e.Remove(&log);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
}

TEST(GameEvents, ClearAllDropsEveryHandler) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    GameEvents::OnLiftChange.Add(&a, &Listener::OnPing);
    GameEvents::OnFinishLifting.Add(&a, &Listener::OnPing);
    GameEvents::ClearAll();
    GameEvents::OnLiftChangeMethod();
    GameEvents::OnFinishLiftingMethod();
    EXPECT_TRUE(log.empty());
}

} // namespace
