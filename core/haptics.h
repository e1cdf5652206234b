// haptics.h: the game's haptic pulses. Every pulse goes through here, so the haptic switch of the
// settings (IsHapticOn of GameConfig) silences all of them.
#pragma once
#include "engine/services.h"

// Asks the device for a pulse when the haptic switch is on (or no GameConfig exists yet).
void RequestHaptic(eng::HapticPulse pulse);
