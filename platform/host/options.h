// options.h: the command-line options shared by the game's executables.
#pragma once
#include "platform/host/session.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct CommandLine {
    Options game;
    std::string scriptPath; // empty: standard input
    bool strict = false;    // exit with 1 when any command failed
    bool echoLog = false;
    bool nowGiven = false;  // --now was given (else game.now is the machine's local time)
    std::string recordPath;   // --record: write the session to this file
    std::string replayPath;   // --replay: play this recording back and check it
    int checkEvery = 0;       // --check-every: frames between state checks (0: the default)
    bool dataDirGiven = false; // --data-dir was given
    bool sessionGiven = false; // --seed, --now, --frame-time, --fps or --ads was given
    bool screenGiven = false;  // --screen was given (the headless game's screen size)
};

// The smallest and largest screen side, in pixels, a backend takes (--screen, --window).
inline constexpr int kMinScreenSide = 180;
inline constexpr int kMaxScreenSide = 8192;

// The default folder of the shipped tables: the repository's data/ folder.
std::string DefaultShippedDir();
// The per-user data folder: $XDG_DATA_HOME/TallOrder, or ~/.local/share/TallOrder.
std::string DefaultDataDir();
// Parses "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD HH:MM:SS" as a local date and time.
std::optional<eng::DateTime> ParseLocalDateTime(const std::string& text);
// Parses the options; answers an error message for a bad one.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);
// Parses "WxH" (or "WXH"): two whole numbers of pixels, each from kMinScreenSide to kMaxScreenSide.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text);
// Why a script of driver commands cannot be played (it is missing, a folder or another thing than
// a plain file, or cannot be read); nothing when it can. Checked before the game starts, so a bad
// name leaves no save folder behind.
std::optional<std::string> ScriptFileProblem(const std::string& path);
// The headless game's options: those of ParseCommandLine, and `--screen WxH` (default 1080x1920).
std::optional<std::string> ParseHeadlessCommandLine(const std::vector<std::string>& args, CommandLine& out);

} // namespace host
