// options.h: the command-line options of the game's executables. Each executable's options are
// one table of (name, value, help, handler): the parser reads the command line by it and --help
// is printed from it, so an option cannot be taken without being told, or told without being taken.
#pragma once
#include "platform/host/session.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// What an option does with its value (a switch gets an empty one): why it is refused, or nothing.
using OptionHandler = std::function<std::optional<std::string>(const std::string& value)>;

// One option of a command line.
struct Option {
    std::string name;  // "--seed"
    std::string value; // the word --help shows for its value ("N"); empty for a switch, which takes none
    std::string help;  // what --help says of it; more lines after '\n'
    OptionHandler apply;
    // The option as a command line writes it: "--seed N", "--strict".
    std::string Shown() const { return value.empty() ? name : name + " " + value; }
};
using OptionTable = std::vector<Option>;

// Reads `args` by `table`: an option of the table takes the next word as its value when it has a
// value word. Every word the table does not name goes to `other`, in order. Answers the first
// problem: "--seed needs a value" when nothing follows an option that takes one, or what a handler
// (or `other`) said.
std::optional<std::string> ParseOptions(const OptionTable& table, const std::vector<std::string>& args,
                                        const OptionHandler& other);
// The problem with a word that starts like an option but names none: "unknown option --x".
std::string UnknownOption(const std::string& word);
// --help's lines of a table, one option a line ("  --seed N   ..."), the texts starting at
// `column` (further out when a name is longer) and a help's further lines under its first.
std::string OptionsHelp(const OptionTable& table, size_t column);
// "LEAD [--a A] [--b] ... TAIL", each option of the table in brackets, wrapped at 100 characters
// with the lines after the first indented to the first option.
std::string Synopsis(const std::string& lead, const OptionTable& table, const std::string& tail);
// How an executable tells that it refuses its command line, on standard error (one wording for
// every executable): "EXE: PROBLEM (see --help)".
std::string Refusal(const std::string& exe, const std::string& problem);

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
// The options every backend takes (those of ParseCommandLine), writing into `out`.
OptionTable CommandLineOptions(CommandLine& out);
// Parses the options; answers an error message for a bad one.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);
// Parses "WxH" (or "WXH"): two whole numbers of pixels, each from kMinScreenSide to kMaxScreenSide.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text);
// Why a script of driver commands cannot be played (it is missing, a folder or another thing than
// a plain file, or cannot be read); nothing when it can. Checked before the game starts, so a bad
// name leaves no save folder behind.
std::optional<std::string> ScriptFileProblem(const std::string& path);
// The headless game's own options: `--screen WxH` (default 1080x1920).
OptionTable HeadlessOnlyOptions(CommandLine& out);
// Every option of tallorder-headless, in the order --help shows them.
OptionTable HeadlessOptions(CommandLine& out);
// The headless game's options: those of ParseCommandLine, and `--screen WxH`.
std::optional<std::string> ParseHeadlessCommandLine(const std::vector<std::string>& args, CommandLine& out);
// tallorder-headless --help: its synopsis, its options and the driver's commands.
std::string HeadlessHelp();

// The window game's command line: the shared options and its own.
struct WindowCommandLine {
    CommandLine common;
    bool offline = false;   // --offline: play as if the network were gone
    std::string screenshot; // --screenshot FILE: the last frame's picture
    int frames = -1;        // --frames N: run N frames and exit (-1: play)
    std::string script;     // --script FILE: driver commands ("-": standard input)
    int windowWidth = 540, windowHeight = 960;
};
// The window game's own options, writing into `out`.
OptionTable WindowOnlyOptions(WindowCommandLine& out);
// Every option of tallorder, in the order --help shows them (the shared ones but --replay, which
// only the headless game plays).
OptionTable WindowOptions(WindowCommandLine& out);
// Parses the window game's options; answers an error message for a bad one or a bad mix.
std::optional<std::string> ParseWindowCommandLine(const std::vector<std::string>& args, WindowCommandLine& out);
// tallorder --help.
std::string WindowHelp();

} // namespace host
