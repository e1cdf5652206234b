// services.h: what the game asks of the device, behind small interfaces. Each backend supplies
// its own implementations; headless ones (services_headless.h) serve tests and the script driver.
// The game reaches them through the current world (CurrentServices()).
#pragma once
#include "engine/date_time.h"
#include "engine/random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// Read-only data files shipped with the game.
class ShippedData {
public:
    virtual ~ShippedData() = default;
    // Path text of the folder that holds the shipped files (no trailing separator).
    virtual std::string Folder() const = 0;
    // The whole file, or nothing when it cannot be read.
    virtual std::optional<std::string> Read(std::string_view fileName) = 0;
};

// The game's private, persistent storage.
class Storage {
public:
    virtual ~Storage() = default;
    // Path text of the storage folder, with a trailing separator ("<data dir>/").
    virtual std::string PersistentDataPath() const = 0;
    // A save file in the folder was just replaced (written and renamed). A device whose files
    // live in memory until flushed (the browser's) writes them through now; others do nothing.
    virtual void FileSaved(std::string_view /*fileName*/) {}
};

// The device's local date and time.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() = 0;
};

// Whether the device can reach the internet.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool IsReachable() = 0;
};

enum class HapticPulse { Success, Medium };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Pulse(HapticPulse pulse) = 0;
};

// Sound output: plays named clips on voices.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts a clip; answers a voice id (0 when the clip is unknown).
    virtual int Play(std::string_view clip, float volume, bool loop) = 0;
    // The same at a pitch: above 1 the clip plays faster (higher and shorter), below 1 slower.
    // An output that cannot change the pitch plays the clip as it is.
    virtual int PlayPitched(std::string_view clip, float volume, float pitch, bool loop) {
        (void)pitch;
        return Play(clip, volume, loop);
    }
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetMuted(bool muted) = 0;
};

// One named parameter of an analytics event: text or a 64-bit float.
struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) = 0;
};

class AttributionSink {
public:
    virtual ~AttributionSink() = default;
    virtual void SendEvent(std::string_view name) = 0;
};

// --- Advertisement SDK ---------------------------------------------------------------------------
// A mediation SDK with banner, interstitial and rewarded units. Calls only queue work; notices
// come back from TakeNotices(), which the game calls once a frame on the main thread, so a notice
// never arrives inside the call that caused it.
enum class AdFormat { Banner, Interstitial, Rewarded };

// "BANNER", "INTER" or "REWARDED": the SDK's own names of its formats.
const char* AdFormatName(AdFormat format);

// What the SDK tells of one advertisement.
struct AdInfo {
    std::string networkName;
    std::string adUnitId;
    std::string format;
    double revenue = 0;
};

enum class AdNoticeKind {
    Initialized,
    Loaded,
    LoadFailed,    // errorName holds the SDK's name of the error code
    Displayed,
    DisplayFailed, // errorName, and info of the advertisement
    Clicked,
    Hidden,
    RewardReceived,
    RevenuePaid,   // info.revenue
};

struct AdNotice {
    AdNoticeKind kind = AdNoticeKind::Initialized;
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    std::string errorName;
    AdInfo info;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    // The name of the mediation platform that serves the advertisements.
    virtual std::string_view PlatformName() const = 0;
    virtual void SetSdkKey(std::string_view key) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // Interstitial and rewarded units.
    virtual void LoadAd(AdFormat format, std::string_view adUnitId) = 0;
    virtual bool IsAdReady(AdFormat format, std::string_view adUnitId) const = 0;
    virtual void ShowAd(AdFormat format, std::string_view adUnitId) = 0;
    // The banner: created at the bottom centre of the screen; it loads by itself.
    virtual void CreateBanner(std::string_view adUnitId, float r, float g, float b, float a) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    // The notices since the last call, in `out` (cleared first; the caller keeps it, so a frame
    // without notices allocates nothing). gameSeconds is the game clock that went by: loads take
    // their time on it, so they stand still while the game clock does.
    virtual void TakeNotices(float gameSeconds, std::vector<AdNotice>& out) = 0;
};

// The services of one game world. Pointers are owned by whoever built the world (a backend or a
// test) and must outlive it.
struct Services {
    ShippedData* shipped = nullptr;
    Storage* storage = nullptr;
    LocalClock* localClock = nullptr;
    Reachability* reachability = nullptr;
    Haptics* haptics = nullptr;
    AudioOutput* audio = nullptr;
    AnalyticsSink* analytics = nullptr;
    AttributionSink* attribution = nullptr;
    AdsSdk* ads = nullptr;
    Random random;
};

// The services of the world that exists now. Asserts that a world exists.
Services& CurrentServices();

} // namespace eng

namespace eng {
// Makes the given services the current ones (a world does this when it is built; a test of a
// single rule may do it directly). nullptr clears them.
void SetCurrentServices(Services* services);
bool HasCurrentServices();
} // namespace eng
