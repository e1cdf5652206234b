// save_system_test.cpp: the save files in a storage folder: where they land, what a missing,
// foreign or damaged file gives, and that a save replaces the old file whole or not at all.
#include "save/save_system.h"

#include "engine/log.h"
#include "engine/services_headless.h"
#include "save/nrbf_writer.h"
#include "save_test_data.h"
#include "support/pipe_watchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace save_test;
namespace fs = std::filesystem;

namespace {

class SaveSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tallorder_save_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "data";
        services_ = std::make_unique<eng::HeadlessServices>(root_.string(), folder_.string(),
                                                            eng::MakeDateTime(2026, 12, 23, 10, 0, 0), 1);
        eng::SetCurrentServices(&services_->services);
        eng::ResetLog();
    }
    void TearDown() override {
        eng::SetCurrentServices(nullptr);
        services_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string PathOf(std::string_view file) const { return (folder_ / std::string(file)).string(); }
    std::string Contents(std::string_view file) const {
        std::ifstream in(PathOf(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(std::string_view file, const std::string& bytes) const {
        std::ofstream(PathOf(file), std::ios::binary) << bytes;
    }
    std::set<std::string> FilesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path root_;
    fs::path folder_;
    std::unique_ptr<eng::HeadlessServices> services_;
};

GameData SamplePlayer() {
    GameData g;
    g.SetLift(42);
    g.SetGold(1234567890123);
    g.SetLevelLift(3);
    g.SetLevelEarning(4);
    g.SetLevelOfflineIncome(5);
    g.SetGender(Helper::Gender::Girl);
    g.SetName(std::string("Ada"));
    g.SetTutorialShowing(UIHelper::StepTutorial::Hide);
    g.SetLeaderBoards(FixtureBoard(true));
    return g;
}

} // namespace

TEST_F(SaveSystemTest, FilesLandInsideTheStorageFolder) {
    EXPECT_EQ(SaveSystem::PathOf(SaveSystem::kPlayerFile), PathOf("lamb.fun"));
    SaveSystem::SavePlayer(SamplePlayer());
    SaveSystem::SaveProducts(*Products().LiftTools, *Products().Models);
    SaveSystem::SaveTimeOffline(TimeOffline().timeOffline);
    SaveSystem::SaveStartSessionDay(StartSession().lateDate, 5);
    SaveSystem::SaveSettingsData(false, true);
    // The first save is also kept as a backup; no temporary file is left behind.
    const std::set<std::string> expected = {"lamb.fun",         "products.fun",   "timeOffline.fun",
                                            "StartSessionDay.fun", "SettingsData.fun", "backup.1.set"};
    EXPECT_EQ(FilesInFolder(), expected);
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

TEST_F(SaveSystemTest, MissingFilesGiveNoRecordAndOneLineEach) {
    EXPECT_FALSE(SaveSystem::LoadData());
    EXPECT_FALSE(SaveSystem::LoadProducts());
    EXPECT_FALSE(SaveSystem::LoadTimeOffline());
    EXPECT_FALSE(SaveSystem::LoadStartSessionDay());
    EXPECT_FALSE(SaveSystem::LoadSettingsData());
    const std::vector<std::string> expected = {"save file not found in " + PathOf("lamb.fun"),
                                               "save file not found in " + PathOf("products.fun"),
                                               "save file not found in " + PathOf("timeOffline.fun"),
                                               "save file not found in " + PathOf("StartSessionDay.fun"),
                                               "save file not found in " + PathOf("SettingsData.fun")};
    EXPECT_EQ(eng::TakeLogLines(), expected);
    EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(SaveSystemTest, EveryRecordComesBackAsSavedWithoutAMessage) {
    const GameData player = SamplePlayer();
    SaveSystem::SavePlayer(player);
    SaveSystem::SaveProducts(*Products().LiftTools, *Products().Models);
    SaveSystem::SaveTimeOffline(TimeOffline().timeOffline);
    SaveSystem::SaveStartSessionDay(StartSession().lateDate, 9);
    SaveSystem::SaveSettingsData(false, true);

    const std::optional<PlayerData> p = SaveSystem::LoadData();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lift, 42);
    EXPECT_EQ(p->gold, 1234567890123);
    EXPECT_EQ(p->levelLift, 3);
    EXPECT_EQ(p->levelEarning, 4);
    EXPECT_EQ(p->levelOfflineIncomes, 5);
    EXPECT_EQ(p->gender, Helper::Gender::Girl);
    EXPECT_EQ(p->name, "Ada");
    EXPECT_EQ(p->tutorialShowing, UIHelper::StepTutorial::Hide);
    EXPECT_EQ(p->leaderBoardScores, player.LeaderBoards());
    EXPECT_EQ(SaveSystem::LoadProducts(), Products());
    EXPECT_EQ(SaveSystem::LoadTimeOffline(), TimeOffline());
    EXPECT_EQ(SaveSystem::LoadStartSessionDay(), StartSessionDay(StartSession().lateDate, 9));
    const std::optional<SettingsData> s = SaveSystem::LoadSettingsData();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isMusicOn);
    EXPECT_TRUE(s->isHapticOn);
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

TEST_F(SaveSystemTest, ABlankNameIsSavedAsPlayer) {
    for (const std::optional<std::string>& blank :
         {std::optional<std::string>(), std::optional<std::string>("  \t")}) {
        GameData g;
        g.SetName(blank);
        SaveSystem::SavePlayer(g);
        const std::optional<PlayerData> p = SaveSystem::LoadData();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name, "Player");
        ASSERT_TRUE(p->leaderBoardScores);
        EXPECT_EQ(p->leaderBoardScores->size(), 1000u);
    }
}

TEST_F(SaveSystemTest, SavingTwiceKeepsOnlyTheSecond) {
    SaveSystem::SaveSettingsData(true, true);
    SaveSystem::SaveSettingsData(false, false);
    EXPECT_EQ(Contents("SettingsData.fun"),
              nrbf::Write(SettingsData(false, false), SaveSystem::AssemblyName()));

    GameData g = SamplePlayer();
    SaveSystem::SavePlayer(g);
    g.SetLeaderBoards(std::vector<Helper::LeaderBoardInfor>(3)); // a much shorter file the second time
    g.SetLift(7);
    SaveSystem::SavePlayer(g);
    const std::optional<PlayerData> p = SaveSystem::LoadData();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lift, 7);
    EXPECT_EQ(p->leaderBoardScores->size(), 3u);
    EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"SettingsData.fun", "lamb.fun", "backup.1.set"}));
}

TEST_F(SaveSystemTest, ReadsFilesWrittenByAnotherBuild) {
    Put("lamb.fun", ReadFixture("player_progress.fun"));
    Put("products.fun", ReadFixture("products.fun"));
    EXPECT_EQ(SaveSystem::LoadData(), PlayerProgress());
    EXPECT_EQ(SaveSystem::LoadProducts(), Products());
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

// Another record at a save's name (a products record as the player file), or no record at all,
// is not that save: it is kept aside like a damaged file, so the next save does not silently
// replace it.
TEST_F(SaveSystemTest, AnotherRecordOrANullRootIsMovedAside) {
    struct Case {
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {{ReadFixture("products.fun"), "ProductData"},
                          {ReadFixture("wrong_root.fun"), "SettingsData"},
                          {StreamBytes().Begin().Null().End().bytes, "null"}};
    for (const Case& c : cases) {
        Put("lamb.fun", c.bytes);
        EXPECT_FALSE(SaveSystem::LoadData());
        const std::vector<std::string> lines = eng::TakeLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.said;
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(PathOf("lamb.fun.damaged")), std::string::npos) << lines[0];
        EXPECT_EQ(FilesInFolder(), std::set<std::string>{"lamb.fun.damaged"});
        EXPECT_EQ(Contents("lamb.fun.damaged"), c.bytes);
        fs::remove(PathOf("lamb.fun.damaged"));
    }
    // The player file at the products name, the same.
    Put("products.fun", ReadFixture("player_progress.fun"));
    EXPECT_FALSE(SaveSystem::LoadProducts());
    EXPECT_EQ(eng::TakeLogLines().size(), 1u);
    EXPECT_EQ(Contents("products.fun.damaged"), ReadFixture("player_progress.fun"));
}

TEST_F(SaveSystemTest, ADamagedFileIsMovedAsideAndKept) {
    const std::string progress = ReadFixture("player_progress.fun");
    const std::string firstDamage = progress.substr(0, progress.size() / 2);
    Put("lamb.fun", firstDamage);
    EXPECT_FALSE(SaveSystem::LoadData());
    std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(PathOf("lamb.fun.damaged")), std::string::npos) << lines[0];
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"lamb.fun.damaged"});
    EXPECT_EQ(Contents("lamb.fun.damaged"), firstDamage);

    // The game goes on and saves: the damaged copy stays as it was.
    SaveSystem::SavePlayer(SamplePlayer());
    EXPECT_EQ(Contents("lamb.fun.damaged"), firstDamage);
    ASSERT_TRUE(SaveSystem::LoadData());

    // Damaged again later, and again: each damaged copy is kept under a name of its own, the
    // first never replaced.
    Put("lamb.fun", "not a save at all");
    EXPECT_FALSE(SaveSystem::LoadData());
    Put("lamb.fun", "nor this");
    EXPECT_FALSE(SaveSystem::LoadData());
    lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(PathOf("lamb.fun.damaged.1")), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(PathOf("lamb.fun.damaged.2")), std::string::npos) << lines[1];
    EXPECT_EQ(Contents("lamb.fun.damaged"), firstDamage);
    EXPECT_EQ(Contents("lamb.fun.damaged.1"), "not a save at all");
    EXPECT_EQ(Contents("lamb.fun.damaged.2"), "nor this");
    EXPECT_FALSE(fs::exists(PathOf("lamb.fun")));
}

// Whatever is planted at names a save might use for its temporary file (a link to another file of
// the player's, a folder at the fixed name older builds used), the save goes through, writes a
// plain file and touches nothing else.
TEST_F(SaveSystemTest, NothingPlantedBesideASaveIsFollowedOrBlocksIt) {
    const fs::path victim = root_ / "victim.txt";
    std::ofstream(victim) << "the player's own file";
    fs::create_directory(PathOf("SettingsData.fun.tmp"));
    fs::create_symlink(victim, PathOf("lamb.fun.tmp"));
    for (const char* letters : {"AAAAAA", "aaaaaa", "000000", "Zz09Zz"})
        fs::create_symlink(victim, PathOf(std::string("lamb.fun.tmp.") + letters));
    SaveSystem::SaveSettingsData(false, true);
    SaveSystem::SavePlayer(SamplePlayer());
    EXPECT_TRUE(eng::TakeLogLines().empty());
    EXPECT_EQ(SaveSystem::LoadSettingsData(), SettingsData(false, true));
    ASSERT_TRUE(SaveSystem::LoadData());
    EXPECT_EQ(fs::symlink_status(PathOf("lamb.fun")).type(), fs::file_type::regular);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's own file");
    EXPECT_TRUE(fs::is_directory(PathOf("SettingsData.fun.tmp")));
}

// A save the game's own reader would refuse is not written: the file on the disk stays readable,
// and the log says whether there is an earlier save.
TEST_F(SaveSystemTest, ASaveThatWouldNotReadBackIsNotWritten) {
    GameData huge = SamplePlayer();
    for (size_t i = 0; i < huge.LeaderBoards()->size(); ++i)
        huge.LeaderBoards()->SetName(i, std::to_string(i) + std::string(9000, 'x')); // 9 MB in all
    SaveSystem::SavePlayer(huge);
    std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no earlier save"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("is kept"), std::string::npos) << lines[0];
    EXPECT_TRUE(FilesInFolder().empty());

    SaveSystem::SavePlayer(SamplePlayer());
    const std::string before = Contents("lamb.fun");
    SaveSystem::SavePlayer(huge);
    lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(PathOf("lamb.fun")), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the previous save is kept"), std::string::npos) << lines[0];
    EXPECT_EQ(Contents("lamb.fun"), before);
    EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"lamb.fun", "backup.1.set"}));

    // Under the size limit but refused all the same: 400 copies of one long rival name are written
    // once and referenced, and reading them back would build far more than such a small file may.
    GameData shared = SamplePlayer();
    shared.SetLeaderBoards(
        std::vector<Helper::LeaderBoardInfor>(400, Helper::LeaderBoardInfor(1, std::string(20000, 'n'), 5)));
    SaveSystem::SavePlayer(shared);
    lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not read it back"), std::string::npos) << lines[0];
    EXPECT_EQ(Contents("lamb.fun"), before);
}

// A save path holding something that can never be a save (a named pipe, a folder) is never opened
// in a way that waits: each is moved aside with one line saying what it is. A symbolic link may
// lead to the player's real progress: it is neither followed nor moved, and nothing is saved over
// it while it stands there.
TEST_F(SaveSystemTest, APathThatIsNotAFileIsMovedAsideWithoutWaiting) {
    ASSERT_EQ(::mkfifo(PathOf("lamb.fun").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(PathOf("products.fun").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(PathOf("SettingsData.fun").c_str(), 0600), 0);
    fs::create_directory(PathOf("timeOffline.fun"));
    std::ofstream(root_ / "elsewhere.fun", std::ios::binary) << ReadFixture("startsession.fun");
    fs::create_symlink(root_ / "elsewhere.fun", PathOf("StartSessionDay.fun"));

    testing_support::PipeWatchdog watchdog(
        {PathOf("lamb.fun"), PathOf("products.fun"), PathOf("SettingsData.fun")});
    EXPECT_FALSE(SaveSystem::LoadSettingsData());
    EXPECT_FALSE(SaveSystem::LoadData());
    EXPECT_FALSE(SaveSystem::LoadProducts());
    EXPECT_FALSE(SaveSystem::LoadTimeOffline());
    EXPECT_FALSE(SaveSystem::LoadStartSessionDay());
    EXPECT_FALSE(watchdog.Stop()) << "loading waited on a named pipe";

    const std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 5u);
    const char* said[] = {"named pipe", "named pipe", "named pipe", "folder", "symbolic link"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(said[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(i < 4 ? "moved it to" : "left it as it is"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(FilesInFolder(),
              (std::set<std::string>{"lamb.fun.damaged", "products.fun.damaged", "SettingsData.fun.damaged",
                                     "timeOffline.fun.damaged", "StartSessionDay.fun"}));
    EXPECT_EQ(fs::read_symlink(PathOf("StartSessionDay.fun")), root_ / "elsewhere.fun");
    EXPECT_EQ(services_->storage.WritesRefused(), "StartSessionDay.fun cannot be read: it is a symbolic link, not a file");
    EXPECT_EQ(services_->storage.WriteNamedAtomically("lamb.fun", "x").ok, false);
    EXPECT_FALSE(fs::exists(PathOf("lamb.fun")));
}

// A folder at the usual ".damaged" name cannot be replaced: a numbered name is used, so an
// unreadable file is never left where the next save would overwrite it.
TEST_F(SaveSystemTest, ADamagedFileFindsANameAsideEvenWhenTheUsualOneIsTaken) {
    fs::create_directories(PathOf("lamb.fun.damaged") + "/inside");
    Put("lamb.fun", "damaged progress");
    EXPECT_FALSE(SaveSystem::LoadData());
    const std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(PathOf("lamb.fun.damaged.1")), std::string::npos) << lines[0];
    EXPECT_EQ(Contents("lamb.fun.damaged.1"), "damaged progress");
    EXPECT_FALSE(fs::exists(PathOf("lamb.fun")));
}

// The storage folder removed while the game runs: the next save makes it again and saves, with a
// line saying so; every file saved before goes into it again, not only the one saved now.
TEST_F(SaveSystemTest, ASaveMakesAVanishedFolderAgain) {
    SaveSystem::SaveSettingsData(false, true);
    fs::remove_all(root_);
    SaveSystem::SavePlayer(SamplePlayer());
    std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("was missing; made it again"), std::string::npos) << lines[0];
    const std::optional<PlayerData> p = SaveSystem::LoadData();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lift, 42);
    const std::optional<SettingsData> settings = SaveSystem::LoadSettingsData();
    ASSERT_TRUE(settings) << "the settings saved before the folder went are in it again";
    EXPECT_FALSE(settings->isMusicOn);
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);
    SaveSystem::SaveSettingsData(false, false); // and once it is there, no more lines
    EXPECT_TRUE(eng::TakeLogLines().empty());

    // Where it cannot be made (a file stands in its place), the line does not claim that an
    // earlier save is kept when none is.
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::ofstream(folder_) << "a file where the folder was";
    SaveSystem::SavePlayer(SamplePlayer());
    lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 2u) << "one line for each file of the set";
    EXPECT_NE(lines[0].find("could not save " + PathOf("lamb.fun")), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("could not save " + PathOf("SettingsData.fun")), std::string::npos) << lines[1];
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("no earlier save"), std::string::npos) << line;
        EXPECT_EQ(line.find("is kept"), std::string::npos) << line;
    }
}

// Only the temporary files of the game's own saves go: other files, folders and links of those
// names, and names that merely look alike, stay.
TEST_F(SaveSystemTest, StaleTemporaryFilesOfTheSavesAreRemovedAndNothingElse) {
    const std::set<std::string> stale = {"lamb.fun.tmp.Ab12Cd", "products.fun.tmp.zzzzzz",
                                         "SettingsData.fun.tmp.000000", "timeOffline.fun.tmp",
                                         "StartSessionDay.fun.tmp.QWERTY"};
    const std::set<std::string> kept = {"lamb.fun",
                                        "lamb.fun.tmp.Ab12C",
                                        "lamb.fun.tmp.Ab12Cde",
                                        "lamb.fun.tmp.Ab-2Cd",
                                        "lamb.fun.tmpXAb12Cd",
                                        "xlamb.fun.tmp.Ab12Cd",
                                        "notes.tmp.abcdef",
                                        "lamb.fun.damaged",
                                        "lamb.fun.tmp.",
                                        "analytics.jsonl"};
    for (const std::string& name : stale)
        Put(name, "half a save");
    for (const std::string& name : kept)
        Put(name, "keep me");
    fs::create_directory(PathOf("products.fun.tmp.abcdef"));
    fs::create_symlink(PathOf("lamb.fun"), PathOf("lamb.fun.tmp.linked"));
    std::set<std::string> expected = kept;
    expected.insert({"products.fun.tmp.abcdef", "lamb.fun.tmp.linked"});

    EXPECT_EQ(SaveSystem::RemoveStaleTemporaryFiles(), 5);
    EXPECT_EQ(FilesInFolder(), expected);
    EXPECT_EQ(Contents("lamb.fun"), "keep me");
    const std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("removed 5 temporary files"), std::string::npos) << lines[0];
    EXPECT_EQ(SaveSystem::RemoveStaleTemporaryFiles(), 0);
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

// A save killed at any moment leaves each file with its old or its new content, never a file the
// next start refuses or moves aside. A child process saves in a loop over the real folder,
// alternating two contents per file, and is killed at random moments; after each kill every file
// is read back as start-up reads it, and what the killed saves left behind is cleared as start-up
// clears it.
TEST_F(SaveSystemTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    constexpr int kKills = 260;
    GameData players[2] = {SamplePlayer(), SamplePlayer()};
    players[0].SetLift(111);
    players[1].SetLift(222);
    players[1].SetName(std::string("Bea"));
    ProductData products[2] = {Products(), Products()};
    for (LiftToolData& tool : *products[1].LiftTools)
        tool.Owned = tool.Using = false;
    (*products[1].LiftTools)[0].Owned = (*products[1].LiftTools)[0].Using = true;
    const SettingsData settings[2] = {SettingsData(true, false), SettingsData(false, true)};
    const OfflineData left[2] = {TimeOffline(), OfflineData(eng::MakeDateTime(2027, 1, 2, 3, 4, 5))};
    auto saveBoth = [&](int k) {
        SaveSystem::SavePlayer(players[k]);
        SaveSystem::SaveProducts(*products[k].LiftTools, *products[k].Models);
        SaveSystem::SaveSettingsData(settings[k].isMusicOn, settings[k].isHapticOn);
        SaveSystem::SaveTimeOffline(left[k].timeOffline);
    };
    saveBoth(0);

    std::mt19937 random(20261223);
    int kills = 0, checked = 0, failures = 0, changed = 0, leftovers = 0;
    int64_t lastLift = 111;
    std::string firstFailure;
    auto fail = [&](const std::string& what) {
        if (failures++ == 0) firstFailure = what;
    };
    for (int round = 0; round < kKills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            // Only the save loop here: no test machinery in the child.
            for (int k = 1;; k ^= 1)
                saveBoth(k);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(random() % 30000)); // up to 30 ms into the loop
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;

        const std::optional<PlayerData> player = SaveSystem::LoadData();
        const std::optional<ProductData> owned = SaveSystem::LoadProducts();
        const std::optional<SettingsData> switches = SaveSystem::LoadSettingsData();
        const std::optional<OfflineData> offline = SaveSystem::LoadTimeOffline();
        checked += 4;
        if (!player || (player->lift != 111 && player->lift != 222) ||
            player->name != (player->lift == 111 ? "Ada" : "Bea") ||
            player->leaderBoardScores != players[0].LeaderBoards())
            fail("lamb.fun after kill " + std::to_string(round));
        if (!owned || (*owned != products[0] && *owned != products[1]))
            fail("products.fun after kill " + std::to_string(round));
        if (!switches || (*switches != settings[0] && *switches != settings[1]))
            fail("SettingsData.fun after kill " + std::to_string(round));
        if (!offline || (*offline != left[0] && *offline != left[1]))
            fail("timeOffline.fun after kill " + std::to_string(round));
        for (const std::string& line : eng::TakeLogLines())
            fail(line);
        if (player && player->lift != lastLift) ++changed, lastLift = player->lift;
        leftovers += SaveSystem::RemoveStaleTemporaryFiles();
        eng::TakeLogLines();
        for (const std::string& name : FilesInFolder())
            if (name.find(".damaged") != std::string::npos || name.find(".tmp") != std::string::npos)
                fail("left in the folder: " + name);
    }
    std::printf("killed saves: %d kills, %d files checked, %d failures; the player file changed between "
                "kills %d times; %d temporary files left by killed saves were removed\n",
                kills, checked, failures, changed, leftovers);
    RecordProperty("kills", kills);
    RecordProperty("files_checked", checked);
    RecordProperty("failures", failures);
    EXPECT_EQ(failures, 0) << firstFailure;
    EXPECT_EQ(kills, kKills);
    EXPECT_GT(changed, 0); // the kills did land in a saving loop
}
