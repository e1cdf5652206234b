// memory_bench.cpp: the memory a new player's start costs, as counters beside its time: the game
// booted headless, the loading screen and the first seconds of play drawn by the renderer on a GL
// that draws nothing (tests/support/fake_gl.h), every model, glyph and flag made. heap_peak_MB is
// our heap's most over the run, heap_live_MB what is left while the main screen shows, gpu_peak_MB
// what our GL objects would hold on a GPU at their most.
#include "bench/bench_game.h"
#include "engine/heap_meter.h"
#include "platform/render/gpu_memory.h"
#include "platform/render/renderer.h"
#include "tests/support/fake_gl.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StartupMemory(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    double heapPeak = 0, heapLive = 0, gpuPeak = 0;
    for (auto _ : state) {
        const int64_t heapBefore = eng::heap::LiveBytes();
        const int64_t gpuBefore = render::GpuMemoryUse().LiveBytes();
        eng::heap::ResetPeak();
        render::ResetGpuMemoryPeak();
        {
            bench::BootedGame booted("memory"); // the loading screen run, play started
            headless::Game& game = *booted.game;
            game.world().input().screenWidth = static_cast<float>(width);
            game.world().input().screenHeight = static_cast<float>(height);
            render::Renderer renderer;
            std::string error;
            if (!renderer.Init(&testing_support::FakeGl::Proc, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            renderer.MakeAllAhead();
            for (int i = 0; i < 180; ++i) {
                game.Frames(1);
                renderer.Draw(game.world(), width, height);
            }
            heapLive = static_cast<double>(eng::heap::LiveBytes() - heapBefore);
            heapPeak = static_cast<double>(eng::heap::PeakBytes() - heapBefore);
            gpuPeak = static_cast<double>(render::GpuMemoryUse().peakBytes - gpuBefore);
            renderer.Shutdown();
        }
    }
    constexpr double kMb = 1024.0 * 1024.0;
    state.counters["heap_peak_MB"] = heapPeak / kMb;
    state.counters["heap_live_MB"] = heapLive / kMb;
    state.counters["gpu_peak_MB"] = gpuPeak / kMb;
}
// The desktop's window, and a tall phone's screen at three pixels a point.
BENCHMARK(BM_StartupMemory)->Args({540, 960})->Args({1170, 2532})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
