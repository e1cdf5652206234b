// onboarding_card.cpp: the first-run card: the name field, the gender choice and the start button.
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/hud_style.h"
#include "scenes/row_layout.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/onboarding_screen.h"
#include "ui/ui_manager.h"

namespace scenes {

using eng::Color;
using eng::TextAlignment;

void BuildOnboarding(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* start = ImageObj(w, canvas, "StartUI", Fill(), "", style::kDim, true);
    auto* screen = start->AddComponent<OnboardingScreen>();
    ui.startUI = start;
    eng::GameObject* card = ImageObj(w, start, "Card", At(0.5f, 0.5f, 920, 900, 0, -120), "ui/rounded", style::kPanel, true);
    TextObj(w, card, "Title", At(0.5f, 1, 860, 110, 0, -100), style::kGameTitle, style::kHeading, style::kGold);
    TextObj(w, card, "Ask", At(0.5f, 1, 860, 80, 0, -210), style::kAskName, style::kBody, style::kWhite);
    eng::GameObject* fieldObj = ImageObj(w, card, "InputName", At(0.5f, 1, 760, 130, 0, -330), "ui/rounded_small",
                                         style::kWhite, true);
    auto* field = fieldObj->AddComponent<eng::InputField>();
    field->placeholder = style::kNamePlaceholder;
    field->characterLimit = kNameFieldLimit;
    TextObj(w, fieldObj, "Text", Fill(20), "", style::kBody, Color{0.1f, 0.1f, 0.2f, 1});
    screen->inputName = field;
    screen->btnBoy = ButtonObj(w, card, "BtnBoy", At(0.5f, 1, 340, 150, -190, -530), Color{0.30f, 0.55f, 1.0f, 1},
                               style::kBoy, style::kButton, style::kWhite);
    screen->btnGirl = ButtonObj(w, card, "BtnGirl", At(0.5f, 1, 340, 150, 190, -530), Color{1.0f, 0.42f, 0.70f, 1},
                                style::kGirl, style::kButton, style::kWhite);
    screen->btnBoy->onClick.AddListener([screen] { screen->SelectBoy(); });
    screen->btnGirl->onClick.AddListener([screen] { screen->SelectGirl(); });
    eng::Button* go = ButtonObj(w, card, "BtnStart", At(0.5f, 0, 700, 160, 0, 130), style::kBuy, style::kStart,
                                style::kButton, style::kWhite, "ui/pill");
    go->onClick.AddListener([screen] { screen->StartGame(); });
    start->SetActive(false);
}

} // namespace scenes
