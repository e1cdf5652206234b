// services.h: what the game asks of the device, behind small interfaces. Each backend supplies
// its own implementations; headless ones (services_headless.h) serve tests and the script driver.
// The game reaches them through the current world (CurrentServices()).
#pragma once
#include "engine/date_time.h"
#include "engine/random.h"

#include <cstddef>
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

// What reading a named file of the storage gave: its bytes; no file at that name; a file that is
// there but cannot be read now (no permission, a symbolic link, an input error), which stays where
// it is, untouched, since the player's progress may be behind it; or something at the name that can
// never be a save (a folder, a pipe, a device, a file larger than a save may be), which may be moved
// aside. The reason is in words, for the log and the player.
struct NamedRead {
    enum class Status { Read, Missing, Unreadable, NotASave };
    Status status = Status::Missing;
    std::string bytes;
    std::string reason;
};

// Whether a write or a move happened; when it did not, why.
struct NamedWrite {
    bool ok = false;
    std::string reason;
};
struct NamedMove {
    bool ok = false;
    std::string target; // the path text the file now has (when ok)
    std::string reason;
};

// The game's private, persistent storage: a folder of named files, each replaced whole.
class Storage {
public:
    // A damaged file is moved aside to its name plus this, or, when that is taken, this and ".1",
    // ".2", ...: an earlier damaged copy is never replaced.
    static constexpr std::string_view kDamagedSuffix = ".damaged";
    // New content is written to the file's name, this mark and kTemporaryLetters random letters
    // or digits, then renamed over it.
    static constexpr std::string_view kTemporaryMark = ".tmp.";
    static constexpr size_t kTemporaryLetters = 6;
    // The one fixed temporary name (the file's name plus this) that older builds used.
    static constexpr std::string_view kOldTemporarySuffix = ".tmp";

    virtual ~Storage() = default;
    // Path text of the storage folder, with a trailing separator ("<data dir>/").
    virtual std::string PersistentDataPath() const = 0;
    // The whole file of that name. Only a plain file of at most maxBytes is read; anything else at
    // the name (a link, a folder, a pipe, a device, a larger file) is Unreadable, and reading it
    // never follows or waits on it.
    virtual NamedRead ReadNamed(std::string_view name, size_t maxBytes) = 0;
    // Whether a plain file stands at that name (what a failed write leaves the player).
    virtual bool HoldsFile(std::string_view name) = 0;
    // Replaces the file of that name with these bytes: afterwards it holds either its old content
    // or the new one, never a mix, even when the game is killed meanwhile. On failure the old
    // file is as it was. A successful write is followed by FileSaved(name).
    virtual NamedWrite WriteNamedAtomically(std::string_view name, std::string_view bytes) = 0;
    // Moves whatever stands at that name out of the way, under kDamagedSuffix (never over an
    // earlier damaged copy).
    virtual NamedMove MoveAside(std::string_view name) = 0;
    // Why the game must not change the folder now, in words for the player; empty when it may.
    // Another game holds the folder, or a read found a file it could not read (left in place:
    // writing over it could destroy the only copy of the player's progress). While it is refused,
    // writes and moves do nothing and answer the reason. It holds for the life of the storage: a
    // file that becomes readable is read at the next start.
    virtual std::string WritesRefused() const { return {}; }
    // Whether another game holds the folder (a part of WritesRefused).
    virtual bool HeldElsewhere() const { return false; }
    // Removes the temporary files that writes of these names left when they never finished (plain
    // files only); answers how many went.
    virtual int RemoveStaleTemporaries(const std::vector<std::string_view>& names) = 0;
    // A file in the folder was just replaced. A device whose files live in memory until flushed
    // (the browser's) writes them through now; others do nothing.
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

// Links the devices a backend made into its `services`, seeded. Every backend keeps its devices as
// members of these names (`events` answers both analytics and attribution), so the three backends
// wire them the same way, here.
template <class Devices>
void LinkDeviceServices(Devices& d, uint64_t seed) {
    Services& s = d.services;
    s.shipped = &d.shipped;
    s.storage = &d.storage;
    s.localClock = &d.clock;
    s.reachability = &d.reachability;
    s.haptics = &d.haptics;
    s.audio = &d.audio;
    s.analytics = &d.events;
    s.attribution = &d.events;
    s.ads = &d.ads;
    s.random.Seed(seed);
}

// The services of the world that exists now. Asserts that a world exists.
Services& CurrentServices();

} // namespace eng

namespace eng {
// Makes the given services the current ones (a world does this when it is built; a test of a
// single rule may do it directly). nullptr clears them.
void SetCurrentServices(Services* services);
bool HasCurrentServices();
} // namespace eng
