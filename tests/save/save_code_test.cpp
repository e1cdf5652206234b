// save_code_test.cpp: the progress carried as one text code: a folder exported and imported into
// a fresh one holds the same files byte for byte, and a code that is not whole and good is refused
// with its reason while the folder keeps every file as it was.
#include "engine/services_headless.h"
#include "engine/ui.h"
#include "platform/host/script_driver.h"
#include "save/save_code.h"
#include "support/booted_game.h"
#include "save/save_system.h"
#include "save_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using save_test::ReadFixture;

// Every save file of a folder, by name (what the game keeps beside them is not compared).
std::map<std::string, std::string> FilesIn(const fs::path& path) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(path)) {
        const std::vector<std::string_view>& names = savecode::FileNames();
        if (std::find(names.begin(), names.end(), entry.path().filename().string()) == names.end()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// A temporary data folder, removed afterwards.
struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "tallorder_code_XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::map<std::string, std::string> Files() const { return FilesIn(path); }
    fs::path path;
};

// The reference saves under the game's names: a player well on the way, with every file.
void PutFullSet(const Folder& folder) {
    folder.Put("lamb.fun", ReadFixture("player_progress.fun"));
    folder.Put("products.fun", ReadFixture("products.fun"));
    folder.Put("timeOffline.fun", ReadFixture("timeOffline.fun"));
    folder.Put("StartSessionDay.fun", ReadFixture("startsession.fun"));
    folder.Put("SettingsData.fun", ReadFixture("settings.fun"));
}

std::string CodeOf(const Folder& folder) {
    eng::FolderStorage storage(folder.path.string());
    const savecode::Exported exported = savecode::Export(storage);
    EXPECT_TRUE(exported.code) << exported.error;
    return exported.code.value_or("");
}

TEST(SaveCode, ExportImportKeepsEveryFileByteForByte) {
    Folder from, to;
    PutFullSet(from);
    const std::string code = CodeOf(from);
    EXPECT_EQ(code.rfind("TALLORDER-SAVE.1:", 0), 0u) << code.substr(0, 40);

    const savecode::Decoded decoded = savecode::Decode(code);
    ASSERT_TRUE(decoded.set) << decoded.error;
    const std::optional<PlayerData> player = nrbf::Read<PlayerData>(ReadFixture("player_progress.fun"));
    ASSERT_TRUE(player);
    EXPECT_EQ(decoded.summary.name, player->name.value_or("Player"));
    EXPECT_EQ(decoded.summary.gold, player->gold);
    EXPECT_EQ(decoded.summary.height, player->highScore);

    eng::FolderStorage storage(to.path.string());
    ASSERT_TRUE(savecode::WriteSet(storage, *decoded.set).ok);
    EXPECT_EQ(to.Files(), from.Files());
    // The code of the imported folder is the same code.
    EXPECT_EQ(CodeOf(to), code);
}

// A folder with only the player record gives a code of that one file; a code survives the
// spaces and line breaks a message may put into it.
TEST(SaveCode, PartialSetAndWrappedCode) {
    Folder from;
    from.Put("lamb.fun", ReadFixture("player_new.fun"));
    std::string code = CodeOf(from);
    for (size_t at = 40; at < code.size(); at += 41) code.insert(at, "\n");
    code = "  " + code + " \r\n";
    const savecode::Decoded decoded = savecode::Decode(code);
    ASSERT_TRUE(decoded.set) << decoded.error;
    ASSERT_EQ(decoded.set->files.size(), 1u);
    EXPECT_EQ(decoded.set->files[0].bytes, ReadFixture("player_new.fun"));

    Folder empty;
    eng::FolderStorage storage(empty.path.string());
    EXPECT_EQ(savecode::Export(storage).error, "there is no saved progress yet");
}

// Builds a code from raw container parts, for codes the game would never write.
std::string CodeFrom(const std::vector<std::pair<std::string, std::string>>& files) {
    savecode::SaveSet set;
    for (const auto& [name, bytes] : files) set.files.push_back({name, bytes});
    return savecode::Encode(set);
}

TEST(SaveCode, BrokenCodesAreRefusedAndChangeNothing) {
    Folder good;
    PutFullSet(good);
    const std::string code = CodeOf(good);
    const size_t body = code.find(':') + 1;
    std::string flipped = code;
    flipped[body + 200] = flipped[body + 200] == 'A' ? 'B' : 'A';
    std::string otherGame = "UE5SAVE1:" + code.substr(body);
    const std::string junk(10u << 20, 'x');
    const std::string player = ReadFixture("player_progress.fun");

    struct Case {
        const char* what;
        std::string code;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"empty", "  \n", "there is no code"},
        {"cut in the middle", code.substr(0, code.size() / 2), "the code is cut short"},
        {"cut at a group", code.substr(0, body + (code.size() - body) / 8 * 4), "the code is cut short"},
        {"only the prefix", code.substr(0, body), "the code is cut short"},
        {"one letter changed", flipped, "the code is damaged (its check does not match)"},
        {"newer version", "TALLORDER-SAVE.2:" + code.substr(body), "the code is of version 2; this game reads version 1"},
        {"no version", "TALLORDER-SAVE.x:" + code.substr(body), "the code's version is not a number"},
        {"another game's code", otherGame, "this is not a Tall Order save code"},
        {"plain base64 of a save", code.substr(body), "this is not a Tall Order save code"},
        {"10 MB of junk", junk, "the code is too long (10485760 characters; a save code has at most 4194304)"},
        {"not base64", "TALLORDER-SAVE.1:abc$def", "the code holds characters that are not part of a save code"},
        {"a file the game does not save", CodeFrom({{"lamb.fun", player}, {"cheats.fun", "x"}}),
         "the code holds a file the game does not save"},
        {"a file twice", CodeFrom({{"lamb.fun", player}, {"lamb.fun", player}}), "the code holds lamb.fun twice"},
        {"no player record", CodeFrom({{"products.fun", ReadFixture("products.fun")}}),
         "the code holds no player progress"},
        {"a file that is not its record", CodeFrom({{"lamb.fun", ReadFixture("products.fun")}}),
         "in the code, lamb.fun holds another kind of record"},
        {"a null root", CodeFrom({{"lamb.fun", ReadFixture("wrong_root.fun")}}), ""},
        {"a damaged file", CodeFrom({{"lamb.fun", player.substr(0, player.size() / 2)}}), ""},
        // Twelve zero bytes: no file, a checksum, and three bytes more.
        {"bytes after the end", "TALLORDER-SAVE.1:AAAAAAAAAAAAAAAA", "the code is damaged (it runs on past its end)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder target;
        PutFullSet(target);
        const auto before = target.Files();
        const savecode::Decoded decoded = savecode::Decode(c.code);
        EXPECT_FALSE(decoded.set);
        EXPECT_FALSE(decoded.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(decoded.error, c.error);
        }
        EXPECT_EQ(target.Files(), before);
    }
}

// The staged set waits for the relaunch and is written once.
TEST(SaveCode, StagedSetIsWrittenOnce) {
    Folder from, to;
    PutFullSet(from);
    const savecode::Decoded decoded = savecode::Decode(CodeOf(from));
    ASSERT_TRUE(decoded.set);
    eng::FolderStorage storage(to.path.string());
    EXPECT_TRUE(savecode::WriteStaged(storage).ok); // nothing waits: nothing written
    EXPECT_TRUE(to.Files().empty());
    savecode::Stage(*decoded.set);
    EXPECT_TRUE(savecode::Staged());
    EXPECT_TRUE(savecode::WriteStaged(storage).ok);
    EXPECT_FALSE(savecode::Staged());
    EXPECT_EQ(to.Files(), from.Files());
    EXPECT_TRUE(savecode::LastImportFailure().empty());

    // A storage that refuses every write: the failure is kept for the player to be told.
    struct FullStorage final : eng::FolderStorage {
        using eng::FolderStorage::FolderStorage;
        eng::NamedWrite WriteNamedAtomically(std::string_view, std::string_view) override {
            return {false, "No space left on device"};
        }
    };
    Folder full;
    FullStorage refusing(full.path.string());
    savecode::Stage(*decoded.set);
    EXPECT_FALSE(savecode::WriteStaged(refusing).ok);
    EXPECT_NE(savecode::LastImportFailure().find("No space left on device"), std::string::npos);
    EXPECT_FALSE(savecode::Staged());
    savecode::Stage(*decoded.set);
    EXPECT_TRUE(savecode::LastImportFailure().empty());
    EXPECT_TRUE(savecode::WriteStaged(storage).ok);
}

// Through the driver: one player's progress exported, another player's folder imports it and plays
// on as the first player, with the first player's files; a refused code leaves the second as it was.
TEST(SaveCode, DriverImportReplacesTheProgressAndRelaunches) {
    using nlohmann::json;
    testing_support::TempDir first, second;
    std::string code;
    json exported;
    {
        headless::Game game(testing_support::TestOptions(first));
        host::ScriptDriver driver(game);
        testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
        driver.Execute("set gold 123456");
        driver.Execute("call BuyNewLiftTool 1");
        driver.Execute("pause");
        const json reply = driver.Execute("export");
        ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
        code = reply["result"].get<std::string>();
        exported = driver.State();
    }
    const auto firstFiles = FilesIn(first.path);

    headless::Game game(testing_support::TestOptions(second));
    host::ScriptDriver driver(game);
    testing_support::BootAndStart(game, "Bo", Helper::Gender::Boy);
    driver.Execute("set gold 7");
    driver.Execute("pause");
    const auto before = FilesIn(second.path);
    const json refused = driver.Execute("fails import " + code.substr(0, code.size() - 9));
    EXPECT_EQ(refused["result"], "the code is refused: the code is cut short");
    EXPECT_EQ(FilesIn(second.path), before);
    EXPECT_EQ(driver.State()["gold"], 7);

    const json imported = driver.Execute("import " + code);
    ASSERT_TRUE(imported["ok"].get<bool>()) << imported.dump();
    EXPECT_EQ(imported["result"]["name"], "Ada");
    EXPECT_EQ(imported["result"]["gold"], exported["gold"]);
    EXPECT_EQ(FilesIn(second.path), firstFiles);
    game.Frames(testing_support::kBootFrames);
    const json now = driver.State();
    for (const char* field : {"name", "gender", "gold", "toolsOwned", "toolUsing", "highScore"})
        EXPECT_EQ(now[field], exported[field]) << field;
}

// The settings panel as a player uses it: EXPORT leaves the code in the data folder; IMPORT takes a
// pasted code (shown shortened), says why a bad one is refused, shows what a good one holds and asks;
// NO keeps the progress, YES relaunches on the imported one.
TEST(SaveCode, SettingsPanelExportsAndImportsAfterAsking) {
    using nlohmann::json;
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    host::ScriptDriver driver(game);
    testing_support::BootAndStart(game, "Ada", Helper::Gender::Girl);
    auto run = [&](const std::string& line) {
        const json reply = driver.Execute(line);
        EXPECT_TRUE(reply["ok"].get<bool>()) << line.substr(0, 80) << " -> " << reply.dump().substr(0, 300);
        return reply;
    };
    const std::string card = "Game/Canvas/PnlTransfer/Card/";
    auto message = [&] { return game.world().Find(card + "Message")->GetComponent<eng::Text>()->text; };
    auto asking = [&] { return game.world().Find(card + "BtnYes")->activeInHierarchy(); };

    run("set gold 2500");
    run("press Game/Canvas/MainUI/BtnSetting");
    run("frames 20");
    run("press Game/Canvas/PnlSetting/Card/BtnExport"); // the gold just set goes with it, unpaused
    run("frames 1");
    const auto files = FilesIn(dir.path);
    std::ifstream in(dir.path / "tallorder-save.txt", std::ios::binary);
    const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, run("export")["result"]);
    EXPECT_NE(game.world().Find("Game/Canvas/PnlSetting/Card/Exported")->GetComponent<eng::Text>()->text.find(
                  "tallorder-save.txt"),
              std::string::npos);

    run("set gold 99999");
    run("press Game/Canvas/PnlSetting/Card/BtnImport");
    run("frames 20");
    // A cut code: refused, nothing asked.
    run("type " + card + "InputCode " + code.substr(0, code.size() - 20));
    run("press " + card + "BtnCheck");
    EXPECT_EQ(message(), "This code cannot be used: the code is cut short.");
    EXPECT_FALSE(asking());
    // The whole code: shown short in the field, then what it holds and the question.
    const json typed = run("type " + card + "InputCode " + code);
    EXPECT_LT(typed["result"].get<std::string>().size(), 60u);
    run("press " + card + "BtnCheck");
    EXPECT_EQ(message(), "Ada\nHeight 0 ft   Gold 2.5K");
    ASSERT_TRUE(asking());
    run("press " + card + "BtnNo");
    run("frames 2");
    EXPECT_EQ(driver.State()["gold"], 99999);

    run("press " + card + "BtnCheck"); // the field still holds the code
    run("press " + card + "BtnYes");
    run("frames 1");
    EXPECT_EQ(driver.State()["scene"], "Loading");
    EXPECT_TRUE(FilesIn(dir.path) == files) << "the folder holds the exported files again";
    run("frames 140");
    EXPECT_EQ(driver.State()["gold"], 2500);
    EXPECT_EQ(driver.State()["name"], "Ada");
}

} // namespace
