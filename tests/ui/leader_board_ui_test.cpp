// The leaderboard panel's choice of rows for every kind of rank, and what it shows when the board
// from a save is shorter than usual or holds a country index past the flags.
#include "ui/leader_board_ui.h"

#include "support/rules_world.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

TEST(LeaderBoardRows, TheLeadersThePlayerAndTheNeighbourForEachRank) {
    constexpr int32_t P = -1; // the player's row
    struct Want {
        int32_t index; // on the board, or P
        int32_t rank;
    };
    struct Case {
        int32_t rank;
        int32_t size;
        std::array<Want, 4> rows;
    } cases[] = {
        // Among the first two: the two weakest rivals fill the bottom rows.
        {1, 1000, {{{P, 1}, {999, 2}, {1, 998}, {0, 999}}}},
        {2, 1000, {{{999, 1}, {P, 2}, {1, 998}, {0, 999}}}},
        // Further down: the two leaders, the player, the rival just below.
        {3, 1000, {{{999, 1}, {998, 2}, {P, 3}, {996, 4}}}},
        {500, 1000, {{{999, 1}, {998, 2}, {P, 500}, {499, 501}}}},
        {999, 1000, {{{999, 1}, {998, 2}, {P, 999}, {0, 1000}}}},
        // The ranks follow the board's length.
        {1, 10, {{{P, 1}, {9, 2}, {1, 8}, {0, 9}}}},
    };
    for (const Case& c : cases) {
        const auto rows = LeaderBoardUI::ChooseRows(c.rank, c.size);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].player, c.rows[i].index == P) << "rank " << c.rank << " row " << i;
            if (!rows[i].player) {
                EXPECT_EQ(rows[i].boardIndex, c.rows[i].index) << "rank " << c.rank << " row " << i;
            }
            EXPECT_EQ(rows[i].rank, c.rows[i].rank) << "rank " << c.rank << " row " << i;
        }
    }
}

// A panel of four bare rows on a rules world, with three flags.
struct Board {
    testing_support::RulesWorld w;
    LeaderBoardUI* ui = nullptr;
    Board() {
        eng::GameObject* panel = w.world.CreateObject("Board");
        ui = panel->AddComponent<LeaderBoardUI>();
        ui->countrys = {"flag/0", "flag/1", "flag/2"};
        for (size_t i = 0; i < ui->items.size(); ++i) {
            eng::GameObject* row = w.world.CreateObject("Row" + std::to_string(i), panel);
            auto* item = row->AddComponent<LeaderBoardItem>();
            item->txtRank = w.world.CreateObject("Rank", row)->AddComponent<eng::Text>();
            item->txtName = w.world.CreateObject("Name", row)->AddComponent<eng::Text>();
            item->txtHigh = w.world.CreateObject("High", row)->AddComponent<eng::Text>();
            item->imgCountry = w.world.CreateObject("Flag", row)->AddComponent<eng::Image>();
            ui->items[i] = item;
        }
    }
    bool Shown(size_t i) const { return ui->items[i]->gameObject().activeSelf(); }
    std::string Rank(size_t i) const { return ui->items[i]->txtRank->text; }
};

TEST(LeaderBoardPanel, AShortBoardLeavesTheRowsItHasNoRivalForEmpty) {
    Board b;
    b.w.data().SetName(std::string("Ann"));
    b.w.data().SetHighScore(100);
    // Two rivals, both below the player: rank 1, every row has its entry.
    b.w.data().SetLeaderBoards(std::vector<Helper::LeaderBoardInfor>{{0, "Low", 5}, {1, "High", 50}});
    b.ui->ShowLeaderBoad();
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(b.Shown(i)) << i;
    EXPECT_EQ(b.Rank(0), "#1");
    EXPECT_EQ(b.ui->items[0]->txtName->text, "Ann");
    EXPECT_EQ(b.ui->items[0]->imgCountry->sprite, "flag/2") << "the player's flag is the last";
    EXPECT_TRUE(b.ui->items[0]->Highlighted());
    EXPECT_EQ(b.ui->items[1]->txtName->text, "High");
    EXPECT_FALSE(b.ui->items[1]->Highlighted());
    EXPECT_EQ(b.ui->items[3]->txtName->text, "Low");

    // One rival, above the player: rank 999; the second leader and the rival below do not exist.
    b.w.data().SetLeaderBoards(std::vector<Helper::LeaderBoardInfor>{{1, "Top", 500}});
    b.ui->ShowLeaderBoad();
    EXPECT_TRUE(b.Shown(0));
    EXPECT_EQ(b.ui->items[0]->txtName->text, "Top");
    EXPECT_FALSE(b.Shown(1));
    EXPECT_TRUE(b.Shown(2));
    EXPECT_EQ(b.Rank(2), "#999");
    EXPECT_FALSE(b.Shown(3));
    EXPECT_EQ(b.ui->infor4, Helper::LeaderBoardInfor{});

    // An empty board: only the player's row.
    b.w.data().SetLeaderBoards(std::vector<Helper::LeaderBoardInfor>{});
    b.ui->ShowLeaderBoad();
    EXPECT_FALSE(b.Shown(0));
    EXPECT_FALSE(b.Shown(1));
    EXPECT_TRUE(b.Shown(2));
    EXPECT_FALSE(b.Shown(3));

    // A full board again: every row comes back.
    b.w.data().SetLeaderBoards(std::vector<Helper::LeaderBoardInfor>(1000, Helper::LeaderBoardInfor{0, "R", 1000}));
    b.ui->ShowLeaderBoad();
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(b.Shown(i)) << i;
    EXPECT_EQ(b.Rank(3), "#1000");
}

TEST(LeaderBoardPanel, ACountryIndexPastTheFlagsShowsTheFirstFlag) {
    Board b;
    b.w.data().SetHighScore(1);
    b.w.data().SetLeaderBoards(
        std::vector<Helper::LeaderBoardInfor>{{1, "A", 2}, {1, "B", 3}, {-3, "C", 4}, {99, "D", 5}});
    b.ui->ShowLeaderBoad(); // rank 999: the two strongest lead
    EXPECT_EQ(b.ui->items[0]->imgCountry->sprite, "flag/0") << "index 99";
    EXPECT_EQ(b.ui->items[1]->imgCountry->sprite, "flag/0") << "index -3";
    EXPECT_EQ(b.ui->items[0]->txtHigh->text, "5 f.t");
}

} // namespace
