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
