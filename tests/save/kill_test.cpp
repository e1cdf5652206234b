// kill_test.cpp: the headless game killed (SIGKILL) at random moments of play, never paused, over
// and over on the same data folder. Every launch reads what the last one left, and that must be a
// state the killed game really passed through (never a weight owned with the gold from before its
// purchase, never a sale's gold with the lift points still there) and no older than 30 s of play.
//
// Each launch plays a script of small steps, each followed by `state`; the replies read up to the
// kill are the launch's trace. The next launch's first state is what came back: it must match a
// step of the trace (a step of frames may have been saved part way: its lift between the two
// states around it), or the step the game was in when it was killed.
//
// TALLORDER_KILLS sets how many kills (default 240); eight data folders are played side by side.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kAutosaveBound = 30.0; // seconds of play a crash may lose at most
constexpr double kSlack = 1.0;          // a step and a frame either side of the bound
constexpr int kLoadingFrames = 130;     // the loading screen's two seconds and a few frames

// What a launch finds of the player's progress (the fields the save set holds).
struct Snap {
    bool fresh = true; // a new player: nothing was saved yet
    int64_t lift = 0, gold = 0;
    int levels[3] = {0, 0, 0};
    std::vector<int> tools;
    friend bool operator==(const Snap& a, const Snap& b) {
        return a.fresh == b.fresh && a.lift == b.lift && a.gold == b.gold && a.levels[0] == b.levels[0] &&
               a.levels[1] == b.levels[1] && a.levels[2] == b.levels[2] && a.tools == b.tools;
    }
};

std::string Text(const Snap& s) {
    std::string tools;
    for (int t : s.tools) tools += (tools.empty() ? "" : ",") + std::to_string(t);
    char line[200];
    std::snprintf(line, sizeof line, "%s lift %lld gold %lld levels %d/%d/%d tools [%s]", s.fresh ? "new player" : "player",
                  static_cast<long long>(s.lift), static_cast<long long>(s.gold), s.levels[0], s.levels[1], s.levels[2],
                  tools.c_str());
    return line;
}

Snap FromState(const json& r) {
    Snap s;
    // A new player is "Player" until the start card names them (the script's player is Ada).
    s.fresh = !r.contains("name") || !r["name"].is_string() || r["name"].get<std::string>() != "Ada";
    s.lift = r.value("lift", int64_t{0});
    s.gold = r.value("gold", int64_t{0});
    s.levels[0] = r.value("levelLift", 0);
    s.levels[1] = r.value("levelEarning", 0);
    s.levels[2] = r.value("levelOfflineIncomes", 0);
    for (const json& t : r.value("toolsOwned", json::array()))
        s.tools.push_back(t.get<int>());
    return s;
}

enum class Kind { Load, Start, SetGold, Tap, Frames, Sell, Buy, Upgrade };

struct Step {
    Kind kind;
    std::string command;
    int frames = 0;      // frames of play the step runs
    int64_t value = 0;   // SetGold: the gold; Upgrade: which level (0 lift, 1 earning)
};

// The script of one launch: loading, then (a new player only) the start, then cycles of taps,
// half a second of frames, a sale, a purchase and sometimes an upgrade or 45 s of watching, far
// longer than any launch lives before its kill.
std::vector<Step> Script(bool fresh, int round) {
    std::vector<Step> steps;
    steps.push_back({Kind::Load, "frames " + std::to_string(kLoadingFrames), kLoadingFrames});
    if (fresh) {
        steps.push_back({Kind::Start, "call StartGame Ada Girl"});
        steps.push_back({Kind::SetGold, "set gold 4000", 0, 4000});
    }
    for (int c = 0; c < 700; ++c) {
        for (int t = 0; t < 4; ++t)
            steps.push_back({Kind::Tap, "tap", 2});
        steps.push_back({Kind::Frames, "frames 30", 30});
        steps.push_back({Kind::Sell, "call SellLift"});
        steps.push_back({Kind::Buy, "call BuyNewLiftTool " + std::to_string(1 + (c + round) % 12)});
        if (c % 3 == 0) steps.push_back({Kind::Upgrade, c % 2 ? "call UpgradeItem Earning" : "call UpgradeItem TimeLift", 0, c % 2});
        // Now and then the player only watches for a while: the weight lifts itself, no gold
        // changes hands, and only the autosave keeps what it lifts (a second a step).
        if (c % 5 == 4)
            for (int s = 0; s < 45; ++s)
                steps.push_back({Kind::Frames, "frames 60", 60});
    }
    return steps;
}

bool Atomic(Kind k) { return k != Kind::Load && k != Kind::Tap && k != Kind::Frames; }

// Whether `r` is what a step from `a` to `b` may have left, saved before, after or (for frames, in
// which only lifts happen) part way through it.
bool Within(Kind kind, const Snap& a, const Snap& b, const Snap& r) {
    if (r == a || r == b) return true;
    if (Atomic(kind)) return false;
    Snap mid = r;
    mid.lift = a.lift;
    const bool sameRest = mid == a || (mid.lift = b.lift, mid == b);
    return sameRest && r.lift >= std::min(a.lift, b.lift) && r.lift <= std::max(a.lift, b.lift);
}

// Whether `r` is what the step the game was killed in may have saved: its state before (checked by
// the caller) or one the step makes from `a`.
bool Possible(const Step& step, const Snap& a, const Snap& r) {
    Snap rest = r;
    switch (step.kind) {
    case Kind::Load: return r == a;
    case Kind::Start: return !r.fresh && r.lift == 0 && r.gold == 0;
    case Kind::SetGold: rest.gold = a.gold; return r.gold == step.value && rest == a;
    case Kind::Tap:
    case Kind::Frames: rest.lift = a.lift; return r.lift >= a.lift && rest == a;
    case Kind::Sell: rest.lift = a.lift; rest.gold = a.gold; return r.lift == 0 && r.gold >= a.gold && rest == a;
    case Kind::Buy: {
        // The weight's price paid with it: the gold lower, exactly one weight more.
        std::vector<int> extra;
        std::set_difference(r.tools.begin(), r.tools.end(), a.tools.begin(), a.tools.end(), std::back_inserter(extra));
        rest.gold = a.gold;
        rest.tools = a.tools;
        return extra.size() == 1 && r.tools.size() == a.tools.size() + 1 && r.gold < a.gold && rest == a;
    }
    case Kind::Upgrade:
        rest.gold = a.gold;
        rest.levels[step.value] -= 1;
        return r.gold < a.gold && rest == a;
    }
    return false;
}

// One launch's replies read up to its kill.
struct Trace {
    std::vector<Step> steps;
    std::vector<Snap> states;  // after steps[0..n)
    std::vector<double> at;    // seconds of play at each of them (from the end of the loading)
    std::vector<std::string> log; // the log from the start (the saves read at start-up)
};

// Runs the headless game on `folder` with `steps`, kills it after `killAfter` of wall time, or
// `jitter` after the state of step `untilStates` came (when given: a slow build plays as far), and
// answers what it replied.
std::optional<Trace> Launch(const std::string& folder, const std::vector<Step>& steps, int seed,
                            std::chrono::microseconds killAfter, size_t untilStates, std::string* error,
                            std::chrono::microseconds jitter = {}) {
    const fs::path script = fs::path(folder).parent_path() / (fs::path(folder).filename().string() + ".script");
    {
        std::ofstream out(script);
        for (size_t i = 0; i < steps.size(); ++i) {
            out << steps[i].command << "\n";
            if (i == 0) out << "log\n";
            out << "state\n";
        }
        out << "seconds 100000\n"; // never reached: a script's end would quit (and save)
    }
    int fds[2];
    if (::pipe(fds) != 0) return *error = "no pipe", std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string exe = TALLORDER_HEADLESS_EXE, seedText = std::to_string(seed), scriptText = script.string();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()),       const_cast<char*>("--data-dir"),
                               const_cast<char*>(folder.c_str()),    const_cast<char*>("--seed"),
                               const_cast<char*>(seedText.c_str()),  const_cast<char*>("--now"),
                               const_cast<char*>("2026-12-23T10:00:00"), const_cast<char*>(scriptText.c_str()),
                               nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return *error = "cannot start " + exe, std::nullopt;
    }
    std::string out;
    size_t lines = 0;
    const auto deadline = std::chrono::steady_clock::now() + killAfter;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (untilStates == 0 && left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, untilStates ? 5000 : static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) {
            if (untilStates) break; // the game stopped answering
            continue;
        }
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        lines += static_cast<size_t>(std::count(buffer, buffer + got, '\n'));
        out.append(buffer, static_cast<size_t>(got));
        if (untilStates && lines >= 2 * untilStates + 1) break; // each step's reply, its state's, the log's
    }
    if (jitter.count() > 0) std::this_thread::sleep_for(jitter); // somewhere in the steps after it
    ::kill(child, SIGKILL);
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) return *error = "the game ended before its kill", std::nullopt;

    Trace trace;
    trace.steps = steps;
    size_t from = 0;
    double played = 0;
    size_t stepAt = 0;
    while (from < out.size()) {
        const size_t end = out.find('\n', from);
        if (end == std::string::npos) break; // a reply cut by the kill
        const json reply = json::parse(out.substr(from, end - from), nullptr, false);
        from = end + 1;
        if (reply.is_discarded()) return *error = "a reply that is not JSON", std::nullopt;
        const std::string cmd = reply.value("cmd", "");
        if (cmd == "log") {
            for (const json& l : reply.value("result", json::array()))
                trace.log.push_back(l.get<std::string>());
        } else if (cmd == "state") {
            trace.states.push_back(FromState(reply["result"]));
            if (stepAt > 0) played += steps[stepAt].frames * kFrame;
            trace.at.push_back(played);
            ++stepAt;
        } else if (!reply.value("ok", false)) {
            return *error = "\"" + cmd + "\" failed: " + reply.value("error", ""), std::nullopt;
        }
    }
    return trace;
}

struct Verdict {
    bool matched = false;
    double lost = 0; // seconds of play between the newest state it can be and the last reply
};

// Where `r` (what the next launch found) fits in `t`, the killed launch's trace.
Verdict Place(const Trace& t, const Snap& r) {
    Verdict v;
    const size_t n = t.states.size();
    if (n == 0) return v;
    double newest = -1;
    if (r == t.states[0]) newest = t.at[0];
    for (size_t i = 1; i < n; ++i)
        if (Within(t.steps[i].kind, t.states[i - 1], t.states[i], r)) newest = std::max(newest, t.at[i]);
    if (n < t.steps.size() && Possible(t.steps[n], t.states[n - 1], r))
        newest = std::max(newest, t.at[n - 1] + t.steps[n].frames * kFrame);
    v.matched = newest >= 0;
    v.lost = v.matched ? t.at[n - 1] - newest : 0;
    return v;
}

bool Troubling(const std::string& line) {
    return line.find("damaged") != std::string::npos || line.find("cannot be read") != std::string::npos ||
           line.find("moved it") != std::string::npos || line.find("could not") != std::string::npos;
}

int KillsWanted() {
    const char* text = std::getenv("TALLORDER_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 240;
}

} // namespace

TEST(KillDuringPlay, WhatComesBackIsAStateOfThePlayAtMostThirtySecondsOld) {
    const fs::path root = fs::temp_directory_path() / ("tallorder_kill_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const auto started = std::chrono::steady_clock::now();

    // The bound holds only where the game saves while it plays: 35 s of play, killed, relaunched.
    std::string error;
    bool autosaves = false;
    {
        const std::string folder = (root / "probe").string();
        std::vector<Step> probe = Script(true, 0);
        probe.resize(3);
        probe.push_back({Kind::Tap, "tap", 2});
        probe.push_back({Kind::Frames, "seconds 35", 35 * 60});
        const auto played = Launch(folder, probe, 1, {}, probe.size(), &error);
        ASSERT_TRUE(played) << error;
        ASSERT_EQ(played->states.size(), probe.size());
        const auto back = Launch(folder, {Script(false, 0)[0]}, 1, {}, 1, &error);
        ASSERT_TRUE(back && back->states.size() == 1) << error;
        autosaves = back->states[0].gold == 4000 && !back->states[0].fresh;
        if (!autosaves)
            std::printf("kill test: the game does not save while it plays; the 30 s bound is not checked\n");
    }

    const int kills = KillsWanted();
    constexpr int kLanes = 8;
    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<int> done{0}, placed{0}, beyondBound{0};
    double worstLost = 0, longestPlay = 0;
    auto lane = [&](int laneIndex) {
        const std::string folder = (root / ("lane" + std::to_string(laneIndex))).string();
        std::mt19937 random(20270103u + static_cast<unsigned>(laneIndex));
        auto fail = [&](const std::string& what) {
            std::lock_guard<std::mutex> lock(mutex);
            failures.push_back("folder " + std::to_string(laneIndex) + ": " + what);
        };
        std::optional<Trace> last; // the last launch whose start was seen, with its trace
        bool fresh = true;
        const int mine = kills / kLanes + (laneIndex < kills % kLanes ? 1 : 0);
        for (int round = 0; round <= mine; ++round) {
            const bool final = round == mine; // one more launch, to read what the last kill left
            const std::vector<Step> steps = Script(fresh, round);
            // Mostly somewhere in the first 150 steps (up to about 90 s of play), now and then
            // inside the loading screen.
            const bool whileLoading = random() % 8 == 0;
            const auto after = std::chrono::microseconds(whileLoading ? random() % 15000 : 0);
            const size_t upTo = whileLoading ? 0 : 1 + random() % 150;
            const auto jitter = std::chrono::microseconds(random() % 3000);
            std::string why;
            const auto t = final ? Launch(folder, {steps[0]}, round, {}, 1, &why)
                                 : Launch(folder, steps, round, after, upTo, &why, jitter);
            if (!t) {
                fail("launch " + std::to_string(round) + ": " + why);
                return;
            }
            if (!final) ++done;
            if (t->states.empty()) continue; // killed while loading: nothing of it was seen
            const Snap& back = t->states[0];
            for (const std::string& line : t->log)
                if (Troubling(line)) fail("launch " + std::to_string(round) + " logged: " + line);
            if (last) {
                const Verdict v = Place(*last, back);
                const Trace& l = *last;
                if (!v.matched) {
                    fail("launch " + std::to_string(round) + " found " + Text(back) + ", no state of the killed play (last seen: " +
                         Text(l.states.back()) + " before \"" +
                         (l.states.size() < l.steps.size() ? l.steps[l.states.size()].command : std::string("the end")) + "\")");
                } else {
                    ++placed;
                    std::lock_guard<std::mutex> lock(mutex);
                    worstLost = std::max(worstLost, v.lost);
                    longestPlay = std::max(longestPlay, l.at.back());
                    if (autosaves && v.lost > kAutosaveBound + kSlack) {
                        ++beyondBound;
                        failures.push_back("folder " + std::to_string(laneIndex) + ", launch " + std::to_string(round) +
                                           ": came back " + std::to_string(v.lost) + " s of play old: " + Text(back));
                    }
                }
            } else if (!back.fresh) {
                fail("launch " + std::to_string(round) + " found a player where none was saved: " + Text(back));
            }
            fresh = back.fresh;
            last = t;
        }
    };
    std::vector<std::thread> lanes;
    for (int i = 0; i < kLanes; ++i)
        lanes.emplace_back(lane, i);
    for (std::thread& t : lanes)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("killed during play: %d kills in %.1f s, %d relaunches placed in the killed play, at most %.1f s of play "
                "lost (longest play before a kill %.1f s), %zu failures%s\n",
                done.load(), seconds, placed.load(), worstLost, longestPlay, failures.size(),
                autosaves ? "" : " (the 30 s bound not checked)");
    RecordProperty("kills", done.load());
    RecordProperty("failures", static_cast<int>(failures.size()));
    for (size_t i = 0; i < failures.size() && i < 10; ++i)
        ADD_FAILURE() << failures[i];
    EXPECT_EQ(done.load(), kills);
    EXPECT_GT(placed.load(), kills / 2); // most kills landed in play, and were checked
    EXPECT_GT(longestPlay, kAutosaveBound + kSlack); // some launches played past an autosave
    if (failures.empty()) fs::remove_all(root);
}
