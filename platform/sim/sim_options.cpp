/*
 * Turns the simulator's command line into a filled CommandLine, and prints the help from the same
 * tables. An entry pairs its name and help text with a setter that holds a reference into the
 * CommandLine given to the table's builder, so that object must outlive the table. A setter
 * answers nothing when it took the value and an error message when it did not. ParseCommandLine
 * joins the three tables, hands them to the host's parser, then checks and completes what depends
 * on more than one option or on the machine.
 */
#include "platform/sim/sim_options.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <optional>
#include <sstream>
#include <thread>

namespace sim {
namespace {

using Answer = std::optional<std::string>;

// The whole text must be one finite number: reading has to reach the end, so "2.5" and "1e3" pass
// while "12x", "5 " and an empty text are refused. The classic locale keeps the dot as decimal
// point whatever locale the program runs in.
bool Number(const std::string& text, double& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.eof() && std::isfinite(out);
}

// An option that takes a number from `lo` to `hi` and hands it to `set`.
host::Option Ranged(const char* name, const char* value, double lo, double hi, const char* help,
                    std::function<void(double)> set) {
    return {name, value, help, [name, lo, hi, set = std::move(set)](const std::string& v) -> Answer {
                double n = 0;
                // Both ends are allowed. NaN would slip through these two comparisons, which is
                // why Number refuses what is not finite.
                if (!Number(v, n) || n < lo || n > hi) {
                    std::ostringstream range;
                    range.imbue(std::locale::classic());
                    range << name << " takes a number from " << lo << " to " << hi;
                    return range.str();
                }
                set(n);
                return std::nullopt;
            }};
}

// An option that only switches `flag` on.
host::Option Switch(const char* name, const char* help, bool& flag) {
    return {name, "", help, [&flag](const std::string&) -> Answer {
                flag = true;
                return std::nullopt;
            }};
}

// An option whose value is taken as it is.
host::Option Text(const char* name, const char* value, const char* help, std::string& into) {
    return {name, value, help, [&into](const std::string& v) -> Answer {
                into = v;
                return std::nullopt;
            }};
}

} // namespace

// Two pairs of options share a field, and the setter that runs last decides: --hours and --minutes
// both write a.hours (90 minutes become 1.5), --frame-time and --fps both write r.frameTime (--fps
// 50 gives 0.02). Whole-number options are cut, not rounded, so --runs 2.9 gives 2 runs. The seed
// stops at 1e15, under 2^53, so a double holds each whole seed exactly. --jobs starts at 1, which
// leaves 0 to mean that it was not given.
host::OptionTable RunOptionTable(CommandLine& a) {
    RunOptions& r = a.run;
    return {
        Switch("--soak", "play random input and check the invariants after every frame", a.soak),
        Ranged("--hours", "H", 0, 10000, "real time played per run (default 1 hour)", [&a](double n) { a.hours = n; }),
        Ranged("--minutes", "M", 0, 600000, "the same in minutes", [&a](double n) { a.hours = n / 60; }),
        Ranged("--seed", "N", 0, 1e15, "seed of the first run; run K uses N + K (default 1)",
               [&r](double n) { r.seed = static_cast<uint64_t>(n); }),
        Ranged("--runs", "N", 1, 1000, "how many runs (default 1)", [&a](double n) { a.runs = static_cast<int>(n); }),
        Ranged("--jobs", "J", 1, 256, "runs at a time, one process each (default the cores)",
               [&a](double n) { a.jobs = static_cast<int>(n); }),
        Text("--out", "DIR", "where the CSVs and report.html go (default sim-out)", a.out),
        Ranged("--frame-time", "S", 0.001, 1,
               "seconds per frame (default 1/60; coarser frames run faster but\n"
               "time the lifts, taps and waits more coarsely)",
               [&r](double n) { r.frameTime = static_cast<float>(n); }),
        Ranged("--fps", "N", 1, 1000, "frames per second: a frame time of 1/N",
               [&r](double n) { r.frameTime = static_cast<float>(1 / n); }),
        Switch("--fast",
               "fast-forward: skip what only shows (animation, labels, layout,\n"
               "camera, particles); the same run, about 3.5 times faster",
               r.fastForward),
        {"--ads", "fill|none|fail", "what the simulated advertisement SDK's loads do (default fill)",
         [&r](const std::string& v) -> Answer {
             const auto fill = eng::ParseAdOutcome(v);
             if (!fill) return "--ads takes fill, none or fail";
             r.adFill = *fill;
             return std::nullopt;
         }},
        Text("--shipped-dir", "DIR", "the balance tables (default the repository's data/)", r.shippedDir),
    };
}

// The largest --sell-at, 9e18, stays below the top of int64_t (about 9.22e18), so the cast cannot
// overflow; past 2^53 a double skips whole numbers and the threshold is rounded to the nearest one
// it can hold.
host::OptionTable StrategyOptionTable(CommandLine& a) {
    Strategy& s = a.run.strategy;
    return {
        Ranged("--taps", "R", 0, 30, "taps per second, 0 for none (default 4)", [&s](double n) { s.tapsPerSecond = n; }),
        Ranged("--sell-at", "N", 0, 9e18, "sell once N lift points are held (default off)",
               [&s](double n) { s.sellAtLift = static_cast<int64_t>(n); }),
        Ranged("--sell-every", "S", 0, 1e9, "sell every S seconds, 0 for never (default 10)",
               [&s](double n) { s.sellEverySeconds = n; }),
        {"--buy", "ORDER",
         "what to buy first: a list of tool, earning, speed, offline, led by\n"
         "\"cheapest\" to buy the cheapest affordable one; none (default\n"
         "tool,earning,speed,offline)",
         [&s](const std::string& v) -> Answer {
             const auto order = ParseBuyOrder(v, &s.cheapestFirst);
             if (!order) return "--buy takes a list of tool, earning, speed and offline (or none)";
             s.buyOrder = *order;
             return std::nullopt;
         }},
        Ranged("--buy-every", "S", 0.1, 1e9, "how often the shop is looked at (default 2)",
               [&s](double n) { s.buyEverySeconds = n; }),
        {"--watch-ads", "never|offers|always", "which advertisements are watched (default offers)",
         [&s](const std::string& v) -> Answer {
             const auto watch = ParseAdWatch(v);
             if (!watch) return "--watch-ads takes never, offers or always";
             s.watchAds = *watch;
             return std::nullopt;
         }},
        Ranged("--ad-gap", "S", 0, 1e9, "at least S seconds between advertisements asked for (default 60)",
               [&s](double n) { s.adGapSeconds = n; }),
        Ranged("--battle-every", "S", 0, 1e9, "a battle every S seconds once possible, 0 for never (default 0)",
               [&s](double n) { s.battleEverySeconds = n; }),
        Ranged("--session", "M", 0, 1e7, "leave after M minutes of play (default one session)",
               [&s](double n) { s.sessionMinutes = n; }),
        Ranged("--away", "M", 0, 1e7, "and come back M minutes later (default 60)",
               [&s](double n) { s.awayMinutes = n; }),
    };
}

// The lower limit of 1 on --sample also keeps the divisor in ParseCommandLine's row count away
// from zero.
host::OptionTable ReportOptionTable(CommandLine& a) {
    RunOptions& r = a.run;
    return {
        Ranged("--sample", "S", 1, 1e7, "one CSV row every S seconds played (default 60)",
               [&r](double n) { r.sampleSeconds = n; }),
        Ranged("--stall", "S", 1, 1e9, "S seconds with nothing affordable make a stall (default 300)",
               [&r](double n) { r.stallSeconds = n; }),
        Switch("--report-only", "play nothing: remake the report from the --runs CSVs in --out",
               a.reportOnly),
    };
}

host::OptionTable SimOptions(CommandLine& a) {
    host::OptionTable all = RunOptionTable(a);
    // The elements of an initializer list are const, so the loop takes each table by value and
    // moves the entries out of its own copy.
    for (host::OptionTable more : {StrategyOptionTable(a), ReportOptionTable(a)})
        all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return all;
}

// Setters write straight into the CommandLine, so after an error it may already hold options that
// came before the bad one.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& a) {
    const auto nothingElse = [](const std::string& word) -> Answer {
        if (!word.empty() && word[0] == '-' && word != "-") return host::UnknownOption(word);
        return "unexpected argument " + word;
    };
    if (const auto problem = host::ParseOptions(SimOptions(a), args, nothingElse)) return *problem;
    // Each run keeps its samples in memory until it writes them.
    constexpr double kMostSamples = 5e6;
    // This waits until the options are in, since --hours and --sample may come in either order.
    // 10000 hours at --sample 60 make 600000 rows and pass; at --sample 1 they make 36 million and
    // are refused.
    if (a.hours * 3600 / a.run.sampleSeconds > kMostSamples)
        return "--hours over --sample makes more than 5 million rows per run: sample less often";
    // hardware_concurrency may answer 0 when it cannot tell the number of cores; the max makes
    // that one job.
    if (a.jobs <= 0) a.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The time options write a.hours alone, so the run gets its length here, after the checks.
    a.run.hours = a.hours;
    return "";
}

// The setters in the tables need a CommandLine to refer to; this local one outlives the temporary
// tables.
std::string SimHelp() {
    CommandLine unused;
    return "usage: tallorder-sim [options]            play by a strategy, write CSVs and a report\n"
           "       tallorder-sim --soak [options]     play random input and check the invariants every frame\n"
           "\n" +
           host::OptionsHelp(RunOptionTable(unused), 34) + "strategy:\n" +
           host::OptionsHelp(StrategyOptionTable(unused), 34) + "report:\n" +
           host::OptionsHelp(ReportOptionTable(unused), 34);
}

} // namespace sim
