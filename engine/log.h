// log.h: the debug log.
// Game code never throws; it writes a line here and carries on. Tests and the script driver read
// the lines back; backends may echo them to the terminal.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Appends one line to the debug log.
void LogLine(std::string_view line);
// Every line written since the last TakeLogLines (or since the log was reset).
std::vector<std::string> TakeLogLines();
// Every line written since the log was reset.
const std::vector<std::string>& AllLogLines();
// Forgets every line (a fresh game world starts with an empty log).
void ResetLog();
// When set, each line is also written to standard error as it is logged.
void SetLogEcho(bool echo);

} // namespace eng
