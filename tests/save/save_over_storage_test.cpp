// save_over_storage_test.cpp: the save rules over a storage that keeps its files in memory, so
// what they do rests on the storage service alone: a failed write keeps the old file and says so,
// a file the storage cannot read is moved aside with the reason, start-up's clean-up names the
// save files.
#include "engine/log.h"
#include "engine/services.h"
#include "save/save_system.h"
#include "ui/save_notice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class MemoryStorage final : public eng::Storage {
public:
    std::string PersistentDataPath() const override { return "mem/"; }
    eng::NamedRead ReadNamed(std::string_view name, size_t maxBytes) override {
        eng::NamedRead read;
        if (const auto reason = unreadable.find(std::string(name)); reason != unreadable.end()) {
            read.status = eng::NamedRead::Status::Unreadable;
            read.reason = reason->second;
        } else if (const auto what = notASave.find(std::string(name)); what != notASave.end()) {
            read.status = eng::NamedRead::Status::NotASave;
            read.reason = what->second;
        } else if (const auto file = files.find(std::string(name)); file != files.end()) {
            read.status = eng::NamedRead::Status::Read;
            read.bytes = file->second.substr(0, maxBytes);
        }
        return read;
    }
    bool HoldsFile(std::string_view name) override { return files.count(std::string(name)) > 0; }
    eng::NamedWrite WriteNamedAtomically(std::string_view name, std::string_view bytes) override {
        if (!writeFailure.empty()) return {false, writeFailure};
        files[std::string(name)] = std::string(bytes);
        return {true, {}};
    }
    eng::NamedMove MoveAside(std::string_view name) override {
        moved.emplace_back(name);
        if (!moveFailure.empty()) return {false, {}, moveFailure};
        notASave.erase(std::string(name));
        return {true, "mem/" + std::string(name) + std::string(kDamagedSuffix), {}};
    }
    int RemoveStaleTemporaries(const std::vector<std::string_view>& names) override {
        cleaned.assign(names.begin(), names.end());
        return stale;
    }

    std::map<std::string, std::string> files;
    std::map<std::string, std::string> unreadable; // name -> the reason a read gives
    std::map<std::string, std::string> notASave;   // the same, for what can never be a save
    // An empty text means success; any other text makes the call fail with it as the reason.
    std::string writeFailure, moveFailure;
    std::vector<std::string> moved, cleaned;
    int stale = 0;
};

class SaveOverStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        services_.storage = &storage_;
        eng::SetCurrentServices(&services_);
        eng::ResetLog();
        SaveNotice::Reset();
    }
    void TearDown() override {
        eng::SetCurrentServices(nullptr);
        SaveNotice::Reset();
    }

    MemoryStorage storage_;
    eng::Services services_;
};

TEST_F(SaveOverStorageTest, AFailedWriteKeepsTheOldFileAndSaysWhetherThereIsOne) {
    storage_.writeFailure = "No space left on device";
    SaveSystem::SaveSettingsData(true, true);
    std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "could not save mem/SettingsData.fun: No space left on device; there is no earlier save "
                        "of it, so this progress is not on the disk");

    storage_.writeFailure.clear();
    SaveSystem::SaveSettingsData(true, false);
    EXPECT_TRUE(eng::TakeLogLines().empty());
    storage_.writeFailure = "Read-only file system";
    SaveSystem::SaveSettingsData(false, true);
    lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "could not save mem/SettingsData.fun: Read-only file system; the previous save is kept");

    // The three saves were (true, true) refused, (true, false) stored and (false, true) refused.
    // Only the stored pair passes both checks below.
    const std::optional<SettingsData> kept = SaveSystem::LoadSettingsData();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isMusicOn);
    EXPECT_FALSE(kept->isHapticOn) << "the last save that went through";
}

// What can never be a save (a pipe at the name) and what was read and is damaged are moved aside
// with the reason; a move that fails is said as well. A file that cannot be read now (no
// permission) is no damage: it is never moved, and the player is told. The game goes on with no
// record.
TEST_F(SaveOverStorageTest, WhatCannotBeReadIsMovedAsideOrLeftWithTheReason) {
    storage_.notASave["lamb.fun"] = "it is a named pipe, not a file";
    EXPECT_FALSE(SaveSystem::LoadData());
    storage_.files["products.fun"] = "not a save at all";
    EXPECT_FALSE(SaveSystem::LoadProducts());
    storage_.unreadable["timeOffline.fun"] = "no permission to read it";
    EXPECT_FALSE(SaveSystem::LoadTimeOffline());
    storage_.moveFailure = "Read-only file system";
    storage_.files["SettingsData.fun"] = "damaged too";
    EXPECT_FALSE(SaveSystem::LoadSettingsData());
    EXPECT_FALSE(SaveSystem::LoadStartSessionDay());

    const std::vector<std::string> lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "save file mem/lamb.fun cannot be read (it is a named pipe, not a file); moved it to "
                        "mem/lamb.fun.damaged and going on without it");
    EXPECT_EQ(lines[1].rfind("save file mem/products.fun cannot be read (", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("moved it to mem/products.fun.damaged"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "save file mem/timeOffline.fun cannot be read (no permission to read it); left it as it "
                        "is, and the game plays without saving until it can be read");
    EXPECT_EQ(lines[3].rfind("save file mem/SettingsData.fun cannot be read (", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("could not be moved aside: Read-only file system"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], "save file not found in mem/StartSessionDay.fun");
    EXPECT_EQ(storage_.moved, (std::vector<std::string>{"lamb.fun", "products.fun", "SettingsData.fun"}));
    ASSERT_NE(SaveNotice::Current(), nullptr);
    EXPECT_EQ(SaveNotice::Current()->text,
              "Your progress cannot be read (timeOffline.fun: no permission to read it). Playing without saving");
    EXPECT_TRUE(SaveNotice::Current()->persistent);
}

TEST_F(SaveOverStorageTest, StartUpCleansTheTemporariesOfTheFiveSaves) {
    EXPECT_EQ(SaveSystem::RemoveStaleTemporaryFiles(), 0);
    EXPECT_TRUE(eng::TakeLogLines().empty());
    EXPECT_EQ(storage_.cleaned, (std::vector<std::string>{"lamb.fun", "products.fun", "timeOffline.fun",
                                                          "StartSessionDay.fun", "SettingsData.fun",
                                                          "progress.journal"}));
    storage_.stale = 2;
    EXPECT_EQ(SaveSystem::RemoveStaleTemporaryFiles(), 2);
    EXPECT_EQ(eng::TakeLogLines(),
              (std::vector<std::string>{"removed 2 temporary files left by unfinished saves in mem/"}));
}

} // namespace
