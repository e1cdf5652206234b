// save_system_test.cpp: the save files in a storage folder: where they land, what a missing,
// foreign or damaged file gives, and that a save replaces the old file whole or not at all.
#include "save/save_system.h"

#include "engine/log.h"
#include "engine/services_headless.h"
#include "save/nrbf_writer.h"
#include "save_test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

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
    const std::set<std::string> expected = {"lamb.fun", "products.fun", "timeOffline.fun",
                                            "StartSessionDay.fun", "SettingsData.fun"};
    EXPECT_EQ(FilesInFolder(), expected); // and no temporary file left behind
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

TEST_F(SaveSystemTest, MissingFilesGiveNoRecordAndOneLineEach) {
    EXPECT_FALSE(SaveSystem::LoadData());
    EXPECT_FALSE(SaveSystem::LoadProducts());
    EXPECT_FALSE(SaveSystem::LoadTimeOffline());
    EXPECT_FALSE(SaveSystem::LoadStartSessionDay());
    EXPECT_FALSE(SaveSystem::LoadSettingsData());
    const std::vector<std::string> expected = {"save file not found in" + PathOf("lamb.fun"),
                                               "save file not found in" + PathOf("products.fun"),
                                               "save file not found in" + PathOf("timeOffline.fun"),
                                               "save file not found in" + PathOf("StartSessionDay.fun"),
                                               "save file not found in" + PathOf("SettingsData.fun")};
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
    EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"SettingsData.fun", "lamb.fun"}));
}

TEST_F(SaveSystemTest, ReadsFilesWrittenByAnotherBuild) {
    Put("lamb.fun", ReadFixture("player_progress.fun"));
    Put("products.fun", ReadFixture("products.fun"));
    EXPECT_EQ(SaveSystem::LoadData(), PlayerProgress());
    EXPECT_EQ(SaveSystem::LoadProducts(), Products());
    EXPECT_TRUE(eng::TakeLogLines().empty());
}

TEST_F(SaveSystemTest, AnotherRecordInTheFileGivesNoRecordAndStays) {
    Put("lamb.fun", ReadFixture("wrong_root.fun"));
    EXPECT_FALSE(SaveSystem::LoadData());
    EXPECT_TRUE(eng::TakeLogLines().empty());
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"lamb.fun"});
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

    // Damaged again later: the newer damaged file replaces the older one.
    Put("lamb.fun", "not a save at all");
    EXPECT_FALSE(SaveSystem::LoadData());
    EXPECT_EQ(eng::TakeLogLines().size(), 1u);
    EXPECT_EQ(Contents("lamb.fun.damaged"), "not a save at all");
    EXPECT_EQ(FilesInFolder(), std::set<std::string>{"lamb.fun.damaged"});
}

TEST_F(SaveSystemTest, AFailedWriteLeavesTheOldFile) {
    SaveSystem::SaveSettingsData(true, false);
    const std::string before = Contents("SettingsData.fun");
    // A folder in the way of the temporary file makes the write fail even for a privileged user.
    fs::create_directory(PathOf("SettingsData.fun.tmp"));
    SaveSystem::SaveSettingsData(false, true);
    std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(PathOf("SettingsData.fun")), std::string::npos) << lines[0];
    EXPECT_EQ(Contents("SettingsData.fun"), before);
    fs::remove(PathOf("SettingsData.fun.tmp"));
    EXPECT_EQ(SaveSystem::LoadSettingsData(), SettingsData(true, false));
}
