/*
 * Runs argument lists through headless::ParseCommandLine and compares the answer with what a table
 * row expects. The parser fills a CommandLine given by the caller and answers an optional error
 * text, so an empty optional means the line was accepted. Rows that are refused check the exact
 * wording; accepted ones check the values left in the CommandLine.
 */
#include "platform/headless/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineAds, TheSimulatedAdvertisementsOutcomeIsAnOption) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        eng::AdOutcome outcome;
    };
    const Case cases[] = {
        {{}, true, eng::AdOutcome::Fill},
        {{"--ads", "fill"}, true, eng::AdOutcome::Fill},
        {{"--ads", "none"}, true, eng::AdOutcome::None},
        {{"--ads", "fail"}, true, eng::AdOutcome::Fail},
        {{"--ads", "ready"}, false, eng::AdOutcome::Fill},
        {{"--ads"}, false, eng::AdOutcome::Fill},
    };
    for (const Case& c : cases) {
        // The first row has no arguments, and back() on an empty vector is undefined, so that row
        // gets a label of its own.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        headless::CommandLine cl;
        cl.game.dataDir = "unused";
        const auto error = headless::ParseCommandLine(c.args, cl);
        EXPECT_EQ(!error.has_value(), c.ok);
        // The outcome in a refused row is a filler that is not compared.
        if (error) EXPECT_EQ(*error, "--ads needs fill, none or fail");
        else EXPECT_EQ(cl.game.ads, c.outcome);
    }
}

TEST(CommandLineRecording, RecordReplayAndTheCheckIntervalAreOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: accepted
    };
    const Case cases[] = {
        {{"--record", "s.rec", "--check-every", "30"}, ""},
        {{"--replay", "s.rec"}, ""},
        {{"--record"}, "--record needs a file"},
        {{"--replay", ""}, "--replay needs a file"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record and --replay do not go together"},
        {{"--check-every", "0"}, "--check-every needs a whole number of frames from 1 to 1000000"},
        {{"--check-every", "2.5"}, "--check-every needs a whole number of frames from 1 to 1000000"},
        {{"--check-every", "1e9"}, "--check-every needs a whole number of frames from 1 to 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        headless::CommandLine cl;
        const auto error = headless::ParseCommandLine(c.args, cl);
        // No error reads as the empty text, so one comparison covers accepted and refused rows.
        EXPECT_EQ(error.value_or(""), c.error);
    }
    headless::CommandLine cl;
    ASSERT_FALSE(headless::ParseCommandLine({"--record", "s.rec", "--check-every", "30", "--seed", "4"}, cl));
    EXPECT_EQ(cl.recordPath, "s.rec");
    EXPECT_EQ(cl.checkEvery, 30);
    EXPECT_TRUE(cl.sessionGiven);
    // None of these options names a data folder, so that flag has to stay off while sessionGiven
    // is on.
    EXPECT_FALSE(cl.dataDirGiven);
}

} // namespace
