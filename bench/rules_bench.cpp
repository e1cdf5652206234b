// rules_bench.cpp: the rule functions that run often or at start-up, on the shipped tables: the
// height of a lift total (from the table and from the formula), the player's rank among the 1000
// rivals, one growth step of the leaderboard, the short money text, and reading the eleven tables.
#include "bench/bench_game.h"
#include "core/balance_tables.h"
#include "core/catalog_content.h"
#include "core/convert_money.h"
#include "core/game_config.h"
#include "engine/services_headless.h"
#include "platform/headless/headless_game.h"
#include "platform/host/options.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `body` with a game booted on the shipped tables, play started.
void WithBootedGame(const std::function<void()>& body) {
    bench::BootedGame booted("rules", Helper::Gender::Girl);
    body();
}

// Lift totals to look up, made before the timing so that it measures the look-up alone: 1024
// values from `first` on, each `step` past the one before, wrapped back into [first, end).
std::vector<int64_t> Lifts(int64_t first, int64_t end, int64_t step) {
    std::vector<int64_t> lifts(1024);
    int64_t lift = first;
    for (int64_t& l : lifts) {
        l = lift;
        lift = first + (lift - first + step) % (end - first);
    }
    return lifts;
}

// A lift total below the formula's range: the height comes from the table's rows.
void BM_HeightFromTable(benchmark::State& state) {
    WithBootedGame([&state] {
        const GameConfig& config = *GameConfig::Instance;
        const std::vector<int64_t> lifts = Lifts(0, 9550, 7919); // rows of the table, spread over it
        size_t i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(config.CharScale(lifts[i++ & 1023]));
    });
}
BENCHMARK(BM_HeightFromTable);

// A lift total in the formula's range (from 9550 lifts on, up to four trillion).
void BM_HeightFromFormula(benchmark::State& state) {
    WithBootedGame([&state] {
        const GameConfig& config = *GameConfig::Instance;
        const std::vector<int64_t> lifts = Lifts(9550, 4'000'000'000'000LL, 1'234'567'890'123LL);
        size_t i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(config.CharScale(lifts[i++ & 1023]));
    });
}
BENCHMARK(BM_HeightFromFormula);

// The worst case walks the whole board: a player below every rival.
void BM_FindPlayerRank(benchmark::State& state) {
    WithBootedGame([&state] {
        GameConfig& config = *GameConfig::Instance;
        config.gameData.SetHighScore(static_cast<float>(state.range(0)));
        for (auto _ : state) benchmark::DoNotOptimize(config.FindPlayerRank());
    });
}
BENCHMARK(BM_FindPlayerRank)->Arg(0)->Arg(60);

// One growth step of the 1000 rivals (the 30-second tick); the clock is kept past the step so
// every call grows the board.
void BM_LeaderboardGrowthStep(benchmark::State& state) {
    WithBootedGame([&state] {
        GameConfig& config = *GameConfig::Instance;
        for (auto _ : state) {
            config.timeUpdateRank = 1e9f;
            config.UpdateRanks();
            benchmark::ClobberMemory();
        }
        // Bring the rivals back to sensible heights for the world's tear-down.
        config.CaculationLeaderBoad();
    });
}
BENCHMARK(BM_LeaderboardGrowthStep);

void BM_ConvertLongNumToMoneyText(benchmark::State& state) {
    static const int64_t kValues[8] = {7, 999, 1235, 999'999, 12'345'678, 2'000'000'000, 987'654'321'012LL,
                                       INT64_MAX};
    size_t i = 0;
    for (auto _ : state) {
        std::string text = ConvertMoney::ConvertLongNumToMoneyText(kValues[i & 7], 2);
        benchmark::DoNotOptimize(text);
        ++i;
    }
}
BENCHMARK(BM_ConvertLongNumToMoneyText);

void BM_LoadBalanceTables(benchmark::State& state) {
    eng::FolderShippedData shipped(host::DefaultShippedDir());
    for (auto _ : state) {
        state.PauseTiming(); // the catalog the tables fill in is not part of reading them
        Tools tools = MakeCatalog();
        state.ResumeTiming();
        std::optional<std::string> error = LoadBalanceTables(shipped, tools);
        if (error) {
            state.SkipWithError(error->c_str());
            return;
        }
        benchmark::DoNotOptimize(tools);
    }
}
BENCHMARK(BM_LoadBalanceTables)->Unit(benchmark::kMillisecond);

} // namespace
