// booted_game.h: the real game booted on the headless backend, as most whole-game tests start it:
// a fresh data folder, a fixed local date, the loading screen run to its end, play started.
// StartedGame is that game with a new player in it; DrivenGame is a fresh one held through the
// script driver, as a test script holds it.
#pragma once
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "platform/headless/headless_game.h"
#include "platform/host/script_driver.h"
#include "support/rules_world.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Frames until the main scene has started: the loading screen takes 2 s and a few frames.
inline constexpr int kBootFrames = 130;

inline host::Options TestOptions(const TempDir& dir) {
    host::Options o;
    o.dataDir = dir.str();
    o.now = eng::MakeDateTime(2026, 12, 23, 10, 0, 0);
    return o;
}

// The same on a screen of the given size in pixels (a phone's or tablet's shape).
inline host::Options TestOptions(const TempDir& dir, float screenWidth, float screenHeight) {
    host::Options o = TestOptions(dir);
    o.screenWidth = screenWidth;
    o.screenHeight = screenHeight;
    return o;
}

// Runs the loading screen to its end and starts play as a new player (the onboarding's start).
inline void BootAndStart(headless::Game& game, const std::string& name, Helper::Gender gender) {
    game.Frames(kBootFrames);
    GameConfig::Instance->StartGame(name, gender);
}

// A new player's game on the main screen: booted, started with the name and gender, one frame
// run. `beforeFirstFrame` runs between the start and that frame (to switch a part off first).
struct StartedGame {
    TempDir dir;
    headless::Game game;
    StartedGame(const std::string& name, Helper::Gender gender,
                const std::function<void(headless::Game&)>& beforeFirstFrame = {})
        : game(TestOptions(dir)) {
        BootAndStart(game, name, gender);
        if (beforeFirstFrame) beforeFirstFrame(game);
        game.Frames(1);
    }
    UIManager& ui() { return *UIManager::Instance; }
    GameConfig& config() { return *GameConfig::Instance; }
    GameManager& gm() { return *GameManager::Instance; }
};

// A fresh game (not yet booted) held through the script driver, on the default screen or one of
// the given size.
struct DrivenGame {
    TempDir dir;
    headless::Game game;
    host::ScriptDriver driver;
    DrivenGame() : game(TestOptions(dir)), driver(game) {}
    DrivenGame(float screenWidth, float screenHeight)
        : game(TestOptions(dir, screenWidth, screenHeight)), driver(game) {}
    // Runs a line that must succeed; answers its result.
    nlohmann::json Ok(const std::string& line) {
        const nlohmann::json reply = driver.Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply.value("result", nlohmann::json());
    }
    // Runs the lines; answers the first that failed (empty: none). A line that starts with "? "
    // may fail (a card that shows only sometimes).
    std::string Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            const bool optional = line.rfind("? ", 0) == 0;
            const nlohmann::json reply = driver.Execute(optional ? line.substr(2) : line);
            if (!optional && !reply.value("ok", false))
                return line + " -> " + reply.value("error", std::string("?"));
        }
        return "";
    }
};

// A new player on the main screen through the driver, past the first automatic lift, with no
// more of them, and the events seen so far read (a test looks at what comes after).
struct DrivenMainScreen : DrivenGame {
    DrivenMainScreen() {
        Ok("frames 130");
        Ok("call StartGame Ada Girl");
        Ok("set timeAutoClick 1000");
        Ok("seconds 3");
        Ok("events");
    }
};

} // namespace testing_support
