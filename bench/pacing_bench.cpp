// pacing_bench.cpp: what telling an unchanged frame costs the renderer each frame: the busiest
// compare, a main-screen frame against an identical copy (every mesh draw and UI vertex looked
// at), beside the frame's own draw lists.
#include "bench/bench_game.h"
#include "platform/render/renderer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MainScreenSamePictureCheck(benchmark::State& state) {
    bench::BootedGame booted("pacing");
    booted.game->Frames(600);
    render::Renderer renderer;
    std::string error;
    if (!renderer.LoadAssets(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) {
        booted.game->Frames(1);
        renderer.BuildFrame(booted.game->world(), 540, 960);
    }
    const render::FrameData copy = renderer.frame();
    bool same = true;
    for (auto _ : state) {
        same = render::SamePicture(renderer.frame(), copy) && same;
        benchmark::DoNotOptimize(same);
    }
    if (!same) state.SkipWithError("a copy of the frame did not compare equal");
    state.counters["quads"] = static_cast<double>(copy.UiQuadCount());
    state.counters["meshes"] = static_cast<double>(copy.meshes.size());
}
BENCHMARK(BM_MainScreenSamePictureCheck)->Unit(benchmark::kMicrosecond);

} // namespace
