// nrbf_writer_test.cpp: the writer reproduces the platform serialiser's files byte for byte, and
// what it writes reads back to the same records.
#include "save/nrbf_writer.h"

#include "engine/log.h"
#include "save/nrbf_reader.h"
#include "save/save_system.h"
#include "save_test_data.h"

#include <gtest/gtest.h>

#include <variant>

using namespace save_test;

namespace {

std::string WriteAny(const nrbf::SaveRecord& record, std::string_view assembly) {
    return std::visit([&](const auto& r) { return nrbf::Write(r, assembly); }, record);
}

// The first differing byte, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(i);
}

} // namespace

TEST(NrbfWriter, ReproducesEveryReferenceFileByteForByte) {
    for (const Fixture& f : AllFixtures()) {
        const std::string expected = ReadFixture(f.file);
        const std::string written = WriteAny(f.record, "GameAssembly");
        EXPECT_TRUE(written == expected) << f.file << ": " << FirstDifference(written, expected);
    }
}

TEST(NrbfWriter, ThePlayerViewWritesWhatTheRecordWrites) {
    const PlayerData progress = PlayerProgress();
    EXPECT_EQ(nrbf::Write(nrbf::ViewOf(progress), "GameAssembly"), ReadFixture("player_progress.fun"));
}

TEST(NrbfWriter, NamesTheGivenAssemblyInTheLibraryRecord) {
    const std::string bytes = nrbf::Write(Settings(), SaveSystem::AssemblyName());
    const std::string library =
        std::string(SaveSystem::AssemblyName()) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    EXPECT_EQ(bytes.substr(0x17, library.size()), library);
    EXPECT_EQ(static_cast<size_t>(static_cast<unsigned char>(bytes[0x16])), library.size());
}

TEST(NrbfWriter, RoundTripsWithTheGamesAssemblyName) {
    std::vector<nrbf::SaveRecord> records;
    for (const Fixture& f : AllFixtures())
        records.push_back(f.record);

    // A long name needs a two-byte length prefix; the player's name doubles as a rival's; odd values.
    PlayerData odd;
    odd.lift = INT64_MIN;
    odd.gold = INT64_MAX;
    odd.levelLift = -1;
    odd.levelEarning = INT32_MAX;
    odd.levelOfflineIncomes = INT32_MIN;
    odd.highScore = -0.0f;
    odd.gender = Helper::Gender::Girl;
    odd.name = std::string(200, 'x');
    odd.leaderBoardScores = std::vector<Helper::LeaderBoardInfor>{{0, std::string(200, 'x'), 1.5f},
                                                                  {1, "", 2.5f},
                                                                  {2, "", 3.5f},
                                                                  {3, "\xE6\x97\xA5\xE6\x9C\xAC", 1e30f}};
    odd.tutorialShowing = UIHelper::StepTutorial::FirstUpgrade;
    records.push_back(odd);

    PlayerData empty;
    empty.leaderBoardScores.emplace(); // an empty board is not a missing one
    records.push_back(empty);
    records.push_back(PlayerData{}); // no name and no board

    ProductData products;
    products.LiftTools = std::vector<LiftToolData>{{std::nullopt, true, false}, {"Tank", false, true}};
    products.Models.emplace();
    records.push_back(products);
    records.push_back(ProductData{});

    records.push_back(OfflineData(eng::MakeDateTime(1, 1, 1, 0, 0, 0, 0, eng::DateTimeKind::Unspecified)));
    records.push_back(OfflineData(eng::DateTime{eng::kMaxDateTimeTicks, eng::DateTimeKind::Utc}));
    records.push_back(StartSessionDay(eng::MakeDateTime(2030, 2, 28, 23, 59, 59, 9999999), -7));
    for (bool music : {false, true})
        for (bool haptic : {false, true})
            records.push_back(SettingsData(music, haptic));

    for (size_t i = 0; i < records.size(); ++i) {
        const std::string bytes = WriteAny(records[i], SaveSystem::AssemblyName());
        const nrbf::ReadResult<nrbf::SaveRecord> back = nrbf::ParseAny(bytes);
        ASSERT_EQ(back.status, nrbf::ReadStatus::Ok) << "record " << i << ": " << back.reason;
        EXPECT_TRUE(*back.record == records[i]) << "record " << i;
        EXPECT_EQ(WriteAny(*back.record, SaveSystem::AssemblyName()), bytes) << "record " << i;
    }
}

TEST(NrbfWriter, WritesARepeatedTextOnce) {
    const std::string bytes = nrbf::Write(PlayerNew(), "GameAssembly");
    size_t count = 0;
    for (size_t at = bytes.find("Charlotte"); at != std::string::npos; at = bytes.find("Charlotte", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

// The platform serialiser does not count a look-up of the object it looked up just before: two
// rivals in a row with one name take one id fewer than two apart.
TEST(NrbfWriter, ATextLookedUpTwiceInARowTakesNoNewId) {
    PlayerData d;
    d.leaderBoardScores = std::vector<Helper::LeaderBoardInfor>{{0, "Ann", 1}, {1, "Ann", 2}, {2, "Bo", 3}};
    const std::string bytes = nrbf::Write(d, "GameAssembly");
    // Entries -6 (Ann 7), -8 (Ann again, no count), -9 (Bo 10); the name is null so the board is id 4.
    const std::string third = std::string("\x01\xF7\xFF\xFF\xFF\xFA\xFF\xFF\xFF", 9);
    EXPECT_NE(bytes.find(third), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x06\x0A\x00\x00\x00\x02"
                                     "Bo",
                                     8)),
              std::string::npos);
    EXPECT_EQ(nrbf::Read<PlayerData>(bytes), d);
}

// Texts the reader would refuse (a broken catalog name, a rival name from memory) are written as
// well-formed UTF-8, so whatever the writer writes its reader takes back.
TEST(NrbfWriter, MalformedTextsAreWrittenSoTheyReadBack) {
    eng::ResetLog();
    ProductData products = Products();
    (*products.LiftTools)[3].name = "Bar\xFF!bell";               // a stray byte
    (*products.LiftTools)[4].name = "\xED\xA0\x80";              // a surrogate
    (*products.Models)[2].name = std::string("C\0t\xC0\xAF", 5); // NUL kept, an overlong '/' replaced
    const nrbf::ReadResult<ProductData> read =
        nrbf::Parse<ProductData>(nrbf::Write(products, "GameAssembly"));
    ASSERT_EQ(read.status, nrbf::ReadStatus::Ok) << read.reason;
    EXPECT_EQ((*read.record->LiftTools)[3].name, "Bar\xEF\xBF\xBD!bell");
    EXPECT_EQ((*read.record->LiftTools)[4].name, "\xEF\xBF\xBD");
    EXPECT_EQ((*read.record->Models)[2].name, std::string("C\0t\xEF\xBF\xBD", 6));
    EXPECT_EQ((*read.record->LiftTools)[5], (*products.LiftTools)[5]); // the rest as it was
    EXPECT_EQ(eng::TakeLogLines().size(), 1u);

    PlayerData player = PlayerProgress();
    player.leaderBoardScores->SetName(7, "Mi\xE2\x82");
    const nrbf::ReadResult<PlayerData> rivals = nrbf::Parse<PlayerData>(nrbf::Write(player, "GameAssembly"));
    ASSERT_EQ(rivals.status, nrbf::ReadStatus::Ok) << rivals.reason;
    EXPECT_EQ(rivals.record->leaderBoardScores->Name(7), "Mi\xEF\xBF\xBD");
    EXPECT_EQ(eng::TakeLogLines().size(), 1u);
}
