// services_headless.h: device services without a device. Files come from folders on disk, the
// clock is set by hand, and haptics, audio and analytics are recorded for tests to read, each in
// its own list and all together, in the order they happened, in one timeline.
#pragma once
#include "engine/services.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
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

class FolderStorage final : public Storage {
public:
    // The folder is created when missing; its path text gets a trailing separator.
    explicit FolderStorage(std::string folder);
    std::string PersistentDataPath() const override { return path_; }

private:
    std::string path_;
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

class RecordingAudio final : public AudioOutput {
public:
    struct PlayRecord {
        std::string clip;
        float volume;
        bool loop;
    };
    int Play(std::string_view clip, float volume, bool loop) override;
    void Stop(int voice) override { playing_.erase(voice); }
    bool IsPlaying(int voice) const override { return playing_.count(voice) != 0; }
    void SetMuted(bool m) override { muted = m; }
    std::vector<PlayRecord> plays;
    bool muted = false;
    EventTimeline* timeline = nullptr; // also told of each clip played when set

private:
    std::map<int, std::string> playing_;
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
    Services services;
};

} // namespace eng
