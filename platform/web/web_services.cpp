// web_services.cpp: saves flushed to IndexedDB, navigator.onLine, vibration.
#include "platform/web/web_services.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tallorder_flush_saves, (), {
    const state = Module.tallorderSaves || (Module.tallorderSaves = { running: false, again: false });
    if (state.running) { state.again = true; return; }
    const run = () => {
        state.running = true;
        state.again = false;
        FS.syncfs(false, (err) => {
            if (err) console.warn("saves: writing to the browser's storage failed", err);
            state.running = false;
            if (state.again) run();
        });
    };
    run();
});
EM_JS(int, tallorder_flush_pending, (), {
    const state = Module.tallorderSaves;
    return state && (state.running || state.again) ? 1 : 0;
});
EM_JS(int, tallorder_online, (), { return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0; });
EM_JS(void, tallorder_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) { try { navigator.vibrate(ms); } catch (e) {} }
});
// clang-format on

namespace web {

void FlushSaves() { tallorder_flush_saves(); }
bool FlushPending() { return tallorder_flush_pending() != 0; }

bool BrowserReachability::IsReachable() { return !forcedOffline && tallorder_online() != 0; }

void BrowserHaptics::Pulse(eng::HapticPulse pulse) {
    timeline_.Add("haptic", eng::HapticPulseName(pulse));
    tallorder_vibrate(pulse == eng::HapticPulse::Success ? 70 : 35);
}

WebServices::WebServices(const std::string& shippedFolder, const std::string& dataFolder, eng::DateTime now,
                         uint64_t seed, audio::Mixer& mixer)
    : shipped(shippedFolder), storage(dataFolder), clock(now), audio(mixer), haptics(timeline), events(timeline) {
    audio.timeline = &timeline;
    services.shipped = &shipped;
    services.storage = &storage;
    services.localClock = &clock;
    services.reachability = &reachability;
    services.haptics = &haptics;
    services.audio = &audio;
    services.analytics = &events;
    services.attribution = &events;
    services.ads = &ads;
    services.random.Seed(seed);
}

} // namespace web
