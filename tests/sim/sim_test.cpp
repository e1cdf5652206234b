// The simulator's parts: the invariant checks, the teardown listener count, short strategy runs
// over the real game, and the CSV and report writers.
#include "platform/sim/player.h"
#include "platform/sim/report.h"
#include "platform/sim/stepped_game.h"
#include "support/booted_game.h"

#include "core/game_config.h"
#include "core/game_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace {

using testing_support::TempDir;

// Brings a stepped game into play. The boot frames come first because GameConfig::Instance is used
// right after them; the two frames after StartGame let the started game run before a test looks at
// it.
void BootAndStart(sim::SteppedGame& game) {
    game.Frames(testing_support::kBootFrames);
    GameConfig::Instance->StartGame("Sim", Helper::Gender::Girl);
    game.Frames(2);
}

// One way to spoil a healthy game state. The message is matched as a substring, so the check may
// say more around it, such as the level or tool concerned.
struct BrokenRule {
    const char* name;
    std::function<void(GameConfig&)> breakIt;
    const char* message; // a part of what the check must say
};

// All cases share one running game: each spoils the configuration, reads the verdict and puts the
// configuration back.
TEST(SimInvariants, EachBrokenRuleIsNamed) {
    TempDir dir;
    sim::SteppedGame game(testing_support::TestOptions(dir));
    EXPECT_EQ(sim::CheckInvariants(), std::nullopt) << "nothing to check while loading";
    BootAndStart(game);
    // The untouched game must pass first, or a complaint in the cases below could not be put down
    // to the rule just broken.
    ASSERT_EQ(sim::CheckInvariants(), std::nullopt);
    const BrokenRule cases[] = {
        {"negative gold", [](GameConfig& c) { c.gameData.SetGold(-1); }, "gold is negative"},
        {"negative lift", [](GameConfig& c) { c.gameData.SetLift(std::numeric_limits<int64_t>::min()); },
         "lift is negative"},
        {"speed past its table",
         [](GameConfig& c) { c.gameData.SetLevelLift(static_cast<int32_t>(c.gameTools.TimeLifts.size())); },
         "lift speed level"},
        {"earning below 0", [](GameConfig& c) { c.gameData.SetLevelEarning(-1); }, "earning level -1"},
        {"offline past its table",
         [](GameConfig& c) {
             // Levels count from 0, so the table's size is the first level past its end.
             c.gameData.SetLevelOfflineIncome(static_cast<int32_t>(c.gameTools.OfflineIncomes.size()));
         },
         "offline income level"},
        {"high score NaN", [](GameConfig& c) { c.gameData.SetHighScore(std::nanf("")); }, "high score"},
        {"two tools in use", [](GameConfig& c) { c.gameTools.liftTools[3].Using = true; },
         "2 lift tools are marked in use"},
        {"no tool in use", [](GameConfig& c) { c.gameTools.liftTools[0].Using = false; }, "0 lift tools"},
        {"tool in use not owned",
         [](GameConfig& c) {
             // The first tool is the one in use at the start. It is unmarked so that exactly one
             // tool stays marked and the ownership rule, not the count, is what fails.
             c.gameTools.liftTools[0].Using = false;
             c.gameTools.liftTools[5].Using = true;
         },
         "is not owned"},
        {"marked and in hand differ",
         [](GameConfig& c) {
             c.gameTools.liftTools[0].Using = false;
             c.gameTools.liftTools[5].Using = true;
             // With tool 5 owned and the only one marked, both the count and the ownership rule
             // hold. What remains wrong is that the hand still has the first tool.
             c.gameTools.liftTools[5].Owned = true;
         },
         "is not the one marked in use"},
    };
    GameConfig& config = *GameConfig::Instance;
    for (const BrokenRule& rule : cases) {
        // Whole copies are kept, so the restore below undoes whatever the case touched.
        const GameData data = config.gameData;
        const Tools tools = config.gameTools;
        rule.breakIt(config);
        const std::optional<std::string> found = sim::CheckInvariants();
        ASSERT_TRUE(found.has_value()) << rule.name;
        EXPECT_NE(found->find(rule.message), std::string::npos) << rule.name << ": " << *found;
        config.gameData = data;
        config.gameTools = tools;
        // Shows that the restore was complete; otherwise damage left by one case could be reported
        // as the next one's.
        ASSERT_EQ(sim::CheckInvariants(), std::nullopt) << "after " << rule.name;
    }
}

TEST(SimTeardown, CountsListenersLeftOnTheBus) {
    TempDir dir;
    sim::SteppedGame game(testing_support::TestOptions(dir));
    BootAndStart(game);
    game.Frames(120);
    // Guards the zero below: with no listeners in the first place, a count of none left over would
    // prove nothing.
    EXPECT_GT(sim::BusHandlerCount(), 0u) << "a running game listens to its bus";
    game.Restart();
    EXPECT_EQ(game.leftoverHandlers(), 0u) << "every component unsubscribed when its object went";
    // A listener nobody removes is counted at the next teardown.
    static int key = 0;
    // The address of the static key identifies the listener. Being no component, it is not removed
    // when the world's objects go, so the next restart has to count exactly one.
    GameEvents::OnGoldChange.Add(&key, [] {});
    game.Restart();
    EXPECT_EQ(game.leftoverHandlers(), 1u);
    // The relaunched game must still play on with a foreign listener on the bus.
    game.Frames(3);
    EXPECT_GT(game.played(), 0.0);
}

// Options for a run given in minutes, converted to the hours the simulator takes: 3 minutes become
// 0.05. The data goes into a folder below the caller's TempDir, which must therefore outlive the
// run.
sim::RunOptions ShortRun(const TempDir& dir, double minutes) {
    sim::RunOptions o;
    o.dataDir = dir.str() + "/run";
    o.hours = minutes / 60;
    o.sampleSeconds = 15;
    o.stallSeconds = 30;
    return o;
}

TEST(SimPlayer, PlaysThroughTheControlsAndRecordsWhatItReached) {
    TempDir dir;
    sim::RunOptions o = ShortRun(dir, 3);
    // Three minutes in sessions of one give three sessions. Only the relaunches are recorded as
    // milestones, so the sample says 3 where the milestone count says 2.
    o.strategy.sessionMinutes = 1; // two relaunches, each an hour later
    o.strategy.awayMinutes = 60;
    const sim::RunResult r = sim::PlayRun(o);
    ASSERT_EQ(r.error, "");
    // 180 seconds sampled every 15 give at least 12 samples.
    ASSERT_GE(r.samples.size(), 12u);
    // The tolerance is one sample interval. The two hours spent away are not part of the played
    // time.
    EXPECT_NEAR(r.samples.back().played, 180, 15);
    const sim::Sample& last = r.samples.back();
    EXPECT_GE(last.toolsOwned, 2) << "the first sale buys the second weight";
    EXPECT_EQ(last.sessions, 3);
    EXPECT_GT(last.levelSpeed + last.levelEarning + last.levelOffline, 0) << "gold went into upgrades";
    auto count = [&](const char* kind) {
        return std::count_if(r.milestones.begin(), r.milestones.end(),
                             [&](const sim::Milestone& m) { return m.kind == kind; });
    };
    EXPECT_GE(count("tool"), 1);
    EXPECT_EQ(count("session"), 2);
    // Played time and owned tools may stand still but never fall, also across the relaunches,
    // where the game has to load them back.
    for (size_t i = 1; i < r.samples.size(); ++i) {
        EXPECT_GE(r.samples[i].played, r.samples[i - 1].played);
        EXPECT_GE(r.samples[i].toolsOwned, r.samples[i - 1].toolsOwned);
    }
}

TEST(SimPlayer, TheSameSeedPlaysTheSameRun) {
    TempDir a, b;
    sim::RunOptions o = ShortRun(a, 0.75);
    const sim::RunResult first = sim::PlayRun(o);
    // Only the folder changes: in the first one, the second run would find the save of the run
    // before it and start from there.
    o.dataDir = b.str() + "/run";
    const sim::RunResult second = sim::PlayRun(o);
    ASSERT_EQ(first.samples.size(), second.samples.size());
    std::ostringstream x, y;
    // Comparing the CSV text covers every written column at once, with samples and milestones in
    // one string per run.
    sim::WriteSamplesCsv(x, first.samples);
    sim::WriteMilestonesCsv(x, first.milestones);
    sim::WriteSamplesCsv(y, second.samples);
    sim::WriteMilestonesCsv(y, second.milestones);
    EXPECT_EQ(x.str(), y.str());
}

// The saved files of a finished run (the player leaves at its end): the player record with the
// leaderboard, the ownership of every weight and skin, the time of the last pause.
std::string SavedFiles(const std::string& dir) {
    std::string all;
    for (const char* name : {"lamb.fun", "products.fun", "timeOffline.fun"}) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A missing file reads as empty text, so without this check two runs that both saved
        // nothing would compare as equal.
        EXPECT_FALSE(bytes.str().empty()) << name << " was not written";
        all += std::string(name) + ":" + bytes.str() + "\n";
    }
    return all;
}

// Both tables of a run as one string, so two runs can be compared with a single equality.
std::string Csvs(const sim::RunResult& r) {
    std::ostringstream out;
    sim::WriteSamplesCsv(out, r.samples);
    sim::WriteMilestonesCsv(out, r.milestones);
    return out.str();
}

// Fast-forward skips only what shows: played with every kind of input (sales, purchases for gold
// and for advertisements, offer cards, battles, relaunches with offline income), the run ends
// with the same record, weights, leaderboard and milestones, frame for frame.
TEST(SimFastForward, PlaysTheSameRunAsTheWholeFrame) {
    TempDir a, b;
    sim::RunOptions o = ShortRun(a, 60);
    o.strategy.watchAds = sim::AdWatch::Always;
    o.strategy.battleEverySeconds = 150;
    o.strategy.sessionMinutes = 20;
    o.strategy.awayMinutes = 45;
    const sim::RunResult whole = sim::PlayRun(o);
    o.dataDir = b.str() + "/run";
    // Apart from its own folder, this is the only option that differs between the two runs.
    o.fastForward = true;
    const sim::RunResult fast = sim::PlayRun(o);
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(fast.error, "");
    EXPECT_EQ(fast.frames, whole.frames);
    auto count = [&](const char* kind) {
        return std::count_if(whole.milestones.begin(), whole.milestones.end(),
                             [&](const sim::Milestone& m) { return m.kind == kind; });
    };
    // These counts show that the run really had battles, advertisements, relaunches and purchases;
    // equality over an uneventful run would say little about fast-forward.
    EXPECT_GE(count("battle"), 1);
    EXPECT_GE(count("ad"), 1);
    EXPECT_EQ(count("session"), 2);
    EXPECT_GE(whole.samples.back().toolsOwned, 3);
    EXPECT_EQ(Csvs(fast), Csvs(whole));
    EXPECT_EQ(SavedFiles(b.str() + "/run"), SavedFiles(a.str() + "/run"));
}

TEST(SimFastForward, StaysOnOverRelaunchesAndOffTurnsThePresentationBackOn) {
    TempDir dir;
    sim::SteppedGame game(testing_support::TestOptions(dir));
    game.SetFastForward(true);
    BootAndStart(game);
    // The world is asked for afresh after each step, because Restart replaces it and a kept
    // reference would point to the old one.
    EXPECT_FALSE(game.world().presentation);
    game.Restart();
    EXPECT_FALSE(game.world().presentation) << "the relaunched world is fast-forwarded too";
    game.Frames(3);
    game.SetFastForward(false);
    EXPECT_TRUE(game.world().presentation);
}

TEST(SimOptions, BuyOrders) {
    // The entries leave out the leading word cheapest, which only sets the flag:
    // "cheapest,speed,tool" gives 2. An order of "none" is valid and empty, while an empty text, a
    // repeated entry, an unknown name or cheapest in a later place is refused.
    struct Case {
        const char* text;
        bool ok;
        size_t entries;
        bool cheapest;
    };
    const Case cases[] = {{"tool,earning,speed,offline", true, 4, false},
                          {"cheapest,speed,tool", true, 2, true},
                          {"none", true, 0, false},
                          {"tool,tool", false, 0, false},
                          {"", false, 0, false},
                          {"tools", false, 0, false},
                          {"speed,cheapest", false, 0, false}};
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so the check passes only if the parser
        // writes the flag itself.
        bool cheapest = !c.cheapest;
        const auto order = sim::ParseBuyOrder(c.text, &cheapest);
        ASSERT_EQ(order.has_value(), c.ok) << c.text;
        // A refused text has no order to look at, and nothing is required of the flag then.
        if (!order) continue;
        EXPECT_EQ(order->size(), c.entries) << c.text;
        EXPECT_EQ(cheapest, c.cheapest) << c.text;
    }
}

// A made-up run of 21 samples, one a minute from 0 to 1200 seconds, with values simple enough to
// work out the report by hand.
sim::RunData SyntheticRun() {
    sim::RunData run;
    run.name = "run 1";
    run.seed = 9;
    for (int i = 0; i <= 20; ++i) {
        sim::Sample s;
        s.played = i * 60.0;
        s.height = 4.4 + i;
        // Grows to 2 to the power 40 in the last sample, past 32 bits, so the one is widened
        // before the shift. It also tests that large gold survives the CSV.
        s.gold = int64_t{1} << (2 * i);
        s.lift = 10 * i;
        s.toolsOwned = 1 + i / 5;
        s.levelSpeed = i / 3;
        run.samples.push_back(s);
    }
    // Each entry is time, kind, detail and length. The tools come at 300, 600 and 1200 seconds, so
    // tool 2 took 300 and tool 3 took 600. The speed entry lies earlier in time than those before
    // it, so the list is not sorted.
    run.milestones = {{300, "tool", "1", 0},
                      {600, "tool", "2", 0},
                      {1200, "tool", "3", 0},
                      {100, "speed", "1", 0},
                      {650, "stall", "", 500}};
    return run;
}

TEST(SimReport, CsvReadsBackAndTheReportShowsStallsAndWaits) {
    const sim::RunData run = SyntheticRun();
    std::stringstream samples, milestones;
    sim::WriteSamplesCsv(samples, run.samples);
    sim::WriteMilestonesCsv(milestones, run.milestones);
    sim::RunData back;
    ASSERT_TRUE(sim::ReadSamplesCsv(samples, back.samples));
    ASSERT_TRUE(sim::ReadMilestonesCsv(milestones, back.milestones));
    ASSERT_EQ(back.samples.size(), run.samples.size());
    EXPECT_EQ(back.samples.back().gold, run.samples.back().gold);
    // Compared as floats because a height such as 7.4 may lose its last digits when written as
    // text; gold, a whole number, must come back exactly.
    EXPECT_FLOAT_EQ(static_cast<float>(back.samples[3].height), static_cast<float>(run.samples[3].height));
    ASSERT_EQ(back.milestones.size(), run.milestones.size());
    // The stall is still the fifth entry, so reading keeps the written order, and its empty detail
    // column does not shift the length.
    EXPECT_EQ(back.milestones[4].kind, "stall");
    EXPECT_DOUBLE_EQ(back.milestones[4].length, 500);

    // The row has two of the four columns, and such a row makes the whole read fail.
    std::stringstream broken("played_s,kind,detail,length_s\n12,tool\n");
    std::vector<sim::Milestone> none;
    EXPECT_FALSE(sim::ReadMilestonesCsv(broken, none));

    sim::ReportOptions options;
    // Chosen between the two waits: 300 seconds for tool 2 stays below it, 600 for tool 3 goes
    // above.
    options.stallSeconds = 400;
    // Names are looked up by tool number from 0, so tool 1 is the second one. Its angle brackets
    // would break the page if written as they are.
    options.toolNames = {"Dumbbell", "Kettle<bell>", "Barbell", "Tyre"};
    std::ostringstream html;
    sim::WriteHtmlReport(html, {run}, options);
    const std::string page = html.str();
    EXPECT_EQ(std::count(page.begin(), page.end(), '\0'), 0);
    EXPECT_NE(page.find("<svg"), std::string::npos);
    // The stall is shaded on each of the four charts over time.
    size_t stalls = 0;
    // Each search starts one character past the last hit, so every shaded stall is counted once.
    // One stall milestone on four charts gives 4.
    for (size_t at = page.find("class=\"stall\""); at != std::string::npos;
         at = page.find("class=\"stall\"", at + 1))
        ++stalls;
    EXPECT_EQ(stalls, 4u);
    EXPECT_NE(page.find("tool 1 (Kettle&lt;bell&gt;)"), std::string::npos) << "names are escaped";
    // Tool 3 came ten minutes after tool 2, longer than the stall time: its row is marked.
    EXPECT_NE(page.find("<tr class=\"slow\"><td class=\"name\">tool 3 (Tyre)"), std::string::npos);
    EXPECT_EQ(page.find("<tr class=\"slow\"><td class=\"name\">tool 2"), std::string::npos);
    EXPECT_NE(page.find("fill=\"#e53935\"><title>tool 3"), std::string::npos) << "its bar is red";
}

} // namespace
