// services_headless_test.cpp: the headless device services that read the disk.
#include "engine/services_headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(FolderShippedData, ReadsFilesOnlyAndAnswersNothingForAnythingElse) {
    const fs::path folder = fs::path(testing::TempDir()) / "shipped_data_test";
    fs::remove_all(folder);
    fs::create_directories(folder / "Lift.txt");
    std::ofstream(folder / "high.txt", std::ios::binary) << "4.4\r\n";
    std::ofstream(folder / "Empty.txt", std::ios::binary);
    eng::FolderShippedData shipped(folder.string());

    EXPECT_EQ(shipped.Read("high.txt"), std::optional<std::string>("4.4\r\n"));
    EXPECT_EQ(shipped.Read("Empty.txt"), std::optional<std::string>(""));
    EXPECT_EQ(shipped.Read("Missing.txt"), std::nullopt);
    EXPECT_EQ(shipped.Read("Lift.txt"), std::nullopt) << "a folder is not an empty table";
    EXPECT_EQ(shipped.Read(""), std::nullopt) << "the data folder itself";
    fs::remove_all(folder);
    EXPECT_EQ(shipped.Read("high.txt"), std::nullopt) << "the folder has vanished";
}

} // namespace
