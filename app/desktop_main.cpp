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

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Why the game could not start (its balance tables are broken), or empty while it can.
std::string StartupError() {
    const GameConfig* config = GameConfig::Instance;
    return config ? config->startupError : std::string();
}

// What the window's renderer holds on the GPU, for the memory figures.
host::GpuUse WindowGpu() { return host::KnownGpuUse(render::GpuMemoryUse()); }

// The balance tables: a data/ folder next to the program (an installed copy), else the source
// tree's.
std::string ShippedDir() {
    // SDL hands over a string that the caller must release with SDL_free; the path holds its own
    // copy by then. On null the source tree's tables are used.
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path next = std::filesystem::path(base) / "data";
        SDL_free(base);
        std::error_code ec;
        // One known table must be there, so an unrelated data folder beside the program is passed
        // over; with the error code a failed look-up counts as not found instead of throwing.
        if (std::filesystem::exists(next / "LiftToolName.txt", ec)) return next.string();
    }
    return host::DefaultShippedDir();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << host::WindowHelp();
            return 0;
        }
    host::WindowCommandLine command;
    if (auto error = host::ParseWindowCommandLine(args, command)) {
        std::cerr << host::Refusal("tallorder", *error) << "\n";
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
