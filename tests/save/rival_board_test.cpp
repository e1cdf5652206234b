// The leaderboard keeps its rivals' names side by side in one buffer: a name changed, a blank
// rival added or a board compared must leave every other rival's name exactly as it was.
#include "core/catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Helper::LeaderBoard;
using Helper::LeaderBoardInfor;

std::vector<LeaderBoardInfor> Rivals(const LeaderBoard& board) {
    std::vector<LeaderBoardInfor> out;
    for (size_t i = 0; i < board.size(); ++i) out.push_back(board.Infor(i));
    return out;
}

TEST(RivalBoard, ANewNameLeavesEveryOtherRivalAsItWas) {
    const std::vector<LeaderBoardInfor> list = {{1, "Ann", 1.5f}, {2, "", 2}, {3, "Cyrus", 3}, {4, "Di", 4}};
    struct Case {
        size_t rival;
        std::string name;
    };
    const Case cases[] = {
        {0, "Annabel"},  {0, "A"},   {1, "Bo"}, {2, ""}, {2, "Cy"},
        {2, "Cyrus II"}, {3, "Dia"}, {3, ""},   {1, std::string(300, 'b')},
    };
    for (const Case& c : cases) {
        LeaderBoard board(list);
        board.SetName(c.rival, c.name);
        std::vector<LeaderBoardInfor> expected = list;
        expected[c.rival].Name = c.name;
        EXPECT_EQ(Rivals(board), expected) << c.rival << " '" << c.name << "'";
        EXPECT_TRUE(board == LeaderBoard(expected)) << c.rival << " '" << c.name << "'";
    }

    // A name taken from the board itself, and blank rivals after named ones.
    LeaderBoard board(list);
    board.SetName(1, board.Name(2));
    board.SetName(0, board.Name(3));
    board.AddBlank(2);
    board.Add(5, "Eve", 5);
    const std::vector<LeaderBoardInfor> expected = {{1, "Di", 1.5f}, {2, "Cyrus", 2}, {3, "Cyrus", 3}, {4, "Di", 4},
                                                    {},              {},              {5, "Eve", 5}};
    EXPECT_EQ(Rivals(board), expected);
    EXPECT_EQ(Rivals(LeaderBoard(3)), std::vector<LeaderBoardInfor>(3));
}

TEST(RivalBoard, BoardsAreEqualRivalByRival) {
    const LeaderBoard board(std::vector<LeaderBoardInfor>{{1, "ab", 1}, {2, "c", 2}});
    struct Case {
        const char* what;
        std::vector<LeaderBoardInfor> other;
        bool equal;
    };
    const Case cases[] = {
        {"the same rivals", {{1, "ab", 1}, {2, "c", 2}}, true},
        {"the same letters split otherwise", {{1, "a", 1}, {2, "bc", 2}}, false},
        {"another country", {{1, "ab", 1}, {3, "c", 2}}, false},
        {"another height", {{1, "ab", 1}, {2, "c", 2.5f}}, false},
        {"one rival fewer", {{1, "ab", 1}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(board == LeaderBoard(c.other), c.equal) << c.what;
}

} // namespace
