// game_sounds.h: the game's sounds, synthesised in code, so no audio file ships with it: the
// effects when the game starts, each music track the first time it plays. Every clip is 48 kHz
// float PCM and comes out the same on every run.
#pragma once
#include "platform/audio/mixer.h"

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

// Adds all six under their names; the two music tracks are made when they first play.
void AddGameSounds(Mixer& mixer);

} // namespace audio
