// Start-up and life cycle, through the real scenes on the headless backend.
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "save/save_system.h"
#include "support/booted_game.h"
#include "ui/main_ui.h"

#include <filesystem>
#include <limits>
#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
using testing_support::TempDir;

headless::Options OptionsFor(const TempDir& dir) { return testing_support::TestOptions(dir); }

void Boot(headless::Game& g) { g.Frames(testing_support::kBootFrames); }

TEST(StartUp, TheLoadingScreenStaysAtLeastTwoSeconds) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    g.Frames(119);
    EXPECT_EQ(g.world().ActiveScene(), "Loading");
    g.Frames(11);
    EXPECT_EQ(g.world().ActiveScene(), "Main");
    EXPECT_TRUE(GameConfig::Instance->loadingDone);
}

TEST(StartUp, AFirstRunShowsTheOnboardingWithTheDefaultOwnership) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig& c = *GameConfig::Instance;
    EXPECT_TRUE(c.IsFirstTime);
    EXPECT_EQ(c.GetGameMode(), Helper::GameMode::Pause);
    EXPECT_TRUE(UIManager::Instance->startUI->activeSelf());
    EXPECT_FALSE(UIManager::Instance->mainUI->gameObject().activeSelf());
    const auto& tools = c.gameTools.liftTools;
    EXPECT_TRUE(tools[0].Owned && tools[0].Using);
    for (size_t i = 1; i < tools.size(); ++i) EXPECT_FALSE(tools[i].Owned || tools[i].Using) << i;
    EXPECT_TRUE(c.gameTools.models[0].Owned && c.gameTools.models[1].Owned);
    EXPECT_FALSE(c.gameTools.models[2].Owned);
    EXPECT_TRUE(c.IsMusicOn && c.IsHapticOn);
    // Play starts once the player has a name.
    c.StartGame("Ada", Helper::Gender::Girl);
    EXPECT_EQ(c.GetGameMode(), Helper::GameMode::Main);
    EXPECT_FALSE(UIManager::Instance->startUI->activeSelf());
    EXPECT_TRUE(UIManager::Instance->mainUI->gameObject().activeSelf());
    EXPECT_EQ(GameManager::Instance->toolUsing, &tools[0]);
    EXPECT_TRUE(c.IsFirstTime); // for the whole run
    const auto& events = g.services().events.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Gender_Girl");
}

TEST(StartUp, AReturningPlayerKeepsProgressAndGetsDefaultOwnershipWhenThatSaveIsMissing) {
    TempDir dir;
    {
        headless::Game g(OptionsFor(dir));
        Boot(g);
        GameConfig& c = *GameConfig::Instance;
        c.StartGame("Ada", Helper::Gender::Girl);
        c.gameData.SetGold(1234);
        c.gameData.SetLevelEarning(2);
        g.world().ApplicationPause(true);
    }
    std::filesystem::remove(dir.path / "products.fun");
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig& c = *GameConfig::Instance;
    EXPECT_FALSE(c.IsFirstTime);
    EXPECT_EQ(c.GetGameMode(), Helper::GameMode::Main);
    EXPECT_EQ(c.gameData.Gold(), 1234);
    EXPECT_EQ(c.gameData.LevelEarning(), 2);
    EXPECT_EQ(c.gameData.Name(), "Ada");
    EXPECT_TRUE(c.gameTools.liftTools[0].Owned && c.gameTools.liftTools[0].Using);
    EXPECT_TRUE(UIManager::Instance->mainUI->gameObject().activeSelf());
    EXPECT_FALSE(UIManager::Instance->startUI->activeSelf());
}

TEST(StartUp, SettingsAreRestored) {
    TempDir dir;
    {
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
        eng::SetCurrentServices(&hs.services);
        SaveSystem::SaveSettingsData(false, true);
        eng::SetCurrentServices(nullptr);
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_FALSE(GameConfig::Instance->IsMusicOn);
    EXPECT_TRUE(GameConfig::Instance->IsHapticOn);
    for (const auto& play : g.services().audio.plays) EXPECT_NE(play.clip, "Music");
}

TEST(StartUp, OwnershipThatNoLongerMatchesTheCatalogIsIgnored) {
    TempDir dir;
    {
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
        eng::SetCurrentServices(&hs.services);
        SaveSystem::SaveProducts({LiftToolData("Renamed", true, false), LiftToolData("Unknown", true, true)},
                                 {ModelData("Default", true, true)});
        eng::SetCurrentServices(nullptr);
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    const Tools& t = GameConfig::Instance->gameTools;
    EXPECT_FALSE(t.liftTools[0].Owned); // as the catalog has it: the names do not match
    EXPECT_FALSE(t.liftTools[1].Owned);
    EXPECT_TRUE(t.models[0].Owned && t.models[0].Using); // this one matches
}

TEST(StartUp, EveryPauseSavesThePlayerAndTheTimeOfLeaving) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig& c = *GameConfig::Instance;
    c.StartGame("Ada", Helper::Gender::Boy);
    c.gameData.SetGold(10);
    g.world().ApplicationPause(true);
    EXPECT_EQ(SaveSystem::LoadData()->gold, 10);
    c.gameData.SetGold(20);
    g.world().ApplicationPause(false); // resuming reads nothing
    EXPECT_EQ(c.gameData.Gold(), 20);
    g.world().ApplicationPause(true);
    EXPECT_EQ(SaveSystem::LoadData()->gold, 20);
    std::optional<OfflineData> left = SaveSystem::LoadTimeOffline();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->timeOffline, g.services().clock.Now());
}

// Leaving the app while the loading screen still shows must not save the empty record (and the
// time of leaving) over the player's progress.
TEST(StartUp, APauseDuringTheLoadingScreenSavesNothing) {
    TempDir dir;
    eng::DateTime left;
    {
        headless::Game g(OptionsFor(dir));
        Boot(g);
        GameConfig::Instance->StartGame("Ada", Helper::Gender::Girl);
        GameConfig::Instance->gameData.SetGold(99990);
        g.world().ApplicationPause(true);
        left = SaveSystem::LoadTimeOffline()->timeOffline;
    }
    {
        headless::Game g(OptionsFor(dir));
        g.Frames(30); // still loading
        g.world().ApplicationPause(true);
        const auto& log = eng::AllLogLines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [](const std::string& l) { return l.find("paused before the saves were read") != l.npos; }));
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_EQ(GameConfig::Instance->gameData.Gold(), 99990);
    EXPECT_EQ(GameConfig::Instance->gameData.Name(), "Ada");
    EXPECT_EQ(SaveSystem::LoadTimeOffline()->timeOffline, left);
}

TEST(StartUp, ASecondGameConfigDestroysItself) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig* first = GameConfig::Instance;
    g.world().LoadScene("Loading");
    g.Frames(3);
    EXPECT_EQ(GameConfig::Instance, first);
    int configs = 0;
    for (eng::GameObject* root : g.world().Roots())
        if (root->GetComponent<GameConfig>()) ++configs;
    EXPECT_EQ(configs, 1);
}

TEST(StartUp, ABrokenTableStopsStartUpWithOneClearMessage) {
    TempDir dir, shipped;
    for (const auto& entry : std::filesystem::directory_iterator(TALLORDER_SOURCE_DATA_DIR))
        std::filesystem::copy(entry.path(), shipped.path / entry.path().filename());
    {
        std::ofstream bad(shipped.path / "EarningValue.txt", std::ios::binary);
        bad << "1\r\n1.5\r\nlots\r\n";
    }
    headless::Options o = OptionsFor(dir);
    o.shippedDir = shipped.str();
    headless::Game g(o);
    g.Frames(300);
    EXPECT_EQ(g.world().ActiveScene(), "Loading");
    const std::string& error = GameConfig::Instance->startupError;
    EXPECT_NE(error.find("EarningValue.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("3"), std::string::npos) << error;
    // Nothing was saved over the player's files.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "lamb.fun"));
}

TEST(StartUp, ADamagedSaveIsMovedAsideAndTheGameGoesOn) {
    TempDir dir;
    {
        std::ofstream bad(dir.path / "lamb.fun", std::ios::binary);
        bad << "this is not a save file";
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_TRUE(GameConfig::Instance->IsFirstTime);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "lamb.fun.damaged"));
    g.world().ApplicationPause(true);
    std::ifstream kept(dir.path / "lamb.fun.damaged", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "this is not a save file");
}

} // namespace

namespace {

TEST(Switches, MusicAndHapticsAreSavedAndMusicStops) {
    TempDir dir;
    {
        headless::Game g(OptionsFor(dir));
        Boot(g);
        GameConfig& c = *GameConfig::Instance;
        int musicVoices = 0;
        for (const auto& p : g.services().audio.plays) musicVoices += p.clip == "Music" && p.loop;
        EXPECT_EQ(musicVoices, 1);
        c.ChangeMusicState();
        EXPECT_FALSE(c.IsMusicOn);
        c.ChangeHapticState();
        EXPECT_FALSE(c.IsHapticOn);
        std::optional<SettingsData> s = SaveSystem::LoadSettingsData();
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isMusicOn);
        EXPECT_FALSE(s->isHapticOn);
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_FALSE(GameConfig::Instance->IsMusicOn);
    EXPECT_FALSE(GameConfig::Instance->IsHapticOn);
}

TEST(Switches, AnAdvertisementOnScreenStopsTheGameClock) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig::Instance->OnShowAds(true);
    const double before = g.world().clock().time;
    g.Frames(60);
    EXPECT_EQ(g.world().clock().time, before);
    GameConfig::Instance->OnShowAds(false);
    g.Frames(60);
    EXPECT_GT(g.world().clock().time, before + 0.9);
}

} // namespace

namespace {

TEST(StartUp, ASavedHeightThatIsNotANumberStartsFromZero) {
    TempDir dir;
    {
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
        eng::SetCurrentServices(&hs.services);
        GameData d;
        d.SetName(std::string("Nan"));
        d.SetHighScore(std::numeric_limits<float>::quiet_NaN());
        (*d.LeaderBoards())[3].High = std::numeric_limits<float>::quiet_NaN();
        (*d.LeaderBoards())[4].High = -1.0f;
        (*d.LeaderBoards())[999].High = std::numeric_limits<float>::infinity(); // grown for days
        SaveSystem::SavePlayer(d);
        eng::SetCurrentServices(nullptr);
        GameEvents::ClearAll();
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig& c = *GameConfig::Instance;
    EXPECT_EQ(c.gameData.Name(), "Nan");
    EXPECT_EQ(c.gameData.HighScore(), 0.0f);
    EXPECT_EQ((*c.gameData.LeaderBoards())[3].High, 0.0f);
    EXPECT_EQ((*c.gameData.LeaderBoards())[4].High, 0.0f);
    EXPECT_TRUE(std::isinf((*c.gameData.LeaderBoards())[999].High)); // still on top
    c.SetLift(100);
    EXPECT_GT(c.gameData.HighScore(), 4.0f); // the score moves again
}

} // namespace
