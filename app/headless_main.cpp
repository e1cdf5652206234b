// tallorder-headless: runs the real game world without a window and answers text commands from
// a script file or standard input, one JSON line per command (see docs/headless.md). It can write
// the session down (--record) and play a recording back to check it (--replay).
#include "core/game_config.h"
#include "engine/log.h"
#include "platform/headless/headless_game.h"
#include "platform/headless/replay.h"
#include "platform/host/options.h"
#include "platform/host/recording.h"
#include "platform/host/script_driver.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Why the game could not start (its balance tables are broken), or empty while it can.
std::string StartupError() {
    const GameConfig* config = GameConfig::Instance;
    return config ? config->startupError : std::string();
}

// The whole recording is held in memory, so its size is limited to 1 << 30 bytes, which is 1 GiB.
constexpr std::streamoff kMaxRecording = std::streamoff(1) << 30;

// Plays a recording back; 0 when every state matched, 1 when one differs, 2 when it cannot run.
int ReplayFile(const host::CommandLine& cl) {
    // Only a plain file: a folder has no text, and a pipe could keep the replay waiting.
    std::error_code ec;
    // A path that does not exist passes this test and is reported by the open below; the error
    // code keeps both look-ups from throwing.
    if (std::filesystem::exists(cl.replayPath, ec) && !std::filesystem::is_regular_file(cl.replayPath, ec)) {
        std::cerr << "tallorder-headless: the recording " << cl.replayPath << " is not a plain file\n";
        return 2;
    }
    std::ifstream file(cl.replayPath, std::ios::binary);
    if (!file) {
        std::cerr << "tallorder-headless: cannot read the recording " << cl.replayPath << "\n";
        return 2;
    }
    // The size is found by seeking to the end and back. tellg gives -1 on failure, which is caught
    // together with the limit before the buffer is made.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0);
    if (size < 0 || size > kMaxRecording) {
        std::cerr << "tallorder-headless: " << cl.replayPath << ": not a recording this game can read (over 1 GiB)\n";
        return 2;
    }
    std::string text(static_cast<size_t>(size), '\0');
    file.read(text.data(), size);
    host::Recording recording;
    // Fewer bytes than measured, as when the file shrank in between, count as unreadable, so a
    // cut-off text does not get to the parser.
    if (!file || file.gcount() != size) {
        std::cerr << "tallorder-headless: cannot read the recording " << cl.replayPath << "\n";
        return 2;
    }
    if (auto error = host::ParseRecording(text, recording)) {
        std::cerr << "tallorder-headless: " << cl.replayPath << ": " << *error << "\n";
        return 2;
    }
    headless::ReplayOptions options;
    // Only a data directory named on the command line is passed on; the parser's default place for
    // saves is not.
    options.dataDir = cl.dataDirGiven ? cl.game.dataDir : std::string();
    options.shippedDir = cl.game.shippedDir;
    options.checkEvery = cl.checkEvery;
    const headless::ReplayResult result = headless::Replay(recording, options);
    // The result goes to standard output as JSON whatever the outcome; the explanation goes to
    // standard error.
    std::cout << result.Json().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    using Outcome = headless::ReplayResult::Outcome;
    if (result.outcome == Outcome::Same) return 0;
    std::cerr << "tallorder-headless: " << cl.replayPath << ": "
              << (result.outcome == Outcome::Differs ? "the replay differs at " : "") << result.message << "\n";
    return result.outcome == Outcome::Differs ? 1 : 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << host::HeadlessHelp();
            return 0;
        }
    host::CommandLine cl;
    if (auto error = host::ParseHeadlessCommandLine(args, cl)) {
        std::cerr << host::Refusal("tallorder-headless", *error) << "\n";
        return 2;
    }
    eng::SetLogEcho(cl.echoLog);
    if (!cl.replayPath.empty()) {
        if (!cl.scriptPath.empty() || cl.sessionGiven || cl.screenGiven) {
            std::cerr << host::Refusal("tallorder-headless",
                                       "--replay takes the session from the recording (no script, seed, time, "
                                       "frame time, advertisement outcome or screen size)")
                      << "\n";
            return 2;
        }
        return ReplayFile(cl);
    }
    if (cl.checkEvery > 0 && cl.recordPath.empty()) {
        std::cerr << host::Refusal("tallorder-headless", "--check-every goes with --record or --replay") << "\n";
        return 2;
    }
    // The script is checked before the game starts: a wrong name creates no save folder.
    std::ifstream file;
    if (!cl.scriptPath.empty()) {
        if (auto problem = host::ScriptFileProblem(cl.scriptPath)) {
            std::cerr << "tallorder-headless: " << *problem << "\n";
            return 2;
        }
        file.open(cl.scriptPath);
        if (!file) {
            std::cerr << "tallorder-headless: cannot read the script " << cl.scriptPath << "\n";
            return 2;
        }
    }
    std::istream& in = cl.scriptPath.empty() ? std::cin : file;
    host::RecordingHeader header;
    if (!cl.recordPath.empty()) header.files = host::ReadSaveFiles(cl.game.dataDir);
    headless::Game game(cl.game);
    std::unique_ptr<host::Recorder> recorder;
    if (!cl.recordPath.empty()) {
        header.seed = cl.game.seed;
        header.now = cl.game.now;
        header.frameTime = cl.game.frameTime;
        header.ads = cl.game.ads;
        if (cl.checkEvery > 0) header.checkEvery = cl.checkEvery;
        recorder = std::make_unique<host::Recorder>(game, cl.recordPath, std::move(header));
        if (!recorder->ok()) {
            std::cerr << "tallorder-headless: " << recorder->error() << "\n";
            return 2;
        }
        game.Listen(recorder.get());
    }
    host::ScriptDriver driver(game);
    std::string line;
    std::string brokenTables;
    while (!driver.QuitRequested() && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (recorder) recorder->Command(line);
        const nlohmann::json reply = driver.Execute(line);
        if (!reply.is_null()) std::cout << reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
        brokenTables = StartupError();
        if (!brokenTables.empty()) break;
    }
    // `quit` and the end of the commands leave as closing the app does: the game is paused (and
    // saves) and told it quits. `restart` is the crash, which saves nothing.
    game.Quit();
    int status = cl.strict && driver.AnyFailed() ? 1 : 0;
    if (!brokenTables.empty()) {
        std::cerr << "tallorder-headless: the game cannot start: " << brokenTables << "\n";
        status = 1;
    }
    if (recorder) {
        if (!recorder->Finish()) {
            std::cerr << "tallorder-headless: " << recorder->error() << "\n";
            status = 1;
        }
        game.Listen(nullptr);
    }
    return status;
}
