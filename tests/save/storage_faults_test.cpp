// storage_faults_test.cpp: what start-up does with a save folder in trouble (a file it may not
// read, a link, damage once and again, damage with backups at hand, a second game on the folder):
// nothing that may hold the player's progress is moved or written over, every damaged copy is
// kept, and the player is told what happened.
#include "engine/log.h"
#include "engine/services_headless.h"
#include "save/save_backups.h"
#include "save/save_system.h"
#include "save_test_data.h"
#include "ui/save_notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace save_test;
namespace fs = std::filesystem;

namespace {

// The five save files of a good set, from the reference files.
const std::map<std::string, std::string>& GoodSet() {
    static const std::map<std::string, std::string> set = {
        {"lamb.fun", ReadFixture("player_progress.fun")},   {"products.fun", ReadFixture("products.fun")},
        {"SettingsData.fun", ReadFixture("settings.fun")},  {"timeOffline.fun", ReadFixture("timeOffline.fun")},
        {"StartSessionDay.fun", ReadFixture("startsession.fun")}};
    return set;
}

class StorageFaultsTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tallorder_faults_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "data";
        fs::create_directories(folder_);
        eng::ResetLog();
        SaveNotice::Reset();
        SaveBackups::Forget();
    }
    void TearDown() override {
        eng::SetCurrentServices(nullptr);
        games_.clear();
        SaveNotice::Reset();
        std::error_code ec;
        fs::permissions(folder_ / "lamb.fun", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }

    // A game's services on the folder, made current.
    eng::HeadlessServices& Game() {
        games_.push_back(std::make_unique<eng::HeadlessServices>(root_.string(), folder_.string(),
                                                                 eng::MakeDateTime(2026, 12, 23, 10, 0, 0), 1));
        eng::SetCurrentServices(&games_.back()->services);
        return *games_.back();
    }
    // What start-up reads; answers whether the player record came back.
    static bool StartUp() {
        SaveSystem::PrepareForLoading();
        const bool player = SaveSystem::LoadData().has_value();
        (void)SaveSystem::LoadProducts();
        (void)SaveSystem::LoadSettingsData();
        (void)SaveSystem::LoadTimeOffline();
        (void)SaveSystem::LoadStartSessionDay();
        return player;
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    void PutSet() const {
        for (const auto& [name, bytes] : GoodSet()) Put(name, bytes);
    }
    // Every entry of the folder: a file's bytes, or "-> target" for a link.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_symlink()) {
                entries[name] = "-> " + fs::read_symlink(entry.path()).string();
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                entries[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return entries;
    }
    static std::string Shown() {
        const SaveNotice::Notice* notice = SaveNotice::Current();
        return notice ? notice->text : std::string();
    }

    fs::path root_, folder_;
    std::vector<std::unique_ptr<eng::HeadlessServices>> games_;
};

GameData Played() {
    GameData g;
    g.SetGold(5);
    g.SetName(std::string("Fresh"));
    return g;
}

// Each fault, then a start and a save of a fresh game's progress: what the folder must hold
// afterwards, whether the player record came back, and what the player is told.
TEST_F(StorageFaultsTest, StartUpNeverLosesWhatMayBeTheOnlyCopy) {
    struct Case {
        const char* fault;
        std::function<void(StorageFaultsTest&)> make;
        std::function<std::map<std::string, std::string>(StorageFaultsTest&)> after;
        bool playerBack;
        std::string told;
        bool savingRefused;
    };
    const std::string elsewhere = (root_ / "elsewhere.fun").string();
    const std::string progress = GoodSet().at("lamb.fun");
    const Case cases[] = {
        {"a symbolic link to a good save",
         [&](StorageFaultsTest& t) {
             std::ofstream(elsewhere, std::ios::binary) << progress;
             fs::create_symlink(elsewhere, t.folder_ / "lamb.fun");
         },
         [&](StorageFaultsTest&) { return std::map<std::string, std::string>{{"lamb.fun", "-> " + elsewhere}}; },
         false,
         "Your progress cannot be read (lamb.fun: it is a symbolic link, not a file). Playing without saving", true},
        {"a damaged save and no backup",
         [&](StorageFaultsTest& t) { t.Put("lamb.fun", progress.substr(0, 100)); },
         [&](StorageFaultsTest&) {
             return std::map<std::string, std::string>{{"lamb.fun.damaged", progress.substr(0, 100)}};
         },
         false, "Your save was damaged and no backup was found; it is kept as lamb.fun.damaged", false},
        {"a second damaged save beside the first",
         [&](StorageFaultsTest& t) {
             t.Put("lamb.fun.damaged", "the first damage");
             t.Put("lamb.fun", "the second damage");
         },
         [&](StorageFaultsTest&) {
             return std::map<std::string, std::string>{{"lamb.fun.damaged", "the first damage"},
                                                       {"lamb.fun.damaged.1", "the second damage"}};
         },
         false, "Your save was damaged and no backup was found; it is kept as lamb.fun.damaged.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        SaveNotice::Reset();
        c.make(*this);
        eng::HeadlessServices& game = Game();
        EXPECT_EQ(StartUp(), c.playerBack);
        EXPECT_EQ(Shown(), c.told);
        EXPECT_EQ(!game.storage.WritesRefused().empty(), c.savingRefused) << game.storage.WritesRefused();
        std::map<std::string, std::string> expected = c.after(*this);
        if (c.savingRefused) {
            SaveSystem::SavePlayer(Played());
            SaveSystem::SaveSettingsData(false, false);
            EXPECT_FALSE(game.storage.WriteNamedAtomically("lamb.fun", "over it").ok);
            EXPECT_EQ(Folder(), expected);
            EXPECT_EQ(Shown(), c.told) << "a refused save promises no retry over what the player was told";
        } else {
            EXPECT_EQ(Folder(), expected);
        }
        std::ifstream target(elsewhere, std::ios::binary);
        if (target) EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), progress);
        eng::SetCurrentServices(nullptr);
        games_.clear();
        eng::TakeLogLines();
    }
}

// A save the player may not read (another user's, mode 000) is no damage: it stays where it is,
// nothing is written, the player is told why. Root reads every file, so the check needs another
// user; the storage double of save_over_storage_test covers the same path for root.
TEST_F(StorageFaultsTest, ASaveThePlayerMayNotReadIsLeftAndNotWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000; covered by the storage double";
    PutSet();
    fs::permissions(folder_ / "lamb.fun", fs::perms::none);
    eng::HeadlessServices& game = Game();
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(Shown(), "Your progress cannot be read (lamb.fun: no permission to read it). Playing without saving");
    SaveSystem::SavePlayer(Played());
    SaveSystem::SaveSettingsData(false, false);
    EXPECT_FALSE(game.storage.WriteNamedAtomically("products.fun", "x").ok);
    fs::permissions(folder_ / "lamb.fun", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Folder(), GoodSet());

    // Readable again: the next start reads the real progress.
    eng::SetCurrentServices(nullptr);
    games_.clear();
    Game();
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(SaveSystem::LoadData()->gold, PlayerProgress().gold);
}

// Two games on one folder: the second is told and writes nothing, not even the clean-up of
// temporary files the first may be writing; once the first is gone, a new game holds the folder.
TEST_F(StorageFaultsTest, ASecondGameOnTheFolderPlaysWithoutSaving) {
    PutSet();
    const std::string temporary = "lamb.fun.tmp.Abc123";
    Put(temporary, "a save under way");
    eng::HeadlessServices& first = Game();
    EXPECT_TRUE(first.storage.WritesRefused().empty());
    eng::HeadlessServices& second = Game();
    EXPECT_TRUE(second.storage.HeldElsewhere());
    EXPECT_TRUE(StartUp()) << "the second game still reads the progress";
    EXPECT_EQ(Shown(), "Another game is using this save folder. This one plays without saving");
    SaveSystem::SavePlayer(Played());
    EXPECT_EQ(Shown(), "Another game is using this save folder. This one plays without saving");
    const eng::NamedWrite write = second.storage.WriteNamedAtomically("lamb.fun", "over it");
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.reason, "another game is using this save folder");
    EXPECT_FALSE(second.storage.MoveAside("lamb.fun").ok);
    std::map<std::string, std::string> expected = GoodSet();
    expected[temporary] = "a save under way";
    EXPECT_EQ(Folder(), expected);

    games_.clear(); // both games end
    eng::HeadlessServices& next = Game();
    EXPECT_FALSE(next.storage.HeldElsewhere());
    EXPECT_TRUE(next.storage.WriteNamedAtomically("SettingsData.fun", GoodSet().at("SettingsData.fun")).ok);
}

// The folder removed while the game runs and made again by its next save is still held: a game
// started on it afterwards is the second one.
TEST_F(StorageFaultsTest, AFolderMadeAgainIsStillHeld) {
    eng::HeadlessServices& first = Game();
    fs::remove_all(folder_);
    ASSERT_TRUE(first.storage.WriteNamedAtomically("SettingsData.fun", GoodSet().at("SettingsData.fun")).ok);
    eng::TakeLogLines();
    eng::HeadlessServices& second = Game();
    EXPECT_TRUE(second.storage.HeldElsewhere());
    EXPECT_FALSE(first.storage.HeldElsewhere());
    EXPECT_TRUE(first.storage.WriteNamedAtomically("lamb.fun", GoodSet().at("lamb.fun")).ok);
}

// Backups: one after a save of a changed set at most once a minute, three kept in turn; a damaged
// set at start-up is replaced by the newest backup that reads back whole, its damaged file kept.
TEST_F(StorageFaultsTest, BackupsRotateAndTheNewestGoodOneReplacesADamagedSet) {
    PutSet();
    eng::HeadlessServices& game = Game();
    EXPECT_TRUE(SaveBackups::AfterSetSaved());
    EXPECT_FALSE(SaveBackups::AfterSetSaved()) << "the same set a moment later is not copied again";
    game.clock.AdvanceSeconds(SaveBackups::kMinSecondsApart + 1);
    EXPECT_FALSE(SaveBackups::AfterSetSaved()) << "an unchanged set is not copied again";
    // Three more sets, each changed and a minute after the last; a save within the minute is not copied.
    for (int round = 0; round < 3; ++round) {
        if (round == 0) Put("lamb.fun", ReadFixture("player_new.fun"));
        if (round == 1) Put("lamb.fun", GoodSet().at("lamb.fun"));
        if (round == 2) fs::remove(folder_ / "StartSessionDay.fun");
        EXPECT_TRUE(SaveBackups::AfterSetSaved()) << round;
        game.clock.AdvanceSeconds(30);
        Put("SettingsData.fun", round % 2 ? GoodSet().at("SettingsData.fun") : ReadFixture("settings.fun"));
        EXPECT_FALSE(SaveBackups::AfterSetSaved()) << "within a minute of the last";
        game.clock.AdvanceSeconds(31);
    }
    // Four backups made: the three newest are kept, in the slots in turn.
    std::map<int, uint64_t> sequences;
    for (int slot = 1; slot <= SaveBackups::kSlots; ++slot) {
        const eng::NamedRead read = game.storage.ReadNamed(SaveBackups::SlotName(slot), size_t{1} << 26);
        ASSERT_EQ(read.status, eng::NamedRead::Status::Read) << slot;
        const std::optional<SaveBackups::Pack> pack = SaveBackups::Decode(read.bytes);
        ASSERT_TRUE(pack) << slot;
        sequences[slot] = pack->sequence;
    }
    EXPECT_EQ(sequences, (std::map<int, uint64_t>{{1, 4}, {2, 2}, {3, 3}}));

    // The newest backup (4, without the session file) is damaged too: backup 3 is put back whole.
    std::string newest = game.storage.ReadNamed(SaveBackups::SlotName(1), size_t{1} << 26).bytes;
    newest[newest.size() / 2] ^= 0x20;
    Put(SaveBackups::SlotName(1), newest);
    Put("lamb.fun", "damaged");
    eng::SetCurrentServices(nullptr);
    games_.clear();
    Game();
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(Shown(), "Your last save was damaged; progress from 10:02 was restored");
    const std::map<std::string, std::string> folder = Folder();
    EXPECT_EQ(folder.at("lamb.fun.damaged"), "damaged");
    EXPECT_EQ(folder.at("lamb.fun"), GoodSet().at("lamb.fun"));
    EXPECT_EQ(folder.at("StartSessionDay.fun"), GoodSet().at("StartSessionDay.fun"));
    EXPECT_EQ(folder.at(SaveBackups::SlotName(1)), newest) << "a damaged backup is left as it is";
}

// A pack is refused unless it is whole: cut anywhere, a byte changed, or junk after it.
TEST(SaveBackupPack, OnlyAWholePackDecodes) {
    SaveBackups::Pack pack;
    pack.sequence = 7;
    pack.made = eng::MakeDateTime(2026, 12, 23, 14, 5, 0);
    pack.files = {{"lamb.fun", std::string("a\nb\0c", 5)}, {"SettingsData.fun", ""}};
    const std::string bytes = SaveBackups::Encode(pack);
    const std::optional<SaveBackups::Pack> back = SaveBackups::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sequence, 7u);
    EXPECT_EQ(back->made.ticks, pack.made.ticks);
    EXPECT_EQ(back->files, pack.files);
    EXPECT_EQ(SaveBackups::ClockText(back->made), "14:05");
    for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(SaveBackups::Decode(bytes.substr(0, cut))) << cut;
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] ^= 0x01;
        EXPECT_FALSE(SaveBackups::Decode(changed)) << at;
    }
    EXPECT_FALSE(SaveBackups::Decode(bytes + "x"));
    SaveBackups::Pack foreign = pack;
    foreign.files = {{"../elsewhere", "x"}};
    EXPECT_FALSE(SaveBackups::Decode(SaveBackups::Encode(foreign)));
}

} // namespace
