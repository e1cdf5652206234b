#include "platform/host/options.h"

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

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/TallOrder";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/TallOrder";
    return "TallOrder-data";
}

std::optional<eng::DateTime> ParseLocalDateTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int dateEnd = -1, end = -1; // where the date, and the whole date and time, stopped reading
    int n = std::sscanf(text.c_str(), "%d-%d-%d%n%c%d:%d:%d%n", &y, &mo, &d, &dateEnd, &sep, &h, &mi, &s, &end);
    // Nothing may follow what was read ("…T10:00:00Z" or "….5" is not taken as something else).
    const auto length = static_cast<int>(text.size());
    const bool dateOnly = n == 3 && dateEnd == length;
    const bool full = n == 7 && (sep == 'T' || sep == ' ') && end == length;
    if (!dateOnly && !full) return std::nullopt;
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    // The day must be on the calendar: 30 February would otherwise become 2 March.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days = mo == 2 && leap ? 29 : kDays[mo - 1];
    if (d < 1 || d > days) return std::nullopt;
    return eng::MakeDateTime(y, mo, d, h, mi, s, 0, eng::DateTimeKind::Local);
}

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    bool nowGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)what;
            return args[++i];
        };
        auto number = [](const std::string& s, double& v) {
            std::istringstream in(s);
            in.imbue(std::locale::classic());
            in >> v;
            return bool(in) && in.eof();
        };
        if (a == "--data-dir") {
            auto v = value("DIR");
            if (!v) return "--data-dir needs a folder";
            // An empty name must not fall back to the player's own saves in the default folder.
            if (v->empty()) return "--data-dir needs a folder, not an empty name";
            out.game.dataDir = *v;
            out.dataDirGiven = true;
        } else if (a == "--shipped-dir") {
            auto v = value("DIR");
            if (!v || v->empty()) return "--shipped-dir needs a folder, not an empty name";
            out.game.shippedDir = *v;
        } else if (a == "--seed") {
            out.sessionGiven = true;
            auto v = value("N");
            // Digits only, and within 64 bits: a fraction, an exponent or a larger number would
            // otherwise turn silently into another seed.
            uint64_t seed = 0;
            const char* end = v ? v->data() + v->size() : nullptr;
            if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos)
                return "--seed needs a whole number";
            if (const auto read = std::from_chars(v->data(), end, seed); read.ec != std::errc() || read.ptr != end)
                return "--seed needs a whole number";
            out.game.seed = seed;
        } else if (a == "--frame-time") {
            out.sessionGiven = true;
            auto v = value("S");
            double ft = 0;
            if (!v || !number(*v, ft) || !(ft > 0 && ft <= 1)) return "--frame-time needs seconds between 0 and 1";
            out.game.frameTime = static_cast<float>(ft);
        } else if (a == "--fps") {
            out.sessionGiven = true;
            auto v = value("N");
            double fps = 0;
            if (!v || !number(*v, fps) || !(fps >= 1 && fps <= 1000)) return "--fps needs a rate from 1 to 1000";
            out.game.frameTime = static_cast<float>(1.0 / fps);
        } else if (a == "--now") {
            out.sessionGiven = true;
            auto v = value("TIME");
            std::optional<eng::DateTime> t = v ? ParseLocalDateTime(*v) : std::nullopt;
            if (!t) return "--now needs a local date and time like 2026-12-23T10:00:00";
            out.game.now = *t;
            nowGiven = true;
        } else if (a == "--ads") {
            out.sessionGiven = true;
            auto v = value("OUTCOME");
            std::optional<eng::AdOutcome> o = v ? eng::ParseAdOutcome(*v) : std::nullopt;
            if (!o) return "--ads needs fill, none or fail";
            out.game.ads = *o;
        } else if (a == "--record" || a == "--replay") {
            auto v = value("FILE");
            if (!v || v->empty()) return a + " needs a file";
            (a == "--record" ? out.recordPath : out.replayPath) = *v;
        } else if (a == "--check-every") {
            auto v = value("N");
            double n = 0;
            if (!v || !number(*v, n) || !(n >= 1 && n <= 1000000) || n != static_cast<double>(static_cast<int>(n)))
                return "--check-every needs a whole number of frames from 1 to 1000000";
            out.checkEvery = static_cast<int>(n);
        } else if (a == "--strict") {
            out.strict = true;
        } else if (a == "--show-fps") {
            out.game.showFps = true;
        } else if (a == "--echo-log") {
            out.echoLog = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return "unknown option " + a;
        } else {
            out.scriptPath = a == "-" ? "" : a;
        }
    }
    if (!out.recordPath.empty() && !out.replayPath.empty()) return "--record and --replay do not go together";
    if (out.game.dataDir.empty()) out.game.dataDir = DefaultDataDir();
    if (!nowGiven) out.game.now = MachineLocalNow();
    out.nowGiven = nowGiven;
    return std::nullopt;
}

std::optional<std::string> ScriptFileProblem(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return "the script " + path + " does not exist";
    if (status.type() == std::filesystem::file_type::directory) return "the script " + path + " is a folder, not a file";
    if (!ec && status.type() != std::filesystem::file_type::regular) return "the script " + path + " is not a plain file";
    errno = 0;
    std::ifstream file(path);
    if (ec || !file) {
        const int error = ec ? ec.value() : errno;
        return "cannot read the script " + path + (error ? std::string(": ") + std::strerror(error) : std::string());
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto side = [](const std::string& digits) -> std::optional<int> {
        // Digits only: a sign, a space or a fraction is not a size.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int n = std::stoi(digits);
        if (n < kMinScreenSide || n > kMaxScreenSide) return std::nullopt;
        return n;
    };
    const auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

std::optional<std::string> ParseHeadlessCommandLine(const std::vector<std::string>& args, CommandLine& out) {
    std::vector<std::string> rest;
    out.game.screenWidth = 1080;
    out.game.screenHeight = 1920;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--screen") {
            rest.push_back(args[i]);
            continue;
        }
        const auto size = i + 1 < args.size() ? ParseScreenSize(args[++i]) : std::nullopt;
        if (!size) return "--screen needs a size WxH from 180x180 to 8192x8192 (1080x1920)";
        out.game.screenWidth = static_cast<float>(size->first);
        out.game.screenHeight = static_cast<float>(size->second);
        out.screenGiven = true;
    }
    return ParseCommandLine(rest, out);
}

} // namespace host
