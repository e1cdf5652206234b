// nrbf_reader.cpp: the save-file reader. It runs in two passes. The first walks the records once,
// checks every class record against the save layouts and keeps the values, with references as bare
// object ids (a reference may point forward: arrays and their class elements come after the object
// that refers to them). The second starts at the root and builds the record, checking that every
// reference it follows leads to an object of the kind its member needs. Since each member kind can
// only lead to a kind further down (record, array, element, text), no chain of references can loop
// or run deeper than that.
#include "save/nrbf_reader.h"

#include "engine/log.h"
#include "save/nrbf_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nrbf {
namespace {

// The deepest nesting a save has: record, inline array, inline element, text.
constexpr int kMaxDepth = 6;

// How far ahead of the reader the file's bytes are asked for, while reading a leaderboard.
constexpr size_t kReadAhead = 1024;

// Object ids below this are kept in a plain table (the platform numbers objects from 1 up).
constexpr int32_t kDenseIds = 1 << 16;


enum class ValueKind : uint8_t {
    Primitive, // bits hold the value
    Null,
    NullRun, // bits hold the number of null array elements
    Ref,     // bits hold an object id, resolved in the second pass
    Local,   // bits hold the index of a value object written in place
};

struct Value {
    uint64_t bits = 0;
    ValueKind kind = ValueKind::Primitive;
};

struct RawObject {
    SaveClass cls;
    uint32_t firstValue; // in memberValues_
};

struct RawArray {
    SaveClass element;
    uint32_t length;
    uint32_t firstElement; // in elements_ (not for a leaderboard, which is read into boards_)
    uint32_t elementRecords;
    uint32_t board; // in boards_, for a leaderboard
};

// A leaderboard array, read straight into its entries in the first pass. Null elements leave
// gaps that are only filled in once the board is built (after its size is charged); a name given
// by a reference to an object not met yet is looked up then, since a reference may point forward.
struct RawBoard {
    // The elements that are not null, in order, their names copied straight in.
    Helper::LeaderBoard entries;
    struct Gap {
        uint32_t before; // entries before it
        uint32_t count;
    };
    std::vector<Gap> gaps;
    struct NameRef {
        uint32_t entry;
        uint32_t id;
    };
    std::vector<NameRef> nameRefs;
    uint64_t inlineNameBytes = 0; // of the names already in the entries
    const Helper::LeaderBoard* built = nullptr; // where the entries went when they became the board
    const Helper::LeaderBoard& Names() const { return built ? *built : entries; }
};

// Texts of their own that rivals' names were written as, one after another under ids a fixed step
// apart: the k-th has id firstId + k * step and is the name of entry firstEntry + k of the board.
// They are looked up there rather than kept in the table of object ids, which would take a page of
// memory for every thousand of them.
struct TextRun {
    int32_t firstId;
    int32_t step; // 0 while the run holds one text
    uint32_t count;
    uint32_t board; // in boards_
    uint32_t firstEntry;
    uint32_t firstAt; // where the first text's length prefix starts in the file
};

enum class EntityKind : uint8_t { None, Text, Array, Object };
// An object met in the first pass: a text (index: where its length prefix starts in the file), an
// array or a class object (index: in rawArrays_ or rawObjects_).
struct Entity {
    EntityKind kind;
    uint32_t index;
};
// Packed in four bytes in the table of object ids: the kind in the top two bits (0: no object). A
// save is far smaller than 2^30 bytes, so every index fits below them.
constexpr uint32_t Pack(EntityKind kind, uint32_t index) {
    return (static_cast<uint32_t>(kind) << 30) | index;
}
constexpr Entity Unpack(uint32_t packed) {
    return Entity{static_cast<EntityKind>(packed >> 30), packed & ((uint32_t{1} << 30) - 1)};
}
// A text entity whose index is not a place in the file but kInRun plus the index of its TextRun (a
// save is far smaller than 2^29 bytes).
constexpr uint32_t kInRun = uint32_t{1} << 29;
// The answer of a look-up by id: an entity of kind None when there is no such object. Eight bytes,
// handed back in a register.
struct Found {
    Entity entity{EntityKind::None, 0};
    explicit operator bool() const { return entity.kind != EntityKind::None; }
    const Entity* operator->() const { return &entity; }
};

std::string_view RecordName(uint8_t type) {
    switch (static_cast<RecordType>(type)) {
    case RecordType::SerializedStreamHeader:
        return "SerializedStreamHeader";
    case RecordType::ClassWithId:
        return "ClassWithId";
    case RecordType::SystemClassWithMembers:
        return "SystemClassWithMembers";
    case RecordType::ClassWithMembers:
        return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes:
        return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes:
        return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString:
        return "BinaryObjectString";
    case RecordType::BinaryArray:
        return "BinaryArray";
    case RecordType::MemberPrimitiveTyped:
        return "MemberPrimitiveTyped";
    case RecordType::MemberReference:
        return "MemberReference";
    case RecordType::ObjectNull:
        return "ObjectNull";
    case RecordType::MessageEnd:
        return "MessageEnd";
    case RecordType::BinaryLibrary:
        return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256:
        return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple:
        return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive:
        return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject:
        return "ArraySingleObject";
    case RecordType::ArraySingleString:
        return "ArraySingleString";
    case RecordType::MethodCall:
        return "MethodCall";
    case RecordType::MethodReturn:
        return "MethodReturn";
    }
    return "unknown";
}

// A name from the file, made safe to put in a log line.
std::string Printable(std::string_view text) {
    constexpr size_t kMax = 48;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F)
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("\\x{:02X}", c);
    }
    if (text.size() > kMax) out += "...";
    return out;
}

bool IsUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time.
        if (i + 8 <= n) {
            uint64_t block;
            std::memcpy(&block, s + i, 8);
            if ((block & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) lo = 0xA0; // no overlong forms
            if (c == 0xED) hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        if (s[i + 1] < lo || s[i + 1] > hi) return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// A table of 32-bit numbers, all 0 at first, taken from the allocator as zeroed memory: memory the
// system hands out fresh is zero already, so only the pages the reader writes to are ever touched
// (a table sized for the whole file costs only the ids it holds).
class ZeroedTable {
  public:
    ZeroedTable() = default;
    ZeroedTable(const ZeroedTable&) = delete;
    ZeroedTable& operator=(const ZeroedTable&) = delete;
    ~ZeroedTable() { std::free(data_); }

    size_t size() const { return size_; }
    uint32_t& operator[](size_t i) { return data_[i]; }
    uint32_t operator[](size_t i) const { return data_[i]; }

    // At least n entries, the new ones 0; the old ones kept. Out of memory ends the game, as
    // everywhere else.
    void Grow(size_t n) {
        if (n <= size_) return;
        auto* bigger = static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t)));
        if (!bigger) std::abort();
        if (size_ > 0) std::memcpy(bigger, data_, size_ * sizeof(uint32_t));
        std::free(data_);
        data_ = bigger;
        size_ = n;
    }

  private:
    uint32_t* data_ = nullptr;
    size_t size_ = 0;
};

class StreamReader {
  public:
    explicit StreamReader(std::string_view bytes)
        : begin_(reinterpret_cast<const uint8_t*>(bytes.data())), p_(begin_), end_(begin_ + bytes.size()) {}

    ReadResult<SaveRecord> Run() {
        ReadResult<SaveRecord> result;
        const auto size = static_cast<size_t>(end_ - begin_);
        if (size > kMaxSaveBytes) {
            result.reason = fmt::format("the file is {} bytes, more than a save may hold ({} bytes)", size,
                                        kMaxSaveBytes);
            return result;
        }
        budget_ = initialBudget_ = 16 * uint64_t{size} + (64u << 10);
        // Object ids up to this many are kept in a plain table: a writer numbers its objects from
        // 1 up, and every object takes at least five bytes.
        denseIdLimit_ = std::max<int64_t>(kDenseIds, static_cast<int64_t>(size / 4));
        entriesAhead_ = size / 18 + 1;
        // Made small: the rivals' names, nearly all the objects of a big file, are kept in runs
        // (TextRun), and a heap that has held other things hands out memory that must be cleared.
        // Grown should there be more.
        denseObjects_.Grow(256);
        if (!ReadRecords() || !BuildRoot(result)) {
            result.status = ReadStatus::Refused;
            result.record.reset();
            result.reason = std::move(reason_);
        }
        return result;
    }

  private:
    // ---- failures ----

    template <class... Args> bool Fail(fmt::format_string<Args...> format, Args&&... args) {
        if (reason_.empty()) reason_ = fmt::format(format, std::forward<Args>(args)...);
        return false;
    }
    size_t Offset() const { return static_cast<size_t>(p_ - begin_); }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
    bool Truncated() { return Fail("the file ends early, at byte {}", Offset()); }

    // ---- primitive reads ----

    bool U8(uint8_t& v) {
        if (p_ == end_) return Truncated();
        v = *p_++;
        return true;
    }
    // Little-endian, whatever the machine.
    template <class U> bool Raw(U& v) {
        if (Remaining() < sizeof(U)) return Truncated();
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p_, sizeof(U));
        } else {
            U x = 0;
            for (size_t i = 0; i < sizeof(U); ++i)
                x |= static_cast<U>(static_cast<U>(p_[i]) << (8 * i));
            v = x;
        }
        p_ += sizeof(U);
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!Raw(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }

    // A length-prefixed UTF-8 text: the byte count in at most five 7-bit groups, low group first.
    bool Text(std::string_view& out) {
        const size_t at = Offset();
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b;
            if (!U8(b)) return false;
            if (shift == 28 && b > 0x07) return Fail("bad text length at byte {}", at);
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (length > Remaining())
            return Fail("a text at byte {} claims {} bytes but only {} remain", at, length, Remaining());
        out = std::string_view(reinterpret_cast<const char*>(p_), length);
        p_ += length;
        return true;
    }

    // The type of the next record, reading any library records that come first (the format lets
    // a library record stand before the first record that uses it, even inside a member list).
    bool NextRecord(uint8_t& type) {
        for (;;) {
            if (!U8(type)) return false;
            if (type != static_cast<uint8_t>(RecordType::BinaryLibrary)) return true;
            if (!Library()) return false;
        }
    }

    // NextRecord, with the usual case (no library record first) inline.
    bool NextRecordQuick(uint8_t& type) {
        if (p_ != end_ && *p_ != static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            type = *p_++;
            return true;
        }
        return NextRecord(type);
    }

    bool Library() {
        int32_t id;
        std::string_view name;
        if (!I32(id) || !Text(name)) return false;
        if (!IsUtf8(name)) return Fail("the library name before byte {} is not UTF-8", Offset());
        if (!libraries_.insert(id).second) return Fail("library id {} appears twice", id);
        return true;
    }
    bool KnownLibrary(int32_t id) {
        if (libraries_.count(id)) return true;
        return Fail("library id {} at byte {} was not declared before", id, Offset() - 4);
    }

    bool Register(int32_t id, EntityKind kind, uint32_t index) {
        if (id == 0) return Fail("object id 0 before byte {}", Offset());
        bool fresh;
        if (id > 0 && id < denseIdLimit_) {
            if (static_cast<size_t>(id) >= denseObjects_.size())
                denseObjects_.Grow(std::max<size_t>(static_cast<size_t>(id) + 1, 2 * denseObjects_.size()));
            uint32_t& slot = denseObjects_[static_cast<size_t>(id)];
            fresh = slot == 0;
            if (fresh) slot = Pack(kind, index);
        } else {
            fresh = sparseObjects_.try_emplace(id, Entity{kind, index}).second;
        }
        if (!fresh || RunOf(id) >= 0) return Fail("object id {} appears twice (before byte {})", id, Offset());
        maxId_ = std::max(maxId_, id);
        return true;
    }

    // The TextRun holding id, or -1.
    int64_t RunOf(int32_t id) const {
        if (textRuns_.empty() || id < textRuns_.front().firstId) return -1;
        size_t lo = 0, hi = textRuns_.size(); // the last run starting at id or before is below hi
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (textRuns_[mid].firstId <= id) lo = mid; else hi = mid;
        }
        const TextRun& run = textRuns_[lo];
        const int64_t from = int64_t{id} - run.firstId;
        if (from == 0) return static_cast<int64_t>(lo);
        if (run.step == 0 || from % run.step != 0 || from / run.step >= run.count) return -1;
        return static_cast<int64_t>(lo);
    }

    // A name of its own under a fresh id (above every id met so far), the name of the board's next
    // entry: joins the last run when it follows on from it. A run left with one text only goes to
    // the table of ids, so that runs stay few (its id is still free: every object registered since
    // was checked against the runs).
    void AddRunText(int32_t id, uint32_t at) {
        const auto board = static_cast<uint32_t>(boards_.size() - 1);
        const auto entry = static_cast<uint32_t>(boards_.back().entries.size());
        if (!textRuns_.empty()) {
            TextRun& last = textRuns_.back();
            const int64_t step = int64_t{id} - (last.firstId + int64_t{last.step} * (last.count - 1));
            if (last.board == board && last.firstEntry + last.count == entry && (last.step == 0 || step == last.step)) {
                last.step = static_cast<int32_t>(step);
                ++last.count;
                maxId_ = id;
                return;
            }
            if (last.count == 1) {
                const TextRun single = last;
                textRuns_.pop_back();
                Register(single.firstId, EntityKind::Text, single.firstAt);
            }
        }
        textRuns_.push_back(TextRun{id, 0, 1, board, entry, at});
        maxId_ = id;
    }

    // ---- first pass: the records ----

    bool ReadRecords() {
        uint8_t type;
        if (!U8(type)) return Fail("the file is empty");
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            return Fail("no stream header (first byte {:#04x})", type);
        int32_t headerId, major, minor;
        if (!I32(rootId_) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != kMajorVersion || minor != kMinorVersion)
            return Fail("format version {}.{}, expected {}.{}", major, minor, kMajorVersion, kMinorVersion);
        for (;;) {
            const size_t at = Offset();
            if (!NextRecord(type)) return false;
            switch (static_cast<RecordType>(type)) {
            case RecordType::MessageEnd:
                return true;
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::ClassWithId: {
                Value v;
                if (!ClassRecord(type, nullptr, v)) return false;
                break;
            }
            case RecordType::BinaryObjectString: {
                Value v;
                if (!StringRecord(v)) return false;
                break;
            }
            case RecordType::BinaryArray: {
                Value v;
                if (!ArrayRecord(nullptr, v)) return false;
                break;
            }
            case RecordType::ObjectNull:
                topLevelNull_ = true;
                break;
            default:
                return Fail("record {} ({}) at byte {} is not used by save files", type, RecordName(type),
                            at);
            }
        }
    }

    // A class record of either form; `expected` is the class its place requires (nullptr: any
    // reference class, at the top level).
    bool ClassRecord(uint8_t type, const SaveClass* expected, Value& out) {
        const size_t at = Offset() - 1;
        int32_t id;
        SaveClass cls;
        if (!ClassHeader(type, expected, at, id, cls)) return false;
        const ClassLayout& layout = Layout(cls);
        if (++depth_ > kMaxDepth) return Fail("objects nested too deeply at byte {}", at);
        // The object's slots are taken first; objects written inside it take theirs after them.
        const auto first = static_cast<uint32_t>(memberValues_.size());
        memberValues_.resize(first + layout.memberCount);
        for (size_t i = 0; i < layout.memberCount; ++i) {
            Value v;
            if (!MemberValue(layout, layout.members[i], v)) return false;
            memberValues_[first + i] = v;
        }
        --depth_;
        const auto index = static_cast<uint32_t>(rawObjects_.size());
        rawObjects_.push_back(RawObject{cls, first});
        if (layout.valueType) {
            out = Value{index, ValueKind::Local};
            return true;
        }
        out = Value{static_cast<uint32_t>(id), ValueKind::Ref};
        return Register(id, EntityKind::Object, index);
    }

    // One leaderboard entry, in place in its array, read into the board.
    bool BoardEntry(uint8_t type, RawBoard& board) {
        const size_t at = Offset() - 1;
        constexpr SaveClass kEntry = SaveClass::LeaderBoardInfor;
        int32_t id;
        SaveClass cls;
        if (!ClassHeader(type, &kEntry, at, id, cls)) return false;
        const ClassLayout& layout = Layout(cls);
        if (++depth_ > kMaxDepth) return Fail("objects nested too deeply at byte {}", at);
        // The members as the layout has them (checked with the class): IndexCountry, Name, High.
        static_assert(layout::kLeaderBoardInfor[0].primitive == PrimitiveType::Int32 &&
                      layout::kLeaderBoardInfor[1].kind == MemberKind::String &&
                      layout::kLeaderBoardInfor[2].primitive == PrimitiveType::Single);
        int32_t country;
        if (!I32(country)) return false;
        const size_t nameAt = Offset();
        uint8_t record;
        if (!NextRecordQuick(record)) return false;
        std::string_view name;
        uint32_t nameRef = 0;
        switch (static_cast<RecordType>(record)) {
        case RecordType::BinaryObjectString: { // written right here
            Value v;
            if (!StringRecord(v)) return false;
            name = TextAtOffset(lastTextAt_);
            board.inlineNameBytes += name.size();
            break;
        }
        case RecordType::MemberReference: {
            Value v;
            if (!ReferenceRecord(v)) return false;
            // A text met before (the usual case: a name shared by several rivals) is taken now;
            // anything else is looked up once the board is built, where it is answered or refused.
            const Found e = Find(v.bits);
            if (e && e->kind == EntityKind::Text) {
                name = TextOf(e.entity, static_cast<uint32_t>(v.bits));
                board.inlineNameBytes += name.size();
            } else {
                nameRef = static_cast<uint32_t>(v.bits);
            }
            break;
        }
        case RecordType::ObjectNull:
            break;
        default:
            return Fail("member {} of {} at byte {} holds a {} record", layout.members[1].name, layout.name, nameAt,
                        RecordName(record));
        }
        uint32_t high;
        if (!Raw(high)) return false;
        if (nameRef != 0) board.nameRefs.push_back({static_cast<uint32_t>(board.entries.size()), nameRef});
        board.entries.Add(country, name, FloatOfBits(high));
        --depth_;
        return true;
    }

    // The float whose bits these are (std::bit_cast is missing from the browser build's library).
    static float FloatOfBits(uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    static uint32_t Load32(const uint8_t* at) {
        uint32_t v = 0;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&v, at, sizeof v);
        else
            for (size_t i = 0; i < sizeof v; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
        return v;
    }

    // The usual entries in one go: a ClassWithId of the class met just before, whose name refers to
    // a text met before or is a text of its own written right here (a name no rival before had,
    // under a fresh id, shorter than 128 bytes). Answers false, having read nothing, for anything
    // else (BoardEntry reads it then, with every check).
    bool QuickBoardEntry(RawBoard& board) {
        // ClassWithId: type, id, metadata id; IndexCountry; then the name's record type.
        constexpr size_t kHead = 1 + 4 + 4 + 4 + 1;
        if (Remaining() < kHead + 4 + 4 || p_[0] != static_cast<uint8_t>(RecordType::ClassWithId) ||
            !lastMetadata_ || lastMetadata_->second != SaveClass::LeaderBoardInfor || depth_ >= kMaxDepth ||
            static_cast<int32_t>(Load32(p_ + 5)) != lastMetadata_->first)
            return false;
        const auto country = static_cast<int32_t>(Load32(p_ + 9));
        const uint8_t nameRecord = p_[13];
        if (nameRecord == static_cast<uint8_t>(RecordType::MemberReference)) {
            // MemberReference: type, id; High.
            const uint32_t ref = Load32(p_ + 14);
            const Found e = ref == 0 ? Found{} : Find(ref);
            if (!e || e->kind != EntityKind::Text) return false;
            const std::string_view name = TextOf(e.entity, ref);
            board.inlineNameBytes += name.size();
            board.entries.Add(country, name, FloatOfBits(Load32(p_ + kHead + 4)));
            p_ += kHead + 4 + 4;
            return true;
        }
        if (nameRecord != static_cast<uint8_t>(RecordType::BinaryObjectString)) return false;
        // BinaryObjectString: type, id, a one-byte length, the text; High.
        constexpr size_t kText = kHead + 4 + 1;
        if (Remaining() < kText) return false;
        const uint8_t length = p_[kText - 1];
        if (length >= 0x80 || Remaining() < kText + length + 4) return false;
        const auto id = static_cast<int32_t>(Load32(p_ + kHead));
        if (id <= maxId_) return false;
        const std::string_view name(reinterpret_cast<const char*>(p_ + kText), length);
        if (!IsUtf8(name)) return false;
        AddRunText(id, static_cast<uint32_t>(Offset() + kText - 1));
        board.inlineNameBytes += length;
        board.entries.Add(country, name, FloatOfBits(Load32(p_ + kText + length)));
        p_ += kText + length + 4;
        return true;
    }

    // The id and class of a class record of either form, checked against the place it stands in.
    bool ClassHeader(uint8_t type, const SaveClass* expected, size_t at, int32_t& id, SaveClass& cls) {
        if (!I32(id)) return false;
        if (type == static_cast<uint8_t>(RecordType::ClassWithMembersAndTypes)) {
            if (!ClassMetadata(cls)) return false;
            if (!metadata_.try_emplace(id, cls).second)
                return Fail("class record id {} at byte {} appears twice", id, at);
        } else {
            int32_t metadataId;
            if (!I32(metadataId)) return false;
            if (lastMetadata_ && lastMetadata_->first == metadataId) { // runs of one class are the rule
                cls = lastMetadata_->second;
            } else {
                const auto it = metadata_.find(metadataId);
                if (it == metadata_.end())
                    return Fail("object {} at byte {} uses class metadata {} that was not written before it",
                                id, at, metadataId);
                cls = it->second;
                lastMetadata_.emplace(metadataId, cls);
            }
        }
        const ClassLayout& layout = Layout(cls);
        if (expected && cls != *expected)
            return Fail("found a {} at byte {} where a {} belongs", layout.name, at, Layout(*expected).name);
        if (!expected && layout.valueType)
            return Fail("a {} at byte {} stands outside its member", layout.name, at);
        return true;
    }

    // Class name, member names and member types, which must match a save class exactly.
    bool ClassMetadata(SaveClass& cls) {
        const size_t at = Offset();
        std::string_view name;
        if (!Text(name)) return false;
        size_t found = kSaveClassCount;
        for (size_t i = 0; i < kSaveClassCount; ++i)
            if (kClasses[i].name == name) found = i;
        if (found == kSaveClassCount)
            return Fail("class '{}' at byte {} is not a save record", Printable(name), at);
        cls = static_cast<SaveClass>(found);
        const ClassLayout& layout = kClasses[found];
        int32_t count;
        if (!I32(count)) return false;
        if (count < 0 || static_cast<size_t>(count) != layout.memberCount)
            return Fail("class {} has {} members, expected {}", layout.name, count, layout.memberCount);
        for (size_t i = 0; i < layout.memberCount; ++i) {
            std::string_view member;
            if (!Text(member)) return false;
            if (member != layout.members[i].name)
                return Fail("member {} of class {} is '{}', expected '{}'", i, layout.name, Printable(member),
                            layout.members[i].name);
        }
        for (size_t i = 0; i < layout.memberCount; ++i) {
            uint8_t type;
            if (!U8(type)) return false;
            if (type != static_cast<uint8_t>(TypeOf(layout.members[i])))
                return Fail("member {} of class {} has type code {}", layout.members[i].name, layout.name,
                            type);
        }
        for (size_t i = 0; i < layout.memberCount; ++i) {
            const MemberLayout& m = layout.members[i];
            if (m.kind == MemberKind::Primitive) {
                uint8_t primitive;
                if (!U8(primitive)) return false;
                if (primitive != static_cast<uint8_t>(m.primitive))
                    return Fail("member {} of class {} has primitive type {}", m.name, layout.name,
                                primitive);
            } else if (m.kind != MemberKind::String) {
                std::string_view typeName;
                int32_t library;
                if (!Text(typeName) || !I32(library)) return false;
                if (typeName != m.typeName)
                    return Fail("member {} of class {} has type '{}', expected '{}'", m.name, layout.name,
                                Printable(typeName), m.typeName);
                if (!KnownLibrary(library)) return false;
            }
        }
        int32_t library;
        return I32(library) && KnownLibrary(library);
    }

    bool MemberValue(const ClassLayout& owner, const MemberLayout& m, Value& out) {
        if (m.kind == MemberKind::Primitive) return PrimitiveValue(m.primitive, out);
        const size_t at = Offset();
        uint8_t type;
        if (!NextRecord(type)) return false;
        const auto record = static_cast<RecordType>(type);
        switch (m.kind) {
        case MemberKind::String:
            if (record == RecordType::BinaryObjectString) return StringRecord(out);
            if (record == RecordType::MemberReference) return ReferenceRecord(out);
            if (record == RecordType::ObjectNull) return NullValue(out);
            break;
        case MemberKind::Enum:
            if (record == RecordType::ClassWithMembersAndTypes || record == RecordType::ClassWithId)
                return ClassRecord(type, &m.target, out);
            break;
        case MemberKind::Array:
            if (record == RecordType::BinaryArray) return ArrayRecord(&m.target, out);
            if (record == RecordType::MemberReference) return ReferenceRecord(out);
            if (record == RecordType::ObjectNull) return NullValue(out);
            break;
        case MemberKind::Primitive:
            break;
        }
        return Fail("member {} of {} at byte {} holds a {} record", m.name, owner.name, at, RecordName(type));
    }

    bool PrimitiveValue(PrimitiveType type, Value& out) {
        out.kind = ValueKind::Primitive;
        switch (type) {
        case PrimitiveType::Boolean: {
            uint8_t b;
            if (!U8(b)) return false;
            out.bits = b != 0; // any non-zero byte is true, as the platform reads it
            return true;
        }
        case PrimitiveType::Int32:
        case PrimitiveType::Single: {
            uint32_t u;
            if (!Raw(u)) return false;
            out.bits = u;
            return true;
        }
        case PrimitiveType::Int64:
            return Raw(out.bits);
        case PrimitiveType::DateTime: {
            if (!Raw(out.bits)) return false;
            if ((out.bits & kTicksMask) > static_cast<uint64_t>(eng::kMaxDateTimeTicks))
                return Fail("a date at byte {} lies beyond the year 9999", Offset() - 8);
            return true;
        }
        case PrimitiveType::None:
            break;
        }
        return Fail("unknown primitive type");
    }

    bool NullValue(Value& out) {
        out = Value{0, ValueKind::Null};
        return true;
    }

    bool ReferenceRecord(Value& out) {
        int32_t id;
        if (!I32(id)) return false;
        if (id == 0) return Fail("a reference to object 0 at byte {}", Offset() - 5);
        out = Value{static_cast<uint32_t>(id), ValueKind::Ref};
        return true;
    }

    bool StringRecord(Value& out) {
        int32_t id;
        std::string_view text;
        if (!I32(id)) return false;
        const auto at = static_cast<uint32_t>(Offset());
        if (!Text(text)) return false;
        if (!IsUtf8(text)) return Fail("the text of object {} before byte {} is not UTF-8", id, Offset());
        out = Value{static_cast<uint32_t>(id), ValueKind::Ref};
        lastTextAt_ = at;
        return Register(id, EntityKind::Text, at);
    }

    // A single-dimension array of one of the save classes; `expected` as for ClassRecord.
    bool ArrayRecord(const SaveClass* expected, Value& out) {
        const size_t at = Offset() - 1;
        int32_t id, rank, length;
        uint8_t arrayType, elementType;
        if (!I32(id) || !U8(arrayType) || !I32(rank)) return false;
        if (arrayType != static_cast<uint8_t>(BinaryArrayType::Single) || rank != 1)
            return Fail("array {} at byte {} is not a plain list (type {}, rank {})", id, at, arrayType,
                        rank);
        if (!I32(length) || !U8(elementType)) return false;
        if (length < 0) return Fail("array {} at byte {} has length {}", id, at, length);
        if (elementType != static_cast<uint8_t>(BinaryType::Class))
            return Fail("array {} at byte {} has element type code {}", id, at, elementType);
        std::string_view elementName;
        int32_t library;
        if (!Text(elementName) || !I32(library) || !KnownLibrary(library)) return false;
        const SaveClass candidates[] = {SaveClass::LeaderBoardInfor, SaveClass::LiftToolData,
                                        SaveClass::ModelData};
        const SaveClass* element = nullptr;
        for (const SaveClass& c : candidates)
            if (Layout(c).name == elementName) element = &c;
        if (!element)
            return Fail("array {} at byte {} holds '{}', which no save has", id, at, Printable(elementName));
        if (expected && *element != *expected)
            return Fail("an array of {} at byte {} where an array of {} belongs", elementName, at,
                        Layout(*expected).name);
        if (inArray_) return Fail("an array inside an array element at byte {}", at);
        inArray_ = true;
        const auto first = static_cast<uint32_t>(elements_.size());
        uint32_t board = 0;
        if (*element == SaveClass::LeaderBoardInfor) {
            board = static_cast<uint32_t>(boards_.size());
            RawBoard& raw = boards_.emplace_back();
            // Room taken once: for as many entries as the array may hold in what is left of the file
            // (an entry takes at least 18 bytes), and no more over all arrays than the file can hold;
            // for names, the bytes left beyond those 18 of each, at most 32 an entry (more grows).
            const size_t ahead = std::min({size_t{static_cast<uint32_t>(length)}, Remaining() / 18 + 1, entriesAhead_});
            entriesAhead_ -= ahead;
            raw.entries.Reserve(ahead, std::min(Remaining() - std::min(Remaining(), 18 * ahead), 32 * ahead));
            if (!BoardElements(static_cast<uint32_t>(length), raw)) return false;
        } else {
            elements_.reserve(first + std::min<size_t>(static_cast<uint32_t>(length), Remaining()));
            if (!ArrayElements(*element, static_cast<uint32_t>(length))) return false;
        }
        inArray_ = false;
        rawArrays_.push_back(RawArray{*element, static_cast<uint32_t>(length), first,
                                      static_cast<uint32_t>(elements_.size() - first), board});
        out = Value{static_cast<uint32_t>(id), ValueKind::Ref};
        return Register(id, EntityKind::Array, static_cast<uint32_t>(rawArrays_.size() - 1));
    }

    bool ArrayElements(SaveClass element, uint32_t length) {
        const bool valueElements = Layout(element).valueType;
        uint32_t count = 0;
        while (count < length) {
            const size_t at = Offset();
            uint8_t type;
            if (!NextRecord(type)) return false;
            Value v;
            uint32_t covers = 1;
            switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::ClassWithId:
                if (!ClassRecord(type, &element, v)) return false;
                break;
            case RecordType::MemberReference:
                // Value objects are always written in place, never referred to.
                if (valueElements)
                    return Fail("a reference at byte {} in an array of {}", at, Layout(element).name);
                if (!ReferenceRecord(v)) return false;
                break;
            case RecordType::ObjectNull:
                v.kind = ValueKind::Null;
                break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                if (!NullRun(type, length - count, at, covers)) return false;
                v = Value{covers, ValueKind::NullRun};
                break;
            default:
                return Fail("a {} record at byte {} inside an array", RecordName(type), at);
            }
            elements_.push_back(v);
            count += covers;
        }
        return true;
    }

    // The length of a run of nulls (either record) standing where `room` elements are left.
    bool NullRun(uint8_t type, uint32_t room, size_t at, uint32_t& covers) {
        if (type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
            uint8_t n;
            if (!U8(n)) return false;
            covers = n;
        } else {
            int32_t n;
            if (!I32(n)) return false;
            covers = n < 0 ? 0 : static_cast<uint32_t>(n);
        }
        if (covers == 0 || covers > room) return Fail("a run of nulls at byte {} does not fit its array", at);
        return true;
    }

    // The elements of a leaderboard array (value objects, always in place, or nulls).
    bool BoardElements(uint32_t length, RawBoard& board) {
        uint32_t count = 0;
        while (count < length) {
            // The file is read far faster than memory hands it over, unless asked for ahead.
            __builtin_prefetch(p_ + std::min<size_t>(kReadAhead, Remaining()));
            if (QuickBoardEntry(board)) {
                ++count;
                continue;
            }
            const size_t at = Offset();
            uint8_t type;
            if (!NextRecordQuick(type)) return false;
            uint32_t covers = 1;
            switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::ClassWithId:
                if (!BoardEntry(type, board)) return false;
                break;
            case RecordType::MemberReference:
                return Fail("a reference at byte {} in an array of {}", at, Layout(SaveClass::LeaderBoardInfor).name);
            case RecordType::ObjectNull:
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (type != static_cast<uint8_t>(RecordType::ObjectNull) && !NullRun(type, length - count, at, covers))
                    return false;
                const auto before = static_cast<uint32_t>(board.entries.size());
                if (!board.gaps.empty() && board.gaps.back().before == before)
                    board.gaps.back().count += covers;
                else
                    board.gaps.push_back({before, covers});
                break;
            }
            default:
                return Fail("a {} record at byte {} inside an array", RecordName(type), at);
            }
            count += covers;
        }
        return true;
    }

    // ---- second pass: the record ----

    Found Find(uint64_t bits) const {
        const auto id = static_cast<int32_t>(static_cast<uint32_t>(bits));
        if (id > 0 && id < denseIdLimit_) {
            if (static_cast<size_t>(id) < denseObjects_.size() && denseObjects_[static_cast<size_t>(id)] != 0)
                return Found{Unpack(denseObjects_[static_cast<size_t>(id)])};
        } else if (const auto it = sparseObjects_.find(id); it != sparseObjects_.end()) {
            return Found{it->second};
        }
        const int64_t run = RunOf(id);
        if (run < 0) return Found{};
        return Found{Entity{EntityKind::Text, kInRun | static_cast<uint32_t>(run)}};
    }

    // The text a text entity found under `id` stands for.
    std::string_view TextOf(const Entity& e, uint32_t id) const {
        if (!(e.index & kInRun)) return TextAtOffset(e.index);
        const TextRun& run = textRuns_[e.index & ~kInRun];
        const int64_t k = run.step == 0 ? 0 : (int64_t{static_cast<int32_t>(id)} - run.firstId) / run.step;
        return boards_[run.board].Names().Name(run.firstEntry + static_cast<size_t>(k));
    }

    // A text the first pass has read and checked, from where its length prefix starts.
    std::string_view TextAtOffset(uint32_t at) const {
        const uint8_t* p = begin_ + at;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = *p++;
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        return std::string_view(reinterpret_cast<const char*>(p), length);
    }
    static int32_t IdOf(const Value& v) { return static_cast<int32_t>(static_cast<uint32_t>(v.bits)); }

    bool Charge(uint64_t bytes) {
        if (bytes > budget_)
            return Fail("the file would build more than {} bytes of records", initialBudget_);
        budget_ -= bytes;
        return true;
    }

    bool BuildRoot(ReadResult<SaveRecord>& result) {
        const Found entity = Find(static_cast<uint32_t>(rootId_));
        if (!entity) {
            if (!topLevelNull_) return Fail("the root object {} is missing", rootId_);
            result.status = ReadStatus::OtherRoot; // a null root
            return true;
        }
        if (entity->kind != EntityKind::Object)
            return Fail("the root object {} is not a save record", rootId_);
        const RawObject& root = rawObjects_[entity->index];
        const Value* v = &memberValues_[root.firstValue];
        switch (root.cls) {
        case SaveClass::PlayerData: {
            PlayerData d;
            if (!BuildPlayer(v, d)) return false;
            result.record.emplace(std::in_place_type<PlayerData>, std::move(d));
            break;
        }
        case SaveClass::ProductData: {
            ProductData d;
            if (!BuildOwnership(v[0], SaveClass::LiftToolData, "LiftTools", d.LiftTools) ||
                !BuildOwnership(v[1], SaveClass::ModelData, "Models", d.Models))
                return false;
            result.record.emplace(std::in_place_type<ProductData>, std::move(d));
            break;
        }
        case SaveClass::OfflineData:
            result.record.emplace(std::in_place_type<OfflineData>, DateOf(v[0]));
            break;
        case SaveClass::StartSessionDay:
            result.record.emplace(std::in_place_type<StartSessionDay>, DateOf(v[0]), Int32Of(v[1]));
            break;
        case SaveClass::SettingsData:
            result.record.emplace(std::in_place_type<SettingsData>, v[0].bits != 0, v[1].bits != 0);
            break;
        default:
            return Fail("the root object is a {}, not a save record", Layout(root.cls).name);
        }
        result.status = ReadStatus::Ok;
        return true;
    }

    static int32_t Int32Of(const Value& v) { return static_cast<int32_t>(static_cast<uint32_t>(v.bits)); }
    static float SingleOf(const Value& v) { return FloatOfBits(static_cast<uint32_t>(v.bits)); }
    static eng::DateTime DateOf(const Value& v) {
        const uint64_t kind = v.bits >> kKindShift;
        // Kind 3 is a local time inside an ambiguous daylight-saving hour: still a local time.
        return eng::DateTime{static_cast<int64_t>(v.bits & kTicksMask),
                             kind == 0   ? eng::DateTimeKind::Unspecified
                             : kind == 1 ? eng::DateTimeKind::Utc
                                         : eng::DateTimeKind::Local};
    }

    bool BuildPlayer(const Value* v, PlayerData& d) {
        size_t k = 0;
#define TALLORDER_READ_MEMBER(type, member, ...) \
    if (!Member(v[k++], #member, d.member)) return false;
        TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_READ_MEMBER)
#undef TALLORDER_READ_MEMBER
        return true;
    }

    // A member's value as its field's type; the first pass has already checked how it is stored.
    bool Member(const Value& v, std::string_view, int64_t& out) {
        out = static_cast<int64_t>(v.bits);
        return true;
    }
    bool Member(const Value& v, std::string_view, int32_t& out) {
        out = Int32Of(v);
        return true;
    }
    bool Member(const Value& v, std::string_view, float& out) {
        out = SingleOf(v);
        return true;
    }
    bool Member(const Value& v, std::string_view, bool& out) {
        out = v.bits != 0;
        return true;
    }
    bool Member(const Value& v, std::string_view member, Helper::Gender& out) {
        int32_t value;
        if (!EnumOf(v, member, value)) return false;
        out = static_cast<Helper::Gender>(value);
        return true;
    }
    bool Member(const Value& v, std::string_view member, UIHelper::StepTutorial& out) {
        int32_t value;
        if (!EnumOf(v, member, value)) return false;
        out = static_cast<UIHelper::StepTutorial>(value);
        return true;
    }
    bool Member(const Value& v, std::string_view member, OptionalText& out) { return TextOf(v, member, out); }
    bool Member(const Value& v, std::string_view, RivalBoard& out) { return BuildBoard(v, out); }

    // A value the game does not have is read as it stands: the loader repairs that one field
    // with a log line (a gender or a tutorial step is not worth the player's whole record).
    bool EnumOf(const Value& v, std::string_view, int32_t& out) {
        // The first pass only lets a boxed enumeration of the member's class stand here.
        out = Int32Of(memberValues_[rawObjects_[v.bits].firstValue]);
        return true;
    }

    bool TextOf(const Value& v, std::string_view member, std::optional<std::string>& out) {
        if (v.kind == ValueKind::Null) {
            out.reset();
            return true;
        }
        std::string_view text;
        if (!TextAt(v, member, text)) return false;
        out.emplace(text);
        return true;
    }

    bool TextAt(const Value& v, std::string_view member, std::string_view& out) {
        const Found e = Find(v.bits);
        if (!e) return Fail("{} refers to object {}, which is missing", member, IdOf(v));
        if (e->kind != EntityKind::Text)
            return Fail("{} refers to object {}, which is not a text", member, IdOf(v));
        out = TextOf(e.entity, static_cast<uint32_t>(v.bits));
        return Charge(out.size());
    }

    // The array a member refers to, of the given element class.
    bool ArrayAt(const Value& v, SaveClass element, std::string_view member, const RawArray*& out) {
        const Found e = Find(v.bits);
        if (!e) return Fail("{} refers to object {}, which is missing", member, IdOf(v));
        if (e->kind != EntityKind::Array || rawArrays_[e->index].element != element)
            return Fail("{} refers to object {}, which is not an array of {}", member, IdOf(v),
                        Layout(element).name);
        out = &rawArrays_[e->index];
        return true;
    }

    bool BuildBoard(const Value& v, RivalBoard& out) {
        if (v.kind == ValueKind::Null) {
            out.reset();
            return true;
        }
        const RawArray* array;
        if (!ArrayAt(v, SaveClass::LeaderBoardInfor, "leaderBoardScores", array) ||
            !Charge(uint64_t{array->length} * sizeof(Helper::LeaderBoard::Rival)))
            return false;
        RawBoard& raw = boards_[array->board];
        if (!Charge(raw.inlineNameBytes)) return false;
        if (raw.gaps.empty() && raw.nameRefs.empty()) {
            out.emplace(std::move(raw.entries)); // the usual board: every name at hand, no null entries
            raw.built = &*out;
            return true;
        }
        // Made again, in one go: null entries read as default entries, and the names looked up now.
        Helper::LeaderBoard& board = out.emplace();
        board.Reserve(array->length, raw.inlineNameBytes);
        const Helper::LeaderBoard& entries = raw.entries;
        size_t next = 0, ref = 0;
        const auto copy = [&](size_t until) {
            for (; next < until; ++next) {
                std::string_view name = entries.Name(next);
                if (ref < raw.nameRefs.size() && raw.nameRefs[ref].entry == next &&
                    !TextAt(Value{raw.nameRefs[ref++].id, ValueKind::Ref}, "a leaderboard name", name))
                    return false;
                board.Add(entries[next].IndexCountry, name, entries[next].High);
            }
            return true;
        };
        for (const RawBoard::Gap& gap : raw.gaps) {
            if (!copy(gap.before)) return false;
            board.AddBlank(gap.count);
        }
        // The entries stay: a name kept in a run is found by its place among them, which the null
        // entries just added have moved in the board.
        return copy(entries.size());
    }

    template <class Record>
    bool BuildOwnership(const Value& v, SaveClass element, std::string_view member,
                        std::optional<std::vector<Record>>& out) {
        if (v.kind == ValueKind::Null) {
            out.reset();
            return true;
        }
        const RawArray* array;
        if (!ArrayAt(v, element, member, array) || !Charge(uint64_t{array->length} * sizeof(Record)))
            return false;
        std::vector<Record>& list = out.emplace();
        list.reserve(array->length);
        for (uint32_t i = 0; i < array->elementRecords; ++i) {
            const Value& e = elements_[array->firstElement + i];
            if (e.kind == ValueKind::NullRun) {
                list.resize(list.size() + e.bits);
                continue;
            }
            Record& record = list.emplace_back();
            if (e.kind == ValueKind::Null) continue;
            const Found object = Find(e.bits);
            if (!object || object->kind != EntityKind::Object || rawObjects_[object->index].cls != element)
                return Fail("an element of {} refers to object {}, which is not a {}", member, IdOf(e),
                            Layout(element).name);
            const Value* m = &memberValues_[rawObjects_[object->index].firstValue];
            if (!TextOf(m[0], "the name of an element", record.name)) return false;
            record.Owned = m[1].bits != 0;
            record.Using = m[2].bits != 0;
        }
        return true;
    }

    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
    uint64_t budget_ = 0; // bytes of records the file may still make us build
    uint64_t initialBudget_ = 0;
    std::string reason_;

    int32_t rootId_ = 0;
    int64_t denseIdLimit_ = kDenseIds;
    size_t entriesAhead_ = 0; // leaderboard entries that may still be made ahead of reading them
    bool topLevelNull_ = false;
    bool inArray_ = false;
    int depth_ = 0;

    std::unordered_set<int32_t> libraries_;
    std::unordered_map<int32_t, SaveClass> metadata_;
    std::optional<std::pair<int32_t, SaveClass>> lastMetadata_;
    ZeroedTable denseObjects_; // by object id: Pack(kind, index), 0 for none
    std::unordered_map<int32_t, Entity> sparseObjects_;
    uint32_t lastTextAt_ = 0; // where the last text read starts
    int32_t maxId_ = 0;       // the highest object id met so far
    std::vector<TextRun> textRuns_; // in the order of their ids
    std::vector<RawObject> rawObjects_;
    std::vector<Value> memberValues_;
    std::vector<RawArray> rawArrays_;
    std::vector<Value> elements_;
    std::vector<RawBoard> boards_;
};

} // namespace

ReadResult<SaveRecord> ParseAny(std::string_view bytes) {
    return StreamReader(bytes).Run();
}

void LogRefusal(std::string_view reason) {
    eng::LogLine(fmt::format("save data refused: {}", reason));
}

} // namespace nrbf
