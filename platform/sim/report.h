// report.h: what a simulated run leaves behind: a CSV of samples and one of milestones per run,
// and one self-contained HTML page over every run (inline SVG charts of height, gold, lift points
// and tools owned over time with the stalls shaded, the wait for each tool, and a table of the
// time to each tool and upgrade level).
#pragma once
#include "platform/sim/player.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

struct RunData {
    std::string name; // "run 1"
    uint64_t seed = 0;
    std::vector<Sample> samples;
    std::vector<Milestone> milestones;
    uint64_t frames = 0;
    double wallSeconds = 0;
};

void WriteSamplesCsv(std::ostream& out, const std::vector<Sample>& samples);
void WriteMilestonesCsv(std::ostream& out, const std::vector<Milestone>& milestones);
// Read back what the writers wrote; false on a line that does not read.
bool ReadSamplesCsv(std::istream& in, std::vector<Sample>& samples);
bool ReadMilestonesCsv(std::istream& in, std::vector<Milestone>& milestones);

// What a chart shows of each sample.
enum class Series { Height, Gold, Lift, ToolsOwned };

struct ReportOptions {
    std::string title = "Tall Order balance run";
    std::string description;            // the command line or strategy, shown under the title
    double stallSeconds = 300;          // a wait for the next tool longer than this is marked
    std::vector<std::string> toolNames; // catalog names, for the tables (may be empty)
};

// One chart as an SVG element: a line per run over hours played, stalls shaded.
std::string SvgChart(const std::vector<RunData>& runs, Series series, const std::string& title,
                     int width = 760, int height = 280);
// The wait before each tool (median over the runs, minutes) as bars; waits over the stall time red.
std::string SvgToolWaits(const std::vector<RunData>& runs, double stallSeconds, int width = 760,
                         int height = 260);
void WriteHtmlReport(std::ostream& out, const std::vector<RunData>& runs, const ReportOptions& options);

// The catalog's tool names from the shipped folder (LiftToolName.txt); empty when unreadable.
std::vector<std::string> ReadToolNames(const std::string& shippedDir);

} // namespace sim
