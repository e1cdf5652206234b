// recording.h: a session written down as it is played, and played back to check that the game
// does the same again. A recording holds how the game was started (seed, local time at boot,
// frame time, advertisement outcome, network, screen size and the save files as they were), then
// everything that reached the game from outside, frame by frame: the input each frame saw, frame
// times and clock settings that were not the plain fixed step, pause, resume and quit notices,
// edits a keyboard made to input fields, the network's reachability and the driver commands that
// change the game directly; and every few frames the state fields, to check a replay against.
// The file is JSON lines; docs/headless.md describes it.
#pragma once
#include "platform/host/game_host.h"
#include "platform/host/session_listener.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// States are written every this many frames unless told otherwise.
inline constexpr int kDefaultCheckEvery = 60;

struct SavedFile {
    std::string name;  // one of the game's save files
    std::string bytes; // its contents at boot
};

struct RecordingHeader {
    std::string backend = "headless";
    uint64_t seed = 1;
    eng::DateTime now;
    float frameTime = 1.0f / 60.0f;
    eng::AdOutcome ads = eng::AdOutcome::Fill;
    bool network = true;
    float screenWidth = 1080, screenHeight = 1920;
    int checkEvery = kDefaultCheckEvery;
    std::vector<SavedFile> files;
};

// The game's save files in a data folder as they are now (missing ones are left out). Files that
// cannot be read as plain files are left out too and named in `skipped`.
std::vector<SavedFile> ReadSaveFiles(const std::string& dataDir, std::vector<std::string>* skipped = nullptr);

// The fields a recording checks: each field of the driver's state object, and "ui" for the drawn
// controls. A field whose JSON text is short is kept as it is, a longer one as {"#": its hash}.
// Without `geometry` the controls' rectangles are left out of "ui": a backend whose maths library
// is not the replayer's (the browser's) places them a few hundred-thousandths of a pixel apart.
nlohmann::json CheckedFields(GameHost& game, bool geometry = true);
// Whether a recording from this backend checks the controls' rectangles (see CheckedFields).
bool ChecksGeometry(std::string_view backend);

// Whether a driver command line changes the game directly, outside the frames (so a recording
// keeps it): set, call, press, type, pause, resume, network, ads and restart, also under fails.
bool ChangesGameDirectly(std::string_view line);

// Writes a recording as the session runs: listen to the session (and the input queue), and hand
// each driver command line to Command before it runs.
class Recorder final : public host::SessionListener {
public:
    // Opens the file and writes the header (the screen size and the network as the booted world
    // has them); ok() is false, with error(), when the file cannot be written.
    Recorder(GameHost& game, const std::string& path, RecordingHeader header);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void Command(std::string_view line);
    // The last state and the end line; false, with error(), when the file is not complete.
    bool Finish();

    void BeforeFrame(eng::World& world, float seconds) override;
    void AfterFrame(eng::World& world, eng::DateTime now, bool wallClock) override;
    void Booted(eng::World& world) override { last_ = world.input(); }
    void Notice(std::string_view notice) override;
    void FieldTyped(const eng::InputField& field, std::string_view text) override;
    void FieldSet(const eng::InputField& field, std::string_view text) override;
    void FieldEnded(const eng::InputField& field) override;

private:
    void Write(const nlohmann::json& line);
    void Edit(const char* kind, const eng::InputField& field, std::optional<std::string_view> text);
    GameHost& game_;
    RecordingHeader header_;
    std::ofstream out_;
    std::string path_, error_;
    uint64_t frames_ = 0;   // frames run so far, across relaunches
    eng::Input last_;       // the input as the previous frame left it
    bool network_ = true;   // the reachability last written
    nlohmann::json run_;    // what the frame under way needs besides the fixed step
    bool finished_ = false;
};

// One line of a recording after the header.
struct RecordedEntry {
    enum class Kind { Command, Edit, Notice, Network, Run, Check, End };
    Kind kind = Kind::Run;
    uint64_t frame = 0;   // frames run before it
    std::string text;     // Command: the line; Edit: the text; Notice: its name; Edit kind in `what`
    std::string what;     // Edit: "type", "set" or "end"
    std::string field;    // Edit: the input field's path
    bool network = true;
    std::optional<float> seconds;      // Run: a frame time other than the fixed step
    std::optional<eng::Input> input;   // Run: the input the frame saw, when it changed
    std::optional<int64_t> clock;      // Run: the local clock set after the frame (ticks)
    nlohmann::json fields;             // Check, End: the checked fields
    size_t line = 0;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedEntry> entries;
};

// Reads a recording; an error naming the line and what is wrong when the text is not a whole
// recording (cut short, garbage, values out of range). Any input is safe.
std::optional<std::string> ParseRecording(std::string_view text, Recording& out);

} // namespace host
