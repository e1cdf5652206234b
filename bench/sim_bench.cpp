// sim_bench.cpp: one simulated hour of play by the simulator's default strategy (taps, sales
// every 10 s, the shop every 2 s, offers watched), the real game frame by frame at 60 frames per
// second, as it is (fast:0) and fast-forwarded, skipping what only shows (fast:1). The counters give
// the speed-up over real time and game hours per wall second.
#include "platform/sim/player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_SimulatedHour(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tallorder_bench_sim_" + std::to_string(::getpid()));
    sim::RunOptions o;
    o.dataDir = dir.string();
    o.hours = 1;
    o.fastForward = state.range(0) != 0;
    double wall = 0, played = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const sim::RunResult r = sim::PlayRun(o);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        played += r.samples.empty() ? 0 : r.samples.back().played;
        if (!r.error.empty()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.samples.data());
    }
    state.counters["speedup"] = played / wall;
    state.counters["game_h_per_wall_s"] = played / 3600 / wall;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SimulatedHour)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
