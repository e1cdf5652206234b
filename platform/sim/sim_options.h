// sim_options.h: tallorder-sim's command line, one table of its options: the parser reads the
// command line by it and --help is printed from it.
#pragma once
#include "platform/host/options.h"
#include "platform/sim/player.h"

#include <string>
#include <vector>

namespace sim {

struct CommandLine {
    RunOptions run;
    double hours = 1;
    int runs = 1;
    int jobs = 0; // 0 until parsed: then the cores
    bool soak = false;
    bool reportOnly = false;
    std::string out = "sim-out";
    std::string commandLine; // as it was typed, for the report
};

// The options, writing into `out`, in three groups as --help shows them: the runs, the
// strategy's and the report's.
host::OptionTable RunOptionTable(CommandLine& out);
host::OptionTable StrategyOptionTable(CommandLine& out);
host::OptionTable ReportOptionTable(CommandLine& out);
// Every option, the three groups in order.
host::OptionTable SimOptions(CommandLine& out);

// Parses the options; an error message for a bad one, empty when they parse.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);
// tallorder-sim --help.
std::string SimHelp();

} // namespace sim
