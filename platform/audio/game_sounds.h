// game_sounds.h: the game's sounds, synthesised in code when the game starts, so no audio file
// ships with it. Every clip is 48 kHz float PCM and comes out the same on every run.
#pragma once
#include "platform/audio/mixer.h"

namespace audio {

Clip SynthLifting();  // "Lifting": a short effortful swell, breath and strain rising and falling
Clip SynthBuyItem();  // "BuyItem": a bright rising two-note chime
Clip SynthSell();     // "btnSell": a cash-register click and bell
Clip SynthMoney();    // "Money": a few coins clinking
Clip SynthMusic();    // "Music": a cheerful eight-second loop, stereo, seamless

// Adds all five under their names ("Lifting", "BuyItem", "btnSell", "Money", "Music").
void AddGameSounds(Mixer& mixer);

} // namespace audio
