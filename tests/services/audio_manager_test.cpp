// The audio manager over the recording device: which entry a name plays, the sound switch, the
// stop of everything, and the playlist.
#include "services/audio_manager.h"

#include "support/rules_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::RulesWorld;

struct AudioWorld {
    RulesWorld w;
    AudioManager& audio = *AudioManager::Instance;
    AudioWorld() {
        audio.sounds = {{"Money", "coins-a"}, {"Money", "coins-b"}, {"Lifting", "grunt"}};
        audio.backgroundSounds = {{"One", "track-1"}, {"Two", "track-2"}};
        w.hs.audio.clipSeconds = {{"coins-a", 0.5}, {"coins-b", 0.5}, {"grunt", 0.5}, {"track-1", 1.0}, {"track-2", 2.0}};
    }
    // Frames of 1/60 s, the recording device moving on with them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            w.Frames(1);
            w.hs.audio.Advance(1.0 / 60.0);
        }
    }
    std::vector<std::string> Clips() const {
        std::vector<std::string> clips;
        for (const auto& p : w.hs.audio.plays) clips.push_back(p.clip);
        return clips;
    }
    std::string Track() const {
        const Sound* t = audio.PlayingTrack();
        return t ? t->name : "";
    }
};

TEST(AudioManager, PlaysTheFirstEntryWithExactlyThatName) {
    struct Case {
        const char* name;
        std::vector<std::string> clips;
    };
    const Case cases[] = {{"Money", {"coins-a"}}, {"Lifting", {"grunt"}}, {"money", {}},
                          {"Mone", {}},           {"Money ", {}},         {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioWorld a;
        a.audio.Play(c.name);
        EXPECT_EQ(a.Clips(), c.clips);
    }
}

TEST(AudioManager, ASoundAskedForAgainRestartsOnItsOwnSource) {
    AudioWorld a;
    a.audio.Play("Money");
    const int first = a.audio.sounds[0].source;
    a.audio.Play("Money");
    a.audio.Play("Money");
    EXPECT_EQ(a.Clips().size(), 1u); // within one frame: heard once
    a.Frames(1);
    a.audio.Play("Money");
    EXPECT_EQ(a.Clips().size(), 2u);
    EXPECT_FALSE(a.w.hs.audio.IsPlaying(first)); // the old play was cut, not doubled
    EXPECT_TRUE(a.w.hs.audio.IsPlaying(a.audio.sounds[0].source));
}

TEST(AudioManager, ASoundPlaysAtItsOwnPitch) {
    AudioWorld a;
    a.audio.sounds[2].pitch = 2; // "grunt", half a second at pitch 1
    a.audio.Play("Lifting");
    a.Frames(10);
    EXPECT_TRUE(a.w.hs.audio.IsPlaying(a.audio.sounds[2].source));
    a.Frames(10);
    EXPECT_FALSE(a.w.hs.audio.IsPlaying(a.audio.sounds[2].source));
}

TEST(AudioManager, WithTheSoundOffNothingPlaysAndStopStillWorks) {
    AudioWorld a;
    a.audio.Play("Lifting");
    const int voice = a.audio.sounds[2].source;
    a.w.config->IsMusicOn = false;
    a.audio.Play("Money");
    a.audio.PlayBGMusic();
    a.Frames(3);
    EXPECT_EQ(a.Clips(), std::vector<std::string>{"grunt"});
    EXPECT_EQ(a.Track(), "");
    a.audio.Stop("Lifting");
    EXPECT_FALSE(a.w.hs.audio.IsPlaying(voice));
}

TEST(AudioManager, MuteStopsEveryEffectAndTheMusic) {
    AudioWorld a;
    a.audio.PlayBGMusic();
    a.audio.Play("Money");
    a.audio.Play("Lifting");
    EXPECT_EQ(a.Track(), "One");
    a.audio.Mute();
    for (const Sound& s : a.audio.sounds) EXPECT_FALSE(a.w.hs.audio.IsPlaying(s.source)) << s.name;
    EXPECT_EQ(a.Track(), "");
}

TEST(AudioManager, ThePlaylistMovesOnLoopsRoundAndResumesWhereItStopped) {
    AudioWorld a;
    a.audio.PlayBGMusic();
    EXPECT_EQ(a.Track(), "One");
    // Track one lasts a second, track two two seconds (checked half a second after each change).
    a.Frames(90);
    EXPECT_EQ(a.Track(), "Two");
    a.Frames(120);
    EXPECT_EQ(a.Track(), "One");
    EXPECT_EQ(a.Clips(), (std::vector<std::string>{"track-1", "track-2", "track-1"}));

    // The switch off ends the playlist; on again, it starts the track it was on from the start.
    a.Frames(60);
    ASSERT_EQ(a.Track(), "Two");
    a.w.config->ChangeMusicState();
    a.Frames(200);
    EXPECT_EQ(a.Track(), "");
    a.w.config->ChangeMusicState();
    EXPECT_EQ(a.Track(), "Two");
    // Off and on again within a frame leaves one playlist, not two.
    a.w.config->ChangeMusicState();
    a.w.config->ChangeMusicState();
    a.Frames(150);
    EXPECT_EQ(a.Track(), "One");
    a.Frames(60);
    EXPECT_EQ(a.Track(), "Two");
    int playing = 0;
    for (const Sound& s : a.audio.backgroundSounds) playing += a.w.hs.audio.IsPlaying(s.source);
    EXPECT_EQ(playing, 1);
}

TEST(AudioManager, ALoopingTrackHoldsThePlaylistAndAnUnplayableOneDoesNotHangIt) {
    AudioWorld a;
    a.audio.backgroundSounds[0].loop = true;
    a.audio.PlayBGMusic();
    a.Frames(300);
    EXPECT_EQ(a.Track(), "One");
    a.audio.Mute();
    // Clips the device does not know end at once: the playlist moves one track a frame.
    a.audio.backgroundSounds = {{"A", "missing-1"}, {"B", "missing-2"}};
    a.audio.currentBGMusic = 0;
    a.w.hs.audio.plays.clear();
    a.audio.PlayBGMusic();
    a.Frames(3);
    EXPECT_EQ(a.Clips(), (std::vector<std::string>{"missing-1", "missing-2", "missing-1", "missing-2"}));
}

} // namespace
