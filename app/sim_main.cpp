// tallorder-sim: the balance simulator and soak runner. It plays the real game world without a
// window, frame by frame, by a strategy for hours of play (several runs at once, one process
// each) and writes a CSV per run and one HTML report; or, with --soak, plays random input and
// checks the game's invariants after every frame.
#include "engine/log.h"
#include "platform/headless/headless_game.h"
#include "platform/host/options.h"
#include "platform/sim/player.h"
#include "platform/sim/report.h"
#include "platform/sim/sim_options.h"
#include "platform/sim/soak.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The parsed command line (platform/sim/sim_options.h).
using Args = sim::CommandLine;

// A bar on standard error while the runs go on (only on a terminal).
void DrawProgress(double share, int done, int runs, double elapsed) {
    // The text starts with a carriage return and ends without a newline, so each call paints over
    // the one before; RunProcesses adds the newline after its loop.
    constexpr int kWidth = 40;
    share = std::clamp(share, 0.0, 1.0);
    const int filled = static_cast<int>(share * kWidth);
    // The estimate assumes the rest goes at the pace so far: a share of 0.25 after 30 s gives 30 /
    // 0.25 - 30 = 90 s, shown as 1:30. Up to 1% done it is -1, which prints as ~0:00.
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
    // MAP_SHARED keeps these pages common to the parent and its forked children. In ordinary heap
    // memory each child would write its share to a private copy and the parent's bar would stay at
    // 0.
    void* shared = mmap(nullptr, sizeof(std::atomic<double>) * static_cast<size_t>(runs),
                        PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("tallorder-sim: mmap");
        // Without the shared array no job starts, so every run counts as failed.
        return runs;
    }
    auto* progress = static_cast<std::atomic<double>*>(shared);
    // The mapping is raw memory, so each atomic is constructed in place before a child uses it.
    for (int k = 0; k < runs; ++k)
        new (&progress[k]) std::atomic<double>(0);
    const bool tty = isatty(STDERR_FILENO);
    const auto started = std::chrono::steady_clock::now();
    int next = 0, running = 0, done = 0, failed = 0;
    // A fork copies output still waiting in the buffer; emptied here, it cannot be printed again
    // by the children.
    std::cout.flush();
    while (done < runs) {
        while (running < jobs && next < runs) {
            const pid_t pid = fork();
            if (pid == 0) {
                // The child has its own copy of next as it stood at the fork, so the parent's
                // later ++next does not disturb it.
                const int rc = job(next, progress[next]);
                // _exit runs no destructors or exit handlers and flushes no streams, so both kinds
                // of output are flushed by hand first.
                std::cout.flush();
                std::fflush(nullptr);
                _exit(rc);
            }
            if (pid < 0) {
                std::perror("tallorder-sim: fork");
                // A run that could not be forked counts as done too, or done could never reach
                // runs.
                ++failed;
                ++done;
            } else {
                ++running;
            }
            ++next;
        }
        int status = 0;
        // WNOHANG answers 0 at once while children are still running, so the loop can redraw the
        // bar and then rest 100 ms instead of spinning. After a child has ended there is no rest,
        // and its place is filled on the next pass.
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            --running;
            ++done;
            // A child killed by a signal has no exit code to read, so that is tested first and
            // counts as a failure.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        } else if (ended < 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (tty) {
            double sum = 0;
            // Runs not yet started hold 0, so the mean covers the whole batch: shares of 1, 0.5, 0
            // and 0 show as 37.5%.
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

// k counts from 0 and the file names from 1: k = 0 with ".csv" gives run_1.csv. Simulate writes
// and reads back through this function, so both sides agree on the names.
std::string RunFile(const std::string& out, int k, const char* suffix) {
    return out + "/run_" + std::to_string(k + 1) + suffix;
}

// The job runs inside a child process, so the parent learns only its exit code; the details of a
// run are printed by the child itself.
int Soak(const Args& args) {
    const int failed = RunProcesses(args.runs, args.jobs, [&](int k, std::atomic<double>& progress) {
        sim::SoakOptions o;
        // Each run gets a seed of its own: a base of 7 and three runs give 7, 8 and 9.
        o.seed = args.run.seed + static_cast<uint64_t>(k);
        o.minutes = args.hours * 60;
        o.frameTime = args.run.frameTime;
        o.shippedDir = args.run.shippedDir;
        o.dataDir = RunFile(args.out, k, ".soak");
        const sim::SoakResult r = sim::Soak(o, [&](double share) { progress = share; });
        // The line is put together first and sent in one piece, because several children share
        // standard output.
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

// Works in two halves joined by files: the children play and write their results, then the parent
// reads them back and draws the report. With reportOnly the first half is skipped and the files
// already in the output folder are used.
int Simulate(const Args& args) {
    const int failed =
        args.reportOnly ? 0 : RunProcesses(args.runs, args.jobs, [&](int k, std::atomic<double>& progress) {
            sim::RunOptions o = args.run;
            o.seed = args.run.seed + static_cast<uint64_t>(k);
            o.dataDir = RunFile(args.out, k, ".save");
            const sim::RunResult r = sim::PlayRun(o, [&](double share) { progress = share; });
            // A child's memory is lost when it exits, so samples and milestones reach the parent
            // through these files.
            std::ofstream samples(RunFile(args.out, k, ".csv")),
                milestones(RunFile(args.out, k, "_milestones.csv")),
                summary(RunFile(args.out, k, "_summary.txt"));
            sim::WriteSamplesCsv(samples, r.samples);
            sim::WriteMilestonesCsv(milestones, r.milestones);
            // The reading loop below takes these three values in the same order; change both
            // together.
            summary << o.seed << ' ' << r.frames << ' ' << r.wallSeconds << '\n';
            if (!r.error.empty()) std::cerr << "tallorder-sim: run " << k + 1 << ": " << r.error << '\n';
            return r.error.empty() && samples && milestones && summary ? 0 : 1;
        });
    std::vector<sim::RunData> runs;
    int unread = 0;
    // Failed runs are read too. A run whose files do not read is left out of the report, the
    // others still appear, and the exit status becomes 1.
    for (int k = 0; k < args.runs; ++k) {
        sim::RunData run;
        run.name = "run " + std::to_string(k + 1);
        std::ifstream samples(RunFile(args.out, k, ".csv")),
            milestones(RunFile(args.out, k, "_milestones.csv")),
            summary(RunFile(args.out, k, "_summary.txt"));
        if (!sim::ReadSamplesCsv(samples, run.samples) ||
            !sim::ReadMilestonesCsv(milestones, run.milestones) ||
            !(summary >> run.seed >> run.frames >> run.wallSeconds)) {
            std::cerr << "tallorder-sim: the files of " << run.name << " in " << args.out << " do not read\n";
            ++unread;
            continue;
        }
        // played is in seconds, and the last sample stands for the whole run; without samples the
        // run counts as 0 h.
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
    // Help is looked for before parsing, so it is shown even next to arguments the parser would
    // refuse.
    for (const std::string& s : a)
        if (s == "--help" || s == "-h") {
            std::cout << sim::SimHelp();
            return 0;
        }
    Args args;
    args.commandLine = "tallorder-sim";
    for (const std::string& s : a)
        args.commandLine += " " + s;
    if (const std::string err = sim::ParseCommandLine(a, args); !err.empty()) {
        std::cerr << host::Refusal("tallorder-sim", err) << '\n';
        return 2;
    }
    std::error_code ec;
    // A folder that already exists is no error. It has to be there before the runs start, since
    // the children open their files in it.
    std::filesystem::create_directories(args.out, ec);
    if (ec) {
        std::cerr << "tallorder-sim: cannot make " << args.out << ": " << ec.message() << '\n';
        return 2;
    }
    // Set before the first fork, so that every child inherits the setting.
    eng::SetLogEcho(false);
    return args.soak ? Soak(args) : Simulate(args);
}
