// The sound mixer: how voices sum, end, loop, stop and mute, the limiter, and the game's
// synthesised sounds.
#include "platform/audio/game_sounds.h"
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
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

TEST(GameSounds, AllFiveAreAudibleInRangeAndRepeatable) {
    audio::Mixer m;
    audio::AddGameSounds(m);
    for (const char* name : {"Lifting", "BuyItem", "btnSell", "Money", "Music", "Music2"}) EXPECT_TRUE(m.HasClip(name)) << name;

    struct Case {
        const char* name;
        audio::Clip (*make)();
        int channels;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"Lifting", audio::SynthLifting, 1, 0.2, 1.0}, {"BuyItem", audio::SynthBuyItem, 1, 0.2, 1.0},
                          {"btnSell", audio::SynthSell, 1, 0.2, 1.0},     {"Money", audio::SynthMoney, 1, 0.2, 1.0},
                          {"Music", audio::SynthMusic, 1, 4.0, 12.0},     {"Music2", audio::SynthMusic2, 1, 4.0, 12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const audio::Clip clip = c.make();
        EXPECT_EQ(clip.channels, c.channels);
        const double seconds = static_cast<double>(clip.Frames()) / audio::kSampleRate;
        // The length the headless device times the sound by is the clip's own, to the frame.
        EXPECT_NEAR(audio::ClipSeconds(c.name), seconds, 1.0 / audio::kSampleRate);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        float peak = 0;
        double energy = 0;
        for (float s : clip.samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 0.75f);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip.samples.size())), 0.01);
        EXPECT_EQ(clip.samples, c.make().samples);
    }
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
    // A maker that gives an unusable clip leaves the name silent.
    ASSERT_TRUE(m.AddClipMaker("Broken", [] { return audio::Clip{}; }));
    EXPECT_EQ(m.Play("Broken", 1, false), 0);
}

// The first `frames` frames the mixer plays of a clip at full volume (the game's clips stay below
// the limiter's knee, so these are the clip's own samples).
std::vector<float> Played(audio::Mixer& m, const char* clip, size_t frames) {
    m.StopAll();
    MixFrames(m, audio::Mixer::kFadeFrames + 1, 1);
    EXPECT_NE(m.Play(clip, 1, false), 0) << clip;
    return MixFrames(m, static_cast<int>(frames), 1);
}

// The music made a part at a time before it first plays: the same clips as made at once, handed to
// the mixer's waiting makers; a track that played meanwhile (its maker made it) is left alone.
TEST(GameSounds, MusicMadeAheadInPartsIsTheMusicMadeAtOnce) {
    const std::chrono::steady_clock::time_point past{}; // one part a Step
    const audio::Clip music = audio::SynthMusic(), music2 = audio::SynthMusic2();
    for (const bool playedMidway : {false, true}) {
        SCOPED_TRACE(playedMidway ? "Music played while it was being made" : "made ahead");
        audio::Mixer m;
        audio::AddGameSounds(m);
        audio::MusicAhead ahead;
        int steps = 0;
        while (ahead.Step(m, past)) {
            ASSERT_LT(++steps, 100000);
            if (playedMidway && steps == 10) m.Play("Music", 1, false);
        }
        EXPECT_GT(steps, 60) << "a few notes at a time";
        EXPECT_FALSE(m.WaitsToMake("Music"));
        EXPECT_FALSE(m.WaitsToMake("Music2"));
        EXPECT_FALSE(ahead.Step(m, past)) << "nothing more to make";
        EXPECT_EQ(Played(m, "Music", music.Frames()), music.samples);
        EXPECT_EQ(Played(m, "Music2", music2.Frames()), music2.samples);
    }
    audio::Mixer m;
    audio::AddGameSounds(m);
    EXPECT_FALSE(m.AddMadeClip("Lifting", Constant(1, {0.1f}, 10))) << "no maker waits for a clip made already";
    EXPECT_FALSE(m.AddMadeClip("Unknown", Constant(1, {0.1f}, 10)));
    EXPECT_FALSE(m.AddMadeClip("Music", audio::Clip{})) << "an unusable clip";
    EXPECT_TRUE(m.WaitsToMake("Music"));
}

} // namespace
