// save_backups.cpp: packing the save set into rotating backups and putting the newest good one
// back over a damaged set.
#include "save/save_backups.h"

#include "engine/log.h"
#include "engine/services.h"
#include "save/nrbf_reader.h"
#include "save/save_journal.h"
#include "save/save_system.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cstring>

namespace SaveBackups {
namespace {

// First line of a pack. Decode compares it byte for byte, so any change to this text makes it turn
// down packs already on disk.
constexpr std::string_view kHeader = "TallOrder save backup 1\n";
// The order is part of the contract: ReadsBackAs takes a name's position here as the index of its
// record type in nrbf::SaveRecord, so both lists must change together. The order also feeds
// HashOf, since files are packed in it.
constexpr std::array<std::string_view, 5> kSetFiles = {SaveSystem::kPlayerFile, SaveSystem::kProductsFile,
                                                       SaveSystem::kTimeOfflineFile,
                                                       SaveSystem::kStartSessionDayFile, SaveSystem::kSettingsFile};
// Upper bound for reading a pack: for each set file its largest size plus 256 bytes for the name
// line and closing newline, then 4096 for the header, the count lines and the checksum.
constexpr size_t kMaxPackBytes = kSetFiles.size() * (nrbf::kMaxSaveBytes + 256) + 4096;

// 64-bit FNV-1a. Passing an earlier result as hash continues it, so Fnv(b, Fnv(a)) equals the hash
// of a followed by b. Encode stores this value in the pack, so a change here makes existing packs
// fail their checksum.
uint64_t Fnv(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// What tells this run whether the set changed since the newest backup: never stored, so it takes
// the bytes eight at a time.
uint64_t Mix(std::string_view bytes, uint64_t hash) {
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word = 0;
        // memcpy because the text's bytes need not be aligned for a uint64_t.
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * 0x100000001b3ull;
        // Multiplying carries changes only towards the high bits; this folds them back into the
        // low ones before the next word.
        hash ^= hash >> 29;
    }
    // The tail of up to seven bytes goes through Fnv: 20 bytes are two words, then four single
    // bytes.
    return Fnv(bytes.substr(at), hash);
}

// Covers names, sizes and contents but not the sequence or time, so the same set saved later gives
// the same hash. The size is mixed in ahead of the bytes so that where one file ends counts too.
uint64_t HashOf(const std::vector<std::pair<std::string, std::string>>& files) {
    uint64_t hash = Fnv({});
    for (const auto& [name, bytes] : files) {
        hash = Fnv(name, hash);
        hash = Mix(bytes, (hash ^ bytes.size()) * 0x100000001b3ull);
    }
    return hash;
}

// What the newest backup of this folder is, as far as this run knows.
struct Newest {
    std::string folder; // empty: not asked yet
    int slot = 0;       // 0: there is none
    uint64_t sequence = 0;
    int64_t madeTicks = 0;
    uint64_t hash = 0;
};
Newest& TheNewest() {
    static Newest newest;
    return newest;
}

// Reads a whole line ending in '\n' at `at`; moves past it.
std::optional<std::string_view> Line(std::string_view bytes, size_t& at) {
    // Without a newline the result is empty and at stays where it was, so a cut-off last line is
    // never taken for a whole one.
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    return line;
}

// Accepts exactly the key, one space and a number filling the rest of the line. "files 3" gives 3;
// "files ", "files 3x" and a number too large for the type give nothing.
template <class Number> std::optional<Number> NumberAfter(std::string_view line, std::string_view key, int base = 10) {
    // The length test comes first: it makes line[key.size()] a valid index and leaves at least one
    // character for the number.
    if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ')
        return std::nullopt;
    const std::string_view digits = line.substr(key.size() + 1);
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool IsSetFile(std::string_view name) {
    for (const std::string_view file : kSetFiles)
        if (file == name) return true;
    return false;
}

// The packs of the folder that decode, each with its slot, newest first.
std::vector<std::pair<int, Pack>> PacksNewestFirst(eng::Storage& storage) {
    std::vector<std::pair<int, Pack>> packs;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const eng::NamedRead read = storage.ReadNamed(SlotName(slot), kMaxPackBytes);
        if (read.status != eng::NamedRead::Status::Read) continue;
        if (std::optional<Pack> pack = Decode(read.bytes)) packs.emplace_back(slot, std::move(*pack));
    }
    // Insertion sort, highest sequence first: sequences 4, 5, 3 become 5, 4, 3. The strict
    // comparison leaves equal sequences in slot order.
    for (size_t i = 1; i < packs.size(); ++i)
        for (size_t j = i; j > 0 && packs[j].second.sequence > packs[j - 1].second.sequence; --j)
            std::swap(packs[j], packs[j - 1]);
    return packs;
}

bool AllReadBack(const Pack& pack) {
    // Decode accepts a pack of zero files, but restoring from one would put nothing back.
    if (pack.files.empty()) return false;
    for (const auto& [name, bytes] : pack.files)
        if (!ReadsBackAs(name, bytes)) return false;
    return true;
}

void Learn(Newest& newest, const std::string& folder, int slot, const Pack& pack, uint64_t hash) {
    newest.folder = folder;
    newest.slot = slot;
    newest.sequence = pack.sequence;
    newest.madeTicks = pack.made.ticks;
    newest.hash = hash;
}

} // namespace

std::string SlotName(int slot) { return fmt::format("backup.{}.set", slot); }

// Each file is a line with its name and size, then the raw bytes, then a newline. The size tells
// Decode where the bytes end, so they may themselves contain newlines.
std::string Encode(const Pack& pack) {
    std::string out(kHeader);
    out += fmt::format("sequence {}\nmade {}\nfiles {}\n", pack.sequence, pack.made.ticks, pack.files.size());
    for (const auto& [name, bytes] : pack.files) {
        out += fmt::format("{} {}\n", name, bytes.size());
        out += bytes;
        out += '\n';
    }
    // Fnv runs before the append, so the sum covers all that precedes the checksum line. The
    // padding to 16 digits matters, as Decode refuses any other length.
    out += fmt::format("checksum {:016x}\n", Fnv(out));
    return out;
}

// All or nothing: any deviation from what Encode writes yields no pack. The file contents are
// copied, so the result does not depend on the buffer passed in.
std::optional<Pack> Decode(std::string_view bytes) {
    if (bytes.substr(0, kHeader.size()) != kHeader) return std::nullopt;
    size_t at = kHeader.size();
    Pack pack;
    const auto sequence = Line(bytes, at);
    const auto made = Line(bytes, at);
    const auto files = Line(bytes, at);
    if (!sequence || !made || !files) return std::nullopt;
    const auto seq = NumberAfter<uint64_t>(*sequence, "sequence");
    const auto ticks = NumberAfter<int64_t>(*made, "made");
    const auto count = NumberAfter<size_t>(*files, "files");
    if (!seq || !ticks || !count || *count > kSetFiles.size()) return std::nullopt;
    pack.sequence = *seq;
    pack.made.ticks = *ticks;
    for (size_t i = 0; i < *count; ++i) {
        const auto head = Line(bytes, at);
        if (!head) return std::nullopt;
        const size_t space = head->find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view name = head->substr(0, space);
        // The name just cut from the line serves as the key, so the rest must be one space and the
        // size.
        const auto size = NumberAfter<size_t>(*head, name);
        // The order of tests matters: the size is capped before 1 is added, so the sum cannot
        // wrap, and the remaining length is checked before the closing newline is indexed.
        if (!IsSetFile(name) || !size || *size > nrbf::kMaxSaveBytes || bytes.size() - at < *size + 1 ||
            bytes[at + *size] != '\n')
            return std::nullopt;
        // A name may occur once only, or a restore would write the same file twice.
        for (const auto& file : pack.files)
            if (file.first == name) return std::nullopt;
        pack.files.emplace_back(std::string(name), std::string(bytes.substr(at, *size)));
        at += *size + 1;
    }
    // Marks the end of the summed range, just before the checksum line, to match what Encode
    // hashed.
    const size_t summed = at;
    const auto checksum = Line(bytes, at);
    // The checksum line must be the last thing in the file; trailing bytes refuse the pack.
    if (!checksum || at != bytes.size()) return std::nullopt;
    const auto sum = NumberAfter<uint64_t>(*checksum, "checksum", 16);
    if (!sum || checksum->size() != std::string_view("checksum ").size() + 16 || *sum != Fnv(bytes.substr(0, summed)))
        return std::nullopt;
    return pack;
}

// Parsing is not enough: the record must also be the type that belongs to the name, so a
// well-formed products file under the player file's name is refused.
bool ReadsBackAs(std::string_view fileName, std::string_view bytes) {
    const nrbf::ReadResult<nrbf::SaveRecord> read = nrbf::ParseAny(bytes);
    if (read.status != nrbf::ReadStatus::Ok || !read.record) return false;
    for (size_t i = 0; i < kSetFiles.size(); ++i)
        if (kSetFiles[i] == fileName) return read.record->index() == i;
    return false;
}

std::string ClockText(eng::DateTime time) {
    constexpr int64_t kTicksPerMinute = 60 * eng::kTicksPerSecond;
    int64_t minutes = (time.ticks / kTicksPerMinute) % (24 * 60);
    // The remainder keeps the sign of ticks, so a time one minute before tick zero gives -1, which
    // becomes 1439 and prints as 23:59.
    if (minutes < 0) minutes += 24 * 60;
    return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

// Makes the next AfterSetSaved learn the newest backup from disk again.
void Forget() { TheNewest() = Newest{}; }

// True only when a new backup was written; false covers both nothing to do and failure.
bool AfterSetSaved(bool evenIfRecent) {
    if (!eng::HasCurrentServices()) return false;
    eng::Services& services = eng::CurrentServices();
    if (!services.storage) return false;
    eng::Storage& storage = *services.storage;
    const std::string folder = storage.PersistentDataPath();
    Newest& newest = TheNewest();
    const eng::DateTime now = services.localClock ? services.localClock->Now() : eng::DateTime{};
    const int64_t apart = static_cast<int64_t>(kMinSecondsApart * eng::kTicksPerSecond);
    // A clock set back counts as time gone by.
    const auto recent = [&] {
        return !evenIfRecent && newest.slot != 0 && now.ticks >= newest.madeTicks && now.ticks - newest.madeTicks < apart;
    };
    // Most saves come within the minute of the last backup of this folder: they cost this compare.
    if (newest.folder == folder && recent()) return false;
    if (!storage.WritesRefused().empty()) return false;
    // Runs once per folder: the folder is remembered even when no pack decodes, so later calls
    // skip reading the slots.
    if (newest.folder != folder) {
        newest = Newest{};
        newest.folder = folder;
        const std::vector<std::pair<int, Pack>> packs = PacksNewestFirst(storage);
        if (!packs.empty())
            Learn(newest, folder, packs.front().first, packs.front().second, HashOf(packs.front().second.files));
    }
    // Asked again because a backup from an earlier run may only now have been found.
    if (recent()) return false;

    Pack pack;
    pack.sequence = newest.sequence + 1;
    pack.made = now;
    for (const std::string_view name : kSetFiles) {
        eng::NamedRead read = storage.ReadNamed(name, nrbf::kMaxSaveBytes);
        // A missing file is simply left out of the pack, whereas one that fails to read or parse
        // cancels the whole backup, keeping the existing slots untouched.
        if (read.status == eng::NamedRead::Status::Missing) continue;
        // Only a set that reads back whole is worth keeping. Bytes that are the ones just saved
        // (and seen to read back before they were) need only that compare.
        if (read.status != eng::NamedRead::Status::Read ||
            !(SaveJournal::ReadsBack(name, read.bytes) || ReadsBackAs(name, read.bytes)))
            return false;
        pack.files.emplace_back(std::string(name), std::move(read.bytes));
    }
    if (pack.files.empty()) return false;
    const uint64_t hash = HashOf(pack.files);
    // An unchanged set does not use up a slot, so older, different states are kept longer.
    if (newest.slot != 0 && hash == newest.hash) return false;
    // Goes round the slots 1 to kSlots: with no backup yet, 0 gives 1, and after slot kSlots comes
    // 1 again.
    const int slot = newest.slot % kSlots + 1;
    const eng::NamedWrite write = storage.WriteNamedAtomically(SlotName(slot), Encode(pack));
    if (!write.ok) {
        eng::LogLine(fmt::format("could not keep a backup of the saves in {}: {}", folder + SlotName(slot),
                                 write.reason));
        return false;
    }
    // Only after the write succeeded; after a failure the next attempt aims at the same slot with
    // the same sequence.
    Learn(newest, folder, slot, pack, hash);
    return true;
}

// Examines the whole set and finds a usable pack before changing any file. Returns the time of the
// backup put back, or nothing if no restore was completed.
std::optional<eng::DateTime> RestoreDamagedSet() {
    Forget();
    if (!eng::HasCurrentServices() || !eng::CurrentServices().storage) return std::nullopt;
    eng::Storage& storage = *eng::CurrentServices().storage;
    if (!storage.WritesRefused().empty()) return std::nullopt;
    std::vector<std::string_view> damaged;
    for (const std::string_view name : kSetFiles) {
        const eng::NamedRead read = storage.ReadNamed(name, nrbf::kMaxSaveBytes);
        switch (read.status) {
        case eng::NamedRead::Status::Missing: break;
        case eng::NamedRead::Status::Unreadable: return std::nullopt; // left alone; loading tells why
        case eng::NamedRead::Status::NotASave: damaged.push_back(name); break;
        case eng::NamedRead::Status::Read:
            if (!ReadsBackAs(name, read.bytes)) damaged.push_back(name);
            break;
        }
    }
    if (damaged.empty()) return std::nullopt;
    // good points into this vector, so it must stay alive and unchanged until the end.
    const std::vector<std::pair<int, Pack>> packs = PacksNewestFirst(storage);
    const Pack* good = nullptr;
    // A matching checksum shows only that the pack is as it was written; its files must also parse
    // as their own record types before they replace anything.
    for (const auto& slotPack : packs)
        if (AllReadBack(slotPack.second)) {
            good = &slotPack.second;
            break;
        }
    if (!good) return std::nullopt; // loading moves the damaged files aside and starts afresh
    for (const std::string_view name : damaged) {
        const eng::NamedMove move = storage.MoveAside(name);
        if (!move.ok) return std::nullopt; // loading says why it stays
        eng::LogLine(fmt::format("save file {} is damaged; moved it to {}", storage.PersistentDataPath() + std::string(name),
                                 move.target));
    }
    // Writes all files of the pack, also over undamaged ones, so that those it holds come from the
    // same moment.
    for (const auto& [name, bytes] : good->files) {
        const eng::NamedWrite write = storage.WriteNamedAtomically(name, bytes);
        if (!write.ok) {
            eng::LogLine(fmt::format("could not put back {} from its backup: {}", storage.PersistentDataPath() + name,
                                     write.reason));
            return std::nullopt;
        }
    }
    eng::LogLine(fmt::format("restored the saves in {} from the backup made at {} (backup {})",
                             storage.PersistentDataPath(), ClockText(good->made), good->sequence));
    return good->made;
}

} // namespace SaveBackups
