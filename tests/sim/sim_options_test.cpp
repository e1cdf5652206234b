// tallorder-sim's command line: what its options set and refuse, and docs/simulator.md's synopsis
// naming every option of its table with the value it takes.
#include "platform/sim/sim_options.h"
#include "support/doc_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Each case differs from a valid line in one respect, and the whole message is compared, so
// changing a range or its wording means changing the row here.
TEST(SimCommandLine, NumbersOutsideTheirRangeAndUnknownWordsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: accepted
    };
    // The --hours row fails on the pair of values: 10000 hours are 36 million seconds, far over 5
    // million rows at one a second. In the --soak rows the option takes no value, so the word
    // after it is judged by itself.
    const Case cases[] = {
        {{"--hours", "2", "--runs", "3", "--jobs", "2", "--fast"}, ""},
        {{"--seed", "1e16"}, "--seed takes a number from 0 to 1e+15"},
        {{"--frame-time", "0"}, "--frame-time takes a number from 0.001 to 1"},
        {{"--taps", "nan"}, "--taps takes a number from 0 to 30"},
        {{"--sample", "0.5"}, "--sample takes a number from 1 to 1e+07"},
        {{"--watch-ads", "sometimes"}, "--watch-ads takes never, offers or always"},
        {{"--buy", "gold"}, "--buy takes a list of tool, earning, speed and offline (or none)"},
        {{"--ads", "ready"}, "--ads takes fill, none or fail"},
        {{"--hours", "10000", "--sample", "1"}, "--hours over --sample makes more than 5 million rows per run: sample less often"},
        {{"--soak", "report"}, "unexpected argument report"},
        {{"--soak", "--fast", "--report"}, "unknown option --report"},
        {{"--out"}, "--out needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Fresh for each case, so no option set by an earlier one carries over.
        sim::CommandLine cl;
        EXPECT_EQ(sim::ParseCommandLine(c.args, cl), c.error);
    }
}

TEST(SimCommandLine, OptionsSetTheRunsAndTheStrategy) {
    sim::CommandLine cl;
    ASSERT_EQ(sim::ParseCommandLine({"--minutes", "30", "--fps", "30", "--seed", "9", "--sell-at", "500", "--buy",
                                     "cheapest,tool", "--watch-ads", "never", "--report-only", "--out", "x"},
                                    cl),
              "");
    // 30 minutes / 60 is exactly 0.5, so plain equality holds.
    EXPECT_EQ(cl.run.hours, 0.5);
    // --fps is stored as the length of one frame, 1/30 s, narrowed to float; the parser must reach
    // the very same float.
    EXPECT_EQ(cl.run.frameTime, static_cast<float>(1.0 / 30));
    EXPECT_EQ(cl.run.seed, 9u);
    EXPECT_EQ(cl.run.strategy.sellAtLift, 500);
    EXPECT_TRUE(cl.run.strategy.cheapestFirst);
    EXPECT_EQ(cl.run.strategy.watchAds, sim::AdWatch::Never);
    EXPECT_TRUE(cl.reportOnly);
    EXPECT_FALSE(cl.soak);
    EXPECT_EQ(cl.out, "x");
    // Only a lower bound, as the default varies with the machine.
    EXPECT_GE(cl.jobs, 1); // the cores when not given
}

TEST(SimDocs, TheSynopsisNamesEveryOptionWithTheValueItTakes) {
    const std::string synopsis = doctext::Synopsis(doctext::Read("simulator.md"));
    // An unreadable page also gives an empty synopsis, and the last loop would then pass without
    // checking anything.
    ASSERT_FALSE(synopsis.empty());
    sim::CommandLine unused;
    std::set<std::string> names;
    for (const host::Option& o : sim::SimOptions(unused)) {
        names.insert(o.name);
        // A longer name does not count: "--out" is not found in "--out-dir", because '-' continues
        // the word.
        EXPECT_TRUE(doctext::HoldsWhole(synopsis, o.Shown()))
            << o.name << " " << o.value << " is not in the synopsis:\n" << synopsis;
    }
    // The other direction: an option dropped from the table but left in the page fails here.
    for (const std::string& named : doctext::OptionNames(synopsis))
        EXPECT_TRUE(names.count(named)) << "the synopsis names " << named << ", which tallorder-sim does not take";
}

} // namespace
