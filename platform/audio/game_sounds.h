// game_sounds.h: the game's sounds, synthesised in code, so no audio file ships with it: the
// effects when the game starts, each music track the first time it plays. Every clip is 48 kHz
// float PCM and comes out the same on every run.
#pragma once
#include "platform/audio/mixer.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

namespace audio {

// The clips' lengths, known without making them (the headless device times its voices by them).
inline constexpr double kLiftingSeconds = 0.55, kBuyItemSeconds = 0.75, kSellSeconds = 0.5, kMoneySeconds = 0.5;
inline constexpr double kMusicSeconds = 8.0, kMusic2Seconds = 9.6;
struct ClipLength {
    std::string_view name;
    double seconds;
};
inline constexpr ClipLength kGameClips[] = {{"Lifting", kLiftingSeconds}, {"BuyItem", kBuyItemSeconds},
                                            {"btnSell", kSellSeconds},    {"Money", kMoneySeconds},
                                            {"Music", kMusicSeconds},     {"Music2", kMusic2Seconds}};
// The length of a game clip in seconds; 0 for a name that is none of them.
double ClipSeconds(std::string_view name);

Clip SynthLifting();  // "Lifting": a short effortful swell, breath and strain rising and falling
Clip SynthBuyItem();  // "BuyItem": a bright rising two-note chime
Clip SynthSell();     // "btnSell": a cash-register click and bell
Clip SynthMoney();    // "Money": a few coins clinking
Clip SynthMusic();    // "Music": a cheerful eight-second track, bright arpeggios at 120 beats a minute
Clip SynthMusic2();   // "Music2": a laid-back track at 100 beats a minute with a sung lead

// Adds all six under their names; the two music tracks are made when they first play (or
// before, a part at a time, by a MusicAhead).
void AddGameSounds(Mixer& mixer);

struct Score;
// Makes the music tracks a mixer still waits for a few notes at a time, a frame's share at each
// Step, so that no frame pays for a whole track when it first plays. The clips are the same as
// SynthMusic and SynthMusic2 make.
class MusicAhead {
public:
    MusicAhead();
    ~MusicAhead();
    MusicAhead(const MusicAhead&) = delete;
    MusicAhead& operator=(const MusicAhead&) = delete;
    // Works on the tracks until the deadline has passed (at least one part); answers whether any
    // track is still to be made.
    bool Step(Mixer& mixer, std::chrono::steady_clock::time_point deadline);

private:
    size_t track_ = 0;             // the track in hand, in playlist order
    std::unique_ptr<Score> score_; // its parts, made up to next_
    size_t next_ = 0;
};

} // namespace audio
