// save_code.cpp: the progress as one text code, and its careful reading.
#include "save/save_code.h"

#include "engine/log.h"
#include "save/nrbf_reader.h"
#include "save/save_journal.h"
#include "save/save_system.h"

#include <fmt/format.h>

#include <array>
#include <utility>
#include <variant>

namespace savecode {
namespace {

// A character's place in this string is its six-bit value, and Base64Value is the exact inverse.
// Change both together, or codes already handed out stop decoding.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kChecksumBytes = 8;

uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast keeps the hash the same where char is signed. A byte such as 0xE9 would
        // otherwise be sign-extended and flip the upper 56 bits as well.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Lowest byte first, so 300 in four bytes becomes 2C 01 00 00. Bits above the asked width are
// dropped without notice, so the value has to fit.
void PutLittle(std::string& out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Does no range check: the caller must have shown that at + bytes lies within the input, as Decode
// does before both of its calls. Each byte is widened to 64 bits before the shift, which reaches
// 56 for a checksum.
uint64_t GetLittle(std::string_view in, size_t at, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return value;
}

std::string ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                           uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                           uint32_t{static_cast<unsigned char>(bytes[i + 2])};
        // The 24 bits go out as four digits from the top down: "Man" becomes "TWFu".
        for (int k = 3; k >= 0; --k) out.push_back(kAlphabet[(v >> (6 * k)) & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Leftover bytes sit at the same high bits as in a full group, with zeros below them. The
        // single byte 0x4D gives the values 19 and 16, so "TQ==". Two leftover bytes give three
        // digits and one '='.
        uint32_t v = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2) v |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // '=' ends here too, so FromBase64 has to take padding out before it asks for a value.
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes of base64 text (spaces and line breaks skipped), or the player's reason it is not.
std::variant<std::string, std::string> FromBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t v = 0;
    int held = 0, padding = 0;
    for (const char c : text) {
        if (IsSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int d = Base64Value(c);
        // Padding may only close the text: a digit after any '=' is refused, so two codes pasted
        // one after the other do not pass as one when the first ends in padding.
        if (d < 0 || padding > 0)
            return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                         "the code holds characters that are not part of a save code");
        v = v << 6 | static_cast<uint32_t>(d);
        if (++held == 4) {
            out.push_back(static_cast<char>(v >> 16 & 0xff));
            out.push_back(static_cast<char>(v >> 8 & 0xff));
            out.push_back(static_cast<char>(v & 0xff));
            v = 0;
            held = 0;
        }
    }
    // What is left must be a whole group closed by its padding.
    const bool whole = (held == 0 && padding == 0) || (held == 2 && padding == 2) || (held == 3 && padding == 1);
    // A single digit left over holds six bits, too few for a byte, so it is refused whatever
    // padding follows. Missing padding counts as a cut as well: "TQ" fails where "TQ==" passes.
    if (!whole) return std::variant<std::string, std::string>(std::in_place_index<1>, "the code is cut short");
    // Two digits hold 12 bits, of which the top 8 are the byte. Three digits hold 18 bits, hence
    // the shifts by 10 and 2 for two bytes.
    if (held == 2) out.push_back(static_cast<char>(v >> 4 & 0xff));
    if (held == 3) {
        out.push_back(static_cast<char>(v >> 10 & 0xff));
        out.push_back(static_cast<char>(v >> 2 & 0xff));
    }
    // Both alternatives are strings, so the type cannot tell them apart: index 0 is the bytes,
    // index 1 the reason. Callers must ask index() first.
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(out));
}

// Why these bytes are not the save file of that name, or nothing when they read back as its record.
std::optional<std::string> CheckFile(std::string_view name, std::string_view bytes) {
    // The size is tested before parsing, so the reader is never given more than its limit.
    if (bytes.size() > nrbf::kMaxSaveBytes) return fmt::format("{} is larger than the game reads", name);
    const nrbf::ReadResult<nrbf::SaveRecord> read = nrbf::ParseAny(bytes);
    if (read.status == nrbf::ReadStatus::Refused) return fmt::format("{} is damaged ({})", name, read.reason);
    if (read.status != nrbf::ReadStatus::Ok) return fmt::format("{} holds no record", name);
    const std::vector<std::string_view>& names = FileNames();
    size_t index = 0;
    while (index < names.size() && names[index] != name) ++index;
    // The record's place among the alternatives must equal the name's place in FileNames. This
    // catches a sound file stored under another file's name, which parsing alone would accept.
    if (index != read.record->index()) return fmt::format("{} holds another kind of record", name);
    return std::nullopt;
}

// Leaves set empty, which is how a caller tells a refusal from a good code.
Decoded Refuse(std::string reason) {
    Decoded d;
    d.error = std::move(reason);
    return d;
}

Summary SummaryOf(const PlayerData& player) {
    Summary s;
    s.name = player.name && !player.name->empty() ? *player.name : "Player";
    s.height = player.highScore;
    s.gold = player.gold;
    return s;
}

// The one waiting slot that Stage, Staged and WriteStaged share. Staging again before it is
// written replaces the earlier set.
std::optional<SaveSet>& StagedSet() {
    static std::optional<SaveSet> staged;
    return staged;
}

} // namespace

// The player's file must stay first: Decode tests seen[0] for it and reads the summary from the
// first file of the sorted set.
const std::vector<std::string_view>& FileNames() {
    // The order of nrbf::SaveRecord's alternatives, so a name's place is its record's.
    static const std::vector<std::string_view> names = {SaveSystem::kPlayerFile, SaveSystem::kProductsFile,
                                                        SaveSystem::kTimeOfflineFile,
                                                        SaveSystem::kStartSessionDayFile, SaveSystem::kSettingsFile};
    return names;
}

// The count and each name length take one byte, so neither may pass 255, and nothing here checks
// that. One file with an 8-letter name and 10 bytes makes 1 + 1 + 8 + 4 + 10 + 8 = 32 bytes, which
// is 44 base64 characters after the prefix.
std::string Encode(const SaveSet& set) {
    std::string container;
    container.push_back(static_cast<char>(set.files.size()));
    for (const SaveFile& f : set.files) {
        container.push_back(static_cast<char>(f.name.size()));
        container += f.name;
        PutLittle(container, f.bytes.size(), 4);
        container += f.bytes;
    }
    // The checksum is computed before PutLittle appends to the container, so it covers everything
    // from the count to the last file byte and not itself.
    PutLittle(container, Fnv1a64(container), kChecksumBytes);
    return fmt::format("{}{}:{}", kPrefix, kVersion, ToBase64(container));
}

Decoded Decode(std::string_view text) {
    if (text.size() > kMaxCodeChars)
        return Refuse(fmt::format("the code is too long ({} characters; a save code has at most {})", text.size(),
                                  kMaxCodeChars));
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return Refuse("there is no code");
    if (text.substr(0, kPrefix.size()) != kPrefix) return Refuse("this is not a Tall Order save code");
    text.remove_prefix(kPrefix.size());
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return Refuse("the code is cut short");
    const std::string_view versionText = text.substr(0, colon);
    int version = 0;
    for (const char c : versionText) {
        // At most six digits keeps the number below a million, so the sum cannot overflow an int.
        // An empty version never enters this loop and is caught after it.
        if (c < '0' || c > '9' || versionText.size() > 6) return Refuse("the code's version is not a number");
        version = version * 10 + (c - '0');
    }
    if (versionText.empty()) return Refuse("the code's version is not a number");
    if (version != kVersion)
        return Refuse(fmt::format("the code is of version {}; this game reads version {}", version, kVersion));

    std::variant<std::string, std::string> bytes = FromBase64(text.substr(colon + 1));
    if (bytes.index() == 1) return Refuse(std::get<1>(std::move(bytes)));
    // This view, and the names and contents cut from it below, point into the string inside the
    // bytes variant. Nothing is copied until every check has passed, so that variant must stay
    // alive and unchanged until then.
    const std::string_view in = std::get<0>(bytes);
    if (in.size() < 1 + kChecksumBytes) return Refuse("the code is cut short");

    // The lengths first, so a cut-off code says so rather than that its check fails.
    std::vector<std::pair<std::string_view, std::string_view>> files;
    const size_t count = static_cast<unsigned char>(in[0]);
    size_t at = 1;
    for (size_t i = 0; i < count; ++i) {
        if (at + 1 > in.size()) return Refuse("the code is cut short");
        const size_t nameLength = static_cast<unsigned char>(in[at++]);
        if (at + nameLength + 4 > in.size()) return Refuse("the code is cut short");
        const std::string_view name = in.substr(at, nameLength);
        at += nameLength;
        const uint64_t length = GetLittle(in, at, 4);
        at += 4;
        // Written as a subtraction because at is already known to lie within the input, while at +
        // length could wrap where size_t has 32 bits.
        if (length > in.size() - at) return Refuse("the code is cut short");
        files.emplace_back(name, in.substr(at, static_cast<size_t>(length)));
        at += static_cast<size_t>(length);
    }
    // The loop lets a file's length reach into the checksum's bytes, and this catches it. In a
    // 40-byte container, files ending at 34 need 42 bytes and count as cut short, while files
    // ending at 30 leave two bytes too many.
    if (at + kChecksumBytes > in.size()) return Refuse("the code is cut short");
    if (at + kChecksumBytes < in.size()) return Refuse("the code is damaged (it runs on past its end)");
    if (GetLittle(in, at, kChecksumBytes) != Fnv1a64(in.substr(0, at)))
        return Refuse("the code is damaged (its check does not match)");

    // What it holds: known names, each once, each its own record, the player's always there.
    const std::vector<std::string_view>& names = FileNames();
    std::vector<bool> seen(names.size(), false);
    for (const auto& [name, data] : files) {
        size_t index = 0;
        while (index < names.size() && names[index] != name) ++index;
        if (index == names.size()) return Refuse("the code holds a file the game does not save");
        if (seen[index]) return Refuse(fmt::format("the code holds {} twice", name));
        seen[index] = true;
        if (std::optional<std::string> wrong = CheckFile(name, data)) return Refuse("in the code, " + *wrong);
    }
    if (!seen[0]) return Refuse("the code holds no player progress");

    Decoded d;
    SaveSet set;
    // Puts the files into FileNames order, whatever order the code had them in. Names are known to
    // be unique by now, so each is added at most once.
    for (size_t index = 0; index < names.size(); ++index)
        for (const auto& [name, data] : files)
            if (name == names[index]) set.files.push_back({std::string(name), std::string(data)});
    // CheckFile gives only a verdict, so the player's file is parsed again for the summary. Using
    // the record without a test relies on that check having passed.
    const nrbf::ReadResult<PlayerData> player = nrbf::Parse<PlayerData>(set.files.front().bytes);
    d.summary = SummaryOf(*player.record);
    d.set = std::move(set);
    return d;
}

Exported Export(eng::Storage& storage) {
    Exported e;
    SaveSet set;
    for (const std::string_view name : FileNames()) {
        eng::NamedRead read = storage.ReadNamed(name, nrbf::kMaxSaveBytes);
        if (read.status == eng::NamedRead::Status::Missing) {
            if (name == SaveSystem::kPlayerFile) {
                e.error = "there is no saved progress yet";
                return e;
            }
            continue;
        }
        if (read.status == eng::NamedRead::Status::Unreadable) {
            e.error = fmt::format("{} cannot be read ({})", name, read.reason);
            return e;
        }
        // The same check Decode makes, so a damaged save is reported at export rather than when
        // the code is used on another device.
        if (std::optional<std::string> wrong = CheckFile(name, read.bytes)) {
            e.error = *wrong;
            return e;
        }
        set.files.push_back({std::string(name), std::move(read.bytes)});
    }
    std::string code = Encode(set);
    // The same limit Decode applies. It is measured on the finished text, since base64 makes the
    // container about a third longer.
    if (code.size() > kMaxCodeChars) {
        e.error = "the saves are too large for a code";
        return e;
    }
    e.code = std::move(code);
    return e;
}

eng::NamedWrite WriteSet(eng::Storage& storage, const SaveSet& set) {
    // One set through the journal: a kill midway leaves the old progress or the imported one.
    std::vector<SaveJournal::NamedBytes> files;
    files.reserve(set.files.size());
    for (const SaveFile& f : set.files) files.push_back({f.name, f.bytes});
    // The journal forgets what it held before it takes this set, so unsaved files of the old
    // progress are not retried over the imported ones.
    const eng::NamedWrite write = SaveJournal::WriteWholeSet(storage, files);
    if (!write.ok) eng::LogLine(fmt::format("could not write the imported progress: {}", write.reason));
    return write;
}

namespace {
Handoff theHandoff = nullptr;
} // namespace

void SetHandoff(Handoff handoff) { theHandoff = handoff; }

const char* HandOff(const std::string& code) { return theHandoff ? theHandoff(code) : nullptr; }

std::string& ImportFailure() {
    static std::string failure;
    return failure;
}

const std::string& LastImportFailure() { return ImportFailure(); }

void Stage(SaveSet set) {
    StagedSet() = std::move(set);
    // A new import starts without the message of an earlier failed one.
    ImportFailure().clear();
}

bool Staged() { return StagedSet().has_value(); }

eng::NamedWrite WriteStaged(eng::Storage& storage) {
    // Returns before touching the failure text, so a relaunch with nothing staged leaves the last
    // reason readable.
    if (!StagedSet()) return {true, {}};
    const SaveSet set = std::move(*StagedSet());
    // Moving the set out leaves the optional still engaged, so the reset is what makes Staged()
    // false. It comes before the write, so a failed set is not staged again for the next relaunch.
    StagedSet().reset();
    const eng::NamedWrite write = WriteSet(storage, set);
    ImportFailure() = write.ok ? std::string() : write.reason;
    if (write.ok) eng::LogLine(fmt::format("imported progress written to {}", storage.PersistentDataPath()));
    return write;
}

} // namespace savecode
