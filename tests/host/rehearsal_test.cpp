// The rehearsal a browser plays before the player's own game: every line still works on the game
// as it is (a renamed control or a new panel in the way would leave that part of the code cold),
// and it really goes through the screens it is meant to warm up.
#include "platform/host/rehearsal.h"

#include "platform/host/script_driver.h"
#include "support/booted_game.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(Rehearsal, EveryLineAnswersOkAndThePlayGoesThroughTheScreens) {
    testing_support::TempDir dir;
    host::Options options = testing_support::TestOptions(dir);
    options.frameTime = host::kRehearsalFrameTime;
    headless::Game game(options);
    host::ScriptDriver driver(game);
    std::set<std::string> modes, panels;
    bool battleFinished = false, boosted = false;
    for (std::string_view line : host::RehearsalLines()) {
        const nlohmann::json reply = driver.Execute(line);
        ASSERT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        // No line may hold the page for long: a few seconds of game time at most.
        if (line.rfind("seconds ", 0) == 0) {
            EXPECT_LE(std::stod(std::string(line.substr(8))), 4.0) << line;
        }
        const nlohmann::json state = driver.State();
        modes.insert(state["gameMode"].get<std::string>());
        for (const auto& p : state["panels"]) panels.insert(p.get<std::string>());
        battleFinished = battleFinished || state["battle"]["stage"] == "finish";
        boosted = boosted || !state["boosts"].empty();
    }
    EXPECT_EQ(modes, (std::set<std::string>{"Pause", "Main", "Battle"}));
    for (const char* panel : {"PnlUpgrade", "PnlBag", "PnlLeaderBoard", "PnlSetting", "OfflineUI"})
        EXPECT_TRUE(panels.count(panel)) << panel;
    EXPECT_TRUE(battleFinished);
    EXPECT_TRUE(boosted);
    EXPECT_EQ(driver.State()["name"], "Sam");
    EXPECT_EQ(driver.State()["gender"], "Girl"); // both characters were on screen
}

} // namespace
