// save_notice_test.cpp: the player is told on screen when their progress cannot be saved, and when
// it is saved again: the whole game, its data folder replaced by a file while it runs.
#include "engine/ui.h"
#include "platform/host/script_driver.h"
#include "save/save_journal.h"
#include "save/save_system.h"
#include "support/booted_game.h"
#include "ui/save_notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// The notice card's text while it shows, else nothing.
std::optional<std::string> Shown(headless::Game& game) {
    eng::GameObject* card = game.world().Find("Game/Canvas/SaveNotice/Card");
    if (!card || !card->activeInHierarchy()) return std::nullopt;
    eng::GameObject* text = game.world().Find("Game/Canvas/SaveNotice/Card/Text");
    return text ? text->GetComponent<eng::Text>()->text : std::string("(no text)");
}

TEST(SaveNoticeOnScreen, AFailedSaveIsToldUntilItWorksAgainAndNothingIsLost) {
    SaveNotice::Reset();
    TempDir dir;
    const fs::path folder = dir.path / "data";
    host::Options o = testing_support::TestOptions(dir);
    o.dataDir = folder.string();
    headless::Game game(o);
    testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
    game.Frames(2);
    EXPECT_EQ(Shown(game), std::nullopt) << "nothing to tell while saving works";

    // The folder goes, and a file stands in its place: no save can be made.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    GameConfig& config = *GameConfig::Instance;
    config.SetGold(4880);
    config.SaveProductData();
    game.Frames(1);
    const std::optional<std::string> failing = Shown(game);
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->rfind("Can't save your progress: ", 0), 0u) << *failing;
    EXPECT_NE(failing->find(". Retrying…"), std::string::npos) << *failing;
    EXPECT_FALSE(SaveJournal::Ok());
    game.Frames(60 * 12);
    EXPECT_EQ(Shown(game), failing) << "it stays while saving fails, tried again meanwhile";

    // The file goes: the next try makes the folder again with the whole set, and says so.
    fs::remove(folder);
    game.Frames(60 * 6);
    EXPECT_EQ(Shown(game), std::optional<std::string>("Progress saved"));
    EXPECT_TRUE(SaveJournal::Ok());
    for (const char* file : {"lamb.fun", "products.fun"}) EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    const std::optional<PlayerData> saved = SaveSystem::LoadData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gold, 4880);
    game.Frames(60 * 5);
    EXPECT_EQ(Shown(game), std::nullopt) << "the good news passes";
    SaveNotice::Reset();
}

// Leaving the app keeps the set as a backup even minutes after the last one: a save damaged while
// the player is away comes back as it was when they left.
TEST(SaveNoticeOnScreen, ASaveDamagedWhileAwayComesBackAsItWasLeft) {
    SaveNotice::Reset();
    TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    host::ScriptDriver driver(game);
    auto ok = [&](const std::string& line) {
        const nlohmann::json reply = driver.Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply.value("result", nlohmann::json());
    };
    ok("frames 130");
    ok("call StartGame Ada Girl");
    ok("frames 10");
    ok("set gold 4242");
    ok("frames 2");
    ok("pause");
    std::ofstream(dir.path / "lamb.fun", std::ios::binary | std::ios::trunc) << "damaged while away";
    ok("restart");
    ok("frames 130");
    const nlohmann::json state = ok("state");
    EXPECT_EQ(state["gold"], 4242) << "the backup made when the player left";
    EXPECT_EQ(state["name"], "Ada");
    const std::optional<std::string> told = Shown(game);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->rfind("Your last save was damaged; progress from ", 0), 0u) << *told;
    EXPECT_TRUE(fs::is_regular_file(dir.path / "lamb.fun.damaged")) << "the damaged copy is kept";
    SaveNotice::Reset();
}

} // namespace
