// options.h: the command-line options shared by the game's executables.
#pragma once
#include "platform/host/session.h"

#include <optional>
#include <string>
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
};

// The default folder of the shipped tables: the repository's data/ folder.
std::string DefaultShippedDir();
// The per-user data folder: $XDG_DATA_HOME/TallOrder, or ~/.local/share/TallOrder.
std::string DefaultDataDir();
// Parses "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD HH:MM:SS" as a local date and time.
std::optional<eng::DateTime> ParseLocalDateTime(const std::string& text);
// Parses the options; answers an error message for a bad one.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);

} // namespace host
