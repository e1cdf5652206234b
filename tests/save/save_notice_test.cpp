// save_notice_test.cpp: the player is told on screen when their progress cannot be saved, and when
// it is saved again: the whole game, its data folder replaced by a file while it runs.
#include "engine/ui.h"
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

} // namespace
