// main_hud.cpp: the main screen's HUD: the gold and lift counters, the floating labels beside the
// character, the rank badge, the sell and upgrade buttons; and the connection panel over every
// screen.
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/hud_style.h"
#include "scenes/row_layout.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/counter_punch.h"
#include "ui/main_ui.h"
#include "ui/onboarding_screen.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"

#include <utility>

namespace scenes {

using eng::Color;
using eng::TextAlignment;

// The pill-shaped counter at the top: an icon in a circle and a number.
eng::Text* Counter(eng::World& w, eng::GameObject* parent, const std::string& name, float anchorX, float x,
                   const std::string& icon, eng::GameObject** iconOut) {
    eng::GameObject* pill = ImageObj(w, parent, name, At(anchorX, 1, 440, 118, x, -96), "ui/pill", style::kPanel);
    eng::GameObject* iconObj = ImageObj(w, pill, "Icon", At(0, 0.5f, 118, 118, 50, 0), icon, style::kWhite);
    if (iconOut) *iconOut = iconObj;
    eng::Text* value = TextObj(w, pill, "Value", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-150, 0}, {50, 0}}, "0",
                               style::kCounter, style::kWhite, TextAlignment::MiddleCenter);
    value->minFontSize = style::kCounter / 2; // "999999.8B" still fits beside the icon
    return value;
}

// A floating label frame: a small pill with a text, moved beside the character.
eng::Text* FloatingLabel(eng::World& w, eng::GameObject* parent, const std::string& name, float width, float height,
                         int fontSize, Color textColor) {
    eng::GameObject* frame = ImageObj(w, parent, name, At(0.5f, 0.5f, width, height), "ui/rounded", style::kPanel);
    return TextObj(w, frame, "Text", Fill(8), "", fontSize, textColor);
}

void BuildMainHud(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* mainObj = Rect(w, canvas, "MainUI", Fill());
    auto* main = mainObj->AddComponent<MainUI>();
    ui.mainUI = main;
    main->pnlGameplay = Rect(w, mainObj, "Gameplay", Fill());

    // Labels that float beside the character (placed every frame).
    main->txtHigh = FloatingLabel(w, main->pnlGameplay, "HighLabel", 260, 84, style::kBody, style::kWhite);
    main->txtHighScore = FloatingLabel(w, main->pnlGameplay, "HighScoreLabel", 330, 120, style::kSmall, style::kGold);
    ui.txtPlayerName = TextObj(w, main->pnlGameplay, "PlayerName", At(0.5f, 0.5f, 420, 64), "", style::kBody, style::kWhite);
    ui.txtPlayerName->minFontSize = style::kMinText; // a long name shrinks rather than spreading over the scene
    main->highLabelOffset = {270, 0};
    main->highScoreLabelOffset = {-290, 0};

    // Counters and the rank badge.
    main->txtGold = Counter(w, mainObj, "Gold", 0, 250, "ui/coin", &main->iconMoney);
    main->txtLift = Counter(w, mainObj, "Lift", 1, -250, "ui/lift", &main->iconLift);
    for (auto [text, punch] : {std::pair{main->txtGold, &main->goldPunch}, std::pair{main->txtLift, &main->liftPunch}}) {
        *punch = text->gameObject().AddComponent<CounterPunch>();
        (*punch)->label = text;
    }
    eng::GameObject* badge = ImageObj(w, mainObj, "RankBadge", At(0, 1, 190, 190, 120, -255), "ui/badge", style::kWhite);
    // Inside the star's body: "#999" fits at full size, longer ranks shrink.
    ui.txtRank = TextObj(w, badge, "Rank", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-64, -80}, {0, -6}}, "#999", style::kBody,
                         style::kWhite);
    ui.txtRank->minFontSize = style::kMinText;

    // The sell button, above the lift-tool panel.
    eng::Button* sell = ButtonObj(w, mainObj, "BtnSell", At(0.5f, 0, 520, 150, 0, 800), style::kSell, style::kSellLabel,
                                  style::kButton, style::kWhite, "ui/pill");
    sell->onClick.AddListener([main] { main->SellLift(); });
    main->btnSell = &sell->gameObject();

    BuildBattleButton(w, mainObj, ui);
    BuildLiftToolPanel(w, mainObj, ui);
    main->liftingTool = ui.liftingTool;
}

// The connection panel: a veil over every screen (it takes every tap) and a card asking to try
// again. Hidden until the network goes; it pops in and its button dismisses it.
void BuildConnectionPanel(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* panel = ImageObj(w, canvas, "InternetState", Fill(), "", style::kConnectionVeil, true);
    eng::GameObject* card = ImageObj(w, panel, "Card", At(0.5f, 0.5f, 860, 560), "ui/rounded", style::kPanelLight, true);
    TextObj(w, card, "Title", At(0.5f, 1, 800, 100, 0, -90), style::kNoConnectionTitle, style::kHeading, style::kGold);
    TextObj(w, card, "Message", At(0.5f, 0.5f, 800, 160, 0, 20), style::kNoConnectionBody, style::kBody, style::kSoftWhite);
    eng::Button* retry = ButtonObj(w, card, "BtnTryAgain", At(0.5f, 0, 480, 130, 0, 110), style::kBuy, style::kTryAgain,
                                   style::kButton, style::kWhite, "ui/pill");
    retry->onClick.AddListener([] {
        if (UIManager::Instance) UIManager::Instance->internetTryAgain();
    });
    panel->AddComponent<UIAnimation>()->content = &card->transform();
    ui.pnlInternetState = panel;
    panel->SetActive(false);
}

} // namespace scenes
