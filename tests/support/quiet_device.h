// quiet_device.h: a device that plays sounds and pulses without keeping a record of them, for the
// tests that count allocations (the headless device records every sound and pulse, which is not
// the game's doing).
#pragma once
#include "engine/services.h"

#include <string_view>

namespace testing_support {

struct QuietDevice : eng::AudioOutput, eng::Haptics {
    int Play(std::string_view, float, bool) override { return ++plays; }
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
    void SetMuted(bool) override {}
    void Pulse(eng::HapticPulse) override {}
    int plays = 0;
};

} // namespace testing_support
