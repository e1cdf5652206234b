// The game's own sounds: every effect short, clean at both ends and level with the others as the
// game plays it; the lift's takes; the music's playlist, rendered offline at a low rate: its
// length, keys and tempos, its sections, and no bar heard twice before the playlist comes round.
#include "platform/audio/game_sounds.h"
#include "platform/audio/mixer.h"
#include "scenes/game_scenes.h"
#include "services/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

double Rms(const std::vector<float>& samples, float volume = 1) {
    double energy = 0;
    for (float s : samples) energy += static_cast<double>(s) * s;
    return volume * std::sqrt(energy / static_cast<double>(std::max<size_t>(1, samples.size())));
}

double Db(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

// How unlike two runs of sound are: 0 for the same, 1 for unrelated ones of equal loudness.
double Unlike(const float* a, const float* b, size_t n) {
    double diff = 0, energy = 0;
    for (size_t i = 0; i < n; ++i) {
        diff += static_cast<double>(a[i] - b[i]) * (a[i] - b[i]);
        energy += static_cast<double>(a[i]) * a[i] + static_cast<double>(b[i]) * b[i];
    }
    return energy > 0 ? diff / energy : 0;
}

// The loudest tenth of a second of a clip, as an RMS level: what a short, sharp sound is heard at.
double LoudestRms(const std::vector<float>& samples, float volume) {
    const size_t window = std::min<size_t>(samples.size(), audio::kSampleRate / 10);
    double best = 0;
    for (size_t from = 0; from + window <= samples.size(); from += window / 20) {
        double energy = 0;
        for (size_t i = from; i < from + window; ++i) energy += static_cast<double>(samples[i]) * samples[i];
        best = std::max(best, energy / static_cast<double>(window));
    }
    return volume * std::sqrt(best);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

bool IsMusic(std::string_view name) {
    for (const audio::MusicTrack& t : audio::kMusicTracks)
        if (t.name == name) return true;
    return false;
}

TEST(GameSounds, EveryEffectIsShortCleanAndRepeatable) {
    for (const audio::ClipLength& clip : audio::kGameClips) {
        if (IsMusic(clip.name)) continue;
        SCOPED_TRACE(std::string(clip.name));
        const std::vector<audio::Clip> takes = audio::SynthEffect(clip.name);
        ASSERT_EQ(takes.size(), clip.name == "Lifting" ? static_cast<size_t>(audio::kLiftingTakes) : 1u);
        EXPECT_GE(clip.seconds, 0.1);
        EXPECT_LE(clip.seconds, 1.2);
        for (const audio::Clip& take : takes) {
            EXPECT_EQ(take.channels, 1);
            // The headless device times the sound by this length: the clip's own, to the frame.
            EXPECT_NEAR(static_cast<double>(take.Frames()) / audio::kSampleRate, audio::ClipSeconds(clip.name), 1.0 / audio::kSampleRate);
            float peak = 0;
            for (float s : take.samples) {
                ASSERT_TRUE(std::isfinite(s));
                peak = std::max(peak, std::fabs(s));
            }
            EXPECT_LE(peak, 0.8f);
            EXPECT_GT(Db(Rms(take.samples)), -35.0) << "audible";
            // No click: it starts and ends at silence.
            EXPECT_LT(std::fabs(take.samples.front()), 1e-3f);
            EXPECT_LT(std::fabs(take.samples.back()), 1e-3f);
        }
        EXPECT_EQ(audio::SynthEffect(clip.name)[0].samples, takes[0].samples);
    }
    EXPECT_TRUE(audio::SynthEffect("Nothing").empty());
    EXPECT_EQ(audio::ClipSeconds("Nothing"), 0);
}

// Each effect the game plays, at its volume, is no more than 3 dB above the median effect, over the
// whole clip and over its loudest moment; and the game's sound list plays every effect made for it.
TEST(GameSounds, NoEffectStandsAboveTheMix) {
    AudioManager manager;
    scenes::SetUpSounds(manager);
    // Each take's level over the whole clip and over its loudest tenth of a second.
    struct Level {
        std::string name;
        double whole, loudest;
    };
    std::vector<Level> levels;
    for (const Sound& sound : manager.sounds) {
        const std::vector<audio::Clip> takes = audio::SynthEffect(sound.clip);
        ASSERT_FALSE(takes.empty()) << sound.clip << " is made by no recipe";
        for (const audio::Clip& take : takes)
            levels.push_back({sound.name, Db(Rms(take.samples, sound.volume)), Db(LoudestRms(take.samples, sound.volume))});
    }
    std::vector<double> whole, loudest;
    for (const Level& l : levels) {
        whole.push_back(l.whole);
        loudest.push_back(l.loudest);
    }
    const double medianWhole = Median(whole), medianLoudest = Median(loudest);
    for (const Level& l : levels) {
        EXPECT_LE(l.whole, medianWhole + 3.0) << l.name << " at " << l.whole << " dB, the median " << medianWhole;
        EXPECT_LE(l.loudest, medianLoudest + 3.0) << l.name << " peaks at " << l.loudest << " dB, the median " << medianLoudest;
    }
    for (const audio::ClipLength& clip : audio::kGameClips) {
        if (IsMusic(clip.name)) continue;
        bool listed = false;
        for (const Sound& sound : manager.sounds) listed = listed || sound.clip == clip.name;
        EXPECT_TRUE(listed) << clip.name;
    }
}

// A lift's sound is one of several takes, at a slightly different pitch each time: a run of lifts
// never plays the same sound twice in a row, and no two of them are the same.
TEST(GameSounds, LiftsSoundDifferentFromOneToTheNext) {
    const std::vector<audio::Clip> takes = audio::SynthEffect("Lifting");
    for (size_t a = 0; a < takes.size(); ++a)
        for (size_t b = a + 1; b < takes.size(); ++b)
            EXPECT_GT(Unlike(takes[a].samples.data(), takes[b].samples.data(), takes[a].samples.size()), 0.2) << a << " and " << b;

    audio::Mixer mixer;
    audio::AddGameSounds(mixer);
    const int frames = static_cast<int>(audio::kLiftingSeconds * audio::kSampleRate * 0.9);
    std::vector<std::vector<float>> plays;
    for (int i = 0; i < 8; ++i) {
        mixer.Play("Lifting", 1, false);
        std::vector<float> out(static_cast<size_t>(frames));
        mixer.Mix(out.data(), frames, 1);
        mixer.StopAll();
        std::vector<float> fade(audio::Mixer::kFadeFrames + 1);
        mixer.Mix(fade.data(), static_cast<int>(fade.size()), 1);
        EXPECT_GT(Db(Rms(out)), -30.0);
        plays.push_back(std::move(out));
    }
    for (size_t a = 0; a < plays.size(); ++a)
        for (size_t b = a + 1; b < plays.size(); ++b)
            EXPECT_GT(Unlike(plays[a].data(), plays[b].data(), plays[a].size()), 0.05) << "plays " << a << " and " << b;
}

// The playlist, as the game lists it, made offline at 8 kHz: at least three tracks of 90 s or more,
// five minutes in all, each in a key and at a tempo of its own, laid out in sections that are all
// heard, and no bar of a track the same as another of it.
TEST(GameMusic, ThePlaylistRunsFiveMinutesBeforeAnythingRepeats) {
    constexpr int kRate = 8000;
    AudioManager manager;
    scenes::SetUpSounds(manager);
    ASSERT_GE(manager.backgroundSounds.size(), 3u);
    double total = 0;
    std::set<std::pair<int, bool>> keys;
    std::set<int> tempos;
    for (const Sound& entry : manager.backgroundSounds) {
        SCOPED_TRACE(entry.clip);
        const audio::MusicTrack* track = nullptr;
        for (const audio::MusicTrack& t : audio::kMusicTracks)
            if (t.name == entry.clip) track = &t;
        ASSERT_NE(track, nullptr);
        EXPECT_FALSE(entry.loop) << "the playlist moves on";
        const double seconds = track->Seconds();
        EXPECT_GE(seconds, 90.0);
        EXPECT_DOUBLE_EQ(audio::ClipSeconds(entry.clip), seconds);
        total += seconds;
        keys.insert({track->tonic % 12, track->minor});
        tempos.insert(track->beatsPerMinute);

        // The sections follow one another to the last bar; it opens on an intro, has a theme and
        // more than one other kind of section.
        const std::vector<audio::MusicSection> sections = audio::MusicSections(entry.clip);
        ASSERT_GE(sections.size(), 4u);
        EXPECT_EQ(sections.front().name, "intro");
        std::set<std::string_view> names;
        int bar = 0;
        for (const audio::MusicSection& s : sections) {
            EXPECT_EQ(s.firstBar, bar);
            bar += s.bars;
            names.insert(s.name);
        }
        EXPECT_EQ(bar, track->bars);
        EXPECT_TRUE(names.count("theme"));
        EXPECT_GE(names.size(), 4u);

        const auto stream = audio::MakeMusic(entry.clip, kRate);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->Frames(), static_cast<size_t>(std::llround(seconds * kRate)));
        std::vector<float> pcm(stream->Frames());
        stream->Render(0, pcm.data(), pcm.size());
        float peak = 0;
        for (float s : pcm) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        // Under the limiter's knee at the game's volume, and never faint.
        EXPECT_LE(peak * entry.volume, 0.9f);
        EXPECT_GT(Db(Rms(pcm, entry.volume)), -32.0);
        EXPECT_LT(std::fabs(pcm.back()), 1e-3f) << "ends at silence";

        const double barSeconds = seconds / track->bars;
        auto barStart = [&](int b) { return static_cast<size_t>(std::llround(b * barSeconds * kRate)); };
        const size_t barFrames = barStart(1);
        for (const audio::MusicSection& s : sections) {
            const std::vector<float> part(pcm.begin() + static_cast<long>(barStart(s.firstBar)),
                                          pcm.begin() + static_cast<long>(barStart(s.firstBar + s.bars)));
            EXPECT_GT(Db(Rms(part, entry.volume)), -40.0) << s.name << " is heard";
        }
        double closest = 1;
        int closestA = 0, closestB = 0;
        for (int a = 0; a < track->bars; ++a)
            for (int b = a + 1; b < track->bars; ++b) {
                const double d = Unlike(&pcm[barStart(a)], &pcm[barStart(b)], barFrames);
                if (d < closest) {
                    closest = d;
                    closestA = a;
                    closestB = b;
                }
            }
        EXPECT_GT(closest, 0.05) << "bars " << closestA << " and " << closestB << " sound the same";
    }
    EXPECT_GE(total, 300.0);
    EXPECT_EQ(keys.size(), manager.backgroundSounds.size()) << "a key each";
    EXPECT_EQ(tempos.size(), manager.backgroundSounds.size()) << "a tempo each";
}

// A track made in runs of any size is the track made at once (each note is a function of its
// time); the sounds are made ahead, the effects a take a Step, and the mixer plays the track's frames.
TEST(GameMusic, MadeInAnyRunsAndPlayedAsMade) {
    const auto stream = audio::MakeMusic("Music2");
    ASSERT_NE(stream, nullptr);
    const size_t from = 30 * audio::kSampleRate, count = 20000;
    std::vector<float> once(count), pieces(count);
    stream->Render(from, once.data(), count);
    for (size_t at = 0, run = 1; at < count; at += run, run = run * 3 % 1009 + 1)
        stream->Render(from + at, pieces.data() + at, std::min(run, count - at));
    for (size_t i = 0; i < count; ++i) ASSERT_NEAR(pieces[i], once[i], 1e-5f) << i;
    EXPECT_GT(Rms(once), 0.01);
    EXPECT_EQ(audio::MakeMusic("Nothing"), nullptr);

    audio::Mixer mixer;
    audio::AddGameSounds(mixer);
    audio::MusicAhead ahead;
    // First the effects, a take a Step (a deadline passed), then the music; Step goes on answering true.
    std::vector<std::string_view> effects;
    size_t takes = 0;
    for (const audio::ClipLength& clip : audio::kGameClips)
        if (!IsMusic(clip.name)) {
            EXPECT_TRUE(mixer.WaitsToMake(clip.name)) << clip.name;
            effects.push_back(clip.name);
            takes += static_cast<size_t>(audio::EffectTakes(clip.name));
        }
    size_t steps = 0, waiting = effects.size();
    while (waiting > 0) {
        ASSERT_LT(steps, 1000u);
        EXPECT_TRUE(ahead.Step(mixer, std::chrono::steady_clock::time_point{}));
        ++steps;
        size_t now = 0;
        for (std::string_view name : effects) now += mixer.WaitsToMake(name);
        ASSERT_LE(waiting - now, 1u) << "one effect at most a Step";
        waiting = now;
    }
    EXPECT_EQ(steps, takes);
    EXPECT_TRUE(ahead.Step(mixer, std::chrono::steady_clock::time_point{}));
    while (mixer.FillStreams(std::chrono::steady_clock::time_point{})) {
    }
    ASSERT_NE(mixer.Play("Music3", 1, false), 0);
    std::vector<float> played(audio::kSampleRate);
    mixer.Mix(played.data(), static_cast<int>(played.size()), 1);
    std::vector<float> made(played.size());
    audio::MakeMusic("Music3")->Render(0, made.data(), made.size());
    for (size_t i = 0; i < made.size(); ++i) ASSERT_NEAR(played[i], audio::SoftClip(made[i]), 1e-5f) << i;
}

} // namespace
