// recording.cpp: writing a session down and reading it back.
#include "platform/host/recording.h"

#include "engine/utf8.h"
#include "platform/host/script_driver.h"
#include "save/save_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace host {
namespace {

using json = nlohmann::json;

// Stands in the header line, and ReadHeader takes this number alone, so raising it makes existing
// recordings refused.
constexpr int kVersion = 1;
constexpr uint64_t kMaxFrame = 100'000'000; // as the driver's longest run
// 1048576 bytes. ReadSaveFiles passes over a larger file and ReadHeader refuses one, so what the
// first accepts the second can read back.
constexpr size_t kMaxSaveFile = 1 << 20;
// Also bounds a touch's slot, which runs from 0 to 31.
constexpr size_t kMaxTouches = 32;
constexpr float kMaxScreen = 16384;
// About nine hours of play at 60 frames a second with a line for every frame (a window played in
// real time); a session at the fixed step writes lines only when something happens.
constexpr size_t kMaxEntries = 2'000'000;

// The list works both ways: these are the files looked for in the data folder, and a header that
// names another one is refused.
const std::string_view kSaveFiles[] = {SaveSystem::kPlayerFile, SaveSystem::kProductsFile, SaveSystem::kTimeOfflineFile,
                                       SaveSystem::kStartSessionDayFile, SaveSystem::kSettingsFile};

// The loop variable is unsigned because a plain char may be negative from 0x80 up, which would
// index before the digits. 0xAF becomes "af".
std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes what Hex writes and nothing looser: an odd length or a capital digit is refused. An empty
// text is valid and gives no bytes, which differs from nullopt.
std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

// Bytes as JSON: a text when they are UTF-8, else {"hex": …}.
json Bytes(std::string_view bytes) {
    // A JSON text has to be UTF-8, and Dump replaces what is not. Other bytes go as hex so that
    // they come back unchanged.
    if (eng::IsValidUtf8(bytes)) return std::string(bytes);
    return json{{"hex", Hex(bytes)}};
}

// The reverse of Bytes. An object must hold "hex" and nothing else, so a misshapen value is
// refused rather than half read.
std::optional<std::string> BytesFrom(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string())
        return FromHex(v["hex"].get_ref<const std::string&>());
    return std::nullopt;
}

// Unsigned multiplication wraps, so the result is the same on each platform. The hashes are stored
// in recordings: changing a constant or the order of the two steps would make the long fields of
// existing recordings differ.
uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The indent of -1 keeps the value on one line, which the one-entry-a-line format depends on; line
// breaks inside texts are escaped. Bytes that are not UTF-8 are replaced instead of throwing.
std::string Dump(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// A field as a check keeps it: short ones as they are, longer ones by their hash.
json Compact(const json& value) {
    // The length is that of the JSON text, quotes included: a plain text of 46 letters is 48 long
    // and stays readable, one of 47 is hashed. For a hashed field a comparison can tell that it
    // differs, but not how.
    std::string text = Dump(value);
    if (text.size() <= 48) return value;
    // 16 hex digits and the closing zero.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
    return json{{"#", hash}};
}

// Writes the whole input, not what changed in it. InputFrom reads the same names, and the five
// values of a touch in this order, so the two must change together.
json InputJson(const eng::Input& in) {
    json touches = json::array();
    for (const eng::Touch& t : in.touches)
        touches.push_back({t.fingerId, t.position.x, t.position.y, static_cast<int>(t.phase), t.slot});
    return {{"w", in.screenWidth}, {"h", in.screenHeight}, {"x", in.pointerPosition.x}, {"y", in.pointerPosition.y},
            {"down", in.pointerDownThisFrame}, {"up", in.pointerUpThisFrame}, {"held", in.pointerHeld},
            {"touches", touches}};
}

bool SameTouch(const eng::Touch& a, const eng::Touch& b) {
    return a.fingerId == b.fingerId && a.position.x == b.position.x && a.position.y == b.position.y &&
           a.phase == b.phase && a.slot == b.slot;
}

// Floats are compared exactly, because the smallest movement has to reach the recording. With both
// ends given, std::equal also answers false when the numbers of touches differ.
bool SameInput(const eng::Input& a, const eng::Input& b) {
    return a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight &&
           a.pointerPosition.x == b.pointerPosition.x && a.pointerPosition.y == b.pointerPosition.y &&
           a.pointerDownThisFrame == b.pointerDownThisFrame && a.pointerUpThisFrame == b.pointerUpThisFrame &&
           a.pointerHeld == b.pointerHeld &&
           std::equal(a.touches.begin(), a.touches.end(), b.touches.begin(), b.touches.end(), SameTouch);
}

// A world without a reachability service counts as connected.
bool NetworkOf(eng::World& world) {
    eng::Reachability* net = world.services().reachability;
    return !net || net->IsReachable();
}

} // namespace

// A file that is there but cannot be carried is named in `skipped`, if the caller passed a list,
// and the others are still read. A file that does not exist is not reported.
std::vector<SavedFile> ReadSaveFiles(const std::string& dataDir, std::vector<std::string>* skipped) {
    std::vector<SavedFile> files;
    for (std::string_view name : kSaveFiles) {
        const std::filesystem::path path = std::filesystem::path(dataDir) / name;
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link is not a regular file here and ends
        // up among the skipped.
        if (::lstat(path.c_str(), &info) != 0) continue; // not there: nothing to carry
        std::ifstream in;
        if (S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= kMaxSaveFile) in.open(path, std::ios::binary);
        std::string bytes;
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A stream that was not opened still tests true, so is_open is what tells a refused file
        // from an empty one, which is kept with no bytes. The size is checked again because the
        // file may have grown after lstat.
        if (!in.is_open() || in.bad() || bytes.size() > kMaxSaveFile) {
            if (skipped) skipped->push_back(std::string(name));
            continue;
        }
        files.push_back({std::string(name), std::move(bytes)});
    }
    return files;
}

// The backend's name is in the header, so whoever reads a recording can leave out the same fields
// as its writer did.
bool ChecksGeometry(std::string_view backend) { return backend != "web"; }

// Gives one entry for each part of the driver's state that is kept, and "ui" for the visible
// controls. The writer and the reader of a check must pass the same `geometry`, or "ui" and
// "stage" will not match.
json CheckedFields(GameHost& game, bool geometry) {
    ScriptDriver reader(game);
    json fields = json::object();
    const json state = reader.State();
    // The track playing follows the sound device's own time, and the frame-rate label the wall
    // clock: a window session and its headless replay need not agree on them, nor on the frames
    // drawn (only a backend that draws has a frame pacer). The stage's
    // rectangles are projections, kept only where the controls' rectangles are.
    for (auto it = state.begin(); it != state.end(); ++it)
        if (it.key() != "music" && it.key() != "fps" && it.key() != "pacing" && it.key() != "saving" && (geometry || it.key() != "stage"))
            fields[it.key()] = Compact(it.value());
    json ui = json::array();
    const eng::UiSystem& system = game.world().ui();
    for (const eng::ControlInfo& c : system.VisibleControls()) {
        if (geometry)
            ui.push_back({c.path, static_cast<int>(c.kind), c.text, c.sprite, c.fillAmount, c.interactable,
                          c.canvasRect.min.x, c.canvasRect.min.y, c.canvasRect.max.x, c.canvasRect.max.y});
        else
            ui.push_back({c.path, static_cast<int>(c.kind), c.text, c.sprite, c.fillAmount, c.interactable});
    }
    // The controls are compacted as one list, so beyond 48 characters a single changed label, or
    // another order of the controls, shows as a different hash of the whole.
    fields["ui"] = Compact(ui);
    return fields;
}

// Used on both sides: Recorder::Command keeps the lines it accepts and ReadEntry refuses the
// others. A command that is no longer marked `recorded` therefore makes recordings that contain it
// unreadable.
bool ChangesGameDirectly(std::string_view line) {
    const Tokens tokens = Tokenize(line);
    // A line that cannot be split into words, or has none, changes nothing.
    if (!tokens.ok() || tokens.words.empty()) return false;
    size_t first = 0;
    // "fails" is a prefix, so the word after it decides; "fails" alone is not kept.
    if (tokens.words[0].text == "fails") first = 1;
    if (first >= tokens.words.size()) return false;
    static const std::vector<CommandInfo> commands = ScriptDriver::Commands();
    const std::string& word = tokens.words[first].text;
    return std::any_of(commands.begin(), commands.end(),
                       [&](const CommandInfo& c) { return c.recorded && word == c.word; });
}

// ---------------------------------------------------------------- writing

Recorder::Recorder(GameHost& game, const std::string& path, RecordingHeader header)
    : game_(game), header_(std::move(header)), path_(path) {
    eng::World& world = game_.world();
    // The input at the start becomes the base for comparison, so the first frame writes its input
    // if it differs from this. The header's screen size and network state are taken from the world
    // here, replacing what the caller filled in.
    last_ = world.input();
    header_.screenWidth = last_.screenWidth;
    header_.screenHeight = last_.screenHeight;
    network_ = header_.network = NetworkOf(world);
    // Only a plain file (or a new one): a pipe or a device could keep the game waiting.
    std::error_code ec;
    // On an error the stream stays closed, so later writes do nothing and the game can go on;
    // error_ keeps the reason.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error_ = "the recording " + path + " is not a plain file";
        return;
    }
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error_ = "cannot write the recording " + path;
        return;
    }
    // Save files go as hex even when they are plain text, because ReadHeader expects hex for each
    // of them.
    json files = json::object();
    for (const SavedFile& f : header_.files) files[f.name] = Hex(f.bytes);
    // Must be the first line written, as ParseRecording reads the first line that is not blank as
    // the header.
    Write({{"tallorder", "recording"},
           {"version", kVersion},
           {"backend", header_.backend},
           {"seed", header_.seed},
           {"now", header_.now.ticks},
           {"frameTime", header_.frameTime},
           {"ads", eng::AdOutcomeName(header_.ads)},
           {"network", header_.network},
           {"screen", {header_.screenWidth, header_.screenHeight}},
           {"checkEvery", header_.checkEvery},
           {"files", files}});
}

// Does nothing when the file could not be opened or the recording is finished, so the callers need
// no check of their own.
void Recorder::Write(const json& line) {
    if (!out_.is_open() || finished_) return;
    out_ << Dump(line) << '\n';
}

// "f" is the number of frames run so far: a command with f 10 came after ten frames, before the
// frame numbered 10.
void Recorder::Command(std::string_view line) {
    if (ChangesGameDirectly(line)) Write({{"f", frames_}, {"cmd", Bytes(line)}});
}

// Call it before the frame runs, while the world still holds the input that frame will see. What
// is unusual about the frame is gathered in run_ and written by AfterFrame, while a change of
// network gets its own line at once and so stands before the frame's line.
void Recorder::BeforeFrame(eng::World& world, float seconds) {
    const bool network = NetworkOf(world);
    if (network != network_) {
        network_ = network;
        Write({{"f", frames_}, {"network", network}});
    }
    run_ = json::object();
    if (seconds != header_.frameTime) run_["dt"] = seconds;
    // last_ is the input as the previous frame left it, so what that frame itself changed does not
    // count as new input.
    if (!SameInput(world.input(), last_)) run_["in"] = InputJson(world.input());
}

void Recorder::AfterFrame(eng::World& world, eng::DateTime now, bool wallClock) {
    if (wallClock) run_["clock"] = now.ticks;
    // A frame with the header's step, unchanged input and no clock writes nothing. Run lines for
    // frames 5 and 9 with none between them mean that 6, 7 and 8 ran plainly.
    if (!run_.empty()) Write({{"f", frames_}, {"run", run_}});
    // Raised after the run line and before the check: a run line carries its own frame's number, a
    // check the count of frames done. With checkEvery 60 the first check follows frame 59 and has
    // f 60.
    ++frames_;
    last_ = world.input();
    // checkEvery must be at least 1 here, since the remainder by zero is undefined.
    if (frames_ % static_cast<uint64_t>(header_.checkEvery) == 0) {
        Write({{"f", frames_}, {"check", CheckedFields(game_, ChecksGeometry(header_.backend))}});
        // Hands over the lines so far, so that a program that stops suddenly leaves a recording
        // reaching at least to this check.
        out_.flush();
    }
}

void Recorder::Notice(std::string_view notice) { Write({{"f", frames_}, {"notice", std::string(notice)}}); }

// The field is named by its path in the scene. `kind` must be one of the words ReadEntry knows,
// and "text" is left out when an edit ends.
void Recorder::Edit(const char* kind, const eng::InputField& field, std::optional<std::string_view> text) {
    json line{{"f", frames_}, {"edit", kind}, {"field", Bytes(field.gameObject().Path())}};
    if (text) line["text"] = Bytes(*text);
    Write(line);
}

void Recorder::FieldTyped(const eng::InputField& field, std::string_view text) { Edit("type", field, text); }
void Recorder::FieldSet(const eng::InputField& field, std::string_view text) { Edit("set", field, text); }
void Recorder::FieldEnded(const eng::InputField& field) { Edit("end", field, std::nullopt); }

// A second call writes nothing and answers as the first did. The end line has to go out before
// finished_ is set, because Write drops lines after that.
bool Recorder::Finish() {
    if (finished_ || !out_.is_open()) return ok();
    Write({{"f", frames_}, {"end", CheckedFields(game_, ChecksGeometry(header_.backend))}});
    finished_ = true;
    out_.flush();
    out_.close();
    // Tested after close, as buffered bytes may fail to reach the disk only then. An earlier error
    // is not replaced.
    if (out_.fail() && error_.empty()) error_ = "the recording " + path_ + " could not be written completely";
    return ok();
}

// ---------------------------------------------------------------- reading

namespace {

// Thrown by the reading functions below through Fail and caught in ParseRecording, which puts the
// line's number before the message.
struct LineError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw LineError{std::move(message)}; }

// The test is needed because operator[] on a const object is undefined for a missing name. The
// answer refers into `o` and is valid as long as `o` is.
const json& Member(const json& o, const char* name) {
    if (!o.contains(name)) Fail(std::string("no \"") + name + "\"");
    return o[name];
}

// The bound `high` is itself allowed. A number written with a fraction, even 3.0, is refused,
// since JSON reads it as a floating-point value.
uint64_t Unsigned(const json& v, const char* what, uint64_t high) {
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0))
        Fail(std::string(what) + " is not a whole number from 0");
    const uint64_t n = v.get<uint64_t>();
    if (n > high) Fail(std::string(what) + " is out of range (at most " + std::to_string(high) + ")");
    return n;
}

// The range is tested on the double, before narrowing: with the largest float as the bound, 1e39
// is refused here instead of becoming infinite.
float FloatIn(const json& v, const char* what, double low, double high) {
    if (!v.is_number()) Fail(std::string(what) + " is not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < low || d > high) Fail(std::string(what) + " is out of range");
    return static_cast<float>(d);
}

bool Bool(const json& v, const char* what) {
    if (!v.is_boolean()) Fail(std::string(what) + " is not true or false");
    return v.get<bool>();
}

std::string BytesOf(const json& v, const char* what) {
    std::optional<std::string> bytes = BytesFrom(v);
    if (!bytes) Fail(std::string(what) + " is not a text");
    return *bytes;
}

eng::Input InputFrom(const json& v) {
    if (!v.is_object()) Fail("\"in\" is not an object");
    constexpr double kMaxFloat = std::numeric_limits<float>::max();
    eng::Input in;
    in.screenWidth = FloatIn(Member(v, "w"), "the screen width", 1, kMaxScreen);
    in.screenHeight = FloatIn(Member(v, "h"), "the screen height", 1, kMaxScreen);
    in.pointerPosition = {FloatIn(Member(v, "x"), "the pointer's x", -kMaxFloat, kMaxFloat),
                          FloatIn(Member(v, "y"), "the pointer's y", -kMaxFloat, kMaxFloat)};
    in.pointerDownThisFrame = Bool(Member(v, "down"), "\"down\"");
    in.pointerUpThisFrame = Bool(Member(v, "up"), "\"up\"");
    in.pointerHeld = Bool(Member(v, "held"), "\"held\"");
    const json& touches = Member(v, "touches");
    if (!touches.is_array() || touches.size() > kMaxTouches) Fail("\"touches\" is not a list of at most 32 touches");
    for (const json& t : touches) {
        if (!t.is_array() || t.size() != 5) Fail("a touch is not [finger, x, y, phase, slot]");
        eng::Touch touch;
        touch.fingerId = static_cast<int>(Unsigned(t[0], "a touch's finger", 1000));
        touch.position = {FloatIn(t[1], "a touch's x", -kMaxFloat, kMaxFloat),
                          FloatIn(t[2], "a touch's y", -kMaxFloat, kMaxFloat)};
        // The bound keeps the cast to the enumeration within 0 to 4.
        touch.phase = static_cast<eng::TouchPhase>(Unsigned(t[3], "a touch's phase", 4));
        touch.slot = static_cast<int>(Unsigned(t[4], "a touch's slot", kMaxTouches - 1));
        in.touches.push_back(touch);
    }
    return in;
}

void ReadHeader(const json& h, RecordingHeader& out) {
    // The object test comes first because value() throws on anything else. Without the name it
    // answers null, which is not "recording" either.
    if (!h.is_object() || h.value("tallorder", json()) != "recording") Fail("this is not a recording of the game");
    const uint64_t version = Unsigned(Member(h, "version"), "the version", 1000);
    // Checked before the other fields, so a recording of another version is refused by its number
    // and not by some field it lacks.
    if (version != kVersion) Fail("recording version " + std::to_string(version) + " is not one this game reads");
    if (h.contains("backend")) out.backend = BytesOf(h["backend"], "the backend");
    out.seed = Unsigned(Member(h, "seed"), "the seed", UINT64_MAX);
    // The bound is the largest date's tick count, so the conversion to a signed number stays in
    // range. The header keeps ticks alone; the kind is set to local on the next line.
    out.now.ticks = static_cast<int64_t>(Unsigned(Member(h, "now"), "the start time", eng::kMaxDateTimeTicks));
    out.now.kind = eng::DateTimeKind::Local;
    out.frameTime = FloatIn(Member(h, "frameTime"), "the frame time", 1e-6, 1);
    const std::optional<eng::AdOutcome> ads =
        Member(h, "ads").is_string() ? eng::ParseAdOutcome(h["ads"].get<std::string>()) : std::nullopt;
    if (!ads) Fail("\"ads\" is not fill, none or fail");
    out.ads = *ads;
    out.network = Bool(Member(h, "network"), "\"network\"");
    const json& screen = Member(h, "screen");
    if (!screen.is_array() || screen.size() != 2) Fail("\"screen\" is not [width, height]");
    out.screenWidth = FloatIn(screen[0], "the screen width", 1, kMaxScreen);
    out.screenHeight = FloatIn(screen[1], "the screen height", 1, kMaxScreen);
    out.checkEvery = static_cast<int>(Unsigned(Member(h, "checkEvery"), "\"checkEvery\"", 1'000'000));
    // Unsigned accepts 0, which would leave no spacing between checks.
    if (out.checkEvery < 1) Fail("\"checkEvery\" is out of range");
    const json& files = Member(h, "files");
    if (!files.is_object()) Fail("\"files\" is not an object");
    for (auto it = files.begin(); it != files.end(); ++it) {
        const bool known = std::any_of(std::begin(kSaveFiles), std::end(kSaveFiles),
                                       [&](std::string_view n) { return n == it.key(); });
        if (!known) Fail("\"files\" holds " + Dump(json(it.key())) + ", which is not one of the game's save files");
        std::optional<std::string> bytes = it.value().is_string() ? FromHex(it.value().get<std::string>()) : std::nullopt;
        if (!bytes || bytes->size() > kMaxSaveFile) Fail("the save file " + it.key() + " is not hex of at most 1 MiB");
        out.files.push_back({it.key(), std::move(*bytes)});
    }
}

// `ran` is the lowest frame number the line may carry, passed on from line to line. Several lines
// may share a number, such as two commands before the same frame, but the numbers cannot go back.
RecordedEntry ReadEntry(const json& v, uint64_t& ran) {
    if (!v.is_object()) Fail("not a JSON object");
    RecordedEntry e;
    e.frame = Unsigned(Member(v, "f"), "the frame \"f\"", kMaxFrame);
    if (e.frame < ran) Fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(ran));
    if (v.size() < 2) Fail("nothing but a frame number");
    ran = e.frame;
    // The first name found, in the order of these branches, decides the kind; other names on the
    // line are not looked at.
    if (v.contains("cmd")) {
        e.kind = RecordedEntry::Kind::Command;
        e.text = BytesOf(v["cmd"], "\"cmd\"");
        if (!ChangesGameDirectly(e.text)) Fail("the command " + Dump(json(eng::ToValidUtf8(e.text))) + " is not one a recording keeps");
    } else if (v.contains("edit")) {
        e.kind = RecordedEntry::Kind::Edit;
        e.what = BytesOf(v["edit"], "\"edit\"");
        if (e.what != "type" && e.what != "set" && e.what != "end") Fail("\"edit\" is not type, set or end");
        e.field = BytesOf(Member(v, "field"), "\"field\"");
        if (e.what != "end") e.text = BytesOf(Member(v, "text"), "\"text\"");
    } else if (v.contains("notice")) {
        e.kind = RecordedEntry::Kind::Notice;
        e.text = BytesOf(v["notice"], "\"notice\"");
        if (e.text != "pause" && e.text != "resume" && e.text != "quit") Fail("\"notice\" is not pause, resume or quit");
    } else if (v.contains("network")) {
        e.kind = RecordedEntry::Kind::Network;
        e.network = Bool(v["network"], "\"network\"");
    } else if (v.contains("run")) {
        e.kind = RecordedEntry::Kind::Run;
        const json& run = v["run"];
        if (!run.is_object()) Fail("\"run\" is not an object");
        if (run.contains("dt")) e.seconds = FloatIn(run["dt"], "the frame time \"dt\"", 0, 3600);
        if (run.contains("in")) e.input = InputFrom(run["in"]);
        if (run.contains("clock"))
            e.clock = static_cast<int64_t>(Unsigned(run["clock"], "the clock", eng::kMaxDateTimeTicks));
        // The frame has now run, so the next line must be for a later one: after a run line with f
        // 5, another with f 5 is refused.
        ran = e.frame + 1;
    } else if (v.contains("check") || v.contains("end")) {
        e.kind = v.contains("check") ? RecordedEntry::Kind::Check : RecordedEntry::Kind::End;
        e.fields = v.contains("check") ? v["check"] : v["end"];
        if (!e.fields.is_object()) Fail("the state is not an object");
    } else {
        Fail("not a line a recording holds");
    }
    return e;
}

} // namespace

// Clears `out` first. On a problem the entries read before it stay in `out`, so its content counts
// only when nothing is answered.
std::optional<std::string> ParseRecording(std::string_view text, Recording& out) {
    out = Recording{};
    size_t lineNo = 0, pos = 0;
    bool header = false, ended = false;
    uint64_t ran = 0;
    while (pos < text.size()) {
        const size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are passed over but counted, so the numbers in messages match those of a
        // text editor.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (ended) return where + "more after the end line";
        // With exceptions turned off, a bad line comes back as a discarded value.
        const json v = json::parse(line, nullptr, false);
        // A writer that finished a line also wrote its line break, so a broken last line without
        // one suggests that writing was interrupted.
        if (v.is_discarded()) return where + "not JSON" + (eol == std::string_view::npos ? " (the recording is cut short?)" : "");
        try {
            if (!header) {
                ReadHeader(v, out.header);
                header = true;
                continue;
            }
            if (out.entries.size() >= kMaxEntries) Fail("more lines than a recording may hold");
            RecordedEntry e = ReadEntry(v, ran);
            e.line = lineNo;
            ended = e.kind == RecordedEntry::Kind::End;
            out.entries.push_back(std::move(e));
        } catch (const LineError& e) {
            return where + e.message;
        }
    }
    if (!header) return std::string("the recording is empty");
    // Recorder::Finish writes the end line last. Without it the session's final state is missing,
    // even if each line read so far was good.
    if (!ended)
        return "the recording stops at line " + std::to_string(lineNo) + " without its end line (it was cut short)";
    return std::nullopt;
}

} // namespace host
