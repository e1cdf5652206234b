// save_journal_test.cpp: the save set over a storage that keeps its files in memory and fails on
// demand: what a failed save leaves on the disk, that it is tried again until it works, that a
// folder made again gets every file, what the player is told, and that a game killed between any
// two writes of a save comes back to the old set or the new one, never a mix.
#include "engine/services.h"
#include "engine/services_headless.h"
#include "save/nrbf_writer.h"
#include "save/save_backups.h"
#include "save/save_journal.h"
#include "save/save_system.h"
#include "ui/save_notice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class FaultyStorage final : public eng::Storage {
public:
    std::string PersistentDataPath() const override { return "mem/"; }
    eng::NamedRead ReadNamed(std::string_view name, size_t maxBytes) override {
        eng::NamedRead read;
        if (const auto file = files.find(std::string(name)); file != files.end()) {
            read.status = eng::NamedRead::Status::Read;
            read.bytes = file->second.substr(0, maxBytes);
        }
        return read;
    }
    bool HoldsFile(std::string_view name) override { return files.count(std::string(name)) > 0; }
    eng::NamedWrite WriteNamedAtomically(std::string_view name, std::string_view bytes) override {
        if (!failure.empty()) return {false, failure};
        if (writesLeft == 0) return {false, "killed"}; // the game is gone: nothing more reaches the disk
        if (writesLeft > 0) --writesLeft;
        files[std::string(name)] = std::string(bytes);
        ++writes;
        return {true, {}};
    }
    eng::NamedMove MoveAside(std::string_view) override { return {false, {}, "not here"}; }
    int RemoveStaleTemporaries(const std::vector<std::string_view>&) override { return 0; }

    std::map<std::string, std::string> files;
    std::string failure; // every write fails with this reason while it is set
    int writesLeft = -1; // writes until the game is killed; -1 for no kill
    int writes = 0;
};

// One state of the player's progress, as the three files the game saves together.
struct Progress {
    int64_t gold;
    bool secondToolOwned;
    bool music;
};

class SaveJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        services_.storage = &storage_;
        services_.localClock = &clock_;
        eng::SetCurrentServices(&services_);
        SaveJournal::Reset();
        SaveNotice::Reset();
    }
    void TearDown() override {
        SaveJournal::Reset();
        SaveNotice::Reset();
        eng::SetCurrentServices(nullptr);
    }

    // Saves the three files as the game does after a purchase: one set.
    static void Save(const Progress& p) {
        SaveJournal::Batch set;
        GameData g;
        g.SetGold(p.gold);
        g.SetName("Ada");
        SaveSystem::SavePlayer(g);
        SaveSystem::SaveProducts({LiftToolData("Dumbbell", true, !p.secondToolOwned),
                                  LiftToolData("Kettlebell", p.secondToolOwned, p.secondToolOwned)},
                                 {ModelData("Boy", true, false)});
        SaveSystem::SaveSettingsData(p.music, true);
    }
    // What a relaunch reads back: each file as its record, or nothing.
    static std::optional<Progress> Read() {
        const std::optional<PlayerData> player = SaveSystem::LoadData();
        const std::optional<ProductData> products = SaveSystem::LoadProducts();
        const std::optional<SettingsData> settings = SaveSystem::LoadSettingsData();
        if (!player || !products || !settings || !products->LiftTools || products->LiftTools->size() != 2)
            return std::nullopt;
        return Progress{player->gold, (*products->LiftTools)[1].Owned, settings->isMusicOn};
    }
    static std::string NoticeText() {
        const SaveNotice::Notice* n = SaveNotice::Current();
        return n ? n->text : std::string();
    }

    FaultyStorage storage_;
    eng::ManualClock clock_{eng::MakeDateTime(2026, 12, 23, 10, 0, 0)};
    eng::Services services_;
};

bool Same(const std::optional<Progress>& a, const Progress& b) {
    return a && a->gold == b.gold && a->secondToolOwned == b.secondToolOwned && a->music == b.music;
}

const Progress kOld{4980, false, true};
const Progress kNew{4880, true, false};

// Each storage fault: the failed save keeps the old set whole on the disk, the player is told,
// the files stay dirty and are written, all of them, once the fault is gone; nothing is lost.
TEST_F(SaveJournalTest, AfterAStorageFaultNothingIsLost) {
    struct Case {
        const char* name;
        const char* reason;    // every write fails with it; none for a folder removed
        bool removesFolder;
    };
    const Case cases[] = {{"read-only folder", "Permission denied", false},
                          {"disk full", "No space left on device", false},
                          {"folder removed", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_ = FaultyStorage();
        SaveJournal::Reset();
        SaveNotice::Reset();
        Save(kOld);
        ASSERT_TRUE(SaveJournal::Ok());
        if (c.removesFolder) {
            storage_.files.clear();
            // Only the player record changes, yet the folder made again gets the whole set.
            GameData g;
            g.SetGold(kOld.gold);
            g.SetName("Ada");
            SaveSystem::SavePlayer(g);
            EXPECT_TRUE(SaveJournal::Ok());
            EXPECT_TRUE(Same(Read(), kOld));
            EXPECT_EQ(NoticeText(), "");
            continue;
        }
        storage_.failure = c.reason;
        Save(kNew);
        EXPECT_FALSE(SaveJournal::Ok());
        EXPECT_EQ(SaveJournal::DirtyFiles(), (std::vector<std::string>{"lamb.fun", "products.fun", "SettingsData.fun"}));
        EXPECT_EQ(SaveJournal::Error(), c.reason);
        EXPECT_EQ(NoticeText(), std::string("Can't save your progress: ") + c.reason + ". Retrying…");
        EXPECT_TRUE(SaveNotice::Current()->persistent);
        EXPECT_TRUE(Same(Read(), kOld)) << "the old set stays whole";

        const int before = storage_.writes;
        SaveJournal::Tick(SaveJournal::kRetrySeconds); // still failing: tried, and still dirty
        EXPECT_FALSE(SaveJournal::Ok());
        storage_.failure.clear();
        SaveJournal::Tick(SaveJournal::kRetrySeconds - 0.5f);
        EXPECT_EQ(storage_.writes, before) << "not tried again before its time";
        SaveJournal::Tick(0.5f);
        EXPECT_TRUE(SaveJournal::Ok());
        EXPECT_TRUE(SaveJournal::DirtyFiles().empty());
        EXPECT_EQ(SaveJournal::Error(), "");
        EXPECT_EQ(NoticeText(), "Progress saved");
        EXPECT_FALSE(SaveNotice::Current()->persistent);
        EXPECT_TRUE(Same(Read(), kNew));
        EXPECT_EQ(storage_.files.at(std::string(SaveJournal::kSetFile)), "") << "the set record is emptied";
    }
}

// A pause (or any later save) writes what an earlier failed save left, not only its own files.
TEST_F(SaveJournalTest, ALaterSaveWritesWhatAFailedOneLeft) {
    Save(kOld);
    storage_.failure = "Permission denied";
    SaveSystem::SaveProducts({LiftToolData("Dumbbell", true, false), LiftToolData("Kettlebell", true, true)},
                             {ModelData("Boy", true, false)});
    storage_.failure.clear();
    {
        SaveJournal::Batch pause;
        GameData g;
        g.SetGold(kNew.gold);
        g.SetName("Ada");
        SaveSystem::SavePlayer(g);
    }
    const std::optional<Progress> back = Read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gold, kNew.gold);
    EXPECT_TRUE(back->secondToolOwned) << "the purchase whose save failed is on the disk now";
}

// A game killed after any number of the save's writes: the relaunch, which finishes a set record
// it finds whole, reads either the whole old set or the whole new one.
TEST_F(SaveJournalTest, AKillBetweenAnyTwoWritesLeavesTheOldSetOrTheNew) {
    Save(kOld);
    const std::map<std::string, std::string> oldDisk = storage_.files;
    const int start = storage_.writes;
    Save(kNew);
    const int writesOfASave = storage_.writes - start;
    ASSERT_GE(writesOfASave, 4) << "the set record, three files, the record emptied";

    bool sawOld = false, sawNew = false;
    for (int k = 0; k <= writesOfASave; ++k) {
        SCOPED_TRACE(k);
        storage_ = FaultyStorage();
        storage_.files = oldDisk;
        SaveJournal::Reset();
        storage_.writesLeft = k;
        Save(kNew);
        // The relaunch: a new game on what reached the disk.
        storage_.writesLeft = -1;
        SaveJournal::Begin();
        const std::optional<Progress> back = Read();
        const bool isOld = Same(back, kOld), isNew = Same(back, kNew);
        EXPECT_TRUE(isOld || isNew) << "a mix of the two sets came back";
        EXPECT_EQ(isNew, k >= 1) << "once the set record is on the disk the new set comes back";
        sawOld |= isOld;
        sawNew |= isNew;
    }
    EXPECT_TRUE(sawOld && sawNew);
}

// A set record that is not whole (changed on the disk) is not used, and what the files hold stays.
TEST_F(SaveJournalTest, ASetRecordThatIsNotWholeIsNotUsed) {
    Save(kOld);
    struct Case {
        const char* name;
        std::string record;
    };
    std::string good;
    {
        // A whole record of the new set, taken from a save whose file writes never happened.
        FaultyStorage probe;
        probe.files = storage_.files;
        probe.writesLeft = 1;
        services_.storage = &probe;
        SaveJournal::Reset();
        Save(kNew);
        good = probe.files.at(std::string(SaveJournal::kSetFile));
        services_.storage = &storage_;
    }
    const Case cases[] = {{"cut short", good.substr(0, good.size() / 2)},
                          {"one byte changed", std::string(good).replace(good.size() / 3, 1, "\x7f")},
                          {"junk", std::string(5000, 'x')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_.files[std::string(SaveJournal::kSetFile)] = c.record;
        SaveJournal::Begin();
        EXPECT_TRUE(Same(Read(), kOld));
        EXPECT_EQ(storage_.files.at(std::string(SaveJournal::kSetFile)), "");
    }
    storage_.files[std::string(SaveJournal::kSetFile)] = good;
    EXPECT_EQ(SaveJournal::Recover(), 3);
    EXPECT_TRUE(Same(Read(), kNew)) << "while the whole record is put in place";
}

// What replaces the whole progress (an imported code) goes through a set record too, even with no
// game world: a kill midway leaves the old progress or the new, and an older unfinished set record
// is not put over it at the next start.
TEST_F(SaveJournalTest, AWholeSetReplacesTheProgressAsOneSet) {
    Save(kOld);
    std::vector<SaveJournal::NamedBytes> imported;
    {
        FaultyStorage probe; // the files of kNew, as a code would hold them
        services_.storage = &probe;
        SaveJournal::Reset();
        Save(kNew);
        for (const char* name : {"lamb.fun", "products.fun", "SettingsData.fun"})
            imported.push_back({name, probe.files.at(name)});
        services_.storage = &storage_;
    }
    // An unfinished set record of older progress waits on the disk.
    const std::map<std::string, std::string> before = [&] {
        FaultyStorage old = storage_;
        services_.storage = &old;
        SaveJournal::Reset();
        old.writesLeft = 1;
        Save(kOld);
        services_.storage = &storage_;
        return old.files;
    }();
    eng::SetCurrentServices(nullptr); // between two game worlds
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        storage_.files = before;
        storage_.writesLeft = k;
        EXPECT_EQ(SaveJournal::WriteWholeSet(storage_, imported).ok, k >= 4) << "the record emptied or not";
        storage_.writesLeft = -1;
        eng::SetCurrentServices(&services_);
        SaveJournal::Begin();
        const std::optional<Progress> back = Read();
        EXPECT_TRUE(Same(back, kOld) || Same(back, kNew));
        EXPECT_EQ(Same(back, kNew), k >= 1);
        eng::SetCurrentServices(nullptr);
    }
    eng::SetCurrentServices(&services_);
    EXPECT_FALSE(SaveJournal::WriteWholeSet(storage_, {{"notes.txt", "x"}}).ok);
}

// What the journal vouches for: bytes on the disk that were seen to read back as their record.
// Anything staged unchecked, not written yet, or other than what was written is not vouched for.
TEST_F(SaveJournalTest, OnlyCheckedBytesOnTheDiskReadBackWithoutParsing) {
    const std::string a = "checked", b = "other";
    struct Case {
        const char* name;
        void (*act)(FaultyStorage& storage, const std::string& a);
        bool vouched;
    };
    const Case cases[] = {
        {"staged checked and written", [](FaultyStorage&, const std::string& a) { SaveJournal::Stage("lamb.fun", a, true); }, true},
        {"staged unchecked", [](FaultyStorage&, const std::string& a) { SaveJournal::Stage("lamb.fun", a); }, false},
        {"read and checked", [](FaultyStorage&, const std::string& a) { SaveJournal::Known("lamb.fun", a, true); }, true},
        {"read unchecked", [](FaultyStorage&, const std::string& a) { SaveJournal::Known("lamb.fun", a); }, false},
        {"not written yet",
         [](FaultyStorage&, const std::string& a) {
             SaveJournal::Batch set;
             SaveJournal::Stage("lamb.fun", a, true);
             EXPECT_FALSE(SaveJournal::ReadsBack("lamb.fun", a));
             SaveJournal::Abandon();
         },
         false},
        {"the write failed",
         [](FaultyStorage& storage, const std::string& a) {
             storage.failure = "No space left on device";
             SaveJournal::Stage("lamb.fun", a, true);
         },
         false},
        {"checked, then staged unchecked",
         [](FaultyStorage&, const std::string& a) {
             SaveJournal::Stage("lamb.fun", a, true);
             SaveJournal::Stage("lamb.fun", a);
         },
         false},
        {"checked, then a new game world",
         [](FaultyStorage&, const std::string& a) {
             SaveJournal::Stage("lamb.fun", a, true);
             SaveJournal::Reset();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_ = FaultyStorage();
        SaveJournal::Reset();
        c.act(storage_, a);
        EXPECT_EQ(SaveJournal::ReadsBack("lamb.fun", a), c.vouched);
        EXPECT_FALSE(SaveJournal::ReadsBack("lamb.fun", b)) << "other bytes";
        EXPECT_FALSE(SaveJournal::ReadsBack("products.fun", a)) << "another file";
        EXPECT_FALSE(SaveJournal::ReadsBack("notes.txt", a)) << "not a save file";
    }
}

// A backup keeps only a set that reads back whole: the files just saved are compared with what
// the storage gives back, and whatever the storage changed behind the game's back is read again
// as its record, so a file cut short or of another record is never packed.
TEST_F(SaveJournalTest, ABackupPacksOnlyFilesThatReadBack) {
    GameData other;
    other.SetGold(123);
    other.SetName("Bea");
    const std::string otherPlayer = nrbf::Write(SaveSystem::PlayerView(other), SaveSystem::AssemblyName());
    struct Case {
        const char* name;
        int change; // 0 none, 1 cut short, 2 another record, 3 another good player record
        bool kept;
    };
    const Case cases[] = {{"as saved", 0, true},
                          {"cut short", 1, false},
                          {"another record", 2, false},
                          {"another good player record", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_ = FaultyStorage();
        SaveJournal::Reset();
        SaveBackups::Forget();
        Save(kOld);
        ASSERT_TRUE(storage_.files.count(SaveBackups::SlotName(1))) << "the first set is backed up";
        std::string& player = storage_.files.at("lamb.fun");
        if (c.change == 1) player.resize(player.size() / 2);
        if (c.change == 2) player = storage_.files.at("SettingsData.fun");
        if (c.change == 3) player = otherPlayer;
        const std::string onDisk = player;
        clock_.AdvanceSeconds(SaveBackups::kMinSecondsApart + 1);
        SaveSystem::SaveSettingsData(!kOld.music, true); // a changed set, a minute later
        ASSERT_TRUE(SaveJournal::Ok());
        const auto slot = storage_.files.find(SaveBackups::SlotName(2));
        ASSERT_EQ(slot != storage_.files.end(), c.kept);
        if (!c.kept) continue;
        const std::optional<SaveBackups::Pack> pack = SaveBackups::Decode(slot->second);
        ASSERT_TRUE(pack);
        ASSERT_FALSE(pack->files.empty());
        EXPECT_EQ(pack->files.front().first, "lamb.fun");
        EXPECT_EQ(pack->files.front().second, onDisk);
    }
    SaveBackups::Forget();
}

// A minute after a backup, any change of the set, however small, is backed up again; the same set
// is not.
TEST_F(SaveJournalTest, ABackupFollowsEveryChangeOfTheSet) {
    const struct {
        const char* name;
        Progress next;
        bool kept;
    } cases[] = {{"the same set", kOld, false},
                 {"one gold more", {kOld.gold + 1, kOld.secondToolOwned, kOld.music}, true},
                 {"a tool owned", {kOld.gold, !kOld.secondToolOwned, kOld.music}, true},
                 {"the music", {kOld.gold, kOld.secondToolOwned, !kOld.music}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage_ = FaultyStorage();
        SaveJournal::Reset();
        SaveBackups::Forget();
        Save(kOld);
        clock_.AdvanceSeconds(SaveBackups::kMinSecondsApart + 1);
        Save(c.next);
        EXPECT_EQ(storage_.files.count(SaveBackups::SlotName(2)) > 0, c.kept);
    }
    SaveBackups::Forget();
}

} // namespace
