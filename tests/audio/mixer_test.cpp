// The sound mixer: how voices sum, end, loop, stop and mute, the limiter, takes and streams.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

audio::Clip Constant(int channels, std::vector<float> frame, size_t frames) {
    audio::Clip c;
    c.channels = channels;
    for (size_t i = 0; i < frames; ++i) c.samples.insert(c.samples.end(), frame.begin(), frame.end());
    return c;
}

// A mono ramp 1/n, 2/n, ... so positions can be read back from the output.
audio::Clip Ramp(size_t frames) {
    audio::Clip c;
    for (size_t i = 0; i < frames; ++i) c.samples.push_back(static_cast<float>(i + 1) / 1000.0f);
    return c;
}

std::vector<float> MixFrames(audio::Mixer& m, int frames, int channels) {
    std::vector<float> out(static_cast<size_t>(frames * channels), 123.0f);
    m.Mix(out.data(), frames, channels);
    return out;
}

TEST(Mixer, SumsVoicesAcrossChannelLayouts) {
    struct Case {
        const char* name;
        int outChannels;
        std::vector<float> expectedFrame;
    };
    // A mono 0.25 at full volume and a stereo (0.1, -0.2) at half volume.
    const Case cases[] = {
        {"stereo out", 2, {0.25f + 0.05f, 0.25f - 0.1f}},
        {"mono out", 1, {0.25f + 0.5f * (0.05f - 0.1f)}},
        {"four channels", 4, {0.25f + 0.05f, 0.25f - 0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::Mixer m;
        ASSERT_TRUE(m.AddClip("mono", Constant(1, {0.25f}, 64)));
        ASSERT_TRUE(m.AddClip("stereo", Constant(2, {0.1f, -0.2f}, 64)));
        m.Play("mono", 1.0f, false);
        m.Play("stereo", 0.5f, false);
        const std::vector<float> out = MixFrames(m, 32, c.outChannels);
        for (int f = 0; f < 32; ++f)
            for (int ch = 0; ch < c.outChannels; ++ch)
                ASSERT_FLOAT_EQ(out[static_cast<size_t>(f * c.outChannels + ch)], c.expectedFrame[static_cast<size_t>(ch)])
                    << "frame " << f << " channel " << ch;
    }
}

TEST(Mixer, OneShotEndsWithItsClipAndLoopWraps) {
    audio::Mixer m;
    m.AddClip("ramp", Ramp(100));
    const int once = m.Play("ramp", 1.0f, false);
    std::vector<float> out = MixFrames(m, 150, 1);
    EXPECT_FLOAT_EQ(out[0], 0.001f);
    EXPECT_FLOAT_EQ(out[99], 0.1f);
    for (size_t i = 100; i < 150; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(m.IsPlaying(once));

    const int loop = m.Play("ramp", 1.0f, true);
    out = MixFrames(m, 250, 1);
    for (size_t i = 0; i < 250; ++i) ASSERT_FLOAT_EQ(out[i], static_cast<float>(i % 100 + 1) / 1000.0f) << i;
    EXPECT_TRUE(m.IsPlaying(loop));
    EXPECT_EQ(m.PlayingVoices(), 1);
}

// Twice the pitch reads every second frame and ends in half the time; half the pitch reads
// between frames; a pitch that is not a number plays at 1, and Advance keeps to the pitch.
TEST(Mixer, APitchChangesTheSpeedTheClipIsReadAt) {
    audio::Mixer m;
    m.AddClip("ramp", Ramp(100));
    const int fast = m.Play("ramp", 1.0f, false, 2.0f);
    std::vector<float> out = MixFrames(m, 60, 1);
    EXPECT_FLOAT_EQ(out[0], 0.001f);
    EXPECT_FLOAT_EQ(out[1], 0.003f);
    EXPECT_FLOAT_EQ(out[49], 0.099f);
    EXPECT_EQ(out[50], 0.0f);
    EXPECT_FALSE(m.IsPlaying(fast));

    m.Play("ramp", 1.0f, false, 0.5f);
    out = MixFrames(m, 4, 1);
    EXPECT_FLOAT_EQ(out[1], 0.0015f);
    EXPECT_FLOAT_EQ(out[2], 0.002f);
    m.StopAll();
    MixFrames(m, audio::Mixer::kFadeFrames + 1, 1);

    m.Play("ramp", 1.0f, false, std::nanf(""));
    EXPECT_FLOAT_EQ(MixFrames(m, 2, 1)[1], 0.002f);
    const int slow = m.Play("ramp", 1.0f, false, 0.5f);
    m.Advance(150);
    EXPECT_TRUE(m.IsPlaying(slow)); // 75 of its 100 frames read
    m.Advance(60);
    EXPECT_FALSE(m.IsPlaying(slow));
}

TEST(Mixer, StopFadesOutWithoutAClick) {
    audio::Mixer m;
    m.AddClip("tone", Constant(1, {0.5f}, 10000));
    const int v = m.Play("tone", 1.0f, true);
    MixFrames(m, 64, 1);
    m.Stop(v);
    EXPECT_FALSE(m.IsPlaying(v)); // at once, for the game
    const std::vector<float> out = MixFrames(m, audio::Mixer::kFadeFrames + 64, 1);
    EXPECT_GT(out[0], 0.49f);
    for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]) << i;
    for (size_t i = audio::Mixer::kFadeFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(m.PlayingVoices(), 0);
    m.Stop(v);    // stopping twice, or an id never given, is harmless
    m.Stop(9999);
}

TEST(Mixer, MuteSilencesWhileVoicesGoOn) {
    audio::Mixer m;
    m.AddClip("tone", Constant(1, {0.5f}, 4800));
    m.AddClip("short", Constant(1, {0.3f}, 1000));
    m.Play("tone", 1.0f, true);
    const int shortVoice = m.Play("short", 1.0f, false);
    m.SetMuted(true);
    std::vector<float> out = MixFrames(m, 2000, 2);
    for (size_t i = 2 * audio::Mixer::kFadeFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(m.IsPlaying(shortVoice)); // it ended under the mute
    m.SetMuted(false);
    out = MixFrames(m, 2000, 2);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);
}

TEST(Mixer, LimiterKeepsLoudMixesInRangeAndQuietOnesUntouched) {
    audio::Mixer m;
    m.AddClip("loud", Constant(2, {0.9f, -0.95f}, 512));
    m.AddClip("quiet", Constant(1, {0.2f}, 512));
    for (int i = 0; i < 12; ++i) m.Play("loud", 1.0f, false);
    std::vector<float> out = MixFrames(m, 512, 2);
    for (float s : out) ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << s;
    EXPECT_GT(out[0], 0.99f);
    EXPECT_LT(out[1], -0.99f);

    m.Play("quiet", 1.0f, false);
    m.Play("quiet", 1.0f, false);
    out = MixFrames(m, 512, 1);
    for (float s : out) ASSERT_EQ(s, 0.4f);

    // The curve itself: the identity up to the knee, then rising and bounded, no jump.
    float previous = audio::SoftClip(0.0f);
    for (float x = 0.0f; x < 40.0f; x += 0.001f) {
        const float y = audio::SoftClip(x);
        ASSERT_GE(y, previous) << x;
        ASSERT_LE(y, 1.0f) << x;
        ASSERT_LE(y - previous, 0.0011f) << x;
        ASSERT_EQ(audio::SoftClip(-x), -y) << x;
        if (x <= 0.9f) {
            ASSERT_EQ(y, x);
        }
        previous = y;
    }
    EXPECT_EQ(audio::SoftClip(std::nanf("")), 0.0f);
    EXPECT_EQ(audio::SoftClip(INFINITY), 1.0f);
}

TEST(Mixer, RefusesBadClipsAndUnknownNames) {
    audio::Mixer m;
    EXPECT_FALSE(m.AddClip("empty", audio::Clip{}));
    EXPECT_FALSE(m.AddClip("surround", Constant(6, {0, 0, 0, 0, 0, 0}, 4)));
    audio::Clip ragged = Constant(2, {0.1f, 0.1f}, 4);
    ragged.samples.push_back(0.1f);
    EXPECT_FALSE(m.AddClip("ragged", ragged));
    EXPECT_TRUE(m.AddClip("ok", Constant(1, {0.1f}, 4)));
    EXPECT_FALSE(m.AddClip("ok", Constant(1, {0.9f}, 4)));
    EXPECT_EQ(m.Play("missing", 1.0f, false), 0);
    EXPECT_FALSE(m.IsPlaying(0));

    // A damaged sample plays as silence rather than spoiling the mix.
    audio::Clip damaged = Constant(1, {0.2f}, 4);
    damaged.samples[1] = std::nanf("");
    ASSERT_TRUE(m.AddClip("damaged", damaged));
    m.Play("damaged", 1.0f, false);
    const std::vector<float> out = MixFrames(m, 4, 1);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
}

TEST(Mixer, FullVoiceTableGivesWayToTheOldestOneShot) {
    audio::Mixer m;
    m.AddClip("c", Constant(1, {0.01f}, 1000));
    std::vector<int> voices;
    for (int i = 0; i < audio::Mixer::kMaxVoices; ++i) voices.push_back(m.Play("c", 1.0f, i == 0));
    const int extra = m.Play("c", 1.0f, false);
    EXPECT_NE(extra, 0);
    EXPECT_TRUE(m.IsPlaying(voices[0])); // the loop keeps its voice
    EXPECT_FALSE(m.IsPlaying(voices[1])); // the oldest one-shot made room
    EXPECT_TRUE(m.IsPlaying(voices[2]));

    audio::Mixer loops;
    loops.AddClip("c", Constant(1, {0.01f}, 1000));
    for (int i = 0; i < audio::Mixer::kMaxVoices; ++i) ASSERT_NE(loops.Play("c", 1.0f, true), 0);
    EXPECT_EQ(loops.Play("c", 1.0f, false), 0);
}

TEST(Mixer, AdvanceEndsOneShotsWithoutADevice) {
    audio::Mixer m;
    m.AddClip("ramp", Ramp(100));
    const int once = m.Play("ramp", 1.0f, false);
    const int loop = m.Play("ramp", 1.0f, true);
    m.Advance(99);
    EXPECT_TRUE(m.IsPlaying(once));
    m.Advance(1);
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_TRUE(m.IsPlaying(loop));
    m.Advance(30); // the loop is now 30 frames into its clip again
    EXPECT_FLOAT_EQ(MixFrames(m, 1, 1)[0], 0.031f);
}

TEST(Mixer, GameThreadAndCallbackShareTheVoices) {
    audio::Mixer m;
    m.AddClip("c", Constant(1, {0.1f}, 2000));
    std::atomic<bool> done{false};
    std::thread callback([&] {
        std::vector<float> out(512 * 2);
        while (!done) {
            m.Mix(out.data(), 512, 2);
            for (float s : out) ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
        }
    });
    for (int i = 0; i < 3000; ++i) {
        const int v = m.Play("c", 1.0f, i % 3 == 0);
        if (i % 2 == 0) m.Stop(v);
        m.IsPlaying(v);
    }
    done = true;
    callback.join();
}

// A clip with a maker is made once, on its first play, and its name cannot be taken meanwhile.
TEST(Mixer, AClipMakerRunsAtTheFirstPlayOnly) {
    audio::Mixer m;
    int made = 0;
    ASSERT_TRUE(m.AddClipMaker("Later", [&made] {
        ++made;
        return Constant(1, {0.5f}, 100);
    }));
    EXPECT_TRUE(m.HasClip("Later"));
    EXPECT_FALSE(m.AddClip("Later", Constant(1, {0.1f}, 10)));
    EXPECT_FALSE(m.AddClipMaker("Later", [] { return audio::Clip{}; }));
    EXPECT_EQ(made, 0);
    const int voice = m.Play("Later", 1, false);
    EXPECT_NE(voice, 0);
    m.Play("Later", 1, false);
    EXPECT_EQ(made, 1);
    EXPECT_FLOAT_EQ(MixFrames(m, 1, 1)[0], audio::SoftClip(1.0f));
    // A maker of takes: made at the first play, or given made (not an unusable take) beforehand.
    ASSERT_TRUE(m.AddTakesMaker("Takes", [] { return std::vector<audio::Clip>{Constant(1, {0.1f}, 10), Constant(1, {0.2f}, 10)}; }, 0));
    ASSERT_TRUE(m.AddTakesMaker("Given", [] { return std::vector<audio::Clip>{}; }, 0));
    EXPECT_FALSE(m.AddMadeTakes("Given", {audio::Clip{}}));
    EXPECT_TRUE(m.WaitsToMake("Given"));
    EXPECT_TRUE(m.AddMadeTakes("Given", {Constant(1, {0.3f}, 10)}));
    EXPECT_FALSE(m.WaitsToMake("Given"));
    EXPECT_FALSE(m.AddMadeTakes("Given", {Constant(1, {0.3f}, 10)})) << "made already";
    m.StopAll();
    MixFrames(m, audio::Mixer::kFadeFrames + 1, 1);
    m.Play("Given", 1, false);
    EXPECT_FLOAT_EQ(MixFrames(m, 1, 1)[0], 0.3f);
    m.Play("Takes", 1, false);
    EXPECT_FALSE(m.WaitsToMake("Takes"));
    // A maker that gives an unusable clip leaves the name silent.
    ASSERT_TRUE(m.AddClipMaker("Broken", [] { return audio::Clip{}; }));
    EXPECT_EQ(m.Play("Broken", 1, false), 0);
}


// Three takes of one sound: every play picks one, never the one just heard, all of them in time;
// the same seed picks the same ones; a pitch spread keeps each play within its bounds.
TEST(Mixer, TakesVaryFromPlayToPlayAndRepeatForASeed) {
    auto takes = [] {
        std::vector<audio::Clip> t;
        for (float level : {0.1f, 0.2f, 0.3f}) t.push_back(Constant(1, {level}, 64));
        return t;
    };
    auto heard = [&](uint32_t seed) {
        audio::Mixer m;
        m.SetSeed(seed);
        EXPECT_TRUE(m.AddTakes("grunt", takes(), 0));
        std::vector<float> levels;
        for (int i = 0; i < 40; ++i) {
            m.Play("grunt", 1, false);
            levels.push_back(MixFrames(m, 64, 1)[0]);
        }
        return levels;
    };
    const std::vector<float> levels = heard(7);
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < levels.size(); ++i) {
        const int take = static_cast<int>(std::lround(levels[i] * 10)) - 1;
        ASSERT_TRUE(take >= 0 && take < 3) << levels[i];
        ++seen[take];
        if (i > 0) {
            EXPECT_NE(levels[i], levels[i - 1]) << "play " << i << " repeats the take before";
        }
    }
    for (int count : seen) EXPECT_GE(count, 5);
    EXPECT_EQ(heard(7), levels);
    EXPECT_NE(heard(8), levels);

    // A spread of 10%: a 1000-frame take lasts between 1000/1.1 and 1000/0.9 frames, not always the same.
    audio::Mixer m;
    std::vector<audio::Clip> one;
    one.push_back(Ramp(1000));
    ASSERT_TRUE(m.AddTakes("ramp", std::move(one), 0.1f));
    std::vector<int> lengths;
    for (int i = 0; i < 12; ++i) {
        const int v = m.Play("ramp", 1, false);
        int frames = 0;
        while (m.IsPlaying(v) && frames < 2000) {
            m.Advance(1);
            ++frames;
        }
        EXPECT_GE(frames, 1000 / 1.1 - 1);
        EXPECT_LE(frames, 1000 / 0.9 + 1);
        lengths.push_back(frames);
    }
    EXPECT_GT(*std::max_element(lengths.begin(), lengths.end()) - *std::min_element(lengths.begin(), lengths.end()), 20);

    std::vector<audio::Clip> bad = takes();
    bad[1].channels = 6;
    EXPECT_FALSE(m.AddTakes("bad", std::move(bad), 0));
    EXPECT_FALSE(m.AddTakes("none", {}, 0));
    EXPECT_FALSE(m.AddTakes("ramp", takes(), 0)) << "a name taken";
}

// A stream whose frame i is ((i % 1000) + 1) / 2000: the frame it came from can be read off the
// output. It counts the frames asked of it and fails any run outside it.
class CountingStream final : public audio::Stream {
public:
    explicit CountingStream(size_t frames) : frames_(frames) {}
    size_t Frames() const override { return frames_; }
    void Render(size_t from, float* out, size_t count) const override {
        EXPECT_LE(from + count, frames_);
        for (size_t i = 0; i < count; ++i) out[i] = Value(from + i);
        rendered += count;
    }
    static float Value(size_t frame) { return static_cast<float>(frame % 1000 + 1) / 2000.0f; }
    mutable std::atomic<size_t> rendered{0};

private:
    size_t frames_;
};

void Fill(audio::Mixer& m) {
    while (m.FillStreams(std::chrono::steady_clock::time_point{})) {
    }
}

// What a stream voice plays: its frames in order, from a ring filled ahead; its start is ready
// before it plays; it waits rather than skips when the ring runs dry; it ends, loops, restarts and
// follows an Advance made without a device.
TEST(Mixer, AStreamPlaysItsFramesInOrderFromTheRingMadeAhead) {
    constexpr size_t kFrames = 5000, kAhead = 2048;
    audio::Mixer m;
    auto stream = std::make_shared<CountingStream>(kFrames);
    ASSERT_TRUE(m.AddStream("song", stream, kAhead));
    EXPECT_FALSE(m.AddStream("song", stream, kAhead));
    EXPECT_FALSE(m.AddClip("song", Constant(1, {0.1f}, 4)));
    EXPECT_FALSE(m.AddStream("empty", std::make_shared<CountingStream>(0), kAhead));
    EXPECT_TRUE(m.HasClip("song"));

    Fill(m); // its first frames, ready before it plays
    EXPECT_EQ(stream->rendered, kAhead);
    EXPECT_FALSE(m.FillStreams({})) << "a full ring has no room";
    const int v = m.Play("song", 1, false);
    ASSERT_NE(v, 0);
    std::vector<float> out = MixFrames(m, static_cast<int>(kAhead + 100), 1);
    for (size_t i = 0; i < kAhead; ++i) ASSERT_EQ(out[i], CountingStream::Value(i)) << i;
    for (size_t i = kAhead; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "waits for frame " << kAhead;
    EXPECT_TRUE(m.IsPlaying(v));
    // Filled as it plays, it goes on where it stopped, to its last frame, and ends there.
    size_t next = kAhead;
    while (m.IsPlaying(v)) {
        Fill(m);
        out = MixFrames(m, 700, 1);
        for (float s : out) {
            if (next >= kFrames) {
                ASSERT_EQ(s, 0.0f);
                continue;
            }
            ASSERT_EQ(s, CountingStream::Value(next)) << next;
            ++next;
        }
    }
    EXPECT_EQ(next, kFrames);

    // Played again: from its first frame (made afresh), looping round to it after its last.
    Fill(m);
    const int loop = m.Play("song", 1, true);
    for (size_t played = 0; played < 3 * kFrames; played += 500) {
        Fill(m);
        out = MixFrames(m, 500, 1);
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], CountingStream::Value((played + i) % kFrames)) << played + i;
    }
    // Moved on without a device, it plays from where it has got to once made there.
    m.Advance(1234);
    Fill(m);
    out = MixFrames(m, 10, 1);
    EXPECT_EQ(out[0], CountingStream::Value((3 * kFrames + 1234) % kFrames));
    // Restarted while playing: from its start again.
    m.Play("song", 1, false);
    EXPECT_FALSE(m.IsPlaying(loop)) << "one voice a stream";
    Fill(m);
    out = MixFrames(m, 10, 1);
    EXPECT_EQ(out[0], CountingStream::Value(0));
    EXPECT_EQ(out[9], CountingStream::Value(9));
}

// The device mixes on its own thread while the game fills the ring: the output is always the
// stream's next frame or a wait, never a frame out of order or half made.
TEST(Mixer, AStreamFilledWhileTheDeviceMixesStaysInOrder) {
    audio::Mixer m;
    m.AddStream("song", std::make_shared<CountingStream>(1000 * 1000), 4096);
    Fill(m);
    m.Play("song", 1, true);
    std::atomic<bool> done{false};
    std::atomic<size_t> played{0};
    std::thread device([&] {
        std::vector<float> out(256);
        size_t next = 0;
        while (!done) {
            m.Mix(out.data(), 256, 1);
            for (float s : out) {
                if (s == 0.0f) continue;
                ASSERT_EQ(s, CountingStream::Value(next)) << next;
                ++next;
            }
            played = next;
        }
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (played < 200000 && std::chrono::steady_clock::now() < giveUp) {
        m.FillStreams(std::chrono::steady_clock::now() + std::chrono::microseconds(50));
        std::this_thread::yield();
    }
    done = true;
    device.join();
    EXPECT_GE(played, 200000u);
}

} // namespace
