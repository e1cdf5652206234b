// reference_writer.h: a plain writer of the player save, kept beside the tests to check the game's
// own writer against: every repeated text is found through a hash map of the texts met so far and
// the buffer grows as it goes. It writes the same bytes as the platform serialiser (the reference
// files pin the game's writer, and the tests compare the two on records of every shape).
#pragma once
#include "engine/utf8.h"
#include "save/nrbf_format.h"
#include "save/nrbf_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace save_test::reference {

using namespace nrbf;

class StreamWriter {
  public:
    explicit StreamWriter(size_t expectedBytes) : out_(expectedBytes, '\0') {}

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

    // A boxed enumeration in its member's place.
    void Enum(SaveClass cls, int32_t value) {
        ClassHeader(cls, -NextId());
        Int32(value);
    }

    // A text member: written in full the first time, referenced by id afterwards.
    void Text(std::string_view text) {
        if (lastText_ && lastText_->first == text) { // the same text as the last look-up: no count
            Reference(lastText_->second);
            return;
        }
        const int32_t id = NextId(); // any other repeat moves the counter as well
        const auto [it, fresh] = texts_.try_emplace(text, id);
        if (fresh) {
            Byte(RecordType::BinaryObjectString);
            Int32(id);
            String(Readable(text));
        } else {
            Reference(it->second);
        }
        lastText_.emplace(text, it->second);
    }
    void Text(const std::optional<std::string>& text) {
        if (text)
            Text(std::string_view(*text));
        else
            Null();
    }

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
        if (eng::IsValidUtf8(text)) return text;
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
    std::unordered_map<std::string_view, int32_t> texts_;
    std::optional<std::pair<std::string_view, int32_t>> lastText_;
};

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
            for (size_t i = 0; i < board.rivals->size(); ++i) {
                const Helper::LeaderBoard::Rival& entry = (*board.rivals)[i];
                w.ClassHeader(SaveClass::LeaderBoardInfor, -w.NextId());
                w.Int32(entry.IndexCountry);
                w.Text(board.rivals->Name(i));
                w.Single(entry.High);
            }
        }
    }
};


inline std::string WritePlayer(const PlayerDataView& data, std::string_view assemblyName) {
    StreamWriter w(64);
    w.Begin(assemblyName, SaveClass::PlayerData);
    PlayerMembers members{w, {}};
#define TALLORDER_WRITE_MEMBER(type, member, ...) members.Put(data.member);
    TALLORDER_PLAYER_SAVED_FIELDS(TALLORDER_WRITE_MEMBER)
#undef TALLORDER_WRITE_MEMBER
    members.PutPending();
    return w.Finish();
}

} // namespace save_test::reference
