/*
 * Turns a command line into settings for the headless and the window game, and prints --help from
 * the same tables. A table's handlers hold a reference to the CommandLine or WindowCommandLine it
 * was built on, so that object has to outlive the table. Each executable reads its words in two
 * passes: ParseOptions goes over its own table and sets unknown words aside, then ParseCommandLine
 * reads those words by the shared table and takes a bare word as the script. The first problem
 * text ends the parse, leaving the values already read in the output. Rules about options that
 * exclude or need one another are checked once the words are read, so their order on the line does
 * not matter.
 */
#include "platform/host/options.h"
#include "platform/host/script_driver.h"

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace host {

std::string DefaultShippedDir() { return TALLORDER_SOURCE_DATA_DIR; }

// An empty variable counts as unset; otherwise an empty XDG_DATA_HOME would give "/TallOrder" at
// the root of the file system. With neither variable set the folder is a relative one, in the
// directory the program was started from.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/TallOrder";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/TallOrder";
    return "TallOrder-data";
}

// One sscanf format covers both forms, and the number of conversions tells which was met. %n
// stores how far reading got without adding to that number; dateEnd and end start at -1, so a
// position that was not reached cannot equal the text's length.
std::optional<eng::DateTime> ParseLocalDateTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int dateEnd = -1, end = -1; // where the date, and the whole date and time, stopped reading
    int n = std::sscanf(text.c_str(), "%d-%d-%d%n%c%d:%d:%d%n", &y, &mo, &d, &dateEnd, &sep, &h, &mi, &s, &end);
    // Nothing may follow what was read ("…T10:00:00Z" or "….5" is not taken as something else).
    const auto length = static_cast<int>(text.size());
    // "2026-12-23" makes 3 conversions with dateEnd at 10, its full length, and the time stays
    // 00:00:00.
    const bool dateOnly = n == 3 && dateEnd == length;
    // "2026-12-23T10:00:00" makes 7 conversions, the separator being one of them, and end is 19.
    const bool full = n == 7 && (sep == 'T' || sep == ' ') && end == length;
    if (!dateOnly && !full) return std::nullopt;
    // The month has to be checked before it is used below as an index into kDays.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    // The day must be on the calendar: 30 February would otherwise become 2 March.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days = mo == 2 && leap ? 29 : kDays[mo - 1];
    if (d < 1 || d > days) return std::nullopt;
    return eng::MakeDateTime(y, mo, d, h, mi, s, 0, eng::DateTimeKind::Local);
}

// Handlers run while the words are being read, so a refusal does not undo the options before it.
// The word after an option that takes a value is its value whatever it looks like: in "--data-dir
// --strict" the folder is named "--strict".
std::optional<std::string> ParseOptions(const OptionTable& table, const std::vector<std::string>& args,
                                        const OptionHandler& other) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // The whole word must match, so "--seed=5" is not taken as --seed and goes to `other`.
        const auto option = std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == word; });
        std::optional<std::string> problem;
        if (option == table.end()) {
            problem = other(word);
        } else if (option->value.empty()) {
            problem = option->apply("");
        } else if (i + 1 >= args.size()) {
            problem = word + " needs a value";
        } else {
            // Moving i here steps over the value, which would otherwise be read as an option on
            // the next round.
            problem = option->apply(args[++i]);
        }
        if (problem) return problem;
    }
    return std::nullopt;
}

std::string UnknownOption(const std::string& word) { return "unknown option " + word; }

std::string OptionsHelp(const OptionTable& table, size_t column) {
    std::string out;
    for (const Option& o : table) {
        std::string line = "  " + o.Shown();
        // The sizes are unsigned, so the test comes before the subtraction, which would wrap for a
        // long name. With column 22, "  --seed N" is 10 characters and gets 12 spaces; a line of
        // 22 or more gets one space and its text starts further right.
        line += std::string(line.size() + 1 > column ? 1 : column - line.size(), ' ');
        // A line break in the help is followed by `column` spaces, which puts the further lines
        // under the first.
        for (const char c : o.help) line += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
        out += line + "\n";
    }
    return out;
}

// `out` gathers the whole text, while `line` holds just the current row, to measure it. A row of
// 89 characters still takes "[--seed N]" (89 + 1 + 10 = 100); a row of 90 sends it to the next
// one.
std::string Synopsis(const std::string& lead, const OptionTable& table, const std::string& tail) {
    constexpr size_t kWidth = 100;
    std::vector<std::string> words;
    for (const Option& o : table) words.push_back("[" + o.Shown() + "]");
    if (!tail.empty()) words.push_back(tail);
    std::string out = lead, line = lead;
    for (const std::string& w : words) {
        // The second test keeps a word wider than the row from causing a break when the row is
        // still empty, which would leave a blank line.
        if (line.size() + 1 + w.size() > kWidth && line.size() > lead.size()) {
            out += "\n" + std::string(lead.size(), ' ');
            line = std::string(lead.size(), ' ');
        }
        out += " " + w;
        line += " " + w;
    }
    return out + "\n";
}

std::string Refusal(const std::string& exe, const std::string& problem) {
    return exe + ": " + problem + " (see --help)";
}

namespace {

// The classic locale makes the decimal sign a point whatever the user's language. Requiring the
// end of the text refuses "0.5s"; reaching the end sets eofbit, which alone does not make the
// stream false.
bool ReadNumber(const std::string& s, double& v) {
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    in >> v;
    return bool(in) && in.eof();
}

} // namespace

OptionTable CommandLineOptions(CommandLine& out) {
    using Answer = std::optional<std::string>;
    return {
        {"--data-dir", "DIR", "where the saves go (default $XDG_DATA_HOME/TallOrder or\n~/.local/share/TallOrder)",
         [&out](const std::string& v) -> Answer {
             // An empty name must not fall back to the player's own saves in the default folder.
             if (v.empty()) return "--data-dir needs a folder, not an empty name";
             // ParseCommandLine later fills an empty dataDir with the default folder, so after
             // parsing dataDirGiven is what tells a chosen folder from that default.
             out.game.dataDir = v;
             out.dataDirGiven = true;
             return std::nullopt;
         }},
        {"--shipped-dir", "DIR", "the balance tables (default the repository's data/)",
         [&out](const std::string& v) -> Answer {
             if (v.empty()) return "--shipped-dir needs a folder, not an empty name";
             out.game.shippedDir = v;
             return std::nullopt;
         }},
        {"--seed", "N", "seed of the random source, 0 to 18446744073709551615 (default 1)",
         [&out](const std::string& v) -> Answer {
             out.sessionGiven = true;
             // Digits only, and within 64 bits: a fraction, an exponent or a larger number would
             // otherwise turn silently into another seed.
             uint64_t seed = 0;
             const char* end = v.data() + v.size();
             if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
                 return "--seed needs a whole number";
             // The digits may still be too many: 18446744073709551616 is one past the largest
             // 64-bit value, and from_chars reports it in ec instead of wrapping.
             if (const auto read = std::from_chars(v.data(), end, seed); read.ec != std::errc() || read.ptr != end)
                 return "--seed needs a whole number";
             out.game.seed = seed;
             return std::nullopt;
         }},
        {"--frame-time", "S", "seconds per frame, over 0 and at most 1 (default 1/60)",
         [&out](const std::string& v) -> Answer {
             out.sessionGiven = true;
             double ft = 0;
             // Written as "not within the range" so that a NaN, which fails each comparison, is
             // refused too.
             if (!ReadNumber(v, ft) || !(ft > 0 && ft <= 1)) return "--frame-time needs seconds between 0 and 1";
             out.game.frameTime = static_cast<float>(ft);
             return std::nullopt;
         }},
        {"--fps", "N", "frames per second, 1 to 1000 (a frame time of 1/N)", [&out](const std::string& v) -> Answer {
             out.sessionGiven = true;
             double fps = 0;
             if (!ReadNumber(v, fps) || !(fps >= 1 && fps <= 1000)) return "--fps needs a rate from 1 to 1000";
             // Writes the same field as --frame-time, so of the two the later one on the line
             // counts: "--fps 50 --frame-time 0.1" runs at 0.1 s, not 0.02 s.
             out.game.frameTime = static_cast<float>(1.0 / fps);
             return std::nullopt;
         }},
        {"--now", "TIME", "the local date and time at start, YYYY-MM-DDTHH:MM:SS (default: the clock's)",
         [&out](const std::string& v) -> Answer {
             out.sessionGiven = true;
             const std::optional<eng::DateTime> t = ParseLocalDateTime(v);
             if (!t) return "--now needs a local date and time like 2026-12-23T10:00:00";
             out.game.now = *t;
             // Without this flag ParseCommandLine would write the machine's clock over the time
             // just read.
             out.nowGiven = true;
             return std::nullopt;
         }},
        {"--ads", "OUTCOME", "what advertisement loads do: fill (default), none or fail",
         [&out](const std::string& v) -> Answer {
             out.sessionGiven = true;
             const std::optional<eng::AdOutcome> o = eng::ParseAdOutcome(v);
             if (!o) return "--ads needs fill, none or fail";
             out.game.ads = *o;
             return std::nullopt;
         }},
        {"--record", "FILE", "write the session down (tallorder-headless --replay FILE plays it back)",
         [&out](const std::string& v) -> Answer {
             // An empty path stands for "no recording", so an empty name would drop the option
             // without a word. --replay refuses one for the same reason.
             if (v.empty()) return "--record needs a file";
             out.recordPath = v;
             return std::nullopt;
         }},
        {"--replay", "FILE", "play a recording back and check that the game does the same again",
         [&out](const std::string& v) -> Answer {
             if (v.empty()) return "--replay needs a file";
             out.replayPath = v;
             return std::nullopt;
         }},
        {"--check-every", "N", "frames between the states a recording keeps, or a replay compares\n(default 60)",
         [&out](const std::string& v) -> Answer {
             double n = 0;
             // The range is tested first, because converting a double outside int's range is
             // undefined. The round trip through int then refuses fractions: 2.5 becomes 2 and
             // differs, while "1e3" is taken as 1000.
             if (!ReadNumber(v, n) || !(n >= 1 && n <= 1000000) || n != static_cast<double>(static_cast<int>(n)))
                 return "--check-every needs a whole number of frames from 1 to 1000000";
             // A given value is at least 1, which leaves 0 to mean that the option was not given;
             // ParseWindowCommandLine relies on that.
             out.checkEvery = static_cast<int>(n);
             return std::nullopt;
         }},
        {"--strict", "", "exit with 1 when any command answered an error", [&out](const std::string&) -> Answer {
             out.strict = true;
             return std::nullopt;
         }},
        {"--show-fps", "", "show the frame rate over every screen", [&out](const std::string&) -> Answer {
             out.game.showFps = true;
             return std::nullopt;
         }},
        {"--echo-log", "", "copy the game's debug log to standard error", [&out](const std::string&) -> Answer {
             out.echoLog = true;
             return std::nullopt;
         }},
    };
}

// The other fields are not reset, so what a caller put in `out` stands unless an option writes it.
// That is how the headless screen size, set before this call, survives.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    out.nowGiven = false;
    const auto script = [&out](const std::string& word) -> std::optional<std::string> {
        // A lone "-" is a script word, not an option. It is stored as an empty path, the same
        // value as when no script is named: both mean standard input.
        if (!word.empty() && word[0] == '-' && word != "-") return UnknownOption(word);
        out.scriptPath = word == "-" ? "" : word;
        return std::nullopt;
    };
    if (auto problem = ParseOptions(CommandLineOptions(out), args, script)) return problem;
    if (!out.recordPath.empty() && !out.replayPath.empty()) return "--record and --replay do not go together";
    if (out.game.dataDir.empty()) out.game.dataDir = DefaultDataDir();
    // The clock is read after the parse has succeeded, and not at all when --now gave the time.
    if (!out.nowGiven) out.game.now = MachineLocalNow();
    return std::nullopt;
}

// The tests go from the clearest answer to the vaguest: missing, folder, other kind, unreadable. A
// pipe is refused before the open, which could wait for a writer. The file is opened just to learn
// whether it can be, and is closed on return.
std::optional<std::string> ScriptFileProblem(const std::string& path) {
    std::error_code ec;
    // This overload reports through ec instead of throwing. When the status could not be read, the
    // test for a plain file is skipped and ec supplies the reason below.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return "the script " + path + " does not exist";
    if (status.type() == std::filesystem::file_type::directory) return "the script " + path + " is a folder, not a file";
    if (!ec && status.type() != std::filesystem::file_type::regular) return "the script " + path + " is not a plain file";
    // Cleared so that an error left by some earlier call is not given as the reason this open
    // failed.
    errno = 0;
    std::ifstream file(path);
    if (ec || !file) {
        const int error = ec ? ec.value() : errno;
        return "cannot read the script " + path + (error ? std::string(": ") + std::strerror(error) : std::string());
    }
    return std::nullopt;
}

// The text is cut at the first x, so "1080x1920x2" leaves "1920x2" as the height, which the digits
// test refuses.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto side = [](const std::string& digits) -> std::optional<int> {
        // Digits only: a sign, a space or a fraction is not a size.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        // At most five digits get here, so the value is 99999 or less and stoi can neither
        // overflow nor throw.
        const int n = std::stoi(digits);
        if (n < kMinScreenSide || n > kMaxScreenSide) return std::nullopt;
        return n;
    };
    const auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

namespace {

// Sets aside every word a backend's own table does not name, for the shared options.
OptionHandler SetAside(std::vector<std::string>& rest) {
    // An option and its value are both unknown to the backend's table, so "--seed" and "5" are set
    // aside side by side and the second pass finds the pair intact. The handler holds `rest` by
    // reference, so `rest` must live as long as the handler is used.
    return [&rest](const std::string& word) -> std::optional<std::string> {
        rest.push_back(word);
        return std::nullopt;
    };
}

// `table` with `more` put in before the option named `before`.
OptionTable Merged(OptionTable table, OptionTable more, const std::string& before) {
    // When no option has that name, `at` is the end of the table and the new options go last.
    const auto at = std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == before; });
    table.insert(at, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return table;
}

} // namespace

// The default size its help names is not set here: ParseHeadlessCommandLine stores it before
// parsing.
OptionTable HeadlessOnlyOptions(CommandLine& out) {
    return {{"--screen", "WxH", "the screen's size in pixels, 180 to 8192 a side (default 1080x1920)",
             [&out](const std::string& v) -> std::optional<std::string> {
                 const auto size = ParseScreenSize(v);
                 if (!size) return "--screen needs a size WxH from 180x180 to 8192x8192 (1080x1920)";
                 out.game.screenWidth = static_cast<float>(size->first);
                 out.game.screenHeight = static_cast<float>(size->second);
                 out.screenGiven = true;
                 return std::nullopt;
             }}};
}

// This joined table serves the help; ParseHeadlessCommandLine reads its two parts one after the
// other.
OptionTable HeadlessOptions(CommandLine& out) {
    return Merged(CommandLineOptions(out), HeadlessOnlyOptions(out), "--record");
}

std::optional<std::string> ParseHeadlessCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    // Its own options first, then the shared ones among the words left.
    std::vector<std::string> rest;
    // Set before parsing, so that --screen can replace it; screenGiven stays false for the
    // default.
    out.game.screenWidth = 1080;
    out.game.screenHeight = 1920;
    if (auto problem = ParseOptions(HeadlessOnlyOptions(out), args, SetAside(rest))) return problem;
    return ParseCommandLine(rest, out);
}

// The tables are built on a CommandLine that nobody reads, since their handlers are not run here.
std::string HeadlessHelp() {
    CommandLine unused;
    OptionTable play = HeadlessOptions(unused);
    // Playing back has a usage line of its own below, so it leaves the first synopsis. The option
    // list is printed from a freshly built table and still has it.
    play.erase(std::remove_if(play.begin(), play.end(), [](const Option& o) { return o.name == "--replay"; }),
               play.end());
    std::string help = Synopsis("usage: tallorder-headless", play, "[SCRIPT]") +
                       "       tallorder-headless --replay FILE [--check-every N] [--data-dir EMPTY-DIR] "
                       "[--shipped-dir DIR]\n"
                       "\n"
                       "Runs the game without a window and answers driver commands from SCRIPT ('-' or\n"
                       "nothing: standard input), one JSON reply a line; see docs/headless.md.\n"
                       "\n" +
                       OptionsHelp(HeadlessOptions(unused), 22) + "\ncommands:\n";
    for (const CommandInfo& c : ScriptDriver::Commands()) {
        std::string line = std::string("  ") + c.word + (*c.usage ? " " : "") + c.usage;
        // The same padding rule as in OptionsHelp, with the texts starting at column 36.
        line += std::string(line.size() + 1 > 36 ? 1 : 36 - line.size(), ' ');
        help += line + c.help + "\n";
    }
    return help;
}

OptionTable WindowOnlyOptions(WindowCommandLine& out) {
    using Answer = std::optional<std::string>;
    return {
        {"--offline", "", "play as if the network were gone", [&out](const std::string&) -> Answer {
             out.offline = true;
             return std::nullopt;
         }},
        {"--frames", "N", "run N frames of 1/60 s each (or --frame-time) and exit",
         [&out](const std::string& v) -> Answer {
             std::istringstream in(v);
             in.imbue(std::locale::classic());
             long long n = -1;
             in >> n;
             // "1.5" stops at the point before the end of the text, and a number too large for
             // long long fails the stream. The upper bound also keeps the conversion to int below
             // exact.
             if (!in || !in.eof() || n < 1 || n > 100000000) return "--frames needs a whole number of frames from 1";
             out.frames = static_cast<int>(n);
             return std::nullopt;
         }},
        {"--screenshot", "FILE", "... then write the last frame to FILE (PNG)", [&out](const std::string& v) -> Answer {
             out.screenshot = v;
             return std::nullopt;
         }},
        {"--script", "FILE",
         "play the driver commands of FILE ('-': standard input) in the\nwindow, one JSON reply a line; besides the "
         "commands of\ndocs/headless.md: 'screenshot FILE', 'click X Y' or\n'click PATH', 'text TEXT', 'key NAME' "
         "and 'wheel N'",
         [&out](const std::string& v) -> Answer {
             out.script = v;
             return std::nullopt;
         }},
        {"--window", "WxH", "the window's size in points (default 540x960)", [&out](const std::string& v) -> Answer {
             int w = 0, h = 0;
             char x = 0, extra = 0;
             // Exactly 3 conversions means a width, one separator and a height with nothing after
             // them: "540x960" gives 3, "540x" gives 2 and "540x960p" gives 4. The limits have the
             // values of kMinScreenSide and kMaxScreenSide.
             if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 180 ||
                 h < 180 || w > 8192 || h > 8192)
                 return "--window needs a size WxH from 180x180 to 8192x8192 (540x960)";
             out.windowWidth = w;
             out.windowHeight = h;
             return std::nullopt;
         }},
    };
}

// Removing --replay here affects the help alone. The parser still reads the shared table that has
// it, which is why ParseWindowCommandLine refuses a replay path itself.
OptionTable WindowOptions(WindowCommandLine& out) {
    OptionTable shared = CommandLineOptions(out.common);
    shared.erase(std::remove_if(shared.begin(), shared.end(), [](const Option& o) { return o.name == "--replay"; }),
                 shared.end());
    // Just the help texts are replaced, to tell what these options mean in a window; their
    // handlers stay the shared ones.
    for (Option& o : shared) {
        if (o.name == "--shipped-dir")
            o.help = "the balance tables (default: data/ next to the program, or the\nsource tree's)";
        if (o.name == "--strict") o.help = "with --script: exit 1 when any command failed";
        if (o.name == "--show-fps")
            o.help = "show the frame rate (\"fps: 60\") over every screen, and the\nmemory used (ours, the GPU's, "
                     "the process's) at the end";
    }
    return Merged(std::move(shared), WindowOnlyOptions(out), "--shipped-dir");
}

std::optional<std::string> ParseWindowCommandLine(const std::vector<std::string>& args, WindowCommandLine& out) {
    // Its own options first; the rest are every backend's.
    std::vector<std::string> rest;
    if (auto problem = ParseOptions(WindowOnlyOptions(out), args, SetAside(rest))) return problem;
    if (auto problem = ParseCommandLine(rest, out.common)) return problem;
    if (!out.common.replayPath.empty()) return "--replay plays a recording back in tallorder-headless";
    // Without a recording there are no checks to space out in the window game, since it does not
    // replay.
    if (out.common.checkEvery > 0 && out.common.recordPath.empty()) return "--check-every goes with --record";
    // ParseCommandLine turns "-" into an empty script path, which looks like none given, so the
    // word itself is looked for among those set aside.
    if (!out.common.scriptPath.empty() || std::find(rest.begin(), rest.end(), "-") != rest.end())
        return "unexpected argument " + (out.common.scriptPath.empty() ? std::string("-") : out.common.scriptPath) +
               " (a script goes after --script)";
    // A negative `frames` means --frames was not given. With no frame count and no script, nothing
    // says which frame is the last.
    if (!out.screenshot.empty() && out.script.empty() && out.frames < 0)
        return "--screenshot needs --frames N (how many frames to run first)";
    if (!out.script.empty() && out.frames >= 0)
        return "--frames does not go with --script (the script says how long to run)";
    return std::nullopt;
}

std::string WindowHelp() {
    WindowCommandLine unused;
    return Synopsis("usage: tallorder", WindowOptions(unused), "") +
           "\n"
           "Plays Tall Order in a window: click or touch to lift.\n" +
           OptionsHelp(WindowOptions(unused), 23) +
           "Without a display, SDL_VIDEODRIVER=offscreen renders through EGL.\n";
}

} // namespace host
