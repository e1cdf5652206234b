/*
 * Fills the leaderboard's rows from the board of rivals and the player's own record.
 * ShowLeaderBoad asks ChooseRows which entry each row takes, copies that entry into infor1 to
 * infor4, and passes it with the flag picked by Flag to the row's LeaderBoardItem. ChooseRows does
 * not check its indices against the board, so its caller must do so before reading an entry.
 */
#include "ui/leader_board_ui.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "ui/ui_animation.h"

#include <string>

// ---------------------------------------------------------------- LeaderBoardItem

void LeaderBoardItem::Diplay(int32_t rank, const std::string& country, const std::string& name, float hight) {
    if (txtRank) txtRank->text = "#" + std::to_string(rank);
    if (imgCountry) imgCountry->sprite = country;
    if (txtName) txtName->text = name;
    if (txtHigh) txtHigh->text = ConvertMoney::ConvertLiftToText(hight, 2) + LeaderBoardUI::kHighSuffix;
    // A rival who shares the player's name is highlighted like the player.
    const GameConfig* config = GameConfig::Instance;
    // Without a GameConfig there is no name to compare, so the row takes the ordinary look,
    // backgrounds[1].
    highlighted_ = config && name == config->gameData.Name();
    if (background) {
        const LeaderBoardBackground& look = backgrounds[highlighted_ ? 0 : 1];
        background->sprite = look.sprite;
        background->color = look.color;
    }
}

// ---------------------------------------------------------------- LeaderBoardUI

std::array<LeaderBoardRow, LeaderBoardUI::kRows> LeaderBoardUI::ChooseRows(int32_t rank, int32_t boardSize) {
    const int32_t L = boardSize;
    const LeaderBoardRow player{true, 0, rank};
    auto rival = [](int32_t index, int32_t r) { return LeaderBoardRow{false, index, r}; };
    // A rank of 0 or below is treated as first place and shown as 1.
    if (rank <= 1) return {{{true, 0, 1}, rival(L - 1, 2), rival(1, L - 2), rival(0, L - 1)}};
    if (rank == 2) return {{rival(L - 1, 1), {true, 0, 2}, rival(1, L - 2), rival(0, L - 1)}};
    // The leaders are read from the board's end: with 100 entries, index 99 is rank 1 and index 98
    // rank 2. With an empty board these indices turn negative.
    return {{rival(L - 1, 1), rival(L - 2, 2), player, rival(L - rank - 1, rank + 1)}};
}

const std::string& LeaderBoardUI::Flag(int32_t indexCountry) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNone;
    if (countrys.empty()) return kNone;
    // A country index from a damaged save shows the first flag rather than reading past the list.
    if (indexCountry < 0 || static_cast<size_t>(indexCountry) >= countrys.size()) return countrys.front();
    return countrys[static_cast<size_t>(indexCountry)];
}

void LeaderBoardUI::ShowLeaderBoad() {
    const GameConfig* config = GameConfig::Instance;
    if (!config) return;
    const auto& board = config->gameData.LeaderBoards();
    const int32_t size = board ? static_cast<int32_t>(board->size()) : 0;
    // The last flag's index; with no flags it is -1, which Flag never uses because it tests for an
    // empty list first.
    const Helper::LeaderBoardInfor player{static_cast<int32_t>(countrys.size()) - 1, config->gameData.Name(),
                                          config->gameData.HighScore()};
    const auto rows = ChooseRows(config->FindPlayerRank(), size);
    Helper::LeaderBoardInfor* infors[kRows] = {&infor1, &infor2, &infor3, &infor4};
    for (size_t i = 0; i < rows.size(); ++i) {
        const LeaderBoardRow& row = rows[i];
        LeaderBoardItem* item = items[i];
        // A short board (from an old or damaged save) has no entry for some rows: those stay empty.
        const bool onBoard = !row.player && row.boardIndex >= 0 && row.boardIndex < size;
        // A missing board counts as size 0, so every rival row ends here and board is never
        // dereferenced; the player's row still shows.
        if (!row.player && !onBoard) {
            *infors[i] = {};
            if (item) item->gameObject().SetActive(false);
            continue;
        }
        *infors[i] = onBoard ? board->Infor(static_cast<size_t>(row.boardIndex)) : player;
        if (!item) continue;
        // An earlier opening with a shorter board may have hidden this row.
        item->gameObject().SetActive(true);
        const Helper::LeaderBoardInfor& infor = *infors[i];
        item->Diplay(row.rank, Flag(infor.IndexCountry), infor.Name, infor.High);
    }
}

void LeaderBoardUI::Hide() {
    if (UIAnimation* anim = gameObject().GetComponent<UIAnimation>(); anim && gameObject().activeInHierarchy())
        anim->ShowUI(false); // shrinks the card, then hides the panel
    else
        gameObject().SetActive(false);
}
