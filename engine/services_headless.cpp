#include "engine/services_headless.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

std::optional<std::string> FolderShippedData::Read(std::string_view fileName) {
    const std::filesystem::path path = std::filesystem::path(folder_ + "/") / std::filesystem::path(std::string(fileName));
    // A folder opens like a file on some systems and then reads as empty text: it is no file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

FolderStorage::FolderStorage(std::string folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    path_ = std::move(folder);
    if (path_.empty() || path_.back() != '/') path_ += '/';
}

const char* HapticPulseName(HapticPulse pulse) {
    switch (pulse) {
    case HapticPulse::Success: return "Success";
    case HapticPulse::Medium: return "Medium";
    }
    return "?";
}

void EventTimeline::Add(std::string_view sink, std::string_view name, std::vector<AnalyticsParam> params) {
    while (!entries_.empty() && entries_.size() >= limit) {
        entries_.pop_front();
        ++dropped_;
    }
    if (limit == 0) {
        ++dropped_;
        return;
    }
    entries_.push_back(RecordedEvent{std::string(sink), std::string(name), std::move(params)});
}

void RecordingHaptics::Pulse(HapticPulse pulse) {
    pulses.push_back(pulse);
    if (timeline) timeline->Add("haptic", HapticPulseName(pulse));
}

void RecordingEvents::LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
    events.push_back({"analytics", std::string(name), params});
    if (timeline) timeline->Add("analytics", name, params);
}

void RecordingEvents::SendEvent(std::string_view name) {
    events.push_back({"attribution", std::string(name), {}});
    if (timeline) timeline->Add("attribution", name);
}

int RecordingAudio::Play(std::string_view clip, float volume, bool loop) {
    plays.push_back({std::string(clip), volume, loop});
    if (timeline) timeline->Add("sound", clip);
    const int voice = nextVoice_++;
    if (loop) playing_[voice] = std::string(clip);
    return voice;
}

HeadlessServices::HeadlessServices(std::string shippedFolder, std::string storageFolder, DateTime now,
                                   uint64_t seed)
    : shipped(std::move(shippedFolder)), storage(std::move(storageFolder)), clock(now) {
    services.shipped = &shipped;
    services.storage = &storage;
    services.localClock = &clock;
    services.reachability = &reachability;
    services.haptics = &haptics;
    services.audio = &audio;
    services.analytics = &events;
    services.attribution = &events;
    services.random.Seed(seed);
    haptics.timeline = &timeline;
    audio.timeline = &timeline;
    events.timeline = &timeline;
}

} // namespace eng
