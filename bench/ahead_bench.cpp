// ahead_bench.cpp: the game's sounds made ahead of their use: the effects a take a Step while the
// loading screen shows, then the music a block at a time ahead of where it plays. A frame's share of the music is about 800 frames of it (1/60 s): the
// slowest single block bounds how far a Step can run past its deadline, and the mean block's cost
// times 800/512 is what the music costs every frame.
#include "platform/audio/game_sounds.h"
#include "platform/audio/mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The whole playlist played through, the device pulling a frame's worth after each block made.
void BM_MusicMadeAheadPerBlock(benchmark::State& state) {
    audio::Mixer mixer;
    audio::AddGameSounds(mixer);
    audio::MusicAhead ahead;
    // The effects first, a take a Step.
    double slowestTakeUs = 0;
    auto effectsWaiting = [&] {
        for (const audio::ClipLength& clip : audio::kGameClips)
            if (audio::EffectTakes(clip.name) > 0 && mixer.WaitsToMake(clip.name)) return true;
        return false;
    };
    while (effectsWaiting()) {
        const Clock::time_point start = Clock::now();
        ahead.Step(mixer, Clock::time_point{});
        slowestTakeUs = std::max(slowestTakeUs, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // The tracks' first seconds, made before any of them plays.
    const Clock::time_point headStart = Clock::now();
    while (mixer.FillStreams(Clock::time_point{})) {
    }
    const double headsUs = std::chrono::duration<double, std::micro>(Clock::now() - headStart).count();

    std::vector<float> out(audio::Mixer::kStreamBlock * 2);
    std::vector<double> times;
    double slowestUs = 0, totalUs = 0;
    long blocks = 0;
    for (auto _ : state) {
        for (const audio::MusicTrack& track : audio::kMusicTracks) {
            const int voice = mixer.Play(track.name, 0.6f, false);
            while (mixer.IsPlaying(voice)) {
                const Clock::time_point start = Clock::now();
                ahead.Step(mixer, Clock::time_point{}); // a deadline passed: one block
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                slowestUs = std::max(slowestUs, us);
                totalUs += us;
                times.push_back(us);
                ++blocks;
                mixer.Mix(out.data(), static_cast<int>(audio::Mixer::kStreamBlock), 2);
            }
        }
    }
    const double meanUs = totalUs / static_cast<double>(std::max(1L, blocks));
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["slowest_block_us"] = slowestUs;
    // The slowest block but for a few the machine may have held up.
    std::sort(times.begin(), times.end());
    state.counters["p999_block_us"] = times.empty() ? 0 : times[times.size() * 999 / 1000];
    state.counters["mean_block_us"] = meanUs;
    state.counters["frame_share_us"] = meanUs * (audio::kSampleRate / 60.0) / audio::Mixer::kStreamBlock;
    state.counters["heads_us"] = headsUs;
    state.counters["slowest_take_us"] = slowestTakeUs;
}
BENCHMARK(BM_MusicMadeAheadPerBlock)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sounds added, as the game does once its first frame is on screen: the effects' makers and
// the music's streams (their scores), nothing made yet.
void BM_GameSoundsAdded(benchmark::State& state) {
    for (auto _ : state) {
        audio::Mixer mixer;
        audio::AddGameSounds(mixer);
        benchmark::DoNotOptimize(mixer.HasClip("Upgrade"));
    }
}
BENCHMARK(BM_GameSoundsAdded)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
