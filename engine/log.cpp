/*
 * Keeps logged lines in one process-wide list, with an index marking how far TakeLogLines has
 * read, so taking lines leaves AllLogLines complete.
 */
#include "engine/log.h"

#include <cstdio>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    // Never above lines.size(): with 5 lines and taken at 3, the next take copies two and moves
    // this to 5.
    size_t taken = 0;
    bool echo = false;
};
LogState& State() {
    static LogState state;
    return state;
}
} // namespace

void LogLine(std::string_view line) {
    LogState& s = State();
    s.lines.emplace_back(line);
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> TakeLogLines() {
    LogState& s = State();
    std::vector<std::string> out(s.lines.begin() + static_cast<std::ptrdiff_t>(s.taken), s.lines.end());
    s.taken = s.lines.size();
    return out;
}

const std::vector<std::string>& AllLogLines() { return State().lines; }

void ResetLog() {
    State().lines.clear();
    State().taken = 0;
}

void SetLogEcho(bool echo) { State().echo = echo; }

} // namespace eng
