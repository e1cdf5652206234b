// booted_game.h: the real game booted on the headless backend, as most whole-game tests start it:
// a fresh data folder, a fixed local date, the loading screen run to its end, play started.
#pragma once
#include "core/game_config.h"
#include "platform/headless/headless_game.h"
#include "support/rules_world.h"

#include <string>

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

} // namespace testing_support
