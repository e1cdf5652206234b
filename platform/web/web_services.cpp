// web_services.cpp: saves flushed to IndexedDB, navigator.onLine, vibration.
#include "platform/web/web_services.h"

#include <emscripten.h>

// clang-format off
// Each save is also copied into localStorage (synchronous, so it survives a tab closed the moment
// after), then the folder is written through to IndexedDB; a copy is dropped once a write-through
// that started after it has finished. At the next start, copies still there are newer than what
// IndexedDB holds and are put back (tallorder_restore_saves). The files a frame saves are copied
// in one go just after it (the frame is shown first, a set of files costs one write), and at once
// when `now` is set: the page going away, whose handlers run before any later task.
EM_JS(void, tallorder_flush_saves, (const char* folder, const char* file, int now), {
    const state = Module.tallorderSaves || (Module.tallorderSaves = { running: false, again: false, seq: 0, due: {}, soon: false });
    const dir = UTF8ToString(folder);
    const due = state.due[dir] || (state.due[dir] = new Set());
    if (file) due.add(UTF8ToString(file));
    const go = () => {
        state.soon = false;
        for (const at of Object.keys(state.due)) {
            const names = state.due[at];
            delete state.due[at];
            const key = "tallorder.saves:" + at;
            let copies = {};
            try { copies = JSON.parse(localStorage.getItem(key) || "{}") || {}; } catch (e) { copies = {}; }
            if (names.size) {
                state.seq = Math.max(state.seq, ...Object.values(copies).map((c) => c.seq || 0)) + 1;
                for (const name of names) {
                    try {
                        const bytes = FS.readFile(at + "/" + name);
                        let text = "";
                        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
                        copies[name] = { seq: state.seq, data: btoa(text) };
                    } catch (e) { console.warn("saves: no quick copy of " + name, e); }
                }
                try { localStorage.setItem(key, JSON.stringify(copies)); } catch (e) { console.warn("saves: no quick copies", e); }
            }
            sync(key);
        }
    };
    const sync = (key) => {
        if (state.running) { state.again = true; return; }
        state.running = true;
        state.again = false;
        const upTo = state.seq;
        FS.syncfs(false, (err) => {
            state.running = false;
            if (err) console.warn("saves: writing to the browser's storage failed", err);
            else {
                try {
                    const left = JSON.parse(localStorage.getItem(key) || "{}") || {};
                    for (const n of Object.keys(left)) if ((left[n].seq || 0) <= upTo) delete left[n];
                    if (Object.keys(left).length) localStorage.setItem(key, JSON.stringify(left));
                    else localStorage.removeItem(key);
                } catch (e) {}
            }
            if (state.again) sync(key);
        });
    };
    if (now) go();
    else if (!state.soon) { state.soon = true; setTimeout(go, 0); }
});
// The folder's Web Lock. "held": this tab has it; "waiting": another tab had it, asked again in
// case it is a page going away; "taken": another tab keeps it; "free": no Web Locks here.
EM_JS(void, tallorder_hold_folder, (const char* folder), {
    const name = "tallorder.folder:" + UTF8ToString(folder);
    const holds = Module.tallorderHolds || (Module.tallorderHolds = {});
    const before = holds[name];
    const hold = holds[name] = { state: "free", release: null };
    if (typeof navigator === "undefined" || !navigator.locks || !navigator.locks.request) return;
    const keep = () => new Promise((resolve) => { hold.had = true; hold.release = resolve; });
    if (before && before.had) {
        // This page's last game just let go of it (a relaunch): the lock comes back in a moment.
        hold.state = "held";
        hold.had = true;
        try { navigator.locks.request(name, () => (hold.state === "released" ? undefined : keep())).catch(() => {}); }
        catch (e) {}
        return;
    }
    hold.state = "asking";
    try {
        navigator.locks.request(name, { ifAvailable: true }, (lock) => {
            if (hold.state === "released") return;
            if (lock) { hold.state = "held"; return keep(); }
            hold.state = "waiting";
            setTimeout(() => { if (hold.state === "waiting") hold.state = "taken"; }, 3000);
            navigator.locks.request(name, () => {
                if (hold.state !== "waiting") return; // too late: this game has played without saving
                hold.state = "held";
                return keep();
            }).catch(() => {});
        }).catch(() => { if (hold.state === "asking") hold.state = "free"; });
    } catch (e) { hold.state = "free"; }
});
EM_JS(int, tallorder_folder_taken, (const char* folder), {
    const hold = (Module.tallorderHolds || {})["tallorder.folder:" + UTF8ToString(folder)];
    return hold && (hold.state === "waiting" || hold.state === "taken") ? 1 : 0;
});
EM_JS(void, tallorder_release_folder, (const char* folder), {
    const holds = Module.tallorderHolds || {};
    const name = "tallorder.folder:" + UTF8ToString(folder);
    const hold = holds[name];
    if (!hold) return;
    hold.state = "released";
    if (hold.release) hold.release();
});
EM_JS(int, tallorder_flush_pending, (), {
    const state = Module.tallorderSaves;
    return state && (state.running || state.again || state.soon) ? 1 : 0;
});
EM_JS(int, tallorder_online, (), { return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0; });
// Just after the frame that asked for it: the browser's call takes a while on some phones.
EM_JS(void, tallorder_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) setTimeout(() => { try { navigator.vibrate(ms); } catch (e) {} }, 0);
});
// clang-format on

namespace web {

void FlushSaves(const std::string& folder, std::string_view file, bool now) {
    const std::string name(file);
    tallorder_flush_saves(folder.c_str(), name.empty() ? nullptr : name.c_str(), now ? 1 : 0);
}
bool FlushPending() { return tallorder_flush_pending() != 0; }

void BrowserStorage::HoldFolder() {
    if (holding_) return;
    holding_ = true;
    tallorder_hold_folder(mount_.c_str());
}

bool BrowserStorage::HeldElsewhere() const {
    return eng::FolderStorage::HeldElsewhere() || (holding_ && tallorder_folder_taken(mount_.c_str()) != 0);
}

BrowserStorage::~BrowserStorage() {
    if (holding_) tallorder_release_folder(mount_.c_str());
}

// The order matters: alwaysReachable wins over forcedOffline, and both win over the held sample.
bool BrowserReachability::IsReachable() {
    if (alwaysReachable) return true;
    if (forcedOffline) return false;
    return held ? sampled_ : tallorder_online() != 0;
}

void BrowserReachability::Sample() { sampled_ = tallorder_online() != 0; }

void BrowserHaptics::Pulse(eng::HapticPulse pulse) {
    timeline_.Add("haptic", eng::HapticPulseName(pulse));
    if (vibrate) tallorder_vibrate(pulse == eng::HapticPulse::Success ? 70 : 35);
}

WebServices::WebServices(const std::string& shippedFolder, const std::string& dataFolder, eng::DateTime now,
                         uint64_t seed, audio::Mixer& mixer, bool rehearsal)
    : shipped(shippedFolder), storage(dataFolder), clock(now), audio(mixer), haptics(timeline), events(timeline) {
    storage.writeThrough = !rehearsal;
    if (!rehearsal) storage.HoldFolder();
    reachability.alwaysReachable = rehearsal;
    haptics.vibrate = !rehearsal;
    audio.timeline = &timeline;
    eng::LinkDeviceServices(*this, seed);
}

} // namespace web
