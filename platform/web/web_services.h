// web_services.h: the device services of the game in a browser tab. Saves go to the IndexedDB
// folder the page mounted (flushed after every save, so closing the tab loses nothing saved);
// reachability follows navigator.onLine; haptics are the phone's vibration where the browser has
// it; analytics and attribution events are kept in memory (and, for the test hook, in order on the
// timeline); the advertisements are our own simulated ones.
#pragma once
#include "engine/services_headless.h"
#include "platform/audio/mixer_output.h"

#include <string>

namespace web {

// Writes the mounted save folder (no trailing separator) through to IndexedDB, after a quick copy
// of the file just saved (if any) and of any saved since the last flush. Not `now`: just after the
// frame, with the rest of its files. Flushes asked for while one is under way run once it is done,
// so the last save always reaches the database.
void FlushSaves(const std::string& folder, std::string_view file = {}, bool now = true);
// Flushes still under way or waiting (the page shows "saving…" while there are).
bool FlushPending();

// The save folder is the page's IndexedDB mount, an ordinary folder to the game's file calls;
// each saved file is written through to the database.
//
// One tab at a time plays on the folder: the tab holds it through the browser's Web Locks
// (navigator.locks) while the storage lives. A tab that finds it held (another tab of the game
// open) waits a few seconds, as a reloaded page lets go of it, then saves nothing for the rest of
// its game. A browser without Web Locks holds nothing and saves as before.
class BrowserStorage final : public eng::FolderStorage {
public:
    explicit BrowserStorage(std::string folder) : eng::FolderStorage(folder), mount_(std::move(folder)) {}
    ~BrowserStorage() override;
    void FileSaved(std::string_view fileName) override {
        if (writeThrough) FlushSaves(mount_, fileName, false);
    }
    bool HeldElsewhere() const override;
    // Asks for the folder's lock (the rehearsal's folder of the page's memory is never held).
    void HoldFolder();
    const std::string& Mount() const { return mount_; }
    bool writeThrough = true; // false: a folder of the page's memory only (the rehearsal's)

private:
    std::string mount_;
    bool holding_ = false;
};

// navigator.onLine; forcedOffline says unreachable whatever the browser says.
class BrowserReachability final : public eng::Reachability {
public:
    bool IsReachable() override;
    bool forcedOffline = false;
    bool alwaysReachable = false; // the rehearsal's: the same play whatever the network
    // Held: the browser is asked only in Sample (before each frame, while a session is recorded),
    // so every question within a frame gets the same answer.
    bool held = false;
    void Sample();

private:
    bool sampled_ = true;
};

// navigator.vibrate where there is one; every pulse also goes to the timeline.
class BrowserHaptics final : public eng::Haptics {
public:
    explicit BrowserHaptics(eng::EventTimeline& timeline) : timeline_(timeline) {}
    void Pulse(eng::HapticPulse pulse) override;
    bool vibrate = true; // the rehearsal's pulses stay on the timeline

private:
    eng::EventTimeline& timeline_;
};

// Analytics and attribution events, in order across both, on the timeline only (it keeps the
// newest entries, so a long session does not grow without end).
class TimelineEvents final : public eng::AnalyticsSink, public eng::AttributionSink {
public:
    explicit TimelineEvents(eng::EventTimeline& timeline) : timeline_(timeline) {}
    void LogEvent(std::string_view name, const std::vector<eng::AnalyticsParam>& params) override {
        timeline_.Add("analytics", name, params);
    }
    void SendEvent(std::string_view name) override { timeline_.Add("attribution", name); }

private:
    eng::EventTimeline& timeline_;
};

// One game world's services in the tab. A rehearsal's (WebGame) touch nothing outside the page:
// no write-through to the database, no vibration, the network always there.
struct WebServices {
    WebServices(const std::string& shippedFolder, const std::string& dataFolder, eng::DateTime now, uint64_t seed,
                audio::Mixer& mixer, bool rehearsal = false);
    WebServices(const WebServices&) = delete;
    WebServices& operator=(const WebServices&) = delete;
    eng::EventTimeline timeline;
    eng::FolderShippedData shipped;
    BrowserStorage storage;
    eng::ManualClock clock; // set from the machine's clock each frame
    BrowserReachability reachability;
    audio::MixerOutput audio;
    BrowserHaptics haptics;
    TimelineEvents events;
    eng::SimulatedAdsSdk ads;
    eng::Services services;
};

} // namespace web
