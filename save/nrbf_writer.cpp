// nrbf_writer.cpp: the save-file writer. Object ids follow the platform serialiser's single counter:
// it advances once for every object it looks up (a repeated text too, which then only refers back
// to its first id), except when the object is the very one it looked up last; value objects written
// in place take the negated count without counting as a look-up. Objects that members refer to
// (arrays, their class elements) are written after the object that refers to them, in the order they
// were met.
#include "save/nrbf_writer.h"

#include "engine/log.h"
#include "engine/utf8.h"
#include "save/nrbf_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace nrbf {
namespace {

// Reads of 8, 4 and 1 bytes anywhere (only ever kept in memory, so the machine's byte order does
// not matter).
uint64_t Load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
uint32_t Load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint64_t Load8(const char* p) {
    return static_cast<unsigned char>(*p);
}

// The last up to eight bytes of a text of n bytes (n >= 1), in whole reads rather than byte by
// byte: a text of eight or more takes its last eight (overlapping what came before).
uint64_t Tail(const char* p, size_t n) {
    if (n >= 8) return Load64(p + n - 8);
    if (n >= 4) return Load32(p) | (uint64_t{Load32(p + n - 4)} << 32);
    return Load8(p) | (Load8(p + n / 2) << 8) | (Load8(p + n - 1) << 16);
}

// A hash of a short text, eight bytes at a time.
[[gnu::always_inline]] inline uint64_t HashOf(std::string_view text) {
    const auto mix = [](uint64_t x) {
        x *= 0xBF58476D1CE4E5B9ull;
        return x ^ (x >> 31);
    };
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (text.size() * 0xC2B2AE3D27D4EB4Full);
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 8 < n; i += 8)
        h = mix(h ^ Load64(p + i));
    if (n > 0) h = mix(h ^ Tail(p, n));
    return h ^ (h >> 29);
}

// Whether two texts of n bytes are the same; names are short, so without a call for them.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t n) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n > 8) return Load64(a) == Load64(b) && Load64(a + n - 8) == Load64(b + n - 8);
    return n == 0 || Tail(a, n) == Tail(b, n);
}

// The texts met so far, matched by value: an open-addressed table made once, at least twice as
// large as the number of texts the record holds, so that finding a repeat or learning that a text
// is new costs one hash and mostly one slot, and nothing is allocated per text. A slot holds part of
// the hash and where the text is kept; the text itself is only compared when those agree.
class TextTable {
  public:
    explicit TextTable(size_t texts) {
        size_t capacity = 64;
        while (capacity < 2 * texts) capacity <<= 1;
        slots_.assign(capacity, Slot{});
        known_.reserve(texts);
    }

    // The id of the text if it was met before; otherwise it is kept under `id` and 0 is answered.
    // Asks for the slot a text of this hash starts at, ahead of looking it up.
    void Prefetch(uint64_t h) const { __builtin_prefetch(&slots_[static_cast<size_t>(h) & (slots_.size() - 1)]); }

    // h: HashOf(text).
    int32_t FindOrAdd(std::string_view text, int32_t id, uint64_t h) {
        const uint32_t tag = static_cast<uint32_t>(h >> 32) | 1; // 0 marks a free slot
        const size_t mask = slots_.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.tag == 0) {
                slot = Slot{tag, static_cast<uint32_t>(known_.size())};
                known_.push_back(Known{text.data(), static_cast<uint32_t>(text.size()), id});
                if (2 * known_.size() > slots_.size()) Grow();
                return 0;
            }
            if (slot.tag == tag) {
                const Known& k = known_[slot.index];
                if (k.size == text.size() && SameBytes(k.data, text.data(), text.size())) return k.id;
            }
        }
    }

  private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t index = 0; // in known_
    };
    struct Known {
        const char* data;
        uint32_t size;
        int32_t id;
    };

    // More texts than the record was counted to hold (never for the game's records): twice the room.
    [[gnu::noinline]] void Grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.tag == 0) continue;
            const Known& k = known_[s.index];
            size_t i = static_cast<size_t>(HashOf(std::string_view(k.data, k.size))) & mask;
            while (slots_[i].tag != 0) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::vector<Known> known_;
};

// Plain ASCII eight bytes at a time, then the full check for the rest.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t block;
        std::memcpy(&block, text.data() + i, 8);
        if (block & 0x8080808080808080ull) return eng::IsValidUtf8(text.substr(i));
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return eng::IsValidUtf8(text.substr(i));
    return true;
}

class StreamWriter {
  public:
    // expectedBytes: room for the whole file, made once (more is added should it run out);
    // expectedTexts: how many texts the record holds at most, for the table of texts met.
    StreamWriter(size_t expectedBytes, size_t expectedTexts) : out_(expectedBytes, '\0'), texts_(expectedTexts) {}

    // Header, the game's library record and the start of the root object's class record.
    void Begin(std::string_view assemblyName, SaveClass rootClass) {
        const int32_t rootId = NextId();
        Byte(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(kHeaderId);
        Int32(kMajorVersion);
        Int32(kMinorVersion);
        libraryId_ = NextId();
        Byte(RecordType::BinaryLibrary);
        Int32(libraryId_);
        String(assemblyName, kLibraryNameSuffix);
        ClassHeader(rootClass, rootId);
    }

    std::string Finish() {
        if (repaired_ > 0)
            eng::LogLine(
                fmt::format("{} text{} of a save {} not UTF-8; the malformed bytes are saved as U+FFFD",
                            repaired_, repaired_ == 1 ? "" : "s", repaired_ == 1 ? "was" : "were"));
        Byte(RecordType::MessageEnd);
        out_.resize(size_);
        return std::move(out_);
    }

    // The first object of a class carries its member list and types; later ones refer to it.
    void ClassHeader(SaveClass cls, int32_t objectId) {
        int32_t& metadata = metadataIds_[static_cast<size_t>(cls)];
        if (metadata != 0) {
            Byte(RecordType::ClassWithId);
            Int32(objectId);
            Int32(metadata);
            return;
        }
        metadata = objectId;
        const ClassLayout& layout = Layout(cls);
        Byte(RecordType::ClassWithMembersAndTypes);
        Int32(objectId);
        String(layout.name);
        Int32(static_cast<int32_t>(layout.memberCount));
        for (size_t i = 0; i < layout.memberCount; ++i)
            String(layout.members[i].name);
        for (size_t i = 0; i < layout.memberCount; ++i)
            Byte(static_cast<uint8_t>(TypeOf(layout.members[i])));
        for (size_t i = 0; i < layout.memberCount; ++i) {
            const MemberLayout& m = layout.members[i];
            if (m.kind == MemberKind::Primitive) {
                Byte(static_cast<uint8_t>(m.primitive));
            } else if (m.kind != MemberKind::String) {
                String(m.typeName);
                Int32(libraryId_);
            }
        }
        Int32(libraryId_);
    }

    // A value object in place whose first member is a 32-bit number: its class record (after the
    // first, a ClassWithId record, written in one go) and that number.
    void EntryStart(SaveClass cls, int32_t first) {
        const int32_t id = -NextId();
        const int32_t metadata = metadataIds_[static_cast<size_t>(cls)];
        if (metadata == 0 || std::endian::native != std::endian::little) {
            ClassHeader(cls, id);
            Int32(first);
            return;
        }
        char* at = Room(13);
        at[0] = static_cast<char>(RecordType::ClassWithId);
        std::memcpy(at + 1, &id, 4);
        std::memcpy(at + 5, &metadata, 4);
        std::memcpy(at + 9, &first, 4);
    }

    // A boxed enumeration in its member's place.
    void Enum(SaveClass cls, int32_t value) {
        ClassHeader(cls, -NextId());
        Int32(value);
    }

    // A text member: written in full the first time, referenced by id afterwards.
    void Text(std::string_view text) { Text(text, HashOf(text)); }
    // h: HashOf(text), worked out ahead.
    void Text(std::string_view text, uint64_t h) {
        if (lastText_ && lastText_->first.size() == text.size() &&
            SameBytes(lastText_->first.data(), text.data(), text.size())) { // the last look-up's text: no count
            Reference(lastText_->second);
            return;
        }
        const int32_t id = NextId(); // any other repeat moves the counter as well
        const int32_t earlier = texts_.FindOrAdd(text, id, h);
        if (earlier == 0) {
            Byte(RecordType::BinaryObjectString);
            Int32(id);
            String(Readable(text));
        } else {
            Reference(earlier);
        }
        lastText_.emplace(text, earlier == 0 ? id : earlier);
    }
    void Text(const std::optional<std::string>& text) {
        if (text)
            Text(std::string_view(*text));
        else
            Null();
    }

    void PrefetchText(uint64_t h) const { texts_.Prefetch(h); }

    void Null() { Byte(RecordType::ObjectNull); }
    void Reference(int32_t id) {
        Byte(RecordType::MemberReference);
        Int32(id);
    }

    // A member referring to an array or a class element, which is written later under the id
    // taken now.
    int32_t ArrayReference() {
        lastText_.reset(); // a new object: the next text look-up counts again
        const int32_t id = NextId();
        Reference(id);
        return id;
    }

    void ArrayHeader(int32_t id, SaveClass elementClass, size_t length) {
        Byte(RecordType::BinaryArray);
        Int32(id);
        Byte(static_cast<uint8_t>(BinaryArrayType::Single));
        Int32(1); // rank
        Int32(static_cast<int32_t>(length));
        Byte(static_cast<uint8_t>(BinaryType::Class));
        String(Layout(elementClass).name);
        Int32(libraryId_);
    }

    int32_t NextId() { return nextId_++; }

    void Bool(bool v) { Byte(static_cast<uint8_t>(v ? 1 : 0)); }
    void Int32(int32_t v) { Raw(static_cast<uint32_t>(v)); }
    void Int64(int64_t v) { Raw(static_cast<uint64_t>(v)); }
    void Single(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Raw(bits);
    }
    void Date(eng::DateTime t) {
        Raw((static_cast<uint64_t>(t.ticks) & kTicksMask) | (static_cast<uint64_t>(t.kind) << kKindShift));
    }

  private:
    // The buffer is sized ahead and grown by doubling; size_ is how much of it is written.
    char* Room(size_t n) {
        if (out_.size() - size_ < n) Grow(n);
        char* at = out_.data() + size_;
        size_ += n;
        return at;
    }
    [[gnu::noinline]] void Grow(size_t n) { out_.resize(std::max(2 * out_.size(), size_ + n)); }

    void Byte(RecordType t) { Byte(static_cast<uint8_t>(t)); }
    void Byte(uint8_t b) { *Room(1) = static_cast<char>(b); }

    // Little-endian, whatever the machine.
    template <class U> void Raw(U v) {
        char* at = Room(sizeof(U));
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &v, sizeof(U));
        } else {
            for (size_t i = 0; i < sizeof(U); ++i)
                at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    }

    // A length-prefixed UTF-8 text (the byte count in 7-bit groups, low group first); the second
    // part lets the library name be written without building it first.
    void String(std::string_view text, std::string_view more = {}) {
        uint32_t length = static_cast<uint32_t>(text.size() + more.size());
        while (length >= 0x80) {
            Byte(static_cast<uint8_t>((length & 0x7F) | 0x80));
            length >>= 7;
        }
        Byte(static_cast<uint8_t>(length));
        if (!text.empty()) std::memcpy(Room(text.size()), text.data(), text.size());
        if (!more.empty()) std::memcpy(Room(more.size()), more.data(), more.size());
    }

    // The text as the reader accepts it: a malformed text (say a broken catalog name) is written
    // with U+FFFD for its malformed bytes rather than making the whole file unreadable.
    std::string_view Readable(std::string_view text) {
        if (IsUtf8(text)) return text;
        ++repaired_;
        return repairedTexts_.emplace_back(eng::ToValidUtf8(text));
    }

    std::string out_;
    std::deque<std::string> repairedTexts_;
    int repaired_ = 0;
    size_t size_ = 0;
    int32_t nextId_ = 1;
    int32_t libraryId_ = 0;
    std::array<int32_t, kSaveClassCount> metadataIds_{};
    TextTable texts_;
    std::optional<std::pair<std::string_view, int32_t>> lastText_;
};

// The ownership arrays: both array records first, then every element object, in that order.
template <class Record>
void WriteOwnershipObjects(StreamWriter& w, SaveClass cls, const std::vector<Record>& list, int32_t arrayId,
                           std::vector<int32_t>& elementIds) {
    w.ArrayHeader(arrayId, cls, list.size());
    for (size_t i = 0; i < list.size(); ++i)
        elementIds.push_back(w.ArrayReference());
}

template <class Record>
void WriteOwnershipElements(StreamWriter& w, SaveClass cls, const std::vector<Record>& list,
                            const int32_t* elementIds) {
    for (size_t i = 0; i < list.size(); ++i) {
        w.ClassHeader(cls, elementIds[i]);
        w.Text(list[i].name);
        w.Bool(list[i].Owned);
        w.Bool(list[i].Using);
    }
}

// A member of the player record in its place. An array is only referenced here; its record
// follows the root's members.
struct PendingBoard {
    int32_t id = 0;
    const Helper::LeaderBoard* rivals = nullptr;
};
struct PlayerMembers {
    StreamWriter& w;
    std::vector<PendingBoard> boards;

    void Put(int64_t v) { w.Int64(v); }
    void Put(int32_t v) { w.Int32(v); }
    void Put(float v) { w.Single(v); }
    void Put(bool v) { w.Bool(v); }
    void Put(Helper::Gender v) { w.Enum(SaveClass::Gender, static_cast<int32_t>(v)); }
    void Put(UIHelper::StepTutorial v) { w.Enum(SaveClass::StepTutorial, static_cast<int32_t>(v)); }
    void Put(const OptionalText& v) { w.Text(v); }
    void Put(const Helper::LeaderBoard* rivals) {
        if (!rivals) {
            w.Null();
            return;
        }
        boards.push_back({w.ArrayReference(), rivals});
    }
    // The entries are value objects: written in place inside the array, never referenced.
    void PutPending() {
        for (const PendingBoard& board : boards) {
            w.ArrayHeader(board.id, SaveClass::LeaderBoardInfor, board.rivals->size());
            // Each name's hash is worked out a few rivals ahead and its slot in the table of texts
            // asked for then, so that it is at hand when the name's turn comes.
            const Helper::LeaderBoard::Rival* const rivals = board.rivals->begin();
            const size_t count = board.rivals->size();
            const Helper::LeaderBoard::Names names = board.rivals->AllNames();
            constexpr size_t kAhead = 8;
            std::array<uint64_t, kAhead> hashes{};
            for (size_t i = 0; i < kAhead && i < count; ++i) {
                hashes[i] = HashOf(names[i]);
                w.PrefetchText(hashes[i]);
            }
            for (size_t i = 0; i < count; ++i) {
                const Helper::LeaderBoard::Rival& entry = rivals[i];
                const uint64_t h = hashes[i % kAhead];
                if (i + kAhead < count) {
                    hashes[i % kAhead] = HashOf(names[i + kAhead]);
                    w.PrefetchText(hashes[i % kAhead]);
                }
                w.EntryStart(SaveClass::LeaderBoardInfor, entry.IndexCountry);
                w.Text(names[i], h);
                w.Single(entry.High);
            }
        }
    }
};

} // namespace

PlayerDataView ViewOf(const PlayerData& data) {
    PlayerDataView v;
#define TALLORDER_VIEW_COPY(type, member, ...) v.member = ToView(data.member);
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_VIEW_COPY)
#undef TALLORDER_VIEW_COPY
    return v;
}

std::string Write(const PlayerDataView& data, std::string_view assemblyName) {
    // The file's size at most: the fixed records, then each rival's entry record (class id
    // record, country, name as a text record of its own, height), whether or not its name repeats.
    const size_t rivals = data.leaderBoardScores ? data.leaderBoardScores->size() : 0;
    size_t bytes = 2048 + assemblyName.size() + (data.name ? data.name->size() : 0);
    if (data.leaderBoardScores)
        bytes += 27 * rivals + data.leaderBoardScores->NameBytes();
    StreamWriter w(bytes, rivals + 1);
    w.Begin(assemblyName, SaveClass::PlayerData);
    PlayerMembers members{w, {}};
#define TALLORDER_WRITE_MEMBER(type, member, ...) members.Put(data.member);
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_WRITE_MEMBER)
#undef TALLORDER_WRITE_MEMBER
    members.PutPending();
    return w.Finish();
}

std::string Write(const PlayerData& data, std::string_view assemblyName) {
    return Write(ViewOf(data), assemblyName);
}

std::string Write(const ProductDataView& data, std::string_view assemblyName) {
    const size_t tools = data.LiftTools ? data.LiftTools->size() : 0;
    const size_t models = data.Models ? data.Models->size() : 0;
    StreamWriter w(512 + 32 * (tools + models), tools + models);
    w.Begin(assemblyName, SaveClass::ProductData);
    int32_t toolsId = 0;
    int32_t modelsId = 0;
    if (data.LiftTools)
        toolsId = w.ArrayReference();
    else
        w.Null();
    if (data.Models)
        modelsId = w.ArrayReference();
    else
        w.Null();
    std::vector<int32_t> elementIds;
    elementIds.reserve(tools + models);
    if (data.LiftTools)
        WriteOwnershipObjects(w, SaveClass::LiftToolData, *data.LiftTools, toolsId, elementIds);
    if (data.Models) WriteOwnershipObjects(w, SaveClass::ModelData, *data.Models, modelsId, elementIds);
    if (data.LiftTools)
        WriteOwnershipElements(w, SaveClass::LiftToolData, *data.LiftTools, elementIds.data());
    if (data.Models) WriteOwnershipElements(w, SaveClass::ModelData, *data.Models, elementIds.data() + tools);
    return w.Finish();
}

std::string Write(const ProductData& data, std::string_view assemblyName) {
    ProductDataView v;
    v.LiftTools = data.LiftTools ? &*data.LiftTools : nullptr;
    v.Models = data.Models ? &*data.Models : nullptr;
    return Write(v, assemblyName);
}

std::string Write(const OfflineData& data, std::string_view assemblyName) {
    StreamWriter w(192, 0);
    w.Begin(assemblyName, SaveClass::OfflineData);
    w.Date(data.timeOffline);
    return w.Finish();
}

std::string Write(const StartSessionDay& data, std::string_view assemblyName) {
    StreamWriter w(192, 0);
    w.Begin(assemblyName, SaveClass::StartSessionDay);
    w.Date(data.lateDate);
    w.Int32(data.dayPlay);
    return w.Finish();
}

std::string Write(const SettingsData& data, std::string_view assemblyName) {
    StreamWriter w(192, 0);
    w.Begin(assemblyName, SaveClass::SettingsData);
    w.Bool(data.isMusicOn);
    w.Bool(data.isHapticOn);
    return w.Finish();
}

} // namespace nrbf
