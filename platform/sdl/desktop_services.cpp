// desktop_services.cpp: the desktop's network check, rumble and event files.
#include "platform/sdl/desktop_services.h"

#include "engine/log.h"

#include <fmt/format.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <nlohmann/json.hpp>

namespace desktop {

bool AnyNetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

bool NetworkReachability::IsReachable() {
    if (forcedOffline) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!checked_ || now - checkedAt_ >= std::chrono::seconds(1)) {
        up_ = AnyNetworkInterfaceUp();
        checkedAt_ = now;
        checked_ = true;
    }
    return up_;
}

void RumbleHaptics::Release() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
}

void RumbleHaptics::Rescan() {
    Release();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) controller_ = c;
            else if (c) SDL_GameControllerClose(c);
        }
    if (controller_ || !SDL_WasInit(SDL_INIT_HAPTIC)) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
        else if (h) SDL_HapticClose(h);
    }
}

void RumbleHaptics::Pulse(eng::HapticPulse pulse) {
    // A success is a firmer, longer buzz than the tap of a lift.
    const bool success = pulse == eng::HapticPulse::Success;
    const float strength = success ? 0.6f : 0.35f;
    const Uint32 ms = success ? 70 : 35;
    if (controller_) {
        const auto level = static_cast<Uint16>(strength * 65535.0f);
        SDL_GameControllerRumble(controller_, level, level, ms);
    } else if (haptic_) {
        SDL_HapticRumblePlay(haptic_, strength, ms);
    }
}

namespace {
std::string LocalTimeText(eng::LocalClock& clock) {
    const eng::CivilTime t = eng::ToCivil(clock.Now());
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}
} // namespace

EventLog::EventLog(const std::string& dataFolder, eng::LocalClock& clock, eng::EventTimeline& timeline)
    : clock_(clock), timeline_(timeline) {
    analytics_.path = dataFolder + "analytics.jsonl";
    attribution_.path = dataFolder + "attribution.jsonl";
}

void EventLog::Append(Sink& sink, const std::string& line) {
    if (sink.failed) return;
    if (!sink.file.is_open()) {
        sink.file.open(sink.path, std::ios::app | std::ios::binary);
        if (!sink.file) {
            sink.failed = true;
            eng::LogLine("events: cannot append to " + sink.path + "; events are kept in memory only");
            return;
        }
    }
    sink.file << line << '\n';
    sink.file.flush();
}

void EventLog::LogEvent(std::string_view name, const std::vector<eng::AnalyticsParam>& params) {
    timeline_.Add("analytics", name, params);
    nlohmann::json p = nlohmann::json::object();
    for (const eng::AnalyticsParam& param : params) {
        if (const auto* text = std::get_if<std::string>(&param.value)) p[param.name] = *text;
        else p[param.name] = std::get<double>(param.value);
    }
    const nlohmann::json line{{"time", LocalTimeText(clock_)}, {"name", std::string(name)}, {"params", p}};
    Append(analytics_, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventLog::SendEvent(std::string_view name) {
    timeline_.Add("attribution", name);
    const nlohmann::json line{{"time", LocalTimeText(clock_)}, {"name", std::string(name)}};
    Append(attribution_, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

DesktopServices::DesktopServices(const std::string& shippedFolder, const std::string& dataFolder, eng::DateTime now,
                                 uint64_t seed, bool offline, audio::Mixer& mixer, eng::Haptics& device)
    : shipped(shippedFolder), storage(dataFolder), clock(now), audio(mixer), haptics(device, timeline),
      events(storage.PersistentDataPath(), clock, timeline) {
    audio.timeline = &timeline;
    reachability.forcedOffline = offline;
    services.shipped = &shipped;
    services.storage = &storage;
    services.localClock = &clock;
    services.reachability = &reachability;
    services.haptics = &haptics;
    services.audio = &audio;
    services.analytics = &events;
    services.attribution = &events;
    services.random.Seed(seed);
}

} // namespace desktop
