// battle_bench.cpp: one frame of a running battle's game logic (the headless frame: the clock, the
// opponent's schedule, growth and muscles, the player's character, the counters), with the
// battle kept running: the clock is wound back before it runs out.
#include "bench/bench_game.h"
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "platform/headless/headless_game.h"
#include "ui/battle_ui.h"
#include "ui/ui_manager.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BattleFrame(benchmark::State& state) {
    bench::BootedGame booted("battle");
    headless::Game& game = *booted.game;
    GameConfig& config = *GameConfig::Instance;
    for (int tool : {2, 5}) {
        config.gameTools.liftTools[static_cast<size_t>(tool)].Owned = true;
        UIManager::Instance->OnBuyNewItem(tool);
    }
    game.Frames(60);
    UIManager::Instance->Battle();
    UIManager::Instance->battleUIPanel->Fight();
    game.Frames(1);
    GameManager& gm = *GameManager::Instance;
    gm.battleState = Helper::BattleState::Playing;
    game.Frames(300); // the opponent has grown and the counters glide
    for (auto _ : state) {
        if (gm.timeBattle < 1) gm.timeBattle = 25;
        game.Frames(1);
    }
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
