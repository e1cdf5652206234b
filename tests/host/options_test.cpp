/*
 * Checks how the two command line parsers turn a list of words into a CommandLine, and how local
 * date texts are read. Each test runs a table of inputs: an accepted row must give no error and
 * the expected fields, a refused one must not parse. Where an error is expected its whole text is
 * compared, so rewording a message in the parser means changing it here too. Each row starts from
 * a fresh CommandLine, so nothing carries over from the row before. The folder rows go through
 * both parsers, because both must refuse an empty name.
 */
#include "platform/host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineAds, TheSimulatedAdvertisementsOutcomeIsAnOption) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Compared only when ok is true; on the refused rows it is a filler.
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
        // back() on an empty vector is undefined, so the row without arguments gets a label of its
        // own.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        host::CommandLine cl;
        cl.game.dataDir = "unused";
        const auto error = host::ParseCommandLine(c.args, cl);
        EXPECT_EQ(!error.has_value(), c.ok);
        // The number of words tells the two refusals apart: a lone "--ads" lacks its value, while
        // "--ads ready" has one that is not known. A refused row with further options would need
        // another way to choose the message.
        if (error) EXPECT_EQ(*error, c.args.size() == 1 ? "--ads needs a value" : "--ads needs fill, none or fail");
        else EXPECT_EQ(cl.game.ads, c.outcome);
    }
}

// The seed is a whole number that fits the random source's 64 bits; anything else is refused,
// not rounded or wrapped into some other seed.
TEST(CommandLineSeed, OnlyAWholeNumberThatFitsIsASeed) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t seed;
    };
    // 18446744073709551615 is 2^64 - 1, the largest seed; one more no longer fits. "1e99" and "+3"
    // are numbers to many parsers, but only plain digits count as a seed here.
    const Case cases[] = {{"0", true, 0},           {"7", true, 7},
                          {"18446744073709551615", true, 18446744073709551615u},
                          {"18446744073709551616", false, 0}, {"1e99", false, 0},
                          {"1.5", false, 0},        {"-1", false, 0},
                          {"nan", false, 0},        {"", false, 0},
                          {"+3", false, 0},         {"3x", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host::CommandLine cl;
        cl.game.dataDir = "unused";
        const auto error = host::ParseCommandLine({"--seed", c.text}, cl);
        EXPECT_EQ(!error.has_value(), c.ok);
        if (error) EXPECT_EQ(*error, "--seed needs a whole number");
        else EXPECT_EQ(cl.game.seed, c.seed);
    }
}

// A date that is not on the calendar, or a time with more after it, is refused rather than
// read as some other moment.
TEST(CommandLineNow, OnlyARealDateAndTimeIsTaken) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The leap day rows cover the whole calendar rule: 2024 divides by 4, 2026 does not, 1900
    // divides by 100 but not by 400, and 2000 divides by 400. A date without a time is accepted,
    // but a zone letter or a fraction after the seconds is not.
    const Case cases[] = {{"2026-12-23T10:00:00", true},  {"2024-02-29T23:59:59", true},
                          {"2026-12-23", true},           {"2026-02-29T00:00:00", false},
                          {"2026-04-31T00:00:00", false}, {"1900-02-29T00:00:00", false},
                          {"2000-02-29T00:00:00", true},  {"2026-12-23T10:00:00Z", false},
                          {"2026-12-23T10:00:00.5", false}, {"2026-12-23x", false},
                          {"2026-13-01T00:00:00", false}, {"9999-12-31T23:59:59", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::ParseLocalDateTime(c.text).has_value(), c.ok);
    }
    // The table shows only that a text is accepted; this compares the moment that was read, on a
    // leap day.
    const auto leap = host::ParseLocalDateTime("2024-02-29T12:00:00");
    ASSERT_TRUE(leap);
    EXPECT_EQ(*leap, eng::MakeDateTime(2024, 2, 29, 12, 0, 0, 0, eng::DateTimeKind::Local));
}

TEST(CommandLineRecording, RecordReplayAndTheCheckIntervalAreOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: accepted
    };
    // The interval must be written in plain digits: "1e9" is refused for its form as well as its
    // size, and 0 lies just below the range.
    const Case cases[] = {
        {{"--record", "s.rec", "--check-every", "30"}, ""},
        {{"--replay", "s.rec"}, ""},
        {{"--record"}, "--record needs a value"},
        {{"--replay", ""}, "--replay needs a file"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record and --replay do not go together"},
        {{"--check-every", "0"}, "--check-every needs a whole number of frames from 1 to 1000000"},
        {{"--check-every", "2.5"}, "--check-every needs a whole number of frames from 1 to 1000000"},
        {{"--check-every", "1e9"}, "--check-every needs a whole number of frames from 1 to 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        host::CommandLine cl;
        const auto error = host::ParseCommandLine(c.args, cl);
        // An accepted line has no error and becomes the empty text, so one comparison serves both
        // kinds of row.
        EXPECT_EQ(error.value_or(""), c.error);
    }
    host::CommandLine cl;
    // The parser returns its error, so false means accepted. The assertion stops the test here
    // because the checks below read what this call stored.
    ASSERT_FALSE(host::ParseCommandLine({"--record", "s.rec", "--check-every", "30", "--seed", "4"}, cl));
    EXPECT_EQ(cl.recordPath, "s.rec");
    EXPECT_EQ(cl.checkEvery, 30);
    EXPECT_TRUE(cl.sessionGiven);
    EXPECT_FALSE(cl.dataDirGiven);
}


// A folder option given an empty name is refused: it must never fall back to the default folder,
// where a real player's saves are.
TEST(CommandLineFolders, AnEmptyFolderNameIsRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: accepted
    };
    // An empty name and a missing one get different messages. In the last row the refusal must
    // also come through with a good option before it and a further word after it.
    const Case cases[] = {
        {{"--data-dir", "saves"}, ""},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--shipped-dir", ""}, "--shipped-dir needs a folder, not an empty name"},
        {{"--seed", "2", "--data-dir", "", "script.txt"}, "--data-dir needs a folder, not an empty name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        host::CommandLine cl;
        EXPECT_EQ(host::ParseCommandLine(c.args, cl).value_or(""), c.error);
        // The second parser gets its own CommandLine, so what the first one stored cannot hide a
        // difference.
        host::CommandLine headless;
        EXPECT_EQ(host::ParseHeadlessCommandLine(c.args, headless).value_or(""), c.error);
    }
    host::CommandLine cl;
    ASSERT_FALSE(host::ParseCommandLine({"--data-dir", "saves"}, cl));
    EXPECT_EQ(cl.game.dataDir, "saves");
    EXPECT_TRUE(cl.dataDirGiven);
}
// The headless game's screen is a size in whole pixels within the range a window takes; the
// default is the 1080x1920 canvas, and the other options still parse around it.
TEST(CommandLineScreen, TheHeadlessScreenIsAWholePixelSize) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        float width, height;
    };
    // Both ends of the range are allowed: 180 and 8192 pass, 179 and 8193 are the first values
    // outside. The separator may be x or X, and each side must be digits alone.
    const Case cases[] = {
        {{}, true, 1080, 1920},
        {{"--screen", "390x844"}, true, 390, 844},
        {{"--screen", "844X390", "--seed", "3"}, true, 844, 390},
        {{"--screen", "180x8192"}, true, 180, 8192},
        {{"--screen", "179x640"}, false, 0, 0},
        {{"--screen", "360x8193"}, false, 0, 0},
        {{"--screen", "360x"}, false, 0, 0},
        {{"--screen", "360*640"}, false, 0, 0},
        {{"--screen", "+360x640"}, false, 0, 0},
        {{"--screen", "360.5x640"}, false, 0, 0},
        {{"--screen", "360x640x2"}, false, 0, 0},
        {{"--screen", "99999999999x640"}, false, 0, 0},
        {{"--screen"}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        host::CommandLine cl;
        cl.game.dataDir = "unused";
        const auto error = host::ParseHeadlessCommandLine(c.args, cl);
        EXPECT_EQ(!error.has_value(), c.ok);
        if (error) {
            EXPECT_EQ(*error, c.args.size() == 1 ? "--screen needs a value"
                                                 : "--screen needs a size WxH from 180x180 to 8192x8192 (1080x1920)");
            continue;
        }
        EXPECT_EQ(cl.game.screenWidth, c.width);
        EXPECT_EQ(cl.game.screenHeight, c.height);
        // This works because every accepted row that has arguments includes --screen; a row with
        // only --seed would break it.
        EXPECT_EQ(cl.screenGiven, !c.args.empty());
    }
    // The window game's shared options do not take it: its size is the window's.
    host::CommandLine cl;
    EXPECT_EQ(host::ParseCommandLine({"--screen", "390x844"}, cl).value_or(""), "unknown option --screen");
}

} // namespace
