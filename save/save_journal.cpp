// save_journal.cpp: the dirty save files, their set record and the retries.
#include "save/save_journal.h"

#include "engine/log.h"
#include "engine/services.h"
#include "save/nrbf_reader.h"
#include "save/save_backups.h"
#include "ui/save_notice.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <utility>

namespace {

// The files of a set, in the order they are saved and listed.
constexpr std::array<std::string_view, 5> kSetFiles = {"lamb.fun", "products.fun", "SettingsData.fun",
                                                       "timeOffline.fun", "StartSessionDay.fun"};
constexpr std::string_view kSetHeader = "TallOrder save set 1\n";
constexpr std::string_view kSetEnd = "end ";

struct Entry {
    std::string bytes;   // the newest content (staged or known)
    bool known = false;  // bytes hold something
    bool dirty = false;  // bytes are not on the disk yet
    bool readsBack = false; // bytes were seen to read back as the file's record
};

struct State {
    std::array<Entry, kSetFiles.size()> files;
    int batchDepth = 0;
    bool setPending = false;  // a set record on the disk is not emptied yet
    bool failed = false;      // the last flush left something dirty
    float sinceRetry = 0;
    std::string error;
    std::optional<eng::DateTime> lastSaved;
    // The storage and folder all this is about; another one starts afresh.
    const eng::Storage* storage = nullptr;
    std::string folder;
};

State& S() {
    static State state;
    return state;
}

int IndexOf(std::string_view name) {
    for (size_t i = 0; i < kSetFiles.size(); ++i)
        if (kSetFiles[i] == name) return static_cast<int>(i);
    return -1;
}

// The storage WriteWholeSet writes to while it runs, else nothing.
eng::Storage* theOverride = nullptr;

eng::Storage* TheStorage() {
    eng::Storage* storage =
        theOverride ? theOverride : eng::HasCurrentServices() ? eng::CurrentServices().storage : nullptr;
    if (!storage) return nullptr;
    State& s = S();
    if (s.storage != storage || s.folder != storage->PersistentDataPath()) {
        const int batchDepth = s.batchDepth; // a Batch open now still closes
        s = State();
        s.batchDepth = batchDepth;
        s.storage = storage;
        s.folder = storage->PersistentDataPath();
    }
    return storage;
}

std::string PathOf(eng::Storage& storage, std::string_view name) {
    return storage.PersistentDataPath() + std::string(name);
}

uint64_t Checksum(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string SetRecord(const State& s) {
    std::string out(kSetHeader);
    for (size_t i = 0; i < kSetFiles.size(); ++i) {
        if (!s.files[i].dirty) continue;
        out += fmt::format("{}\n{}\n", kSetFiles[i], s.files[i].bytes.size());
        out += s.files[i].bytes;
    }
    out += fmt::format("{}{:016x}\n", kSetEnd, Checksum(out));
    return out;
}

// The files a set record holds, or nothing when it is not one whole.
std::optional<std::vector<std::pair<int, std::string>>> ParseSetRecord(std::string_view text) {
    if (text.substr(0, kSetHeader.size()) != kSetHeader) return std::nullopt;
    const size_t endAt = text.rfind(kSetEnd);
    if (endAt == std::string_view::npos || endAt < kSetHeader.size()) return std::nullopt;
    if (fmt::format("{}{:016x}\n", kSetEnd, Checksum(text.substr(0, endAt))) != text.substr(endAt))
        return std::nullopt;
    std::vector<std::pair<int, std::string>> entries;
    size_t at = kSetHeader.size();
    while (at < endAt) {
        const size_t nameEnd = text.find('\n', at);
        if (nameEnd == std::string_view::npos || nameEnd >= endAt) return std::nullopt;
        const int index = IndexOf(text.substr(at, nameEnd - at));
        const size_t sizeEnd = text.find('\n', nameEnd + 1);
        if (index < 0 || sizeEnd == std::string_view::npos || sizeEnd >= endAt) return std::nullopt;
        size_t size = 0;
        for (size_t k = nameEnd + 1; k < sizeEnd; ++k) {
            const char c = text[k];
            if (c < '0' || c > '9' || size > nrbf::kMaxSaveBytes) return std::nullopt;
            size = size * 10 + static_cast<size_t>(c - '0');
        }
        if (sizeEnd == nameEnd + 1 || size > nrbf::kMaxSaveBytes || size > endAt - (sizeEnd + 1)) return std::nullopt;
        entries.emplace_back(index, std::string(text.substr(sizeEnd + 1, size)));
        at = sizeEnd + 1 + size;
    }
    return entries;
}

void Failed(State& s, std::string reason) {
    const bool news = !s.failed || reason != s.error;
    s.failed = true;
    s.error = std::move(reason);
    // A folder the storage refuses to change (another game holds it, a save cannot be read) is no
    // failure that a retry mends: start-up told the player why this game plays without saving.
    const eng::Storage* storage = TheStorage();
    if (storage && !storage->WritesRefused().empty()) return;
    if (news) SaveNotice::Show(fmt::format("Can't save your progress: {}. Retrying…", s.error), true, "saving");
}

void Succeeded(State& s) {
    if (s.failed) SaveNotice::Show("Progress saved", false, "saving");
    s.failed = false;
    s.error.clear();
    eng::LocalClock* clock = eng::HasCurrentServices() ? eng::CurrentServices().localClock : nullptr;
    if (clock) s.lastSaved = clock->Now();
}

// Logs a failed write of a file the way the player's log has always read.
void LogFailure(eng::Storage& storage, std::string_view name, std::string_view reason, bool logIt) {
    if (!logIt) return;
    const std::string kept = storage.HoldsFile(name)
                                 ? "the previous save is kept"
                                 : "there is no earlier save of it, so this progress is not on the disk";
    eng::LogLine(fmt::format("could not save {}: {}; {}", PathOf(storage, name), reason, kept));
}

} // namespace

namespace SaveJournal {

void Reset() {
    const int batchDepth = S().batchDepth;
    S() = State();
    S().batchDepth = batchDepth;
}

void Begin() {
    Reset();
    Recover();
}

int Recover() {
    eng::Storage* storage = TheStorage();
    // A folder this game may not change (another game holds it) is left to the one that may.
    if (!storage || !storage->WritesRefused().empty()) return 0;
    const eng::NamedRead read =
        storage->ReadNamed(kSetFile, kSetHeader.size() + kSetFiles.size() * (nrbf::kMaxSaveBytes + 64) + 64);
    if (read.status != eng::NamedRead::Status::Read || read.bytes.empty()) return 0;
    const auto entries = ParseSetRecord(read.bytes);
    if (!entries) {
        // The set record is replaced whole, so this is not a flush cut short: nothing of it is used.
        eng::LogLine(fmt::format("the save set record {} is not whole; it is not used",
                                 PathOf(*storage, kSetFile)));
        storage->WriteNamedAtomically(kSetFile, {});
        return 0;
    }
    int placed = 0;
    bool all = true;
    for (const auto& [index, bytes] : *entries) {
        const eng::NamedWrite write = storage->WriteNamedAtomically(kSetFiles[static_cast<size_t>(index)], bytes);
        if (write.ok) {
            ++placed;
        } else {
            all = false;
            eng::LogLine(fmt::format("could not finish the last save of {}: {}",
                                     PathOf(*storage, kSetFiles[static_cast<size_t>(index)]), write.reason));
        }
    }
    if (all) {
        storage->WriteNamedAtomically(kSetFile, {});
    } else {
        S().setPending = true;
    }
    if (placed > 0)
        eng::LogLine(fmt::format("finished a save cut short: {} file{} of its set put in place in {}", placed,
                                 placed == 1 ? "" : "s", storage->PersistentDataPath()));
    return placed;
}

void Stage(std::string_view name, std::string bytes, bool readsBack) {
    const int index = IndexOf(name);
    if (index < 0 || !TheStorage()) return;
    Entry& e = S().files[static_cast<size_t>(index)];
    e.bytes = std::move(bytes);
    e.known = e.dirty = true;
    e.readsBack = readsBack;
    if (S().batchDepth == 0) Flush();
}

void StageIfChanged(std::string_view name, std::string bytes, bool readsBack) {
    const int index = IndexOf(name);
    if (index < 0) return;
    eng::Storage* storage = TheStorage();
    if (!storage) return;
    const Entry& e = S().files[static_cast<size_t>(index)];
    if (e.known && !e.dirty && e.bytes == bytes && storage->HoldsFile(name)) return;
    Stage(name, std::move(bytes), readsBack);
}

void Known(std::string_view name, std::string_view bytes, bool readsBack) {
    const int index = IndexOf(name);
    if (index < 0 || !TheStorage()) return;
    Entry& e = S().files[static_cast<size_t>(index)];
    if (e.dirty) return;
    e.bytes.assign(bytes.data(), bytes.size());
    e.known = true;
    e.readsBack = readsBack;
}

bool ReadsBack(std::string_view name, std::string_view bytes) {
    const int index = IndexOf(name);
    if (index < 0 || !TheStorage()) return false;
    const Entry& e = S().files[static_cast<size_t>(index)];
    return e.known && !e.dirty && e.readsBack && e.bytes == bytes;
}

bool Flush() {
    State& s = S();
    eng::Storage* storage = TheStorage();
    if (!storage) return false;
    // A file that went away since it was written (the folder removed) is written again.
    int dirty = 0;
    for (size_t i = 0; i < kSetFiles.size(); ++i) {
        Entry& e = s.files[i];
        if (e.known && !e.dirty && !storage->HoldsFile(kSetFiles[i])) e.dirty = true;
        if (e.dirty) ++dirty;
    }
    if (dirty == 0) return true;
    s.sinceRetry = 0;
    const bool logIt = !s.failed; // a retry that fails the same way adds no line
    if (dirty > 1 || s.setPending) {
        const eng::NamedWrite record = storage->WriteNamedAtomically(kSetFile, SetRecord(s));
        if (!record.ok) {
            for (size_t i = 0; i < kSetFiles.size(); ++i)
                if (s.files[i].dirty) LogFailure(*storage, kSetFiles[i], record.reason, logIt);
            Failed(s, record.reason);
            return false;
        }
        s.setPending = true;
    }
    std::string reason;
    for (size_t i = 0; i < kSetFiles.size(); ++i) {
        Entry& e = s.files[i];
        if (!e.dirty) continue;
        const eng::NamedWrite write = storage->WriteNamedAtomically(kSetFiles[i], e.bytes);
        if (write.ok) {
            e.dirty = false;
        } else {
            LogFailure(*storage, kSetFiles[i], write.reason, logIt);
            if (reason.empty()) reason = write.reason;
        }
    }
    if (!reason.empty()) {
        Failed(s, reason);
        return false;
    }
    if (s.setPending && storage->WriteNamedAtomically(kSetFile, {}).ok) s.setPending = false;
    Succeeded(s);
    SaveBackups::AfterSetSaved(); // a copy of the set when one is due (cheap when not)
    return true;
}

eng::NamedWrite WriteWholeSet(eng::Storage& storage, const std::vector<NamedBytes>& files) {
    for (const NamedBytes& f : files)
        if (IndexOf(f.name) < 0) return {false, f.name + " is not a save file"};
    theOverride = &storage;
    State& s = S();
    s = State(); // what this storage held before is replaced whole
    s.storage = &storage;
    s.folder = storage.PersistentDataPath();
    s.setPending = true; // through the set record even for one file: an older one is replaced
    for (const NamedBytes& f : files) {
        Entry& e = s.files[static_cast<size_t>(IndexOf(f.name))];
        e.bytes = f.bytes;
        e.known = e.dirty = true;
    }
    const bool ok = Flush();
    const eng::NamedWrite result{ok, ok ? std::string() : s.error};
    theOverride = nullptr;
    return result;
}

void Tick(float seconds) {
    State& s = S();
    if (!s.failed) return;
    s.sinceRetry += seconds;
    if (s.sinceRetry >= kRetrySeconds) Flush();
}

void Hold() {
    ++S().batchDepth;
}

void Release() {
    if (S().batchDepth == 0 || --S().batchDepth > 0) return;
    for (const Entry& e : S().files)
        if (e.dirty) {
            Flush();
            break;
        }
}

void Abandon() {
    if (S().batchDepth > 0) --S().batchDepth;
}

Batch::Batch() {
    Hold();
}

Batch::~Batch() {
    Release();
}

bool Ok() {
    return !S().failed;
}

std::vector<std::string> DirtyFiles() {
    std::vector<std::string> names;
    for (size_t i = 0; i < kSetFiles.size(); ++i)
        if (S().files[i].dirty) names.emplace_back(kSetFiles[i]);
    return names;
}

std::optional<eng::DateTime> LastSaved() {
    return S().lastSaved;
}

const std::string& Error() {
    return S().error;
}

} // namespace SaveJournal
