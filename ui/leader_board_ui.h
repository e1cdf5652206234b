// leader_board_ui.h: the leaderboard panel. Four rows taken from the generated board of rivals:
// the two leaders, the player at the player's rank and the rival just below (or, while the player
// is among the first two, the two weakest rivals). Each row shows the rank, a country flag, the
// name and the height; the player's own row is highlighted. The rows are filled once per opening.
#pragma once
#include "core/catalog.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One look of a row's background: the sprite and its tint.
struct LeaderBoardBackground {
    std::string sprite;
    eng::Color color{1, 1, 1, 1};
};

// One row of the panel.
class LeaderBoardItem : public eng::Component {
public:
    // [0] the player's row, [1] every other row.
    std::array<LeaderBoardBackground, 2> backgrounds{};
    eng::Image* background = nullptr;
    eng::Text* txtRank = nullptr;
    eng::Image* imgCountry = nullptr;
    eng::Text* txtName = nullptr;
    eng::Text* txtHigh = nullptr;

    // Shows one entry: "#" and the rank, the flag, the name, the height with its unit; the row
    // is highlighted when the name is the player's.
    void Diplay(int32_t rank, const std::string& country, const std::string& name, float hight);
    // Whether the row shows the player's background.
    bool Highlighted() const { return highlighted_; }

private:
    bool highlighted_ = false;
};

// Which board entry (or the player) a row shows, and at which rank.
struct LeaderBoardRow {
    bool player = false;
    int32_t boardIndex = 0; // index into the board (when not the player); may lie off a short board
    int32_t rank = 0;
};

class LeaderBoardUI : public eng::Component {
public:
    static constexpr int32_t kRows = 4;
    // The height's unit after its short text.
    static constexpr const char* kHighSuffix = " f.t";

    std::array<LeaderBoardItem*, kRows> items{};
    // Flags: rivals use the entry at their country index; the player always uses the last one.
    std::vector<std::string> countrys;
    Helper::LeaderBoardInfor infor1, infor2, infor3, infor4;

    // The four rows for a player at `rank` on a board of `boardSize` entries, top to bottom.
    static std::array<LeaderBoardRow, kRows> ChooseRows(int32_t rank, int32_t boardSize);

    // Fills the four rows from the board and the player's height score.
    void ShowLeaderBoad();
    // The close button.
    void Hide();

private:
    const std::string& Flag(int32_t indexCountry) const;
};
