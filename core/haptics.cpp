/*
 * Drops a pulse when the haptic switch is off or the engine offers no haptics device.
 */
#include "core/haptics.h"

#include "core/game_config.h"

void RequestHaptic(eng::HapticPulse pulse) {
    if (GameConfig::Instance && !GameConfig::Instance->IsHapticOn) return;
    if (!eng::HasCurrentServices()) return;
    if (eng::Haptics* h = eng::CurrentServices().haptics) h->Pulse(pulse);
}
