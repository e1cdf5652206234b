// frame_bench.cpp: one main-screen frame for a player in the middle of play: the game logic alone
// (the headless frame: rules, lift cycle, HUD, character, tweens), and with the draw lists the
// renderer builds from it (the CPU half of rendering, no GL call).
#include "bench/bench_game.h"
#include "core/game_config.h"
#include "platform/headless/headless_game.h"
#include "economy/game_manager.h"
#include "platform/render/renderer.h"
#include "ui/ui_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// Boots a game, plays ten seconds, then times `frame` in the benchmark loop.
void TimeMainScreen(benchmark::State& state, const std::function<void(headless::Game&)>& prepare,
                    const std::function<void(headless::Game&)>& frame) {
    bench::BootedGame booted("frame");
    headless::Game& game = *booted.game;
    game.Frames(600); // lifts are running
    prepare(game);
    for (auto _ : state) frame(game);
}

void BM_MainScreenFrame(benchmark::State& state) {
    TimeMainScreen(state, [](headless::Game&) {}, [](headless::Game& g) { g.Frames(1); });
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_MainScreenFrameWithDrawLists(benchmark::State& state) {
    render::Renderer renderer;
    std::string error;
    if (!renderer.LoadAssets(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto frame = [&renderer](headless::Game& g) {
        g.Frames(1);
        renderer.BuildFrame(g.world(), 540, 960);
    };
    // The first frames see the texts, glyphs and meshes once.
    TimeMainScreen(state, [&frame](headless::Game& g) { for (int i = 0; i < 30; ++i) frame(g); }, frame);
}
BENCHMARK(BM_MainScreenFrameWithDrawLists)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// A main-screen frame with ten pop-ups in flight: a sale's burst of coins kept topped up, and the
// floating numbers of the lifts.
void BM_MainScreenFrameWithTenPopups(benchmark::State& state) {
    TimeMainScreen(
        state, [](headless::Game&) {},
        [](headless::Game& g) {
            UIManager* ui = UIManager::Instance;
            if (ui->PopupsInFlight() < 10) {
                GameConfig::Instance->SetLift(10);
                ui->MoneyPopup(GameManager::Instance->playerCharacter->transform().Position());
                ui->LiftPopup(12, GameManager::Instance->playerCharacter->transform().Position());
            }
            g.Frames(1);
        });
}
BENCHMARK(BM_MainScreenFrameWithTenPopups)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The slowest frame of a start-up (the loading screen, then the frame that builds the main scene
// and the first frames on it), for a new player and for one coming back: the frames a browser
// runs first, so their time bounds the stutter of a start.
void BM_SlowestStartFrame(benchmark::State& state) {
    const bool returning = state.range(0) != 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tallorder_bench_start_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    host::Options o;
    o.dataDir = dir.string();
    o.now = eng::MakeDateTime(2026, 12, 23, 10, 0, 0);
    if (returning) {
        headless::Game first(o);
        first.Frames(130);
        GameConfig::Instance->StartGame("Bench", Helper::Gender::Girl);
        first.Frames(60);
        first.Quit();
    }
    for (auto _ : state) {
        headless::Game game(o);
        game.world().input().screenWidth = 540;
        game.world().input().screenHeight = 960;
        double slowest = 0;
        for (int i = 0; i < 160; ++i) {
            const auto start = std::chrono::steady_clock::now();
            game.Frames(1);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(slowest);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SlowestStartFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
