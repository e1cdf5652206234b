// autosave_bench.cpp: what the autosave costs the frame. A frame in which gold changed hands saves
// the player record (with the game's own board of 1000 rivals) and, when it changed, the
// ownership, as one set through the real folder (set record, files, the record emptied; each
// write flushed to the disk, which is most of the wall time; the CPU time is the game's own
// part). The periodic autosave costs the same once every 30 s of play, 1/1800 of it per frame at
// 60 frames a second. A frame with nothing to save only adds to a timer (BM_MainScreenFrame).
#include "bench/bench_game.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "save/save_journal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A main-screen frame at the end of which the progress is saved (a sale's gold just changed).
void BM_FrameWithAutosave(benchmark::State& state) {
    bench::BootedGame booted("autosave");
    headless::Game& game = *booted.game;
    game.Frames(600);
    for (auto _ : state) {
        GameEvents::OnGoldChangeMethod();
        game.Frames(1);
    }
    if (!SaveJournal::Ok()) state.SkipWithError(SaveJournal::Error().c_str());
}
BENCHMARK(BM_FrameWithAutosave)->Unit(benchmark::kMicrosecond);

// A purchase: the ownership and the player record, one set of two files, at the end of its frame.
void BM_FrameWithPurchaseSave(benchmark::State& state) {
    bench::BootedGame booted("purchase");
    headless::Game& game = *booted.game;
    game.Frames(600);
    for (auto _ : state) {
        GameConfig::Instance->SaveProductData();
        game.Frames(1);
    }
    if (!SaveJournal::Ok()) state.SkipWithError(SaveJournal::Error().c_str());
}
BENCHMARK(BM_FrameWithPurchaseSave)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The frame in which a new player presses Start: the first save of the whole set (the player
// record with its board, the ownership, the settings, the session day) and the first backup of
// it, in a folder that held nothing. Each run boots a game of its own to the onboarding card
// (not timed) and times the press with the frame it ends.
void BM_NewPlayerStartFrame(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tallorder_bench_start_" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        host::Options o;
        o.dataDir = dir.string();
        o.now = eng::MakeDateTime(2026, 12, 23, 10, 0, 0);
        auto game = std::make_unique<headless::Game>(o);
        game->world().input().screenWidth = 540;
        game->world().input().screenHeight = 960;
        game->Frames(130); // the loading screen, then the onboarding card
        state.ResumeTiming();
        GameConfig::Instance->StartGame("Bench", Helper::Gender::Boy);
        game->Frames(1);
        state.PauseTiming();
        if (!std::filesystem::exists(dir / "lamb.fun")) state.SkipWithError("the start saved no player record");
        game.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NewPlayerStartFrame)->Unit(benchmark::kMicrosecond)->Iterations(40)->Repetitions(3);

} // namespace
