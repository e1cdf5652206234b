// The script driver as a script sees it: the words of a line, checks of the previous result,
// word counts, the controls' rectangles and taps on them, and the one ordered record of events.
#include "platform/host/script_driver.h"

#include "engine/ui.h"
#include "support/booted_game.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// ---------------------------------------------------------------- words

struct WordsCase {
    const char* line;
    std::vector<std::string> words; // the words read (before the error, when there is one)
    const char* error;              // part of the error, or nullptr
};

TEST(Tokenize, QuotedWordsTakeJsonEscapesAndBadQuotingIsAnError) {
    // Error positions count characters from 1: in set name "open the quote is the tenth. A
    // surrogate pair becomes one character: d83d and de00 give 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600.
    const WordsCase cases[] = {
        {"  a \tb  c ", {"a", "b", "c"}, nullptr},
        {R"(type X "Ann Lee")", {"type", "X", "Ann Lee"}, nullptr},
        {R"("\" \\ \/ \b \f \n \r \t")", {"\" \\ / \b \f \n \r \t"}, nullptr},
        {R"("Zo\u00eb \u20AC")", {"Zoë €"}, nullptr},
        {R"("\ud83d\ude00!")", {"😀!"}, nullptr},
        {R"("" x)", {"", "x"}, nullptr},
        {R"(C:\a\q ab"cd x\")", {"C:\\a\\q", "ab\"cd", "x\\\""}, nullptr}, // bare words stay as written
        {R"(set name "open)", {"set", "name"}, "character 10: the quote is not closed"},
        {R"(set name "A\qB")", {"set", "name"}, "character 12: unknown escape \\q"},
        {R"("ends with \)", {}, "a backslash ends the line"},
        {R"("\u12")", {}, "\\u takes four hex digits"},
        {R"("\u12G4")", {}, "\\u takes four hex digits"},
        {R"("\ud83d")", {}, "a high surrogate must be followed by a low one"},
        {R"("\ud83d\u0041")", {}, "a high surrogate must be followed by a low one"},
        {R"("\ude00")", {}, "a low surrogate without a high one"},
        {R"(frames "1"0)", {"frames"}, "character 11: a closing quote must end its word"},
        {"\"\\\x01\"", {}, "unknown escape \\(byte 0x01)"},
    };
    for (const WordsCase& c : cases) {
        const host::Tokens t = host::Tokenize(c.line);
        std::vector<std::string> words;
        for (const host::Word& w : t.words) words.push_back(w.text);
        // Compared on the error rows too: the words completed before the fault are kept, and the
        // faulty word is not among them.
        EXPECT_EQ(words, c.words) << c.line;
        if (c.error) EXPECT_NE(t.error.find(c.error), std::string::npos) << c.line << " -> " << t.error;
        else EXPECT_TRUE(t.ok()) << c.line << " -> " << t.error;
    }
}

// The end is an offset into the raw line, one past the word and its closing quote. The quoted word
// starts at 7 and ends at 12, five characters, though its text is only three long.
TEST(Tokenize, WordsKnowWhetherTheyWereQuotedAndWhereTheyEnd) {
    const host::Tokens t = host::Tokenize(R"(fails  "x y"  500)");
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(t.words.size(), 3u);
    EXPECT_EQ(t.words[0].end, 5u);
    EXPECT_TRUE(t.words[1].quoted);
    EXPECT_EQ(t.words[1].end, 12u);
    EXPECT_FALSE(t.words[2].quoted);
}

// The seed is fixed, so a failing line comes up again on the next run.
TEST(Tokenize, AnyBytesSplitSafely) {
    std::mt19937 random(7);
    const char alphabet[] = {'"', '\\', 'u', 'd', '8', '3', 'e', '0', ' ', '\t', 'a', '\xC3', '\xFF', '\0'};
    for (int n = 0; n < 20000; ++n) {
        std::string line(random() % 24, ' ');
        for (char& ch : line) ch = alphabet[random() % sizeof(alphabet)];
        const host::Tokens t = host::Tokenize(line);
        size_t last = 0;
        for (const host::Word& w : t.words) {
            // Many of these lines are badly quoted, so only the offsets are checked: each word
            // ends after the one before it and within the line.
            EXPECT_GT(w.end, last);
            EXPECT_LE(w.end, line.size());
            last = w.end;
        }
    }
}

// ---------------------------------------------------------------- the driver

// The real game on the headless backend with a driver, booted to the end of the loading screen.
struct Driver {
    // The order of these members matters: the game is built from options that use the folder, and
    // the driver from the game. They are destroyed in reverse, so the folder outlives both.
    testing_support::TempDir dir;
    headless::Game game;
    host::ScriptDriver driver;
    // Passing false leaves the game before its first frame, for tests of what happens while it is
    // still loading.
    explicit Driver(bool boot = true) : game(testing_support::TestOptions(dir)), driver(game) {
        if (boot) game.Frames(testing_support::kBootFrames);
    }
    json Run(const std::string& line) { return driver.Execute(line); }
    // A reply without an "ok" field counts as a failure here, and a missing result comes back as
    // null. The test goes on after a failure, so one run can report several lines.
    json Ok(const std::string& line) {
        const json reply = Run(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply.value("result", json());
    }
    // The default is the opposite of the one in Ok, so a reply without an "ok" field fails this
    // helper as well.
    std::string Error(const std::string& line) {
        const json reply = Run(line);
        EXPECT_FALSE(reply.value("ok", true)) << line << " -> " << reply.dump();
        return reply.value("error", std::string());
    }
    json State(const char* field) { return driver.State()[field]; }
};

struct CheckCase {
    const char* line;
    const char* error; // part of the error, or nullptr when the check passes
};

// The setup runs once and all the cases look at its one result. That relies on checks leaving the
// previous result in place, which ChecksLeaveThePreviousResultAndAnErrorLeavesNone tests on its
// own.
void RunChecks(Driver& d, const std::string& setup, std::initializer_list<CheckCase> cases) {
    d.Ok(setup);
    for (const CheckCase& c : cases) {
        const json reply = d.Run(c.line);
        if (!c.error) {
            EXPECT_TRUE(reply.value("ok", false)) << setup << " / " << c.line << " -> " << reply.dump();
            continue;
        }
        EXPECT_FALSE(reply.value("ok", true)) << setup << " / " << c.line;
        EXPECT_NE(reply.value("error", std::string()).find(c.error), std::string::npos)
            << setup << " / " << c.line << " -> " << reply.dump();
    }
}

TEST(DriverResult, PathsLeadIntoArraysObjectsAndTextsOrSayWhereTheyStop) {
    Driver d;
    d.Ok("call StartGame Ada Girl");
    // Steps into an array are indexes from 0. A negative index or one too large for any integer
    // must lead nowhere and not wrap round to a real item, and the message names the part of the
    // path that was still good.
    RunChecks(d, "call GetNextTools",
              {{"result == [1,2,3,4]", nullptr},
               {"result.length == 4", nullptr},
               {"result.0 == 1", nullptr},
               {"result.3 >= 4", nullptr},
               {"result.4 == 1", "result.4 leads nowhere: result has 4 items (.0 to .3)"},
               {"result.-1 == 1", "result.-1 leads nowhere: result has 4 items"},
               {"result.99999999999999999999 == 1", "leads nowhere"},
               {"result.0.x == 1", "result.0.x leads nowhere: result.0 is a number, not an array or object"},
               {"result.length.length == 1", "result.length is a number, which has no length"},
               {"result..0 == 1", "result..0 has an empty step after result"},
               {"result. == 1", "has an empty step"},
               {"result == [1,2,3]", "expected result == [1,2,3], found [1,2,3,4]"},
               {"result < 4", "cannot compare result (an array) with < 4"},
               {"result <> 4", "unknown comparison <>"}});
    // On an object, length counts the members, and member names are case sensitive: Name is there,
    // name is not.
    RunChecks(d, "call LeaderBoard 0",
              {{"result.Name.length > 0", nullptr},
               {"result.High > 4", nullptr},
               {"result.length == 3", nullptr},
               {"result.name == 1", "result.name leads nowhere: result has no member name"}});
    // A passing fails makes the error text the result. Its length counts characters and not bytes:
    // "unknown operation " is 18 and Zoë is 3, which makes 21, while the ë takes two bytes in
    // UTF-8.
    RunChecks(d, "fails call Zoë", {{R"(result == "unknown operation Zoë")", nullptr}, {"result.length == 21", nullptr}});
    RunChecks(d, "format money 500 0",
              {{R"(result == "500")", nullptr}, // a quoted VALUE is a text
               {"result == 500", "expected result == 500, found \"500\""},
               {"result.length == 3", nullptr}});
    // The ~= comparison has a small tolerance: against 1.0 a difference of 0.00005 passes and one
    // of 0.001 does not.
    RunChecks(d, "call LiftReward",
              {{"result ~= 1.00005", nullptr}, {"result ~= 1.001", "expected result ~= 1.001, found 1.0"}});
}

TEST(DriverResult, ChecksLeaveThePreviousResultAndAnErrorLeavesNone) {
    Driver d;
    // The boot ran its frames on the game directly and not through the driver, so no command has
    // answered yet.
    EXPECT_EQ(d.Error("result == null"), "no command has answered yet");
    d.Ok("call StartGame Ada Girl");
    // The later "same gold" compares with this snapshot.
    d.Ok("snapshot");
    d.Ok("call GetNextTools");
    d.Error("result.length == 5"); // a failed check
    d.Ok("expect gold == 0");      // a passed check of another kind
    // The result is an array, so comparing it with 5 fails and the fails around it passes. Its
    // answer must not replace the array.
    d.Ok("fails result == 5");     // fails around a check is a check too
    d.Ok("same gold");
    // Still the four tools from GetNextTools, after all the checks in between.
    d.Ok("result.length == 4");
    d.Error("call BuyNewLiftTool 999");
    // A command that fails clears the result, so a later check cannot pass on an old value by
    // mistake.
    EXPECT_EQ(d.Error("result == null"), "no result to check: the previous command (\"call\") answered an error");
    d.Ok("fails call NoSuch");
    // Around a command that is not a check, fails does replace the result. A passing check answers
    // with the value it looked at.
    EXPECT_EQ(d.Ok(R"(result == "unknown operation NoSuch")"), "unknown operation NoSuch");
    d.Ok("frames 1");
    // A command that answers nothing leaves a null result, which can be checked, unlike having no
    // result at all.
    d.Ok("result == null");
}

TEST(DriverWords, ExtraOrMissingWordsAreErrorsThatChangeNothing) {
    Driver d;
    d.Ok("call StartGame Ada Girl");
    d.Ok("snapshot");
    // With a result and a snapshot in place, the "result == 1 2" and "same" lines below cannot
    // fail merely for lack of something to compare.
    d.Ok("format money 1 0"); // something to check
    const uint64_t frame = d.State("frame").get<uint64_t>();
    const char* const lines[] = {
        "frames 1 2", "seconds 1 2", "tap 1 2 3", "swipe 1 1 2 2 1 9", "state x", "log x", "events x",
        "pause x", "resume x", "restart x", "network off x", "press Game/Canvas/MainUI/BtnSell x",
        "type Game/Canvas/StartUI/Card/InputName A x", "ui x", "snapshot x", "quit x", "set gold 5 6",
        "format money 1 2 3", "format money 1", "expect gold == 0 0", "result == 1 2", "same", "call",
        "call SellLift x", "call MultiSell 1 2", "call FinishLift true x", "call OfferItem 1 true x",
        "call StartGame Bo Boy x", "call StartGame", "call LeaderBoard", "call CharScale true",
        R"(frames "1"0)", R"(set gold "5\q")"};
    for (const char* line : lines) {
        d.Error(line);
        // Checked after each line, so a "frames 1 2" that ran its first word would show up at once
        // and under its own name.
        EXPECT_EQ(d.State("frame").get<uint64_t>(), frame) << line;
    }
    // The table holds "quit x", which must not have asked to quit.
    EXPECT_FALSE(d.driver.QuitRequested());
    EXPECT_EQ(d.Error("same lift gold nosuchfield"), "state has no field nosuchfield");
    d.Ok("same lift gold name gender toolsOwned");
    d.Ok("same scene"); // a field of every state
    EXPECT_EQ(d.Error("call SellLift now"), "call SellLift takes nothing more, not 1 word");
    // The count leaves out the command and the operation name: 1, true and 2 make three words.
    EXPECT_EQ(d.Error("call OfferItem 1 true 2"), "call OfferItem takes [TOOL [EQUIP]], not 3 words");
    EXPECT_EQ(d.Error("frames 1 2"), "frames takes N, not 2 words");
}

// Every command of the table, one word short of what its usage needs or one past what it allows,
// answers the count error naming its usage and runs nothing.
TEST(DriverWords, EveryCommandRefusesAWordCountItsUsageDoesNotAllow) {
    Driver d;
    const uint64_t frame = d.State("frame").get<uint64_t>();
    for (const host::CommandInfo& c : host::ScriptDriver::Commands()) {
        const std::string word = c.word, usage = c.usage;
        if (word == "fails") continue; // it takes a whole command line
        SCOPED_TRACE(word);
        size_t needed = 0, allowed = 0;
        bool optional = false, repeats = false;
        std::istringstream in(usage);
        // Once a bracket has opened, that word and all after it are optional. "N" gives needed 1
        // and allowed 1; "[TOOL [EQUIP]]" gives needed 0 and allowed 2.
        for (std::string w; in >> w; ++allowed) {
            optional = optional || w[0] == '[';
            needed += optional ? 0 : 1;
            repeats = repeats || w.find("...") != std::string::npos;
        }
        // The message for tap is worded by hand in the driver and does not repeat its usage, so it
        // is spelled out here.
        const std::string takes = word == "tap" ? "X Y, PATH or nothing" : usage.empty() ? "nothing more" : usage;
        // The filler words need not make sense to the command, because the count must be refused
        // before any meaning is looked at.
        const auto line = [&](size_t words) {
            std::string text = word;
            for (size_t i = 0; i < words; ++i) text += " 1";
            return text;
        };
        const auto refusal = [&](size_t words) {
            return word + " takes " + takes + ", not " + std::to_string(words) + (words == 1 ? " word" : " words");
        };
        // With nothing needed there is no shorter line to try, and needed - 1 would wrap to a huge
        // unsigned number.
        if (needed > 0) EXPECT_EQ(d.Error(line(needed - 1)), refusal(needed - 1));
        // A usage with "..." takes any number of further words, so it has no line that is too
        // long.
        if (!repeats) EXPECT_EQ(d.Error(line(allowed + 1)), refusal(allowed + 1));
    }
    EXPECT_EQ(d.State("frame").get<uint64_t>(), frame);
    EXPECT_FALSE(d.driver.QuitRequested());
}

// DIGITS is the most decimals shown, not a fixed number: 1235 with 6 digits is 1.235K, without
// trailing zeros. The 99999999999 row does not fit 32 bits and must be refused, not cut down to a
// value in range.
TEST(DriverFormat, DigitsOutsideZeroToSixAreAnError) {
    Driver d;
    const struct {
        const char* line;
        const char* result; // nullptr: an error
    } cases[] = {
        {"format money 1235 -1", nullptr}, {"format money 1235 0", "1K"},  {"format money 1235 6", "1.235K"},
        {"format money 1235 7", nullptr},  {"format lift 57.3355 7", nullptr}, {"format lift 57.3355 -1", nullptr},
        {"format lift 57.3355 2", "57.34"}, {"format lift 57.3355 99999999999", nullptr},
    };
    for (const auto& c : cases) {
        if (c.result) EXPECT_EQ(d.Ok(c.line), c.result) << c.line;
        else EXPECT_NE(d.Error(c.line).find("DIGITS must be 0 to 6"), std::string::npos) << c.line;
    }
}

TEST(DriverStartGame, BeforeTheMainSceneRunsItIsAnErrorAndPlayStartsLaterAsUsual) {
    Driver d(false);
    // Ten frames are too few to reach the main scene, so the call below comes too early.
    d.game.Frames(10);
    EXPECT_EQ(d.Error("call StartGame Early Girl"),
              "the main scene is not running yet (run frames until scene is \"Main\")");
    // The refused call must not have stored its name; a later start would otherwise begin with
    // traces of it.
    EXPECT_EQ(d.State("name"), "Player");
    d.game.Frames(testing_support::kBootFrames);
    d.Ok("call StartGame Ada Girl");
    d.Ok("seconds 5");
    d.Ok("expect lift > 0");
}

// ---------------------------------------------------------------- controls

TEST(DriverUi, RectanglesAreInTapSpaceOnAWideScreen) {
    // A landscape screen from the boot: the reference canvas is shown 1:1 with 540 more canvas
    // pixels on each side. The veil behind the first-run card covers the whole screen; every
    // button lies on the screen and its middle answers a tap on that button.
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir, 2160, 1920));
    host::ScriptDriver driver(game);
    // The Driver helper boots at the default screen size, so this test needs its own game and its
    // own version of Ok.
    auto ok = [&](const std::string& line) {
        const json reply = driver.Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply.value("result", json());
    };
    ok("frames 130");
    const json controls = ok("ui");
    int buttons = 0;
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(controls[0]["path"], "Game/Canvas/StartUI");
    const json& veil = controls[0]["rect"];
    EXPECT_NEAR(veil["x"].get<double>(), 0, 0.01);
    EXPECT_NEAR(veil["y"].get<double>(), 0, 0.01);
    EXPECT_NEAR(veil["width"].get<double>(), 2160, 0.01);
    EXPECT_NEAR(veil["height"].get<double>(), 1920, 0.01);
    for (const json& c : controls) {
        if (c["kind"] != "Button") continue;
        ++buttons;
        const json& r = c["rect"];
        const double x = r["x"].get<double>(), y = r["y"].get<double>();
        EXPECT_TRUE(x >= 0 && y >= 0 && x + r["width"].get<double>() <= 2160 && y + r["height"].get<double>() <= 1920)
            << c.dump();
        const eng::Vec2 middle{static_cast<float>(x + r["width"].get<double>() / 2),
                               static_cast<float>(y + r["height"].get<double>() / 2)};
        // The veil fills the screen and would look right even with y measured from the wrong edge.
        // Asking the game which button lies under each middle catches a flipped, shifted or
        // unscaled rectangle.
        const eng::Button* hit = game.world().ui().ButtonAt(middle);
        ASSERT_NE(hit, nullptr) << c.dump();
        EXPECT_EQ(hit->gameObject().Path(), c["path"]) << c.dump();
    }
    EXPECT_EQ(buttons, 3); // the onboarding's gender and start buttons
    // The answer's "top" names what the tap landed on, which may differ from the path that was
    // asked for.
    const json tap = ok("tap Game/Canvas/StartUI/Card/BtnGirl");
    EXPECT_EQ(tap["top"], "Game/Canvas/StartUI/Card/BtnGirl");
    ok("tap Game/Canvas/StartUI/Card/BtnStart");
    ok(R"(expect gender == "Girl")");
    ok(R"(expect gameMode == "Main")");
}

TEST(DriverUi, ATapLandsOnWhateverIsDrawnOnTopWhereAPressClicksDirectly) {
    Driver d;
    // The button exists but is not drawn while the first-run card is up, which is a different
    // error from a path with no object.
    EXPECT_NE(d.Error("tap Game/Canvas/MainUI/BtnSell").find("is not a drawn control"), std::string::npos);
    EXPECT_EQ(d.Error("tap Game/Canvas/Nowhere"), "no object Game/Canvas/Nowhere");
    d.Ok("call StartGame Ada Girl");
    d.Ok("seconds 3");
    const int64_t lift = d.State("lift").get<int64_t>();
    // Without something lifted, the later check that nothing was sold would prove nothing.
    ASSERT_GT(lift, 0);

    // A screen-wide picture on a canvas over the game, and a control beside the screen.
    eng::World& world = d.game.world();
    eng::GameObject* cover = world.CreateObject("Cover");
    cover->AddComponent<eng::Canvas>()->sortingOrder = 100;
    cover->AddComponent<eng::Image>();
    eng::GameObject* aside = world.CreateObject("Aside", cover);
    // The offset of -2000 puts the middle of this control beyond the edge of the screen, where no
    // tap can reach it.
    aside->AddComponent<eng::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {-2000, 0});
    aside->AddComponent<eng::Image>()->raycastTarget = false;
    EXPECT_EQ(d.Error("tap Cover/Aside"), "the middle of Cover/Aside is off the screen");

    EXPECT_EQ(d.Ok("tap Game/Canvas/MainUI/BtnSell")["top"], "Cover");
    // Lifting may go on while the tap is played, so the amount can grow but must not drop.
    EXPECT_GE(d.State("lift").get<int64_t>(), lift); // nothing was sold
    EXPECT_EQ(d.State("gold"), 0);
    d.Ok("press Game/Canvas/MainUI/BtnSell"); // a direct click goes through
    EXPECT_EQ(d.State("lift"), 0);
    EXPECT_GT(d.State("gold").get<int64_t>(), 0);
}

// ---------------------------------------------------------------- events

TEST(DriverEvents, OneOrderedRecordOfEventsSoundsPulsesAndTheBus) {
    Driver d;
    // Reads away what the boot recorded, so the next answer begins with the events of StartGame.
    d.Ok("events");
    d.Ok("call StartGame Ada Girl");
    d.Ok("frames 2"); // the first lift starts at once
    const json first = d.Ok("events");
    std::vector<std::string> seen;
    for (const json& e : first) seen.push_back(e["sink"].get<std::string>() + ":" + e["name"].get<std::string>());
    const std::vector<std::string> lift = {"sound:Lifting", "haptic:Medium", "bus:OnStartLifting"};
    // The three entries must follow one another directly, though other events may come before and
    // after them.
    const auto at = std::search(seen.begin(), seen.end(), lift.begin(), lift.end());
    EXPECT_NE(at, seen.end()) << first.dump();
    EXPECT_EQ(seen.front(), "analytics:Gender_Girl");
    EXPECT_TRUE(d.Ok("events").empty()); // only what is new

    d.Ok("call SellLift");
    const json sold = d.Ok("events");
    ASSERT_FALSE(sold.empty());
    EXPECT_EQ(sold[0]["sink"], "sound");
    EXPECT_EQ(sold[0]["name"], "btnSell");
    EXPECT_EQ(sold[1]["name"], "OnGoldChange");

    // More than the record keeps: the answer says how many went unread.
    d.game.services().timeline.limit = 2;
    // End keeps counting past entries that were dropped, so the difference between two readings is
    // the number of events in between.
    const uint64_t end = d.game.Events().End();
    d.Ok("seconds 5");
    const json late = d.Ok("events");
    // One entry for the gap and the two that were kept. If ten events came in the five seconds,
    // the count below is 10 - 2 = 8.
    ASSERT_EQ(late.size(), 3u);
    EXPECT_EQ(late[0]["sink"], "record");
    EXPECT_EQ(late[0]["name"], "dropped");
    EXPECT_EQ(late[0]["params"]["count"].get<uint64_t>(), d.game.Events().End() - 2 - end);
}

} // namespace

namespace {

// Whatever bytes a line holds, the reply is JSON that a strict writer accepts; `fails` runs
// exactly the command after it and a bare `fails` counts as a failure.
TEST(DriverReplies, AreUtf8JsonWhateverTheLineHoldsAndFailsRunsTheWordsAfterIt) {
    Driver d;
    // Each line holds bytes that are not valid UTF-8: a byte that never occurs in it, a stray
    // continuation byte, an overlong form and an encoded surrogate. A reply may quote the line, so
    // it has to replace such bytes.
    for (const std::string& line : {std::string("\xff"), std::string("press Game/Canvas/Mai\x97n"),
                                   std::string("set nothing \xc0\xaf"), std::string("call \xed\xa0\x80 1"),
                                   std::string("fails frames \xfe")}) {
        const json reply = d.Run(line);
        // dump throws on invalid UTF-8 by default, which makes it the strict writer here.
        EXPECT_NO_THROW((void)reply.dump()) << "line of " << line.size() << " bytes";
    }
    // Running five frames succeeds, so fails around it must answer not ok. If the line were cut in
    // the wrong place, a broken command would run, fail, and make fails pass.
    EXPECT_FALSE(d.Run("\vfails frames 5").value("ok", true)) << "fails ran another command than frames 5";
    // The escape spells the i of fails, so the word takes 12 characters in the line but only 5
    // once decoded. The rest of the line must be cut at the raw offset.
    EXPECT_FALSE(d.Run("\"fa\\u0069ls\" frames 5").value("ok", true));

    // The first driver has already seen failures, so only a new one can show that the bare fails
    // is what counted.
    host::ScriptDriver fresh(d.game);
    EXPECT_FALSE(fresh.Execute("fails").value("ok", true));
    EXPECT_TRUE(fresh.AnyFailed()) << "a bare fails answered an error but did not count as one";
}

} // namespace
