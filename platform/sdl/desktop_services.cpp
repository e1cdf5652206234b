// desktop_services.cpp: the desktop's network check, rumble and event files.
#include "platform/sdl/desktop_services.h"

#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

// Answers the game's questions about the machine and carries its pulses and events out to it.
// Reachability keeps the last look at the interfaces and renews it once it is a second old; a
// pulse goes to the one device that Rescan left open; an event enters the in-memory timeline first
// and is then appended to its file. DesktopServices builds its members in the order the header
// declares them, so the timeline, storage and clock exist before the haptics and event log that
// use them.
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

bool NetworkReachability::LookAtInterfaces(bool always) {
    const auto now = std::chrono::steady_clock::now();
    // The steady clock keeps the interval true when the wall clock is changed: after a look at
    // 10.0 s, a question at 10.9 s gets the kept answer and one at 11.0 s looks again. Without
    // checked_ the first call would measure from the clock's epoch.
    if (always || !checked_ || now - checkedAt_ >= std::chrono::seconds(1)) {
        up_ = AnyNetworkInterfaceUp();
        checkedAt_ = now;
        checked_ = true;
    }
    return up_;
}

bool NetworkReachability::IsReachable() {
    if (forcedOffline) return false;
    // Until the first look up_ is merely its initial false, so a held answer counts only once
    // checked_ is set.
    if (held && checked_) return up_;
    return LookAtInterfaces(false);
}

void NetworkReachability::Sample() { LookAtInterfaces(false); }

void RumbleHaptics::Release() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
}

void RumbleHaptics::Rescan() {
    // Closing first lets the destructor and repeated rescans share Release; the nulls it leaves
    // also let the searches below start.
    Release();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) controller_ = c;
            else if (c) SDL_GameControllerClose(c);
        }
    // A controller wins; a plain haptic device is only the fallback.
    if (controller_ || !SDL_WasInit(SDL_INIT_HAPTIC)) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // SDL needs a successful rumble init before SDL_HapticRumblePlay in Pulse can work.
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
        // SDL takes controller rumble as 16 bits: 0.6 becomes 39321 and 0.35 becomes 22937. The
        // haptic call takes the 0..1 strength itself.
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
    // Joined without a separator, so dataFolder must end in one.
    analytics_.path = dataFolder + "analytics.jsonl";
    attribution_.path = dataFolder + "attribution.jsonl";
}

EventLog::~EventLog() {
    for (Sink* sink : {&analytics_, &attribution_})
        if (sink->fd >= 0) ::close(sink->fd);
}

namespace {

// Opens an event file for appending without ever blocking: a link, a pipe or a device planted at
// its name is refused instead of followed or waited on.
int OpenForAppend(const std::string& path, std::string& why) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A pipe with no reader answers "no such device" to a write that must not wait.
        why = errno == ENXIO ? "not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the file examined is the one written to. This
    // also catches a pipe that has a reader, which opens without error.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// A write may take only part: if 60 of 100 bytes go, the next round sends the other 40. On false,
// bytes already accepted stay in the file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

// The file is opened at the first event. A failure is final for that sink and logged once; the
// other sink carries on.
void EventLog::Append(Sink& sink, const std::string& line) {
    if (sink.failed) return;
    if (sink.fd < 0) {
        std::string why;
        sink.fd = OpenForAppend(sink.path, why);
        if (sink.fd < 0) {
            sink.failed = true;
            eng::LogLine("events: cannot append to " + sink.path + " (" + why + "); events are kept in memory only");
            return;
        }
    }
    if (!WriteAll(sink.fd, line + '\n')) {
        sink.failed = true;
        eng::LogLine("events: writing to " + sink.path + " failed (" + std::strerror(errno) +
                     "); events are kept in memory only");
    }
}

void EventLog::LogEvent(std::string_view name, const std::vector<eng::AnalyticsParam>& params) {
    timeline_.Add("analytics", name, params);
    nlohmann::json p = nlohmann::json::object();
    for (const eng::AnalyticsParam& param : params) {
        if (const auto* text = std::get_if<std::string>(&param.value)) p[param.name] = *text;
        else p[param.name] = std::get<double>(param.value);
    }
    const nlohmann::json line{{"time", LocalTimeText(clock_)}, {"name", std::string(name)}, {"params", p}};
    // Invalid UTF-8 is replaced, where the default handler would throw. Indent -1 keeps the object
    // on one line.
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
    eng::LinkDeviceServices(*this, seed);
}

} // namespace desktop
