/*
 * Records play sessions on a real headless game, parses the recording's text and replays it,
 * expecting the same states again or a report of the first difference. RecordSession drives the
 * game with script lines, while the input queue test feeds fingers and typing; both write a file
 * that ReadAll loads and ReplayText parses and replays. The recorder must be listening before the
 * session plays, and must be finished before its file is read. The remaining tests hand-write
 * recordings to reach parse errors and refusals that a real session would not give.
 */
#include "platform/headless/replay.h"
#include "platform/host/recording.h"

#include "platform/host/script_driver.h"
#include "platform/host/input_queue.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using headless::ReplayResult;

// A complete first line without its newline, so a test can cut it short or append further lines
// that begin with one.
const std::string kHeader =
    R"({"tallorder":"recording","version":1,"backend":"headless","seed":1,"now":639336168000000000,)"
    R"("frameTime":0.01666666753590107,"ads":"fill","network":true,"screen":[1080,1920],"checkEvery":60,"files":{}})";

std::string ReadAll(const std::string& path) {
    // Binary mode keeps line ends and odd bytes as they were written. A file that cannot be opened
    // reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records the lines as a script session on a fresh game; answers the recording's text.
std::string RecordSession(const testing_support::TempDir& dir, const std::vector<std::string>& lines) {
    const std::string path = dir.str() + "/session.rec";
    host::Options options = testing_support::TestOptions(dir);
    // The saves go into a subfolder, which keeps them apart from the recording written beside it.
    options.dataDir = dir.str() + "/data";
    headless::Game game(options);
    host::RecordingHeader header;
    header.now = options.now;
    header.checkEvery = 20;
    host::Recorder recorder(game, path, header);
    EXPECT_TRUE(recorder.ok()) << recorder.error();
    game.Listen(&recorder);
    host::ScriptDriver driver(game);
    for (const std::string& line : lines) {
        // The command is noted before it runs, so it stands in the recording ahead of the frames
        // and states it brings about.
        recorder.Command(line);
        EXPECT_TRUE(driver.Execute(line).value("ok", false)) << line;
    }
    EXPECT_TRUE(recorder.Finish());
    // Locals are destroyed in reverse order, so the recorder goes before the game. Detaching it
    // first leaves the game no pointer to a dead listener.
    game.Listen(nullptr);
    return ReadAll(path);
}

ReplayResult ReplayText(const std::string& text, headless::ReplayOptions options = {}) {
    host::Recording recording;
    const auto error = host::ParseRecording(text, recording);
    // The streamed text is evaluated only if the expectation fails, so an empty optional is not
    // dereferenced here.
    EXPECT_FALSE(error.has_value()) << *error;
    return headless::Replay(recording, options);
}

TEST(Recording, ABrokenRecordingIsRefusedWithTheLineAndWhatIsWrong) {
    // Closes the line before it and adds an end line, so a broken row fails for its own fault and
    // not for a missing end.
    const std::string end = "\n{\"f\":0,\"end\":{}}\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "the recording is empty"},
        {"\x89PNG\r\n\x1a\n\xff\xfe garbage", "line 1: not JSON"},
        {"[1,2,3]\n", "line 1: this is not a recording of the game"},
        {kHeader.substr(0, kHeader.size() - 9), "line 1: not JSON (the recording is cut short?)"},
        {kHeader + "\n{\"f\":0,\"cmd\":\"call SellLift\"}\n", "stops at line 2 without its end line"},
        {kHeader + "\n{\"f\":5,\"run\":{}}\n{\"f\":3,\"cmd\":\"pause\"}" + end, "line 3: frame 3 comes after frame 6"},
        {kHeader + "\n{\"f\":0,\"cmd\":\"frames 100000000\"}" + end, "line 2: the command \"frames 100000000\" is not one"},
        {kHeader + "\n{\"f\":0,\"run\":{\"dt\":-1}}" + end, "line 2: the frame time \"dt\" is out of range"},
        {kHeader + "\n{\"f\":0,\"run\":{\"dt\":1e999}}" + end, "line 2: not JSON"},
        {kHeader + "\n{\"f\":0,\"run\":{\"in\":{\"w\":10,\"h\":10,\"x\":0,\"y\":0,\"down\":true,\"up\":false,"
                   "\"held\":true,\"touches\":[[0,1,1,9,0]]}}}" + end,
         "line 2: a touch's phase is out of range"},
        {kHeader + "\n{\"f\":0,\"run\":{\"in\":{\"w\":0,\"h\":10}}}" + end, "line 2: the screen width is out of range"},
        {kHeader + "\n{\"f\":1e20,\"notice\":\"pause\"}" + end, "line 2: the frame \"f\" is not a whole number"},
        {kHeader + "\n{\"f\":200000000,\"notice\":\"pause\"}" + end, "line 2: the frame \"f\" is out of range"},
        {kHeader + "\n{\"f\":0,\"notice\":\"reboot\"}" + end, "line 2: \"notice\" is not pause, resume or quit"},
        {kHeader + "\n{\"f\":0,\"edit\":\"type\",\"field\":\"Game\"}" + end, "line 2: no \"text\""},
        {kHeader + "\n{\"f\":0,\"teleport\":1}" + end, "line 2: not a line a recording holds"},
        {kHeader + "\n{\"f\":0}" + end, "line 2: nothing but a frame number"},
        {kHeader + end + "{\"f\":0,\"notice\":\"pause\"}\n", "line 3: more after the end line"},
        // Save files only by the game's own names: no path leads out of the data folder.
        {R"({"tallorder":"recording","version":1,"seed":1,"now":0,"frameTime":0.02,"ads":"fill","network":true,)"
         R"("screen":[10,10],"checkEvery":1,"files":{"../../outside":"00"}})" + end,
         "line 1: \"files\" holds \"../../outside\", which is not one of the game's save files"},
        {R"({"tallorder":"recording","version":1,"seed":1,"now":0,"frameTime":0.02,"ads":"fill","network":true,)"
         R"("screen":[10,10],"checkEvery":1,"files":{"lamb.fun":"0g"}})" + end,
         "line 1: the save file lamb.fun is not hex"},
        {R"({"tallorder":"recording","version":2})" + end, "line 1: recording version 2 is not one this game reads"},
        {R"({"tallorder":"recording","version":1,"seed":-1})" + end, "line 1: the seed is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        host::Recording recording;
        const auto error = host::ParseRecording(c.text, recording);
        ASSERT_TRUE(error.has_value());
        // A row holds part of the message, so the parser may add detail around it.
        EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
}

TEST(Recording, ASessionReplaysTheSameAndAChangedCommandNamesItsFrameAndField) {
    testing_support::TempDir dir;
    // The name holds a byte that is not valid UTF-8, which the recording has to carry through
    // unharmed. The literal is split after it because e is a hex digit and would otherwise be read
    // as part of the escape.
    const std::string text = RecordSession(
        dir, {"frames 130", "type Game/Canvas/StartUI/Card/InputName Zo\xff" "e",
              "press Game/Canvas/StartUI/Card/BtnGirl", "press Game/Canvas/StartUI/Card/BtnStart", "frames 10",
              "set gold 500", "tap", "swipe 200 600 200 900 4", "frames 25", "pause", "resume", "network off",
              "frames 5", "network on", "restart", "frames 45"});
    const ReplayResult same = ReplayText(text);
    EXPECT_EQ(same.outcome, ReplayResult::Outcome::Same) << same.message;
    // The frames commands add up to 130 + 10 + 25 + 5 + 45 = 215; the other 8 frames come from the
    // remaining commands.
    EXPECT_EQ(same.frames, 223u);
    EXPECT_GE(same.checks, 10);

    // Only the command is edited; the stored states still come from the session with 500 gold. The
    // frames commands before it make 130 + 10 = 140 frames, and states are stored every 20, so the
    // state at 140 precedes the change and 160 is the first to show it.
    std::string changed = text;
    const size_t at = changed.find("set gold 500");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 12, "set gold 499");
    const ReplayResult differs = ReplayText(changed);
    ASSERT_EQ(differs.outcome, ReplayResult::Outcome::Differs);
    EXPECT_EQ(differs.field, "gold");
    EXPECT_EQ(differs.frame, 160u); // the first state stored after the change
    EXPECT_EQ(differs.recorded, 500);
    EXPECT_EQ(differs.replayed, 499);
    EXPECT_EQ(differs.message, "frame 160: gold differs: recorded 500, replayed 499");

    // Fewer checks on request, but only at frames the recording stored.
    headless::ReplayOptions sparse;
    // The recording stored a state every 20 frames. 100 is a multiple of that and is accepted,
    // while 30 is not and makes the replay answer an error instead of comparing at fewer frames
    // than asked.
    sparse.checkEvery = 100;
    const ReplayResult odd = ReplayText(text, sparse);
    EXPECT_EQ(odd.outcome, ReplayResult::Outcome::Same) << odd.message;
    EXPECT_EQ(odd.checks, 3); // 100, 200 and the end
    sparse.checkEvery = 30;
    EXPECT_EQ(ReplayText(text, sparse).outcome, ReplayResult::Outcome::Error);
}

// The middle of a drawn control in screen pixels.
eng::Vec2 MiddleOf(host::ScriptDriver& driver, const std::string& path) {
    // The middle is the rectangle's corner plus half its size. An unknown path fails the test but
    // still answers the zero point, so the caller carries on with a press in the screen's corner.
    const nlohmann::json controls = driver.Execute("ui")["result"];
    for (const nlohmann::json& c : controls)
        if (c["path"] == path)
            return {c["rect"]["x"].get<float>() + c["rect"]["width"].get<float>() / 2,
                    c["rect"]["y"].get<float>() + c["rect"]["height"].get<float>() / 2};
    ADD_FAILURE() << "no control " << path;
    return {};
}

TEST(Recording, FingersAndTypingThroughTheInputQueueReplayTheSame) {
    testing_support::TempDir dir;
    const std::string path = dir.str() + "/queue.rec";
    {
        host::Options options = testing_support::TestOptions(dir);
        options.dataDir = dir.str() + "/data";
        headless::Game game(options);
        host::RecordingHeader header;
        header.now = options.now;
        host::Recorder recorder(game, path, header);
        game.Listen(&recorder);
        host::InputQueue queue;
        // The recorder listens to the queue as well as to the game, because typing reaches a field
        // through the queue and not through a script command.
        queue.Listen(&recorder);
        host::ScriptDriver driver(game);
        game.Frames(testing_support::kBootFrames);
        const auto finger = [&](const eng::Vec2& at) {
            // Press and release are queued together, but the queue hands them out over two frames,
            // so at least two frames must follow before the click is complete.
            for (auto kind : {host::InputEvent::Kind::FingerDown, host::InputEvent::Kind::FingerUp}) {
                host::InputEvent e;
                e.kind = kind;
                e.finger = 5;
                e.at = at;
                queue.Queue(e);
            }
        };
        const auto text = [&](const char* t) {
            host::InputEvent e;
            e.kind = host::InputEvent::Kind::Text;
            e.text = t;
            queue.Queue(e);
        };
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                // The queue is applied before each single frame. Running several frames on one
                // Apply would leave a waiting release, and whatever was queued behind it,
                // undelivered.
                queue.Apply(game.world());
                game.Frames(1);
            }
        };
        finger(MiddleOf(driver, "Game/Canvas/StartUI/Card/InputName"));
        frames(2);
        text("Zoë");
        // Backspace takes off the ë and the e typed next replaces it, which gives Zoe.
        host::InputEvent backspace;
        backspace.kind = host::InputEvent::Kind::Key;
        backspace.key = host::Key::Backspace;
        queue.Queue(backspace);
        text("e");
        // A press on the girl ends the edit.
        finger(MiddleOf(driver, "Game/Canvas/StartUI/Card/BtnGirl"));
        frames(3);
        finger(MiddleOf(driver, "Game/Canvas/StartUI/Card/BtnStart"));
        frames(30);
        EXPECT_EQ(driver.State()["name"], "Zoe");
        EXPECT_TRUE(recorder.Finish());
        game.Listen(nullptr);
        queue.Reset();
    }
    const std::string recorded = ReadAll(path);
    // Without this check a replay could agree simply because the typing was not recorded at all.
    for (const char* edit : {R"("edit":"type")", R"("edit":"set")", R"("edit":"end")"})
        EXPECT_NE(recorded.find(edit), std::string::npos) << edit;
    const ReplayResult r = ReplayText(recorded);
    EXPECT_EQ(r.outcome, ReplayResult::Outcome::Same) << r.message;
    // The session runs 2 + 3 + 30 = 35 frames after the boot, which leaves 130 for the boot
    // itself.
    EXPECT_EQ(r.frames, 165u);
}

TEST(Recording, AReplayNeverWritesOverAFolderThatHoldsSaves) {
    testing_support::TempDir dir;
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the replay looks at the folder.
    std::ofstream(dir.str() + "/lamb.fun") << "a player's progress";
    headless::ReplayOptions options;
    options.dataDir = dir.str();
    // A header and an end line at frame 0 form a valid recording, so the error can only come from
    // the folder. The save is read back afterwards to show that the refusal came before any write.
    const ReplayResult r = ReplayText(kHeader + "\n{\"f\":0,\"end\":{}}\n", options);
    EXPECT_EQ(r.outcome, ReplayResult::Outcome::Error);
    EXPECT_NE(r.message.find("is not empty"), std::string::npos) << r.message;
    EXPECT_EQ(ReadAll(dir.str() + "/lamb.fun"), "a player's progress");
}

TEST(Recording, AnEditOfAFieldTheReplayDoesNotHaveIsADifference) {
    const ReplayResult r =
        ReplayText(kHeader + "\n{\"f\":2,\"edit\":\"end\",\"field\":\"Game/Nowhere\"}\n{\"f\":2,\"end\":{}}\n");
    // The recording itself parses, as a path is not checked against the game until the replay. The
    // difference is then filed under the word edit, not under the path that was not found.
    ASSERT_EQ(r.outcome, ReplayResult::Outcome::Differs);
    EXPECT_EQ(r.frame, 2u);
    EXPECT_EQ(r.field, "edit");
}

} // namespace
