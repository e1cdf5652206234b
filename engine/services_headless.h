// services_headless.h: device services without a device. Files come from folders on disk, the
// clock is set by hand, and haptics, audio and analytics are recorded for tests to read.
#pragma once
#include "engine/services.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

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
    void Pulse(HapticPulse pulse) override { pulses.push_back(pulse); }
    std::vector<HapticPulse> pulses;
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

private:
    std::map<int, std::string> playing_;
    int nextVoice_ = 1;
};

struct RecordedEvent {
    std::string sink; // "analytics" or "attribution"
    std::string name;
    std::vector<AnalyticsParam> params;
};

// Analytics and attribution in one recorder, so tests see the order across both.
class RecordingEvents final : public AnalyticsSink, public AttributionSink {
public:
    void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) override {
        events.push_back({"analytics", std::string(name), params});
    }
    void SendEvent(std::string_view name) override { events.push_back({"attribution", std::string(name), {}}); }
    std::vector<RecordedEvent> events;
};

// A full set of headless services, owned together.
struct HeadlessServices {
    HeadlessServices(std::string shippedFolder, std::string storageFolder, DateTime now, uint64_t seed);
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
