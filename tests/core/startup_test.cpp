// Start-up and life cycle, through the real scenes on the headless backend.
#include "platform/headless/headless_game.h"

#include "core/game_config.h"
#include "economy/game_manager.h"
#include "engine/utf8.h"
#include "platform/host/script_driver.h"
#include "save/save_system.h"
#include "services/audio_manager.h"
#include "support/booted_game.h"
#include "support/pipe_watchdog.h"
#include "ui/main_ui.h"

#include <filesystem>
#include <limits>
#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace {
using testing_support::TempDir;

// Boots the whole game headlessly on a temporary save folder and checks what start-up restores,
// repairs, sets aside or leaves alone. Many tests first seed that folder, with an earlier game in
// its own block, with SaveSystem calls under bare HeadlessServices, or with hand-made files, and
// then boot a game that has to read them back. State is reached through globals such as
// GameConfig::Instance and the current services, so each seeding block must end before the next
// game is built. Pausing the application is the usual way to force a save.
host::Options OptionsFor(const TempDir& dir) { return testing_support::TestOptions(dir); }

// Constructing a Game does not reach the main scene by itself: "Loading" is still active after 119
// frames. Tests that need loaded data call this before they touch the player's record.
void Boot(headless::Game& g) { g.Frames(testing_support::kBootFrames); }

TEST(StartUp, TheLoadingScreenStaysAtLeastTwoSeconds) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    // At 60 frames a second 119 frames are about 1.98 seconds, just short of the two. The 11
    // further frames make 130, about 2.17 seconds, which leaves a little room for the scene
    // change.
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
    // Tool 0 is the starting tool, so the loop begins at 1. Neither flag may be set on the rest.
    for (size_t i = 1; i < tools.size(); ++i) EXPECT_FALSE(tools[i].Owned || tools[i].Using) << i;
    EXPECT_TRUE(c.gameTools.models[0].Owned && c.gameTools.models[1].Owned);
    EXPECT_FALSE(c.gameTools.models[2].Owned);
    EXPECT_TRUE(c.IsMusicOn && c.IsHapticOn);
    // Play starts once the player has a name.
    c.StartGame("Ada", Helper::Gender::Girl);
    EXPECT_EQ(c.GetGameMode(), Helper::GameMode::Main);
    EXPECT_FALSE(UIManager::Instance->startUI->activeSelf());
    EXPECT_TRUE(UIManager::Instance->mainUI->gameObject().activeSelf());
    // The tool in hand is a pointer into the catalog's own list. As `tools` is a reference to that
    // list and not a copy, the addresses can be compared.
    EXPECT_EQ(GameManager::Instance->toolUsing, &tools[0]);
    EXPECT_TRUE(c.IsFirstTime); // for the whole run
    const auto& events = g.services().events.events;
    // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an
    // empty list.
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
        // The pause writes the saves. The block then destroys this game, so the values seen by the
        // second one can only come from the folder.
        g.world().ApplicationPause(true);
    }
    // Only the ownership file goes. The player's record stays, which is why this start is not a
    // first run although the tools fall back to their defaults.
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
        // Saves can be written without a game: SaveSystem works through the current services, so
        // they are set before the call. They are reset to null before `hs` goes out of scope, or
        // the global pointer would be left pointing at a dead object.
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
        eng::SetCurrentServices(&hs.services);
        // Music off and haptics on: two different values, so a load that swapped them would fail
        // the checks below.
        SaveSystem::SaveSettingsData(false, true);
        eng::SetCurrentServices(nullptr);
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_FALSE(GameConfig::Instance->IsMusicOn);
    EXPECT_TRUE(GameConfig::Instance->IsHapticOn);
    // Looks through every recorded play, so music that started and was then stopped would fail
    // too.
    for (const auto& play : g.services().audio.plays) EXPECT_NE(play.clip, "Music");
}

TEST(StartUp, OwnershipThatNoLongerMatchesTheCatalogIsIgnored) {
    TempDir dir;
    {
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
        eng::SetCurrentServices(&hs.services);
        // The two flags are owned and in use. "Unknown" stands at index 1 with both set, so a load
        // that matched by position instead of by name would hand the player tool 1. "Default" is a
        // real model name and must still be taken over.
        SaveSystem::SaveProducts({LiftToolData("Renamed", true, false), LiftToolData("Unknown", true, true)},
                                 {ModelData("Default", true, true)});
        eng::SetCurrentServices(nullptr);
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    const Tools& t = GameConfig::Instance->gameTools;
    EXPECT_FALSE(t.liftTools[1].Owned); // as the catalog has it: the names do not match
    // Nothing is in hand then, so the starting tool is given back.
    EXPECT_TRUE(t.liftTools[0].Owned && t.liftTools[0].Using);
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
    // Read back from the folder, not from the running game, to show that the pause itself saved.
    EXPECT_EQ(SaveSystem::LoadData()->gold, 10);
    c.gameData.SetGold(20);
    // At this point memory holds 20 and the file still holds 10. If resuming loaded the file, the
    // gold would drop back to 10.
    g.world().ApplicationPause(false); // resuming reads nothing
    EXPECT_EQ(c.gameData.Gold(), 20);
    g.world().ApplicationPause(true);
    EXPECT_EQ(SaveSystem::LoadData()->gold, 20);
    std::optional<OfflineData> left = SaveSystem::LoadTimeOffline();
    // The optional is empty when no time of leaving was saved, so the test stops here before it is
    // dereferenced.
    ASSERT_TRUE(left);
    // No frames run between the pause and this line, so the two times can be compared for
    // equality.
    EXPECT_EQ(left->timeOffline, g.services().clock.Now());
}

// Leaving the app while the loading screen still shows must not save the empty record (and the
// time of leaving) over the player's progress.
TEST(StartUp, APauseDuringTheLoadingScreenSavesNothing) {
    TempDir dir;
    // Declared outside the blocks because the time saved by the first game is compared after two
    // more games have been built.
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
        // 30 frames are about half a second, far below the 119 at which the loading screen is
        // known to show.
        g.Frames(30); // still loading
        g.world().ApplicationPause(true);
        // The log shows that the pause did arrive and was turned away. Without this check the test
        // would also pass if the pause had never reached the game.
        const auto& log = eng::AllLogLines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [](const std::string& l) { return l.find("paused before the saves were read") != l.npos; }));
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_EQ(GameConfig::Instance->gameData.Gold(), 99990);
    EXPECT_EQ(GameConfig::Instance->gameData.Name(), "Ada");
    // This third game has not been paused, so the file must still hold the time written by the
    // first one.
    EXPECT_EQ(SaveSystem::LoadTimeOffline()->timeOffline, left);
}

TEST(StartUp, ASecondGameConfigDestroysItself) {
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig* first = GameConfig::Instance;
    // The GameConfig from the first load is still alive when the loading scene comes up again, so
    // for a moment there can be two.
    g.world().LoadScene("Loading");
    // The frames let the scene load and the surplus object go, since destruction takes effect at
    // the end of a frame.
    g.Frames(3);
    EXPECT_EQ(GameConfig::Instance, first);
    // Checking the instance pointer alone would miss a second GameConfig that lives on unnoticed,
    // so the root objects are counted as well.
    int configs = 0;
    for (eng::GameObject* root : g.world().Roots())
        if (root->GetComponent<GameConfig>()) ++configs;
    EXPECT_EQ(configs, 1);
}

TEST(StartUp, ABrokenTableStopsStartUpWithOneClearMessage) {
    TempDir dir, shipped;
    // The tables are copied to a temporary folder so that one can be broken without touching the
    // source data.
    for (const auto& entry : std::filesystem::directory_iterator(TALLORDER_SOURCE_DATA_DIR))
        std::filesystem::copy(entry.path(), shipped.path / entry.path().filename());
    {
        std::ofstream bad(shipped.path / "EarningValue.txt", std::ios::binary);
        bad << "1\r\n1.5\r\nlots\r\n";
    }
    host::Options o = OptionsFor(dir);
    o.shippedDir = shipped.str();
    headless::Game g(o);
    // More than twice the 130 frames a normal start needs, so a scene that is still "Loading"
    // means start-up has stopped and is not merely slow.
    g.Frames(300);
    EXPECT_EQ(g.world().ActiveScene(), "Loading");
    const std::string& error = GameConfig::Instance->startupError;
    // The message has to name the file and the line, so that whoever edits the tables can find the
    // bad value.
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
    // Runs the save path once more after the damaged file was moved. The set-aside copy must come
    // through with its bytes unchanged, as it may be all the player has left.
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
        // The comparison adds 1 for each play of the music clip and 0 for any other sound.
        for (const auto& p : g.services().audio.plays) musicVoices += p.clip == "Music";
        EXPECT_EQ(musicVoices, 1);
        ASSERT_NE(AudioManager::Instance->PlayingTrack(), nullptr);
        c.ChangeMusicState();
        EXPECT_FALSE(c.IsMusicOn);
        // No frame has run since the switch, so the track has to stop within the call itself.
        EXPECT_EQ(AudioManager::Instance->PlayingTrack(), nullptr);
        c.ChangeHapticState();
        EXPECT_FALSE(c.IsHapticOn);
        // There was no pause before this read: flipping a switch has to save the settings on its
        // own.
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
    // Exact equality is meant here. A stopped clock adds nothing, so the same double must come
    // back after 60 frames.
    EXPECT_EQ(g.world().clock().time, before);
    GameConfig::Instance->OnShowAds(false);
    g.Frames(60);
    // 60 frames are about one second, and 0.9 leaves room for rounding. It also shows that the
    // clock does not jump ahead by the time spent on the advertisement only if it is read with the
    // check above.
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
        // Each ordered comparison with NaN is false, so a best height of NaN could not be beaten
        // by a test such as "higher than the best". That is why loading has to replace it.
        d.SetHighScore(std::numeric_limits<float>::quiet_NaN());
        (*d.LeaderBoards())[3].High = std::numeric_limits<float>::quiet_NaN();
        (*d.LeaderBoards())[4].High = -1.0f;
        (*d.LeaderBoards())[999].High = std::numeric_limits<float>::infinity(); // grown for days
        SaveSystem::SavePlayer(d);
        eng::SetCurrentServices(nullptr);
        // The event bus is reached through static calls and outlives this block. It is cleared so
        // that the game below starts with nothing left over from the seeding.
        GameEvents::ClearAll();
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    GameConfig& c = *GameConfig::Instance;
    // The name shows that the record was read and repaired field by field, not thrown away for a
    // fresh one.
    EXPECT_EQ(c.gameData.Name(), "Nan");
    EXPECT_EQ(c.gameData.HighScore(), 0.0f);
    EXPECT_EQ((*c.gameData.LeaderBoards())[3].High, 0.0f);
    EXPECT_EQ((*c.gameData.LeaderBoards())[4].High, 0.0f);
    // Infinity still orders correctly against other heights, so it is kept, while NaN and the
    // negative height become 0.
    EXPECT_TRUE(std::isinf((*c.gameData.LeaderBoards())[999].High)); // still on top
    c.SetLift(100);
    EXPECT_GT(c.gameData.HighScore(), 4.0f); // the score moves again
}

// A gender or tutorial step the game does not have costs only that field, not the record.
TEST(StartUp, AnUnknownGenderOrTutorialStepIsRepairedAndTheProgressKept) {
    TempDir dir;
    {
        eng::HeadlessServices hs(TALLORDER_SOURCE_DATA_DIR, dir.str(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1);
        eng::SetCurrentServices(&hs.services);
        GameData d;
        d.SetName(std::string("Zed"));
        d.SetGold(1234);
        // The casts put numbers into the record that match no enumerator, as a file from elsewhere
        // might hold.
        d.SetGender(static_cast<Helper::Gender>(5));
        d.SetTutorialShowing(static_cast<UIHelper::StepTutorial>(7));
        SaveSystem::SavePlayer(d);
        eng::SetCurrentServices(nullptr);
        GameEvents::ClearAll();
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    const GameData& d = GameConfig::Instance->gameData;
    EXPECT_EQ(d.Name(), "Zed");
    EXPECT_EQ(d.Gold(), 1234);
    // The values a bad field falls back to: Boy for the gender and finish for the tutorial, so the
    // tutorial does not start over for a player with progress.
    EXPECT_EQ(d.Gender(), Helper::Gender::Boy);
    EXPECT_EQ(d.TutorialShowing(), UIHelper::StepTutorial::finish);
    // A repaired record counts as readable, so it must not be set aside as damaged.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "lamb.fun.damaged"));
}

} // namespace

// ---------------------------------------------------------------- hostile save folders

namespace {
using testing_support::TempDir;

bool AnyLogLine(std::string_view part) {
    const auto& log = eng::AllLogLines();
    // Matches the text anywhere in a line, so callers can pass a fragment of a message. An empty
    // log gives false.
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

std::set<std::string> FilesIn(const TempDir& dir) {
    std::set<std::string> names;
    // Lists only the folder itself, not its subfolders, and throws if the folder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs driver commands that must all succeed.
void Play(host::ScriptDriver& driver, std::initializer_list<std::string_view> lines) {
    // Commands run in order and the first failure ends the list. ASSERT returns from this function
    // only, so the calling test carries on after it.
    for (std::string_view line : lines) {
        const nlohmann::json reply = driver.Execute(line);
        // A null reply counts as success, while a reply without "ok" counts as failure. The
        // replace handler matters when a reply holds malformed UTF-8, because dump would otherwise
        // throw while the failure text is built.
        ASSERT_TRUE(reply.is_null() || reply.value("ok", false))
            << line << ": " << reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

// Named pipes at the save paths: opening one to read would wait for a writer for ever, before
// the first frame. Start-up moves them aside and the game goes on.
TEST(StartUp, NamedPipesAtTheSavePathsDoNotStopStartUp) {
    TempDir dir;
    std::vector<std::string> pipes;
    for (const char* name : {"lamb.fun", "products.fun", "SettingsData.fun"}) {
        pipes.push_back((dir.path / name).string());
        ASSERT_EQ(::mkfifo(pipes.back().c_str(), 0600), 0);
    }
    // Must be running before the game is built: if start-up did open a pipe, this thread would
    // block there and could not rescue itself.
    testing_support::PipeWatchdog watchdog(pipes);
    {
        headless::Game g(OptionsFor(dir));
        Boot(g);
        // True would mean that the watchdog had to step in, so a start that got through only with
        // its help still fails.
        EXPECT_FALSE(watchdog.Stop()) << "start-up waited on a named pipe";
        EXPECT_EQ(g.world().ActiveScene(), "Main");
        EXPECT_TRUE(GameConfig::Instance->IsFirstTime);
        // The moved files must still be pipes, which shows that they were renamed and not read or
        // replaced by copies.
        for (const char* name : {"lamb.fun.damaged", "products.fun.damaged", "SettingsData.fun.damaged"})
            EXPECT_TRUE(std::filesystem::is_fifo(dir.path / name)) << name;
        EXPECT_TRUE(AnyLogLine("named pipe"));
        GameConfig::Instance->StartGame("Ada", Helper::Gender::Girl);
        GameConfig::Instance->SetGold(77);
        g.world().ApplicationPause(true);
    }
    // The save has put an ordinary file at the path where the pipe stood.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path / "lamb.fun"));
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_FALSE(GameConfig::Instance->IsFirstTime);
    EXPECT_EQ(GameConfig::Instance->Gold(), 77);
}

// The data folder removed while the game runs: leaving the app still saves the progress.
TEST(StartUp, ProgressIsSavedAfterTheDataFolderVanished) {
    TempDir dir;
    {
        headless::Game g(OptionsFor(dir));
        Boot(g);
        GameConfig::Instance->StartGame("Ada", Helper::Gender::Girl);
        GameConfig::Instance->SetGold(4321);
        // Takes away the folder as well as its files, so the save has to create the folder again
        // before it can write.
        std::filesystem::remove_all(dir.path);
        g.world().ApplicationPause(true);
        EXPECT_TRUE(AnyLogLine("was missing; made it again"));
        EXPECT_FALSE(AnyLogLine("the previous save is kept"));
    }
    headless::Game g(OptionsFor(dir));
    Boot(g);
    EXPECT_FALSE(GameConfig::Instance->IsFirstTime);
    EXPECT_EQ(GameConfig::Instance->Gold(), 4321);
    EXPECT_EQ(GameConfig::Instance->gameData.Name(), "Ada");
}

// Saves killed before their rename leave temporary files; the next start clears them, and only them.
TEST(StartUp, StartUpClearsWhatKilledSavesLeftBehind) {
    TempDir dir;
    // The first three names fit what a save leaves: ".tmp" alone, or ".tmp." and six letters or
    // digits. "kept!" has five characters, one of them a "!", and the notes have no such ending,
    // so both must stay.
    for (const char* name : {"lamb.fun.tmp.k1LLed", "products.fun.tmp.AAAAAA", "lamb.fun.tmp",
                             "lamb.fun.tmp.kept!", "my notes.txt"})
        std::ofstream(dir.path / name) << "half";
    headless::Game g(OptionsFor(dir));
    Boot(g);
    // Start-up may add files of its own, so names are looked up one by one and the set is not
    // compared as a whole.
    const std::set<std::string> files = FilesIn(dir);
    EXPECT_FALSE(files.count("lamb.fun.tmp.k1LLed"));
    EXPECT_FALSE(files.count("products.fun.tmp.AAAAAA"));
    EXPECT_FALSE(files.count("lamb.fun.tmp"));
    EXPECT_TRUE(files.count("lamb.fun.tmp.kept!"));
    EXPECT_TRUE(files.count("my notes.txt"));
    // Three is the number of matching names above.
    EXPECT_TRUE(AnyLogLine("removed 3 temporary files"));
}

// Whatever name a player or a script gives (malformed bytes, an overlong form, a surrogate, NUL,
// millions of characters), through whichever way it enters, the save holds it as text the game
// reads back: the next start is the same player's, not a first run.
TEST(StartUp, AnyNameIsSavedSoTheNextStartReadsItBack) {
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string fffd = "\xEF\xBF\xBD";
    // The string constructor can repeat a single byte only, and the replacement character has
    // three.
    auto times = [](const std::string& piece, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    struct Case {
        std::string name;
        std::string kept;
    };
    // Two stray bytes give two marks, but the overlong pair and the three-byte surrogate give one
    // each. The NUL name needs its length of 3 spelled out, or the text would end after "a". The
    // last two are cut at kMaxNameCodePoints, counted in characters and not bytes: each \xFF
    // becomes a mark of three bytes.
    const std::vector<Case> cases = {
        {"\xFF\xFE-Ada", fffd + fffd + "-Ada"},
        {"Zo\xC0\xAF", "Zo" + fffd},
        {"\xED\xA0\x80!", fffd + "!"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {std::string(9'000'000, 'x'), std::string(kMaxNameCodePoints, 'x')},
        {std::string(9'000'000, '\xFF'), times(fffd, kMaxNameCodePoints)},
    };
    // How each way in hands the name over: the onboarding's call, the driver's call and its `set`.
    const std::vector<std::function<void(host::ScriptDriver&, const std::string&)>> entries = {
        [](host::ScriptDriver&, const std::string& name) {
            GameConfig::Instance->StartGame(name, Helper::Gender::Boy);
        },
        [](host::ScriptDriver& d, const std::string& name) {
            // The name goes between the quotes unescaped, which works because no case contains a
            // quote or a backslash.
            Play(d, {"call StartGame \"" + name + "\" Girl"});
        },
        [](host::ScriptDriver& d, const std::string& name) { Play(d, {"set name \"" + name + "\""}); },
    };
    for (size_t e = 0; e < entries.size(); ++e) {
        // A new folder for each way in, so that a save made through an earlier one cannot hide a
        // failure.
        TempDir dir;
        headless::Game g(OptionsFor(dir));
        host::ScriptDriver driver(g);
        Play(driver, {"frames 130"});
        // The first two ways call StartGame themselves. For `set` the game is started here, under
        // a name that the cases then replace.
        if (e == 2) GameConfig::Instance->StartGame("Start", Helper::Gender::Boy);
        for (const Case& c : cases) {
            entries[e](driver, c.name);
            Play(driver, {"pause"});
            const std::optional<PlayerData> saved = SaveSystem::LoadData();
            ASSERT_TRUE(saved) << "way " << e << ", name " << c.kept.substr(0, 40);
            EXPECT_EQ(saved->name, c.kept) << "way " << e;
            // 64 KiB, far below the nine million bytes given, so an uncut name cannot slip
            // through.
            EXPECT_LT(std::filesystem::file_size(dir.path / "lamb.fun"), 64u << 10);
        }
        Play(driver, {"restart", "frames 130", "expect isFirstTime == false"});
        // The cases overwrite one another in the same save, so the last one is what the restart
        // reads.
        EXPECT_EQ(GameConfig::Instance->gameData.Name(), cases.back().kept);
        EXPECT_FALSE(std::filesystem::exists(dir.path / "lamb.fun.damaged"));
    }
    // Typed into the onboarding field, as a player would.
    TempDir dir;
    headless::Game g(OptionsFor(dir));
    host::ScriptDriver driver(g);
    Play(driver, {"frames 130",
                  "type Game/Canvas/StartUI/Card/InputName \"\xC0\xAF Ann\xFF Lee with a long name\"",
                  "press Game/Canvas/StartUI/Card/BtnStart", "pause", "restart", "frames 130",
                  "expect isFirstTime == false"});
    const std::string typed = GameConfig::Instance->gameData.Name();
    // The field may shorten what was typed, so the whole text is not compared. Wherever it is cut,
    // no character may be split.
    EXPECT_TRUE(eng::IsValidUtf8(typed));
    // The first three bytes are one mark, for the overlong pair at the start.
    EXPECT_EQ(typed.substr(0, 3), fffd);
}

// ---------------------------------------------------------------- ownership that leaves nothing in hand

// Tools and skins of a loaded ownership save, given as "owned/using" marks per entry.
struct OwnershipCase {
    const char* what;
    std::string tools; // one letter per tool: '-' neither, 'o' owned, 'u' in use only, 'b' both
    std::string skins;
    std::string toolsAfter;
    std::string skinsAfter;
    // Whether the load must log a repair.
    bool repaired;
};

TEST(StartUp, LoadedOwnershipAlwaysLeavesAToolInHandAndTheStartingSkins) {
    // The letters are read by position and index the catalog's lists. In the second case tool 5 is
    // in use but not owned, so its mark is dropped, tool 0 becomes owned and in hand, and tools 1
    // and 2 stay owned: "-oo--u--" turns into "boo-----".
    const OwnershipCase cases[] = {
        {"nothing owned", "--------", "-------", "b-------", "oo-----", true},
        {"the tool in use is not owned", "-oo--u--", "oo-----", "boo-----", "oo-----", true},
        {"owned tools, none in use", "-oo-----", "oo-----", "boo-----", "oo-----", true},
        {"in use and owned elsewhere", "-o-b----", "ob-----", "-o-b----", "ob-----", false},
        {"starting skins gone, a stray skin in use", "b-------", "---u---", "b-------", "oo-----", true},
    };
    // The reverse of the reading below: turns the two flags back into a letter, so a whole list
    // can be compared as one string.
    auto mark = [](bool owned, bool using_) {
        return owned && using_ ? 'b' : owned ? 'o' : using_ ? 'u' : '-';
    };
    for (const OwnershipCase& c : cases) {
        testing_support::RulesWorld w(testing_support::SmallCatalog(), false);
        std::vector<LiftToolData> tools;
        // Names come from the catalog because saved ownership is matched by name.
        for (size_t i = 0; i < c.tools.size(); ++i)
            tools.emplace_back(w.config->gameTools.liftTools[i].name, c.tools[i] == 'o' || c.tools[i] == 'b',
                               c.tools[i] == 'u' || c.tools[i] == 'b');
        std::vector<ModelData> skins;
        for (size_t i = 0; i < c.skins.size(); ++i)
            skins.emplace_back(w.config->gameTools.models[i].name, c.skins[i] == 'o' || c.skins[i] == 'b',
                               c.skins[i] == 'u' || c.skins[i] == 'b');
        SaveSystem::SaveProducts(tools, skins);
        // Empties the log, so that the count below covers only what LoadData writes.
        eng::TakeLogLines();
        w.config->LoadData();
        std::string toolsAfter, skinsAfter;
        for (const LiftTool& t : w.config->gameTools.liftTools)
            toolsAfter += mark(t.Owned, t.Using);
        for (const Model& m : w.config->gameTools.models)
            skinsAfter += mark(m.Owned, m.Using);
        EXPECT_EQ(toolsAfter, c.toolsAfter) << c.what;
        EXPECT_EQ(skinsAfter, c.skinsAfter) << c.what;
        int repairLines = 0;
        for (const std::string& line : eng::TakeLogLines())
            repairLines += line.find("ownership repaired") != line.npos;
        // One line for each load, even when tools and skins are both repaired, as in the first
        // case.
        EXPECT_EQ(repairLines, c.repaired ? 1 : 0) << c.what;
        w.manager->OnStart();
        // Stops the test before LiftReward is asked for with no tool in hand.
        ASSERT_NE(w.manager->toolUsing, nullptr) << c.what;
        EXPECT_GT(w.manager->LiftReward(), 0.0f) << c.what;
    }
}

// The same through the driver, as a player sees it: a valid ownership save in which no tool is
// owned, and the player can still lift, earn and buy.
TEST(StartUp, APlayerWhoseSaveOwnsNoToolCanStillLiftAndEarn) {
    TempDir dir;
    {
        headless::Game g(OptionsFor(dir));
        Boot(g);
        GameConfig& c = *GameConfig::Instance;
        c.StartGame("Ada", Helper::Gender::Girl);
        // Sets the flags directly, which gives a file that is well formed but leaves the player
        // with nothing.
        for (LiftTool& t : c.gameTools.liftTools)
            t.Owned = t.Using = false;
        for (Model& m : c.gameTools.models)
            m.Owned = m.Using = false;
        c.SaveProductData();
        g.world().ApplicationPause(true);
    }
    headless::Game g(OptionsFor(dir));
    host::ScriptDriver driver(g);
    Play(driver, {"frames 130"});
    EXPECT_TRUE(AnyLogLine("no lift tool was owned, so tool 0 is owned and in hand"));
    // Gold is set to 100000 so that the price of tool 1 cannot get in the way. The checks after
    // the restart show that the repair does not put tool 0 back in hand once another owned tool is
    // in use.
    Play(driver, {"expect isFirstTime == false",
                  "expect toolUsing == 0",
                  "expect toolsOwned == [0]",
                  "expect modelsOwned == [0,1]",
                  "tap",
                  "tap",
                  "tap",
                  "seconds 20",
                  "expect lift > 0",
                  "call SellLift",
                  "expect gold > 0",
                  "set gold 100000",
                  "call BuyNewLiftTool 1",
                  "expect toolUsing == 1",
                  "expect toolsOwned == [0,1]",
                  "pause",
                  "restart",
                  "frames 130",
                  "expect toolUsing == 1",
                  "expect toolsOwned == [0,1]"});
}

} // namespace
