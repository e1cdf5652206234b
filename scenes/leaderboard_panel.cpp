// leaderboard_panel.cpp: the leaderboard panel (a card over a dimmed screen with four rounded
// rows: rank, flag, name, height) and the rank badge of the main screen, which opens it.
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/leader_board_ui.h"
#include "ui/main_ui.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <string>

namespace scenes {

namespace {

using eng::Color;
using eng::TextAlignment;

constexpr const char* kTitleText = "LEADERBOARD";

// Fifteen country flags and, last, the player's own ("flag/<i>", drawn by the renderer).
constexpr int kFlags = 16;

constexpr Color kRowOther = style::kPanelLight;
constexpr Color kRowPlayer = style::kBuy;
constexpr Color kRankBack{0.0f, 0.0f, 0.0f, 0.28f};

constexpr float kCardWidth = 1000;
constexpr float kCardHeight = 1100;
constexpr float kRowWidth = 900;
constexpr float kRowHeight = 190;
// Row centres from the card's top: the two leaders, a wider gap, then the player's pair.
constexpr float kRowY[LeaderBoardUI::kRows] = {-290, -505, -750, -965};

LeaderBoardItem* BuildRow(eng::World& w, eng::GameObject* content, int i) {
    eng::GameObject* row = ImageObj(w, content, "Row" + std::to_string(i), At(0.5f, 1, kRowWidth, kRowHeight, 0, kRowY[i]),
                                    "ui/rounded_small", kRowOther);
    auto* item = row->AddComponent<LeaderBoardItem>();
    item->background = row->GetComponent<eng::Image>();
    item->backgrounds = {LeaderBoardBackground{"ui/rounded_small", kRowPlayer},
                         LeaderBoardBackground{"ui/rounded_small", kRowOther}};

    ImageObj(w, row, "RankBack", At(0, 0.5f, 170, 104, 110, 0), "ui/pill", kRankBack);
    item->txtRank = TextObj(w, row, "Rank", At(0, 0.5f, 156, 96, 110, 0), "", style::kHeading, style::kWhite);
    item->txtRank->minFontSize = style::kSmall;
    item->imgCountry = ImageObj(w, row, "Flag", At(0, 0.5f, 150, 150, 290, 0), "", style::kWhite)->GetComponent<eng::Image>();
    // The name on top, the height under it: both have the row's whole width beside the flag.
    item->txtName = TextObj(w, row, "Name", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {480, 72}, {390, 28}}, "",
                            style::kHeading - 12, style::kWhite, TextAlignment::MiddleLeft);
    item->txtName->minFontSize = style::kMinText;
    item->txtHigh = TextObj(w, row, "High", Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {480, 56}, {390, -38}}, "",
                            style::kBody, style::kGold, TextAlignment::MiddleLeft);
    item->txtHigh->minFontSize = style::kMinText;
    return item;
}

} // namespace

void BuildLeaderBoardPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    // The dimmed screen under the card takes the taps, so none reaches the stage.
    eng::GameObject* panel = ImageObj(w, canvas, "PnlLeaderBoard", Fill(), "", style::kDim, true);
    auto* board = panel->AddComponent<LeaderBoardUI>();
    ui.leaderBoardUI = board;
    for (int i = 0; i < kFlags; ++i) board->countrys.push_back("flag/" + std::to_string(i));

    // Portrait: the four rows stacked. Landscape: the leaders on the left, the player's pair on
    // the right.
    const Place cardTall = At(0.5f, 0.5f, kCardWidth, kCardHeight, 0, 40);
    const Place cardWide = At(0.5f, 0.5f, 2 * kRowWidth + 20 + 2 * 25, 700, 0, 0);
    eng::GameObject* card = ImageObj(w, panel, "Card", cardTall, "ui/rounded", style::kPanelCard, true);
    TextObj(w, card, "Title", At(0.5f, 1, 700, 110, 0, -90), kTitleText, style::kHeading, style::kGold);
    CloseButton(w, card)->onClick.AddListener([board] { board->Hide(); });

    eng::GameObject* content = Rect(w, card, "Content", Fill());
    auto* fit = panel->AddComponent<PanelFit>();
    fit->card = card->GetComponent<eng::RectTransform>();
    fit->Add(card, cardTall, cardWide);
    constexpr float kColumn = (kRowWidth + 20) / 2;
    for (int i = 0; i < LeaderBoardUI::kRows; ++i) {
        LeaderBoardItem* row = BuildRow(w, content, i);
        board->items[static_cast<size_t>(i)] = row;
        fit->Add(&row->gameObject(), At(0.5f, 1, kRowWidth, kRowHeight, 0, kRowY[i]),
                 At(0.5f, 1, kRowWidth, kRowHeight, i < 2 ? -kColumn : kColumn, kRowY[i % 2]));
    }

    // The card pops in and out; the dimmed screen behind it simply shows and hides.
    panel->AddComponent<UIAnimation>()->content = &card->transform();
    panel->SetActive(false);

    // The rank badge of the main screen opens the board.
    if (!ui.txtRank || !ui.txtRank->gameObject().Parent()) return;
    eng::GameObject* badge = ui.txtRank->gameObject().Parent();
    if (auto* image = badge->GetComponent<eng::Image>()) image->raycastTarget = true;
    badge->AddComponent<eng::Button>()->onClick.AddListener([] {
        if (UIManager::Instance) UIManager::Instance->ShowLeaderBoard();
    });
}

} // namespace scenes
