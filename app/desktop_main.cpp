// tallorder: the game in a window. Plays in real time with the mouse or a touch screen; or runs
// a fixed number of frames to a screenshot; or plays a script of driver commands in the window.
#include "core/game_config.h"
#include "engine/log.h"
#include "platform/host/memory_report.h"
#include "platform/host/options.h"
#include "platform/host/recording.h"
#include "platform/render/gpu_memory.h"
#include "platform/sdl/desktop_game.h"
#include "platform/sdl/desktop_script.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: tallorder [--data-dir DIR] [--offline] [--seed N] [--now YYYY-MM-DDTHH:MM:SS]\n"
    "                 [--screenshot FILE --frames N] [--script FILE [--strict]]\n"
    "                 [--shipped-dir DIR] [--frame-time S | --fps N] [--echo-log]\n"
    "                 [--window WxH] [--ads fill|none|fail] [--show-fps]\n"
    "                 [--record FILE [--check-every N]]\n"
    "\n"
    "Plays Tall Order in a window: click or touch to lift.\n"
    "  --data-dir DIR       where the saves go (default $XDG_DATA_HOME/TallOrder or\n"
    "                       ~/.local/share/TallOrder)\n"
    "  --offline            play as if the network were gone\n"
    "  --seed N             seed of the random source (default 1)\n"
    "  --now TIME           the local date and time at start (default: the clock's)\n"
    "  --frames N           run N frames of 1/60 s each (or --frame-time) and exit;\n"
    "  --screenshot FILE    ... then write the last frame to FILE (PNG)\n"
    "  --script FILE        play the driver commands of FILE ('-': standard input) in the\n"
    "                       window, one JSON reply a line; besides the commands of\n"
    "                       docs/headless.md: 'screenshot FILE', 'click X Y' or\n"
    "                       'click PATH', 'text TEXT', 'key NAME' and 'wheel N'\n"
    "  --strict             with --script: exit 1 when any command failed\n"
    "  --shipped-dir DIR    the balance tables (default: data/ next to the program, or the\n"
    "                       source tree's)\n"
    "  --echo-log           copy the game's debug log to standard error\n"
    "  --window WxH         the window's size in points (default 540x960)\n"
    "  --ads OUTCOME        what advertisement loads do: fill (default), none or fail\n"
    "  --show-fps           show the frame rate (\"fps: 60\") over every screen, and the\n"
    "                       memory used (ours, the GPU's, the process's) at the end\n"
    "  --record FILE        write the session down (tallorder-headless --replay FILE\n"
    "                       plays it back); --check-every N: its states every N frames\n"
    "Without a display, SDL_VIDEODRIVER=offscreen renders through EGL.\n";

struct Command {
    host::CommandLine common;
    bool offline = false;
    std::string screenshot;
    int frames = -1;
    std::string script;
    int windowWidth = 540, windowHeight = 960;
};

// Our options first; the rest are every backend's (shared parsing).
std::optional<std::string> Parse(const std::vector<std::string>& args, Command& out) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--offline") {
            out.offline = true;
        } else if (a == "--screenshot") {
            if (!hasValue) return "--screenshot needs a file name";
            out.screenshot = args[++i];
        } else if (a == "--script") {
            if (!hasValue) return "--script needs a file ('-' for standard input)";
            out.script = args[++i];
        } else if (a == "--window") {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (!hasValue || std::sscanf(args[i + 1].c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                w < 180 || h < 180 || w > 8192 || h > 8192)
                return "--window needs a size WxH from 180x180 to 8192x8192 (540x960)";
            out.windowWidth = w;
            out.windowHeight = h;
            ++i;
        } else if (a == "--frames") {
            std::istringstream in(hasValue ? args[i + 1] : "");
            in.imbue(std::locale::classic());
            long long n = -1;
            in >> n;
            if (!in || !in.eof() || n < 1 || n > 100000000) return "--frames needs a whole number of frames from 1";
            out.frames = static_cast<int>(n);
            ++i;
        } else {
            rest.push_back(a);
        }
    }
    if (auto error = host::ParseCommandLine(rest, out.common)) return error;
    if (!out.common.replayPath.empty()) return "--replay plays a recording back in tallorder-headless";
    if (out.common.checkEvery > 0 && out.common.recordPath.empty()) return "--check-every goes with --record";
    if (!out.common.scriptPath.empty() || std::find(rest.begin(), rest.end(), "-") != rest.end())
        return "unexpected argument " + (out.common.scriptPath.empty() ? std::string("-") : out.common.scriptPath) +
               " (a script goes after --script)";
    if (!out.screenshot.empty() && out.script.empty() && out.frames < 0)
        return "--screenshot needs --frames N (how many frames to run first)";
    if (!out.script.empty() && out.frames >= 0) return "--frames does not go with --script (the script says how long to run)";
    return std::nullopt;
}

// Why the game could not start (its balance tables are broken), or empty while it can.
std::string StartupError() {
    const GameConfig* config = GameConfig::Instance;
    return config ? config->startupError : std::string();
}

// What the window's renderer holds on the GPU, for the memory figures.
host::GpuUse WindowGpu() {
    const render::GpuMemory m = render::GpuMemoryUse();
    host::GpuUse use;
    use.known = true;
    use.textureBytes = m.textureBytes;
    use.renderbufferBytes = m.renderbufferBytes;
    use.bufferBytes = m.bufferBytes;
    use.peakBytes = m.peakBytes;
    use.uploadedBytes = m.uploadedBytes;
    return use;
}

// The balance tables: a data/ folder next to the program (an installed copy), else the source
// tree's.
std::string ShippedDir() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path next = std::filesystem::path(base) / "data";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::exists(next / "LiftToolName.txt", ec)) return next.string();
    }
    return host::DefaultShippedDir();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
    Command command;
    if (auto error = Parse(args, command)) {
        std::cerr << "tallorder: " << *error << " (see --help)\n";
        return 2;
    }
    eng::SetLogEcho(command.common.echoLog);

    // The script is checked before the game starts: a wrong name creates no save folder.
    std::ifstream scriptFile;
    if (!command.script.empty() && command.script != "-") {
        if (auto problem = host::ScriptFileProblem(command.script)) {
            std::cerr << "tallorder: " << *problem << "\n";
            return 2;
        }
        scriptFile.open(command.script);
        if (!scriptFile) {
            std::cerr << "tallorder: cannot read the script " << command.script << "\n";
            return 2;
        }
    }

    desktop::DesktopOptions options;
    options.game = command.common.game;
    if (options.game.shippedDir.empty()) options.game.shippedDir = ShippedDir();
    options.offline = command.offline;
    options.windowWidth = command.windowWidth;
    options.windowHeight = command.windowHeight;
    const bool scripted = !command.script.empty();
    const bool counted = command.frames >= 0;
    options.fixedStep = scripted || counted;
    options.paced = scripted; // a script is watched; a counted run goes flat out
    options.wallClock = !options.fixedStep && !command.common.nowGiven;
    // A recording carries the saves as they were before the game read them.
    host::RecordingHeader header;
    if (!command.common.recordPath.empty()) header.files = host::ReadSaveFiles(options.game.dataDir);
    host::SetGpuReader(&WindowGpu);
    std::string error;
    std::unique_ptr<desktop::DesktopGame> game = desktop::DesktopGame::Open(options, &error);
    if (!game) {
        std::cerr << "tallorder: " << error << "\n";
        return 1;
    }
    std::unique_ptr<host::Recorder> recorder;
    if (!command.common.recordPath.empty()) {
        header.backend = "desktop";
        header.seed = options.game.seed;
        header.now = options.game.now;
        header.frameTime = options.game.frameTime;
        header.ads = options.game.ads;
        if (command.common.checkEvery > 0) header.checkEvery = command.common.checkEvery;
        recorder = std::make_unique<host::Recorder>(*game, command.common.recordPath, std::move(header));
        if (!recorder->ok()) {
            std::cerr << "tallorder: " << recorder->error() << "\n";
            return 2;
        }
        game->Listen(recorder.get());
    }

    int status = 0;
    if (scripted) {
        std::istream& in = command.script == "-" ? std::cin : scriptFile;
        desktop::DesktopScript script(*game);
        std::string line;
        while (!script.QuitRequested() && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (recorder) recorder->Command(line);
            const nlohmann::json reply = script.Execute(line);
            if (!reply.is_null())
                std::cout << reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
            if (!StartupError().empty()) break;
        }
        if (command.common.strict && script.AnyFailed()) status = 1;
    } else if (counted) {
        game->Frames(command.frames);
    } else {
        game->Run();
    }

    if (!command.screenshot.empty() && !game->QuitRequested()) {
        if (!game->Screenshot(command.screenshot, nullptr, &error)) {
            std::cerr << "tallorder: " << error << "\n";
            status = 1;
        }
    }
    // Broken balance tables: the window showed why; the exit status and a line say so too.
    if (const std::string broken = StartupError(); !broken.empty()) {
        std::cerr << "tallorder: the game cannot start: " << broken << "\n";
        status = 1;
    }
    game->Close();
    // Our heap, our GPU objects and the process's memory at the end, in the log (and on the
    // terminal with --show-fps).
    const std::string memory = host::MemoryLine();
    eng::LogLine(memory);
    if (options.game.showFps) std::cerr << "tallorder: " << memory << "\n";
    if (recorder) {
        if (!recorder->Finish()) {
            std::cerr << "tallorder: " << recorder->error() << "\n";
            status = 1;
        }
        game->Listen(nullptr);
    }
    return status;
}
