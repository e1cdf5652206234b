// nrbf_writer_shapes_test.cpp: the player save written for boards of every size and every kind of
// name is the same, byte for byte, as the plain reference writer's, and reads back to the record.
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "reference_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Names {
    Shared,   // a few names shared by many rivals, as the game's names list gives
    Distinct, // every rival a name of its own
    Mixed,    // own names, non-ASCII ones, repeats near and far, empty names and long ones
};

std::string RandomName(std::mt19937& rng) {
    static const char* const kParts[] = {"Zo\xC3\xAB", "M\xC3\xBCller", "\xE6\x9D\x8E", "Ana", "\xF0\x9F\x92\xAA",
                                         "Bj\xC3\xB8rn", "O'Neil", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "x"};
    std::string name;
    const int parts = static_cast<int>(rng() % 4);
    for (int i = 0; i < parts; ++i)
        name += kParts[rng() % (sizeof kParts / sizeof kParts[0])];
    if (rng() % 8 == 0) name += std::string(100 + rng() % 300, 'w'); // a length prefix of two bytes
    return name;
}

std::vector<Helper::LeaderBoardInfor> RandomBoard(size_t rivals, Names names, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Helper::LeaderBoardInfor> board;
    board.reserve(rivals);
    for (size_t i = 0; i < rivals; ++i) {
        std::string name;
        switch (names) {
        case Names::Shared: name = "Rival" + std::to_string(rng() % 16); break;
        case Names::Distinct: name = "Rival" + std::to_string(i); break;
        case Names::Mixed: {
            const uint32_t pick = rng() % 6;
            if (pick == 0 && i > 0)
                name = board[i - 1].Name; // the same as the last one
            else if (pick == 1 && i > 0)
                name = board[rng() % i].Name; // one met long before
            else
                name = RandomName(rng) + std::to_string(i % 97);
            break;
        }
        }
        float high;
        const uint32_t bits = static_cast<uint32_t>(rng());
        std::memcpy(&high, &bits, sizeof high);
        if (high != high) high = 1.5f; // records compare equal only without NaN
        board.emplace_back(static_cast<int32_t>(rng()), std::move(name), high);
    }
    return board;
}

PlayerData RandomPlayer(size_t rivals, Names names, uint32_t seed) {
    std::mt19937 rng(seed);
    PlayerData d;
    d.lift = static_cast<int64_t>(rng()) << 20;
    d.gold = static_cast<int64_t>(rng());
    d.levelLift = static_cast<int32_t>(rng() % 100);
    d.highScore = 12.5f;
    d.gender = Helper::Gender::Girl;
    // The player's own name may also be a rival's: then the rival refers to it.
    d.name = names == Names::Shared ? "Rival3" : "Zo\xC3\xAB M\xC3\xBCller";
    d.leaderBoardScores = RandomBoard(rivals, names, seed + 1);
    return d;
}

} // namespace

TEST(NrbfWriterShapes, WritesTheReferenceBytesForEveryBoardAndReadsThemBack) {
    struct Case {
        size_t rivals;
        Names names;
    };
    const Case cases[] = {
        {0, Names::Distinct},      {1, Names::Distinct},      {1, Names::Mixed},
        {1000, Names::Shared},     {1000, Names::Distinct},   {1000, Names::Mixed},
        {10000, Names::Shared},    {10000, Names::Distinct},  {10000, Names::Mixed},
        {100000, Names::Shared},   {100000, Names::Distinct}, {100000, Names::Mixed},
    };
    uint32_t seed = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE("rivals " + std::to_string(c.rivals) + ", names kind " + std::to_string(static_cast<int>(c.names)));
        const PlayerData player = RandomPlayer(c.rivals, c.names, seed += 11);
        const nrbf::PlayerDataView view = nrbf::ViewOf(player);
        const std::string written = nrbf::Write(view, "TallOrder");
        const std::string expected = save_test::reference::WritePlayer(view, "TallOrder");
        ASSERT_EQ(written.size(), expected.size());
        ASSERT_TRUE(written == expected);
        const nrbf::ReadResult<PlayerData> back = nrbf::Parse<PlayerData>(written);
        ASSERT_EQ(back.status, nrbf::ReadStatus::Ok) << back.reason;
        EXPECT_TRUE(*back.record == player);
    }
}

// Texts the reader would refuse are written with U+FFFD in place of their malformed bytes, by both
// writers alike, and a null board and a null name stay null.
TEST(NrbfWriterShapes, RepairedNamesAndNullsMatchTheReference) {
    PlayerData player = RandomPlayer(50, Names::Mixed, 3);
    player.name.reset();
    player.leaderBoardScores->SetName(4, "bad\xFF");
    player.leaderBoardScores->SetName(5, "bad\xFF"); // a repeat of a repaired name
    player.leaderBoardScores->SetName(9, "\xC3");
    const nrbf::PlayerDataView view = nrbf::ViewOf(player);
    EXPECT_TRUE(nrbf::Write(view, "A") == save_test::reference::WritePlayer(view, "A"));
    const nrbf::ReadResult<PlayerData> back = nrbf::Parse<PlayerData>(nrbf::Write(view, "A"));
    ASSERT_EQ(back.status, nrbf::ReadStatus::Ok) << back.reason;
    EXPECT_EQ(back.record->leaderBoardScores->Name(5), "bad\xEF\xBF\xBD");

    player.leaderBoardScores.reset();
    const nrbf::PlayerDataView noBoard = nrbf::ViewOf(player);
    EXPECT_TRUE(nrbf::Write(noBoard, "A") == save_test::reference::WritePlayer(noBoard, "A"));
}
