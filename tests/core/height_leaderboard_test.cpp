// The height function, the height score and the generated leaderboard.
#include "support/rules_world.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace {
using testing_support::RulesWorld;

// A height table with a row for every lift value below the formula threshold.
Tools FullHeightCatalog() {
    Tools t = testing_support::SmallCatalog();
    t.highPerLifts.clear();
    for (int l = 0; l < 9550; ++l) t.highPerLifts.push_back(HighPerLift{4.4f + static_cast<float>(l) * 0.0055f, l});
    return t;
}

TEST(Height, TableBelowTheThresholdFormulaFromIt) {
    RulesWorld w(FullHeightCatalog());
    EXPECT_EQ(w.config->CharScale(9549), 4.4f + 9549.0f * 0.0055f);
    EXPECT_NEAR(w.config->CharScale(9550), 57.34f, 0.005f);
    EXPECT_NEAR(w.config->CharScale(10000), 58.50f, 0.005f);
    EXPECT_NEAR(w.config->CharScale(1000000), 435.65f, 0.01f);
    EXPECT_EQ(w.config->CharScale(9550), std::pow(9550.0f * 1.13f, 0.436f));
}

TEST(Height, OnlyAnExactRowCounts) {
    Tools t = testing_support::SmallCatalog();
    t.highPerLifts = {{10, 0}, {20, 10}, {30, 20}};
    RulesWorld w(t);
    EXPECT_EQ(w.config->findHigh(10), 20.0f);
    EXPECT_EQ(w.config->findHigh(15), 4.4f); // between rows
    EXPECT_EQ(w.config->findHigh(-1), 4.4f);
    EXPECT_EQ(GameConfig::binarySearch({}, 0, -1, 0), 4.4f);
}

TEST(Height, GameManagerUsesThePlayersOwnLiftOrTheBattleScore) {
    RulesWorld w(testing_support::SmallCatalog(), /*startPlay=*/false);
    EXPECT_EQ(w.manager->CharScale(false, 50), 4.4f); // play not started yet
    w.manager->OnStart();
    w.data().SetLift(10);
    EXPECT_EQ(w.manager->CharScale(false, 50), w.config->CharScale(10));
    EXPECT_EQ(w.manager->CharScale(true, 50), w.config->CharScale(50));
    w.manager->battleLift = 20;
    w.config->SetGameMode(Helper::GameMode::Battle);
    EXPECT_EQ(w.manager->CharScale(false, 50), w.config->CharScale(20));
}

// Rivals' heights set by hand for rank tests: rival i has height i + 1.
void LadderBoard(GameConfig& c) {
    auto& board = *c.gameData.LeaderBoards();
    for (size_t i = 0; i < board.size(); ++i) board[i].High = static_cast<float>(i + 1);
}

TEST(Rank, TiesTakeTheRivalsPlaceAndTheRankIsCappedAt999) {
    RulesWorld w;
    LadderBoard(*w.config);
    struct Case {
        float score;
        int rank;
    } cases[] = {{1000.0f, 1}, {5000.0f, 1}, {999.0f, 2}, {999.5f, 2}, {3.0f, 998}, {2.0f, 999}, {1.0f, 999}, {0.5f, 999}};
    for (const Case& c : cases) {
        w.data().SetHighScore(c.score);
        EXPECT_EQ(w.config->FindPlayerRank(), c.rank) << c.score;
    }
    w.data().SetLeaderBoards(std::nullopt);
    EXPECT_EQ(w.config->FindPlayerRank(), 999);
}

TEST(HeightScore, RisesWithLiftAndASaleNeverLowersIt) {
    RulesWorld w;
    LadderBoard(*w.config);
    testing_support::Counter highScoreChanges;
    GameEvents::OnHighScoreChange.Add(&highScoreChanges, &testing_support::Counter::Hit);
    w.config->SetLift(50); // height 9.4
    EXPECT_FLOAT_EQ(w.data().HighScore(), 9.4f);
    EXPECT_EQ(highScoreChanges.count, 1);
    EXPECT_EQ(w.ui->shownRank, w.config->FindPlayerRank());
    EXPECT_EQ(w.config->oldRank, w.config->FindPlayerRank());
    const int rankBefore = w.ui->shownRank;
    w.manager->SellLift();
    EXPECT_FLOAT_EQ(w.data().HighScore(), 9.4f);
    EXPECT_EQ(highScoreChanges.count, 1);
    EXPECT_EQ(w.ui->shownRank, rankBefore);
}

TEST(LeaderBoard, TwentyRivalsPerToolAndTheLastToolBeyondTheCatalog) {
    RulesWorld w(FullHeightCatalog()); // tool values 1..8
    w.config->CaculationLeaderBoad();
    const auto& board = *w.data().LeaderBoards();
    ASSERT_EQ(board.size(), 1000u);
    for (size_t j : {size_t{0}, size_t{19}, size_t{20}, size_t{139}, size_t{140}, size_t{999}}) {
        const int64_t value = static_cast<int64_t>(std::min<size_t>(j / 20, 7) + 1);
        EXPECT_EQ(board[j].High, w.config->CharScale(static_cast<int64_t>(j) * value)) << j;
        EXPECT_GE(board[j].IndexCountry, 0);
        EXPECT_LT(board[j].IndexCountry, 15);
        EXPECT_FALSE(board.Name(j).empty());
    }
    // Names come from both lists.
    bool boy = false, girl = false;
    for (size_t j = 0; j < board.size(); ++j) {
        for (const auto& n : w.config->boyName) boy |= board.Name(j) == n;
        for (const auto& n : w.config->girlName) girl |= board.Name(j) == n;
    }
    EXPECT_TRUE(boy && girl);
}

TEST(LeaderBoard, RivalsGrowEvery30SecondsOfRunningGameClock) {
    RulesWorld w;
    LadderBoard(*w.config);
    w.Frames(60 * 60 + 10); // 60 s at 60 frames per second (and a little for float sums)
    const float twice = 2.0f * 1.005f * 1.005f;
    EXPECT_FLOAT_EQ((*w.data().LeaderBoards())[1].High, twice);
    w.world.clock().timeScale = 0;
    w.Frames(60 * 60);
    EXPECT_FLOAT_EQ((*w.data().LeaderBoards())[1].High, twice);
}

} // namespace

namespace {
// A shipped table may hold tool values near the 64-bit limit: rival j stands for j times the
// value, which wraps around as the phone's unchecked arithmetic does, and never faults.
TEST(LeaderBoard, ToolValuesNearTheLimitWrapAround) {
    Tools catalog = testing_support::SmallCatalog();
    for (LiftTool& t : catalog.liftTools) t.value = std::numeric_limits<int64_t>::max();
    RulesWorld w(std::move(catalog));
    w.config->CaculationLeaderBoad();
    // An even j wraps to -j, an odd one lands near 2^63, which as a float truncates to the
    // smallest value: neither has a row, so every rival has the fallback height.
    for (const Helper::LeaderBoard::Rival& rival : *w.data().LeaderBoards()) ASSERT_EQ(rival.High, 4.4f);
}
} // namespace
