// services_headless.h: device services without a device. Files come from folders on disk, the
// clock is set by hand, and haptics, audio and analytics are recorded for tests to read, each in
// its own list and all together, in the order they happened, in one timeline.
#pragma once
#include "engine/folder_files.h"
#include "engine/services.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct RecordedEvent {
    std::string sink; // "analytics", "attribution", "sound", "haptic" or "bus" (a game event)
    std::string name;
    std::vector<AnalyticsParam> params;
};

// "Success" or "Medium".
const char* HapticPulseName(HapticPulse pulse);

// Everything a device was told, in the order it happened, across the recorders that write to it.
// Every entry has an index that only grows. Only the newest `limit` entries are kept, so a long
// run that nobody reads does not grow without end; Begin() tells how many went.
class EventTimeline {
public:
    static constexpr size_t kDefaultLimit = 100'000;
    size_t limit = kDefaultLimit;

    void Add(std::string_view sink, std::string_view name, std::vector<AnalyticsParam> params = {});
    // Index of the oldest entry kept, and one past the newest.
    uint64_t Begin() const { return dropped_; }
    uint64_t End() const { return dropped_ + entries_.size(); }
    // The entry at an index from Begin() to End() - 1.
    const RecordedEvent& At(uint64_t index) const { return entries_[static_cast<size_t>(index - dropped_)]; }

private:
    std::deque<RecordedEvent> entries_;
    uint64_t dropped_ = 0;
};

class FolderShippedData final : public ShippedData {
public:
    explicit FolderShippedData(std::string folder) : folder_(std::move(folder)) {}
    std::string Folder() const override { return folder_; }
    std::optional<std::string> Read(std::string_view fileName) override;

private:
    std::string folder_;
};

// The storage of a folder on the disk (engine/folder_files.h). A device that must hear of each
// saved file overrides FileSaved.
//
// It holds the folder's advisory lock for as long as it lives (one game per folder): when another
// game holds it, every change is refused. A read that finds a file it cannot read (no permission,
// a symbolic link) refuses every change too, so nothing is written over what may be the player's
// only copy of their progress.
class FolderStorage : public Storage {
public:
    // The folder is created when missing; its path text gets a trailing separator.
    explicit FolderStorage(std::string folder);
    ~FolderStorage() override;
    FolderStorage(const FolderStorage&) = delete;
    FolderStorage& operator=(const FolderStorage&) = delete;
    std::string PersistentDataPath() const override { return path_; }
    NamedRead ReadNamed(std::string_view name, size_t maxBytes) override;
    bool HoldsFile(std::string_view name) override;
    NamedWrite WriteNamedAtomically(std::string_view name, std::string_view bytes) override;
    NamedMove MoveAside(std::string_view name) override;
    int RemoveStaleTemporaries(const std::vector<std::string_view>& names) override;
    std::string WritesRefused() const override;
    // A device whose folder is held some other way (a browser tab's) adds its own answer.
    bool HeldElsewhere() const override { return lock_.heldElsewhere; }

private:
    std::string path_;
    folder_files::FolderLock lock_;
    // Files found unreadable, with why, in the order found.
    std::vector<std::pair<std::string, std::string>> unreadable_;
};

// A clock that reads what it was set to, advanced by the game world as frames run.
class ManualClock final : public LocalClock {
public:
    explicit ManualClock(DateTime now) : now_(now) {}
    DateTime Now() override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void AdvanceSeconds(double seconds) { now_.ticks += static_cast<int64_t>(seconds * kTicksPerSecond); }

private:
    DateTime now_;
};

class SwitchReachability final : public Reachability {
public:
    bool IsReachable() override { return reachable; }
    bool reachable = true;
};

class RecordingHaptics final : public Haptics {
public:
    void Pulse(HapticPulse pulse) override;
    std::vector<HapticPulse> pulses;
    EventTimeline* timeline = nullptr; // also told of each pulse when set
};

// Plays nothing and keeps a record. A voice that loops plays until it is stopped; a one-shot
// voice of a clip whose length is in `clipSeconds` plays until Advance() has moved that far (at
// its pitch), and
// one of any other clip ends at once.
class RecordingAudio final : public AudioOutput {
public:
    struct PlayRecord {
        std::string clip;
        float volume;
        bool loop;
    };
    int Play(std::string_view clip, float volume, bool loop) override { return PlayPitched(clip, volume, 1, loop); }
    // A one-shot voice at a pitch lasts its clip's length divided by the pitch.
    int PlayPitched(std::string_view clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMuted(bool m) override { muted = m; }
    // Moves the playing voices on by this many seconds of sound.
    void Advance(double seconds);
    std::vector<PlayRecord> plays;
    std::map<std::string, double, std::less<>> clipSeconds;
    bool muted = false;
    EventTimeline* timeline = nullptr; // also told of each clip played when set

private:
    struct Voice {
        int id = 0; // 0: free
        bool loop = false;
        double secondsLeft = 0;
    };
    std::vector<Voice> voices_; // a free entry is used again, so a steady game allocates nothing here
    int nextVoice_ = 1;
};

// Analytics and attribution in one recorder, so tests see the order across both.
class RecordingEvents final : public AnalyticsSink, public AttributionSink {
public:
    void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) override;
    void SendEvent(std::string_view name) override;
    std::vector<RecordedEvent> events;
    EventTimeline* timeline = nullptr; // also told of each event when set
};

// What the simulated advertisement SDK does with a load: fill it, find no advertisement, or fail.
enum class AdOutcome { Fill, None, Fail };
// "fill", "none" or "fail".
const char* AdOutcomeName(AdOutcome outcome);
std::optional<AdOutcome> ParseAdOutcome(std::string_view text);

// An advertisement SDK of our own: loads finish after a latency on the game clock with the set
// outcome, and an advertisement stays on screen until Finish() ends it (the driver, or the
// desktop's advertisement card). Every notice is queued and handed out by TakeNotices().
class SimulatedAdsSdk final : public AdsSdk {
public:
    struct Settings {
        AdOutcome outcome = AdOutcome::Fill; // of loads that finish from now on
        float loadLatency = 1;               // game-clock seconds a load takes
        std::string noFillError = "NO_FILL";
        std::string failError = "NETWORK_ERROR";
        bool displayFails = false; // showing a ready advertisement fails
        std::string displayError = "AD_DISPLAY_FAILED";
        std::string networkName = "Simulated Network";
        double revenue = 0.0125; // paid per impression
    };
    Settings settings;

    std::string_view PlatformName() const override { return "Simulated"; }
    void SetSdkKey(std::string_view key) override { key_ = std::string(key); }
    void SetUserId(std::string_view userId) override { userId_ = std::string(userId); }
    void Initialize() override { initRequested_ = true; }
    bool IsInitialized() const override { return initialized_; }
    void LoadAd(AdFormat format, std::string_view adUnitId) override;
    bool IsAdReady(AdFormat format, std::string_view adUnitId) const override;
    void ShowAd(AdFormat format, std::string_view adUnitId) override;
    void CreateBanner(std::string_view adUnitId, float r, float g, float b, float a) override;
    void ShowBanner(std::string_view adUnitId) override;
    void TakeNotices(float gameSeconds, std::vector<AdNotice>& out) override;

    const std::string& sdkKey() const { return key_; }
    // The interstitial or rewarded advertisement on screen.
    std::optional<AdFormat> Showing() const { return showing_; }
    bool BannerShown() const { return bannerShown_; }
    // Ends the advertisement on screen: the reward notice first when `rewarded` and it is a
    // rewarded one, then the hidden notice. False when none is on screen.
    bool Finish(bool rewarded);

private:
    struct Unit {
        AdFormat format;
        std::string id;
        bool loading = false;
        float loadLeft = 0;
        bool ready = false;
    };
    Unit& UnitFor(AdFormat format, std::string_view id);
    const Unit* FindUnit(AdFormat format, std::string_view id) const;
    AdInfo Info(AdFormat format, std::string_view id) const;
    void Queue(AdNoticeKind kind, AdFormat format, std::string_view id, std::string error = {});

    std::string key_, userId_;
    bool initRequested_ = false, initialized_ = false;
    std::vector<Unit> units_;
    std::vector<AdNotice> queued_;
    std::optional<AdFormat> showing_;
    std::string showingUnit_;
    bool bannerShown_ = false;
};

// A full set of headless services, owned together. The recorders also write to `timeline`.
struct HeadlessServices {
    HeadlessServices(std::string shippedFolder, std::string storageFolder, DateTime now, uint64_t seed);
    HeadlessServices(const HeadlessServices&) = delete;
    HeadlessServices& operator=(const HeadlessServices&) = delete;
    EventTimeline timeline;
    FolderShippedData shipped;
    FolderStorage storage;
    ManualClock clock;
    SwitchReachability reachability;
    RecordingHaptics haptics;
    RecordingAudio audio;
    RecordingEvents events;
    SimulatedAdsSdk ads;
    Services services;
};

} // namespace eng
