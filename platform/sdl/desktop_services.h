// desktop_services.h: the device services of the desktop game: saves in the per-user data
// folder, reachability from the machine's network interfaces, rumble through SDL where a device
// has it, and analytics and attribution events appended as JSON lines next to the saves (and
// kept in memory for the script driver).
#pragma once
#include "engine/services_headless.h"
#include "platform/audio/mixer_output.h"

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace desktop {

// Whether a network interface other than loopback is up and running right now.
bool AnyNetworkInterfaceUp();

// Reachable while a non-loopback interface is up; forcedOffline (--offline, the driver's
// `network off`) says unreachable whatever the interfaces say. The interfaces are looked at
// no more than once a second.
class NetworkReachability final : public eng::Reachability {
public:
    bool IsReachable() override;
    bool forcedOffline = false;
    // Held: the interfaces are looked at only in Sample (before each frame, while a session is
    // recorded), so every question within a frame gets the same answer.
    bool held = false;
    void Sample();

private:
    bool LookAtInterfaces(bool always);
    std::chrono::steady_clock::time_point checkedAt_{};
    bool checked_ = false;
    bool up_ = false;
};

// Rumble on the first game controller or haptic device that can, otherwise nothing. Needs SDL's
// game-controller and haptic subsystems; Rescan when devices come and go.
class RumbleHaptics final : public eng::Haptics {
public:
    RumbleHaptics() { Rescan(); }
    ~RumbleHaptics() override { Release(); }
    RumbleHaptics(const RumbleHaptics&) = delete;
    RumbleHaptics& operator=(const RumbleHaptics&) = delete;
    void Pulse(eng::HapticPulse pulse) override;
    void Rescan();

private:
    void Release();
    SDL_GameController* controller_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
};

// The window's haptics, each pulse also written to the timeline for the script driver.
class RecordedHaptics final : public eng::Haptics {
public:
    RecordedHaptics(eng::Haptics& device, eng::EventTimeline& timeline) : device_(device), timeline_(timeline) {}
    void Pulse(eng::HapticPulse pulse) override {
        timeline_.Add("haptic", eng::HapticPulseName(pulse));
        device_.Pulse(pulse);
    }

private:
    eng::Haptics& device_;
    eng::EventTimeline& timeline_;
};

// Analytics and attribution events, in order across both: appended to analytics.jsonl and
// attribution.jsonl in the data folder, one JSON object a line with the local time, and written
// to the timeline for the script driver.
class EventLog final : public eng::AnalyticsSink, public eng::AttributionSink {
public:
    EventLog(const std::string& dataFolder, eng::LocalClock& clock, eng::EventTimeline& timeline);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    void LogEvent(std::string_view name, const std::vector<eng::AnalyticsParam>& params) override;
    void SendEvent(std::string_view name) override;

private:
    struct Sink {
        std::string path;
        int fd = -1;
        bool failed = false;
    };
    void Append(Sink& sink, const std::string& line);
    eng::LocalClock& clock_;
    eng::EventTimeline& timeline_;
    Sink analytics_, attribution_;
};

// One game world's services. Haptics and the mixer belong to the window and outlive worlds. The
// timeline holds what the game told the device (events, sounds, pulses; the bus when hooked up).
struct DesktopServices {
    DesktopServices(const std::string& shippedFolder, const std::string& dataFolder, eng::DateTime now, uint64_t seed,
                    bool offline, audio::Mixer& mixer, eng::Haptics& haptics);
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;
    eng::EventTimeline timeline;
    eng::FolderShippedData shipped;
    eng::FolderStorage storage;
    eng::ManualClock clock; // moves with the frames: real time, or the fixed step of a scripted run
    NetworkReachability reachability;
    audio::MixerOutput audio;
    RecordedHaptics haptics;
    EventLog events;
    eng::SimulatedAdsSdk ads; // our own advertisements, shown as cards in the window
    eng::Services services;
};

} // namespace desktop
