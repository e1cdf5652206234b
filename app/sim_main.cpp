// tallorder-sim: the balance simulator and soak runner. It plays the real game world without a
// window, frame by frame, by a strategy for hours of play (several runs at once, one process
// each) and writes a CSV per run and one HTML report; or, with --soak, plays random input and
// checks the game's invariants after every frame.
#include "engine/log.h"
#include "platform/headless/headless_game.h"
#include "platform/host/options.h"
#include "platform/sim/player.h"
#include "platform/sim/report.h"
#include "platform/sim/soak.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The defaults are typed out here by hand; those for hours, runs and --out repeat the values in
// Args and must change with them.
const char* const kUsage =
    "usage: tallorder-sim [options]            play by a strategy, write CSVs and a report\n"
    "       tallorder-sim --soak [options]     play random input and check the invariants every frame\n"
    "\n"
    "  --hours H | --minutes M   real time played per run (default 1 hour)\n"
    "  --seed N                  seed of the first run; run K uses N + K (default 1)\n"
    "  --runs N --jobs J         N runs, J at a time, one process each (default 1, the cores)\n"
    "  --out DIR                 where the CSVs and report.html go (default sim-out)\n"
    "  --frame-time S | --fps N  seconds per frame (default 1/60; coarser frames run faster but\n"
    "                            time the lifts, taps and waits more coarsely)\n"
    "  --fast                    fast-forward: skip what only shows (animation, labels, layout,\n"
    "                            camera, particles); the same run, about 3.5 times faster\n"
    "  --ads fill|none|fail      what the simulated advertisement SDK's loads do (default fill)\n"
    "  --shipped-dir DIR         the balance tables (default the repository's data/)\n"
    "strategy:\n"
    "  --taps R                  taps per second, 0 for none (default 4)\n"
    "  --sell-at N               sell once N lift points are held (default off)\n"
    "  --sell-every S            sell every S seconds, 0 for never (default 10)\n"
    "  --buy ORDER               what to buy first: a list of tool, earning, speed, offline, led by\n"
    "                            \"cheapest\" to buy the cheapest affordable one; none (default\n"
    "                            tool,earning,speed,offline)\n"
    "  --buy-every S             how often the shop is looked at (default 2)\n"
    "  --watch-ads never|offers|always  which advertisements are watched (default offers)\n"
    "  --ad-gap S                at least S seconds between advertisements asked for (default 60)\n"
    "  --battle-every S          fight a battle every S seconds once possible, 0 for never (default 0)\n"
    "  --session M --away M      leave after M minutes of play, come back M minutes later\n"
    "                            (default one session; away 60)\n"
    "report:\n"
    "  --sample S                one CSV row every S seconds played (default 60)\n"
    "  --stall S                 nothing affordable for longer than S seconds is a stall (default 300)\n"
    "  --report-only             play nothing: remake the report from the CSVs of --runs runs in --out\n";

// Holds the parsed command line. run is the pattern each simulated run is copied from, with its
// own seed and directory put in; jobs stays 0 until Parse replaces it by the number of cores;
// commandLine is kept for the report.
struct Args {
    sim::RunOptions run;
    double hours = 1;
    int runs = 1;
    int jobs = 0;
    bool soak = false;
    bool reportOnly = false;
    std::string out = "sim-out";
    std::string commandLine;
};

// Takes the text only when all of it is a finite number: 2.5 passes, while 2.5x and empty text do
// not. The classic locale keeps the point as the decimal sign on every system. out may be written
// even when the answer is false.
bool Number(const std::string& text, double& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.eof() && std::isfinite(out);
}

// Parses the options; an error message for a bad one.
std::string Parse(const std::vector<std::string>& a, Args& args) {
    sim::Strategy& s = args.run.strategy;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& o = a[i];
        if (o == "--soak" || o == "--report-only") {
            (o == "--soak" ? args.soak : args.reportOnly) = true;
            continue;
        }
        if (o == "--fast") {
            args.run.fastForward = true;
            continue;
        }
        // An option at the end of the line has no value whether it is known or not, so the message
        // covers both; an unknown one elsewhere gets its own message at the end of the chain.
        if (i + 1 >= a.size()) return o + " needs a value (or is unknown; see --help)";
        const std::string& v = a[++i];
        double n = 0;
        const bool isNumber = Number(v, n);
        // Checks n against the option's range, both ends included, and answers an empty text when
        // it fits, so err stays empty on success.
        auto number = [&](double lo, double hi) -> std::string {
            if (!isNumber || n < lo || n > hi) {
                std::ostringstream range;
                range.imbue(std::locale::classic());
                range << o << " takes a number from " << lo << " to " << hi;
                return range.str();
            }
            return "";
        };
        std::string err;
        if (o == "--hours") {
            err = number(0, 10000);
            args.hours = n;
        } else if (o == "--minutes") {
            err = number(0, 600000);
            // 90 minutes become 1.5 hours; --hours and --minutes share one field, so the later one
            // counts.
            args.hours = n / 60;
        } else if (o == "--seed") {
            // The value passes through a double, which holds whole numbers exactly up to about
            // 9e15, so seeds within this limit are kept to the last digit.
            err = number(0, 1e15);
            args.run.seed = static_cast<uint64_t>(n);
        } else if (o == "--runs") {
            err = number(1, 1000);
            args.runs = static_cast<int>(n);
        } else if (o == "--jobs") {
            err = number(1, 256);
            args.jobs = static_cast<int>(n);
        } else if (o == "--out")
            args.out = v;
        else if (o == "--frame-time") {
            err = number(0.001, 1);
            args.run.frameTime = static_cast<float>(n);
        } else if (o == "--fps") {
            // 60 frames per second become 1/60 s. The range gives the same 0.001 to 1 s as
            // --frame-time, and the later of the two counts.
            err = number(1, 1000);
            args.run.frameTime = static_cast<float>(1 / n);
        } else if (o == "--ads") {
            const auto fill = eng::ParseAdOutcome(v);
            if (!fill)
                err = "--ads takes fill, none or fail";
            else
                args.run.adFill = *fill;
        } else if (o == "--shipped-dir")
            args.run.shippedDir = v;
        else if (o == "--taps") {
            err = number(0, 30);
            s.tapsPerSecond = n;
        } else if (o == "--sell-at") {
            err = number(0, 9e18);
            s.sellAtLift = static_cast<int64_t>(n);
        } else if (o == "--sell-every") {
            err = number(0, 1e9);
            s.sellEverySeconds = n;
        } else if (o == "--buy") {
            const auto order = sim::ParseBuyOrder(v, &s.cheapestFirst);
            if (!order)
                err = "--buy takes a list of tool, earning, speed and offline (or none)";
            else
                s.buyOrder = *order;
        } else if (o == "--buy-every") {
            err = number(0.1, 1e9);
            s.buyEverySeconds = n;
        } else if (o == "--watch-ads") {
            const auto watch = sim::ParseAdWatch(v);
            if (!watch)
                err = "--watch-ads takes never, offers or always";
            else
                s.watchAds = *watch;
        } else if (o == "--ad-gap") {
            err = number(0, 1e9);
            s.adGapSeconds = n;
        } else if (o == "--battle-every") {
            err = number(0, 1e9);
            s.battleEverySeconds = n;
        } else if (o == "--session") {
            err = number(0, 1e7);
            s.sessionMinutes = n;
        } else if (o == "--away") {
            err = number(0, 1e7);
            s.awayMinutes = n;
        } else if (o == "--sample") {
            err = number(1, 1e7);
            args.run.sampleSeconds = n;
        } else if (o == "--stall") {
            err = number(1, 1e9);
            args.run.stallSeconds = n;
        } else
            err = "unknown option " + o + " (see --help)";
        if (!err.empty()) return err;
    }
    // Each run keeps its samples in memory until it writes them.
    constexpr double kMostSamples = 5e6;
    // Tested after the loop, since the two options may come in either order. With --sample 1 the
    // limit is about 1388 hours; 10000 hours with --sample 60 make 600000 rows and pass.
    if (args.hours * 3600 / args.run.sampleSeconds > kMostSamples)
        return "--hours over --sample makes more than 5 million rows per run: sample less often";
    // hardware_concurrency may answer 0 when the number is unknown, hence at least one job.
    if (args.jobs <= 0) args.jobs = std::max(1u, std::thread::hardware_concurrency());
    args.run.hours = args.hours;
    return "";
}

// A bar on standard error while the runs go on (only on a terminal).
void DrawProgress(double share, int done, int runs, double elapsed) {
    constexpr int kWidth = 40;
    share = std::clamp(share, 0.0, 1.0);
    const int filled = static_cast<int>(share * kWidth);
    // The rest is judged from the pace so far: a quarter done after 60 s gives 60 / 0.25 - 60 =
    // 180, shown as 3:00. Up to one percent there is too little to judge by, so -1 stands for
    // unknown and prints as ~0:00.
    const int left = share > 0.01 ? static_cast<int>(elapsed / share - elapsed) : -1;
    std::fprintf(stderr, "\r[%s%s] %5.1f%%  %d/%d runs done  %s%d:%02d left ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '-').c_str(), share * 100, done, runs,
                 left < 0 ? "~" : "", std::max(left, 0) / 60, std::max(left, 0) % 60);
    std::fflush(stderr);
}

// Runs job(k) for k = 0..runs-1, `jobs` processes at a time; each reports its share done into
// the shared array. Answers how many jobs failed (exited non-zero).
int RunProcesses(int runs, int jobs, const std::function<int(int, std::atomic<double>&)>& job) {
    // Shared, anonymous memory stays common to parent and children across fork. In ordinary memory
    // a child would write to its own copy and the parent's bar would stay at zero.
    void* shared = mmap(nullptr, sizeof(std::atomic<double>) * static_cast<size_t>(runs),
                        PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("tallorder-sim: mmap");
        return runs;
    }
    auto* progress = static_cast<std::atomic<double>*>(shared);
    // The mapping is raw memory, so each atomic is constructed in place before a child can use it.
    for (int k = 0; k < runs; ++k)
        new (&progress[k]) std::atomic<double>(0);
    const bool tty = isatty(STDERR_FILENO);
    const auto started = std::chrono::steady_clock::now();
    // next is the first run not yet started, running the children not yet collected, and done the
    // runs finished or never started for lack of a process; failed is a part of done.
    int next = 0, running = 0, done = 0, failed = 0;
    // Text still in the buffer would be copied into each child by fork and printed again when the
    // child flushes.
    std::cout.flush();
    while (done < runs) {
        while (running < jobs && next < runs) {
            const pid_t pid = fork();
            // The child does one run and leaves through _exit, which skips the parent's exit
            // handlers and static destructors but also the flushing of streams, so both kinds are
            // flushed first.
            if (pid == 0) {
                const int rc = job(next, progress[next]);
                std::cout.flush();
                std::fflush(nullptr);
                _exit(rc);
            }
            // A run whose process could not be made is not tried again; it counts as done as well
            // as failed, so that done can still reach runs.
            if (pid < 0) {
                std::perror("tallorder-sim: fork");
                ++failed;
                ++done;
            } else {
                ++running;
            }
            ++next;
        }
        int status = 0;
        // Does not block, so the bar can move: a positive answer is one ended child, 0 means the
        // children are still at work and the loop sleeps 100 ms, and below 0, as when no child is
        // left, the waiting ends.
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            --running;
            ++done;
            // A child killed by a signal has no exit status and counts as failed too.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        } else if (ended < 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (tty) {
            // The bar shows the mean of the shares: runs at 1, 1, 0.5 and 0 give 62.5%.
            double sum = 0;
            for (int k = 0; k < runs; ++k)
                sum += progress[k].load();
            DrawProgress(sum / runs, done, runs,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
    }
    if (tty) std::fprintf(stderr, "\n");
    munmap(shared, sizeof(std::atomic<double>) * static_cast<size_t>(runs));
    return failed;
}

// Run indexes start at 0 but file names at 1: k = 0 with .csv gives run_1.csv in out. The writing
// in the children and the reading in Simulate both go through here, so the names agree.
std::string RunFile(const std::string& out, int k, const char* suffix) {
    return out + "/run_" + std::to_string(k + 1) + suffix;
}

int Soak(const Args& args) {
    // The job runs in a child process, so what it changes in ordinary memory is lost to the
    // parent; only the exit status, the progress share, the printed line and the files come back.
    const int failed = RunProcesses(args.runs, args.jobs, [&](int k, std::atomic<double>& progress) {
        sim::SoakOptions o;
        // With --seed 7 and three runs the seeds are 7, 8 and 9; the line below names the seed, so
        // a failed run can be repeated alone with it.
        o.seed = args.run.seed + static_cast<uint64_t>(k);
        o.minutes = args.hours * 60;
        o.frameTime = args.run.frameTime;
        o.shippedDir = args.run.shippedDir;
        o.dataDir = RunFile(args.out, k, ".soak");
        const sim::SoakResult r = sim::Soak(o, [&](double share) { progress = share; });
        // Built up first and printed in one piece, as several processes may write to the same
        // output. played is in seconds; the tiny lower limit keeps a run of no measured time from
        // dividing by zero.
        std::ostringstream line;
        line << (r.ok ? "soak ok" : "soak FAILED") << ": seed " << o.seed << ", " << r.frames << " frames, "
             << r.played / 60 << " min played in " << r.wallSeconds << " s wall ("
             << r.played / 3600 / std::max(1e-9, r.wallSeconds) << " game h per wall s); at most "
             << r.mostToolsOwned << " tools owned, " << r.battles << " frames in battle; inputs:";
        for (const auto& [kind, count] : r.actions)
            line << ' ' << kind << '=' << count;
        std::cout << line.str() << '\n';
        if (!r.ok) std::cerr << "tallorder-sim: " << r.failure << '\n';
        std::error_code ec;
        if (r.ok) std::filesystem::remove_all(o.dataDir, ec); // keep a failed run's saves to look at
        return r.ok ? 0 : 1;
    });
    return failed ? 1 : 0;
}

// Works in two steps: child processes play and write their files, then the parent reads the files
// back and makes the report. The results cross over only through these files, which is also why
// --report-only can leave out the first step.
int Simulate(const Args& args) {
    const int failed =
        args.reportOnly ? 0 : RunProcesses(args.runs, args.jobs, [&](int k, std::atomic<double>& progress) {
            sim::RunOptions o = args.run;
            o.seed = args.run.seed + static_cast<uint64_t>(k);
            o.dataDir = RunFile(args.out, k, ".save");
            const sim::RunResult r = sim::PlayRun(o, [&](double share) { progress = share; });
            std::ofstream samples(RunFile(args.out, k, ".csv")),
                milestones(RunFile(args.out, k, "_milestones.csv")),
                summary(RunFile(args.out, k, "_summary.txt"));
            sim::WriteSamplesCsv(samples, r.samples);
            sim::WriteMilestonesCsv(milestones, r.milestones);
            // The order seed, frames, wall time is what the parent's reading below expects.
            summary << o.seed << ' ' << r.frames << ' ' << r.wallSeconds << '\n';
            // The files are written even when the run ended with an error, so the report can still
            // show what was played; the exit status tells of the error.
            if (!r.error.empty()) std::cerr << "tallorder-sim: run " << k + 1 << ": " << r.error << '\n';
            return r.error.empty() && samples && milestones && summary ? 0 : 1;
        });
    std::vector<sim::RunData> runs;
    int unread = 0;
    for (int k = 0; k < args.runs; ++k) {
        sim::RunData run;
        run.name = "run " + std::to_string(k + 1);
        std::ifstream samples(RunFile(args.out, k, ".csv")),
            milestones(RunFile(args.out, k, "_milestones.csv")),
            summary(RunFile(args.out, k, "_summary.txt"));
        // A run with a missing or broken file is left out of the report but makes the final status
        // 1; the others are still shown.
        if (!sim::ReadSamplesCsv(samples, run.samples) ||
            !sim::ReadMilestonesCsv(milestones, run.milestones) ||
            !(summary >> run.seed >> run.frames >> run.wallSeconds)) {
            std::cerr << "tallorder-sim: the files of " << run.name << " in " << args.out << " do not read\n";
            ++unread;
            continue;
        }
        const double played = run.samples.empty() ? 0 : run.samples.back().played;
        std::cout << run.name << ": seed " << run.seed << ", " << played / 3600 << " h played, " << run.frames
                  << " frames in " << run.wallSeconds << " s wall ("
                  << played / 3600 / std::max(1e-9, run.wallSeconds) << " game h per wall s), "
                  << (run.samples.empty() ? 0 : run.samples.back().toolsOwned) << " tools\n";
        runs.push_back(std::move(run));
    }
    sim::ReportOptions report;
    report.description = args.commandLine;
    report.stallSeconds = args.run.stallSeconds;
    report.toolNames =
        sim::ReadToolNames(args.run.shippedDir.empty() ? host::DefaultShippedDir() : args.run.shippedDir);
    const std::string html = args.out + "/report.html";
    std::ofstream page(html);
    sim::WriteHtmlReport(page, runs, report);
    // The charts on their own too, for a converter to turn into pictures.
    const std::pair<const char*, std::string> charts[] = {
        {"height", sim::SvgChart(runs, sim::Series::Height, "Height (ft)")},
        {"gold", sim::SvgChart(runs, sim::Series::Gold, "Gold (log scale)")},
        {"lift", sim::SvgChart(runs, sim::Series::Lift, "Lift points held (log scale)")},
        {"tools", sim::SvgChart(runs, sim::Series::ToolsOwned, "Tools owned")},
        {"tool_waits", sim::SvgToolWaits(runs, args.run.stallSeconds)}};
    // Turns false at the first file that fails and stays false, while the remaining charts are
    // still tried.
    bool written = static_cast<bool>(page);
    for (const auto& [name, svg] : charts) {
        std::ofstream file(args.out + "/chart_" + name + ".svg");
        file << svg << '\n';
        written = written && file;
    }
    std::cout << "report: " << html << " (charts: " << args.out << "/chart_*.svg)\n";
    return failed || unread || !written ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    for (const std::string& s : a)
        if (s == "--help" || s == "-h") {
            std::cout << kUsage;
            return 0;
        }
    Args args;
    args.commandLine = "tallorder-sim";
    for (const std::string& s : a)
        args.commandLine += " " + s;
    if (const std::string err = Parse(a, args); !err.empty()) {
        std::cerr << "tallorder-sim: " << err << '\n';
        return 2;
    }
    // Made before any process starts, because the runs open their files in it; a directory that
    // already exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(args.out, ec);
    if (ec) {
        std::cerr << "tallorder-sim: cannot make " << args.out << ": " << ec.message() << '\n';
        return 2;
    }
    // Keeps the game's debug log off standard error, where the progress bar is drawn.
    eng::SetLogEcho(false);
    return args.soak ? Soak(args) : Simulate(args);
}
