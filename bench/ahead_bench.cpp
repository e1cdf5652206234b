// ahead_bench.cpp: the music made ahead of its first play, a part at a time: the slowest single
// part (a tenth of a second of one note, a second of the final scaling, or a track's silence and
// list of parts, which has a Step of its own) bounds how far a frame's share of the work can run
// past its millisecond.
#include "platform/audio/game_sounds.h"
#include "platform/audio/mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

void BM_MusicMadeAheadSlowestPart(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double slowestUs = 0;
    int parts = 0;
    for (auto _ : state) {
        audio::Mixer mixer;
        audio::AddGameSounds(mixer);
        audio::MusicAhead ahead;
        parts = 0;
        for (bool more = true; more; ++parts) {
            const Clock::time_point start = Clock::now();
            more = ahead.Step(mixer, Clock::time_point{}); // a deadline passed: one part
            slowestUs = std::max(slowestUs, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        benchmark::DoNotOptimize(mixer.WaitsToMake("Music2"));
    }
    state.counters["parts"] = parts;
    state.counters["slowest_part_us"] = slowestUs;
}
BENCHMARK(BM_MusicMadeAheadSlowestPart)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
