/*
 * Device services that run with no device: files come from folders, and haptics, sounds, events
 * and advertisements are kept as plain data for a caller to inspect. HeadlessServices builds the
 * set and points the recorders at one shared EventTimeline, so each call lands in the recorder's
 * own list and then in the common order. Time moves only when the caller passes seconds: Advance
 * ends sounds, and TakeNotices finishes advertisement loads and hands out the queued notices.
 * FolderStorage passes its work to folder_files, but first refuses writes and moves when its lock
 * or an earlier unreadable file forbids them.
 */
#include "engine/services_headless.h"

#include "engine/folder_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

std::optional<std::string> FolderShippedData::Read(std::string_view fileName) {
    const std::filesystem::path path = std::filesystem::path(folder_ + "/") / std::filesystem::path(std::string(fileName));
    // A folder opens like a file on some systems and then reads as empty text: it is no file.
    std::error_code ec;
    // The error_code form makes a missing or unreachable path answer false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // In blocks: copying the stream buffer into a string stream goes a character at a time, which
    // a browser's build makes slow enough to stall the loading screen.
    std::string text;
    // The last short read sets the fail state but still counts bytes, so the loop tests gcount
    // too. A file of 20000 bytes gives 16384, then 3616, then 0, which ends it.
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, static_cast<size_t>(in.gcount()));
    // Reaching the end of the file does not set bad(), only a real read error does. An empty file
    // therefore returns empty text, not nullopt.
    if (in.bad()) return std::nullopt;
    return text;
}

FolderStorage::FolderStorage(std::string folder) {
    std::error_code ec;
    // The folder is made before the lock is taken in it. An error here is not reported by the
    // constructor.
    std::filesystem::create_directories(folder, ec);
    path_ = std::move(folder);
    // One separator is added at most: "save" becomes "save/" and "save/" stays as it is.
    if (path_.empty() || path_.back() != '/') path_ += '/';
    lock_ = folder_files::LockFolder(path_);
}

FolderStorage::~FolderStorage() { folder_files::UnlockFolder(lock_); }

// Empty text means writes are allowed. The lock is asked first, then the first unreadable file is
// named. Nothing in this class removes an entry from unreadable_, so that refusal lasts as long as
// the object.
std::string FolderStorage::WritesRefused() const {
    if (HeldElsewhere()) return "another game is using this save folder";
    if (!unreadable_.empty()) return unreadable_.front().first + " cannot be read: " + unreadable_.front().second;
    return {};
}

NamedRead FolderStorage::ReadNamed(std::string_view name, size_t maxBytes) {
    NamedRead read = folder_files::ReadNamed(path_, name, maxBytes);
    if (read.status == NamedRead::Status::Unreadable) {
        // Each name is listed once with its first reason, however often the file is read again.
        bool known = false;
        for (const auto& file : unreadable_) known = known || file.first == name;
        if (!known) unreadable_.emplace_back(std::string(name), read.reason);
    }
    return read;
}

bool FolderStorage::HoldsFile(std::string_view name) { return folder_files::HoldsFile(path_, name); }

NamedWrite FolderStorage::WriteNamedAtomically(std::string_view name, std::string_view bytes) {
    if (std::string refused = WritesRefused(); !refused.empty()) return {false, std::move(refused)};
    NamedWrite write = folder_files::WriteNamedAtomically(path_, name, bytes);
    if (write.ok) {
        folder_files::KeepFolderLocked(lock_, path_); // the folder may have been made again
        // Told only after a write that succeeded, so an override never hears of a refused or
        // failed one.
        FileSaved(name);
    }
    return write;
}

NamedMove FolderStorage::MoveAside(std::string_view name) {
    if (std::string refused = WritesRefused(); !refused.empty()) return {false, {}, std::move(refused)};
    return folder_files::MoveAside(path_, name);
}

int FolderStorage::RemoveStaleTemporaries(const std::vector<std::string_view>& names) {
    // Another game's temporary files may be writes under way.
    if (HeldElsewhere()) return 0;
    return folder_files::RemoveStaleTemporaries(path_, names);
}

const char* HapticPulseName(HapticPulse pulse) {
    switch (pulse) {
    case HapticPulse::Success: return "Success";
    case HapticPulse::Medium: return "Medium";
    }
    return "?";
}

// Room is made before the entry goes in, and each entry removed raises dropped_, so the indexes of
// the others stay the same. With a limit of 3 and entries 0 to 2, one more Add leaves Begin() at 1
// and End() at 4. A limit lowered during a run takes effect at the next Add.
void EventTimeline::Add(std::string_view sink, std::string_view name, std::vector<AnalyticsParam> params) {
    while (!entries_.empty() && entries_.size() >= limit) {
        entries_.pop_front();
        ++dropped_;
    }
    // With a limit of 0 the event still uses up an index, so End() grows although nothing is kept.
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

int RecordingAudio::PlayPitched(std::string_view clip, float volume, float pitch, bool loop) {
    plays.push_back({std::string(clip), volume, loop});
    if (timeline) timeline->Add("sound", clip);
    // Numbers go up from 1 and are not handed out again when an entry is reused, so an old number
    // cannot stop or report a newer voice.
    const int voice = nextVoice_++;
    const auto length = clipSeconds.find(clip);
    // Written as a negation so that a length that is not a number also counts as over.
    if (!loop && (length == clipSeconds.end() || !(length->second > 0))) return voice; // over at once
    // A 3-second clip at pitch 2 lasts 1.5 seconds. A pitch that is zero, negative or not finite
    // counts as 1, which keeps the division valid.
    const double rate = std::isfinite(pitch) && pitch > 0 ? pitch : 1.0;
    Voice v{voice, loop, loop ? 0.0 : length->second / rate};
    for (Voice& free : voices_)
        if (free.id == 0) {
            free = v;
            return voice;
        }
    voices_.push_back(v);
    return voice;
}

void RecordingAudio::Stop(int voice) {
    for (Voice& v : voices_)
        if (v.id == voice && voice != 0) v = Voice{};
}

bool RecordingAudio::IsPlaying(int voice) const {
    // Free entries have id 0, so without this test a free one would be reported as playing.
    if (voice == 0) return false;
    for (const Voice& v : voices_)
        if (v.id == voice) return true;
    return false;
}

void RecordingAudio::Advance(double seconds) {
    // Zero, negative and not-a-number steps change nothing, so a voice never gains time.
    if (!(seconds > 0)) return;
    for (Voice& v : voices_) {
        if (v.id == 0 || v.loop) continue;
        v.secondsLeft -= seconds;
        if (v.secondsLeft <= 0) v = Voice{};
    }
}

HeadlessServices::HeadlessServices(std::string shippedFolder, std::string storageFolder, DateTime now,
                                   uint64_t seed)
    : shipped(std::move(shippedFolder)), storage(std::move(storageFolder)), clock(now) {
    // All members exist by now, whatever their order. The timeline pointers below stay valid
    // because the struct cannot be copied and owns both ends.
    LinkDeviceServices(*this, seed);
    haptics.timeline = &timeline;
    audio.timeline = &timeline;
    events.timeline = &timeline;
}

// --- Simulated advertisement SDK ------------------------------------------------------------------

const char* AdOutcomeName(AdOutcome outcome) {
    switch (outcome) {
    case AdOutcome::Fill: return "fill";
    case AdOutcome::None: return "none";
    case AdOutcome::Fail: return "fail";
    }
    return "fill";
}

// Compares with AdOutcomeName, so both directions share one spelling. The match is exact: "Fill"
// gives nullopt.
std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
    for (AdOutcome o : {AdOutcome::Fill, AdOutcome::None, AdOutcome::Fail})
        if (text == AdOutcomeName(o)) return o;
    return std::nullopt;
}

// Finds the unit or adds it. The reference is good only until another unit is added, since that
// can move the list.
SimulatedAdsSdk::Unit& SimulatedAdsSdk::UnitFor(AdFormat format, std::string_view id) {
    for (Unit& u : units_)
        if (u.format == format && u.id == id) return u;
    units_.push_back(Unit{format, std::string(id)});
    return units_.back();
}

const SimulatedAdsSdk::Unit* SimulatedAdsSdk::FindUnit(AdFormat format, std::string_view id) const {
    for (const Unit& u : units_)
        if (u.format == format && u.id == id) return &u;
    return nullptr;
}

AdInfo SimulatedAdsSdk::Info(AdFormat format, std::string_view id) const {
    return AdInfo{settings.networkName, std::string(id), AdFormatName(format), settings.revenue};
}

void SimulatedAdsSdk::Queue(AdNoticeKind kind, AdFormat format, std::string_view id, std::string error) {
    queued_.push_back(AdNotice{kind, format, std::string(id), std::move(error), Info(format, id)});
}

void SimulatedAdsSdk::LoadAd(AdFormat format, std::string_view adUnitId) {
    Unit& u = UnitFor(format, adUnitId);
    // A second request during a load neither restarts the wait nor earns a second notice.
    if (u.loading) return;
    if (u.ready) {
        Queue(AdNoticeKind::Loaded, format, adUnitId);
        return;
    }
    u.loading = true;
    // The latency is fixed here, but the outcome is read when the load finishes, so changing
    // settings.outcome in between affects this load.
    u.loadLeft = settings.loadLatency;
}

bool SimulatedAdsSdk::IsAdReady(AdFormat format, std::string_view adUnitId) const {
    const Unit* u = FindUnit(format, adUnitId);
    return initialized_ && u && u->ready;
}

void SimulatedAdsSdk::ShowAd(AdFormat format, std::string_view adUnitId) {
    Unit& u = UnitFor(format, adUnitId);
    if (!initialized_ || !u.ready || showing_) {
        Queue(AdNoticeKind::DisplayFailed, format, adUnitId, "AD_NOT_READY");
        return;
    }
    // The advertisement is used up even when its display then fails, so another LoadAd is needed
    // before the next try.
    u.ready = false;
    if (settings.displayFails) {
        Queue(AdNoticeKind::DisplayFailed, format, adUnitId, settings.displayError);
        return;
    }
    // Stays set until Finish(), and every ShowAd before that is answered with DisplayFailed.
    showing_ = format;
    showingUnit_ = std::string(adUnitId);
    Queue(AdNoticeKind::Displayed, format, adUnitId);
    Queue(AdNoticeKind::RevenuePaid, format, adUnitId);
}

void SimulatedAdsSdk::CreateBanner(std::string_view adUnitId, float, float, float, float) {
    LoadAd(AdFormat::Banner, adUnitId);
}

void SimulatedAdsSdk::ShowBanner(std::string_view adUnitId) {
    const Unit* u = FindUnit(AdFormat::Banner, adUnitId);
    // A banner stays ready once shown, and the one flag covers all banner ids, so revenue is
    // queued once.
    if (!u || !u->ready || bannerShown_) return;
    bannerShown_ = true;
    Queue(AdNoticeKind::RevenuePaid, AdFormat::Banner, adUnitId);
}

bool SimulatedAdsSdk::Finish(bool rewarded) {
    if (!showing_) return false;
    if (rewarded && *showing_ == AdFormat::Rewarded) Queue(AdNoticeKind::RewardReceived, *showing_, showingUnit_);
    // Queued before the reset below, because the notice takes its format and unit from those
    // fields.
    Queue(AdNoticeKind::Hidden, *showing_, showingUnit_);
    showing_.reset();
    showingUnit_.clear();
    return true;
}

void SimulatedAdsSdk::TakeNotices(float gameSeconds, std::vector<AdNotice>& out) {
    // Initialize() only leaves a request; the SDK becomes ready at the first poll after it.
    if (initRequested_ && !initialized_) {
        initialized_ = true;
        queued_.push_back(AdNotice{AdNoticeKind::Initialized, AdFormat::Rewarded, {}, {}, {}});
    }
    for (Unit& u : units_) {
        if (!u.loading) continue;
        // With a latency of 1 and polls of 0.5, the load finishes on the second poll. A latency of
        // 0 finishes on the next poll, even one of 0 seconds.
        u.loadLeft -= gameSeconds;
        if (u.loadLeft > 0) continue;
        u.loading = false;
        switch (settings.outcome) {
        case AdOutcome::Fill:
            u.ready = true;
            Queue(AdNoticeKind::Loaded, u.format, u.id);
            break;
        case AdOutcome::None: Queue(AdNoticeKind::LoadFailed, u.format, u.id, settings.noFillError); break;
        case AdOutcome::Fail: Queue(AdNoticeKind::LoadFailed, u.format, u.id, settings.failError); break;
        }
    }
    // Emptied first, so that the swap leaves queued_ empty. Notices the caller left in `out` are
    // lost.
    out.clear();
    out.swap(queued_); // the two buffers take turns, so they stop growing
}

} // namespace eng
