// bench_game.h: the real game booted headless in a fresh folder, play started, for benchmarks
// that time what a player's session runs. The folder goes with the object.
#pragma once
#include "core/game_config.h"
#include "platform/headless/headless_game.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace bench {

struct BootedGame {
    std::filesystem::path dir;
    std::unique_ptr<headless::Game> game;

    explicit BootedGame(const std::string& tag, Helper::Gender gender = Helper::Gender::Boy)
        : dir(std::filesystem::temp_directory_path() / ("tallorder_bench_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        host::Options o;
        o.dataDir = dir.string();
        o.now = eng::MakeDateTime(2026, 12, 23, 10, 0, 0);
        game = std::make_unique<headless::Game>(o);
        game->world().input().screenWidth = 540;
        game->world().input().screenHeight = 960;
        game->Frames(130); // the loading screen
        GameConfig::Instance->StartGame("Bench", gender);
    }
    ~BootedGame() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;
};

} // namespace bench
