// onboarding_card.cpp: the first-run card: the name field, the gender choice and the start button.
#include "core/game_config.h"
#include "economy/game_manager.h"
#include "gameplay/lift_tools.h"
#include "gameplay/next_lift_ui.h"
#include "scenes/hud_style.h"
#include "scenes/panel_fit.h"
#include "scenes/row_layout.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/main_ui.h"
#include "ui/onboarding_screen.h"
#include "ui/ui_manager.h"

namespace scenes {

using eng::Color;
using eng::TextAlignment;

namespace {
// A gender button: its own image is the outline that marks the choice (clear until chosen), a
// coloured face inset in it, the label, and a check badge on the corner.
eng::Button* GenderButton(eng::World& w, eng::GameObject* card, const std::string& name, float x, Color face,
                          const char* label, eng::GameObject** check) {
    eng::Button* b = ButtonObj(w, card, name, At(0.5f, 1, 350, 156, x, -480), Color{1, 1, 1, 0}, "", 0, style::kWhite);
    ImageObj(w, &b->gameObject(), "Face", Fill(9), "ui/rounded", face);
    TextObj(w, &b->gameObject(), "Label", Fill(), label, style::kButton, style::kWhite);
    eng::GameObject* mark = ImageObj(w, &b->gameObject(), "Check", At(1, 1, 64, 64, -14, -14), "ui/circle", style::kWhite);
    TextObj(w, mark, "Tick", Fill(), "\u2713", style::kCounter, style::kCheck);
    mark->SetActive(false);
    *check = mark;
    return b;
}
} // namespace

// The card sits in the lower part of the screen, so the character stays in sight above it and
// changes as the player picks boy or girl.
void BuildOnboarding(eng::World& w, eng::GameObject* canvas, UIManager& ui) {
    eng::GameObject* start = ImageObj(w, canvas, "StartUI", Fill(), "", style::kVeil, true);
    auto* screen = start->AddComponent<GenderUI>();
    ui.startUI = start;
    const Place tall{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {920, 820}, {0, 90}};
    // Landscape: on the right, where the weights panel will be, beside the character.
    const Place wide{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {920, 820}, {-60, -20}};
    eng::GameObject* card = ImageObj(w, start, "Card", tall, "ui/rounded", style::kPanel, true);
    auto* fit = start->AddComponent<PanelFit>();
    fit->card = card->GetComponent<eng::RectTransform>();
    fit->Add(card, tall, wide);
    TextObj(w, card, "Title", At(0.5f, 1, 860, 100, 0, -78), style::kGameTitle, style::kHeading, style::kGold);
    TextObj(w, card, "Ask", At(0.5f, 1, 860, 70, 0, -168), style::kAskName, style::kBody, style::kWhite);
    eng::GameObject* fieldObj = ImageObj(w, card, "InputName", At(0.5f, 1, 760, 130, 0, -285), "ui/rounded_small",
                                         style::kWhite, true);
    auto* field = fieldObj->AddComponent<eng::InputField>();
    field->placeholder = style::kNamePlaceholder;
    field->characterLimit = kNameFieldLimit;
    TextObj(w, fieldObj, "Text", Fill(20), "", style::kBody, Color{0.1f, 0.1f, 0.2f, 1});
    screen->inputField = field;
    field->onValueChanged.AddListener([screen](const std::string&) { screen->OnInputFieldChange(); });
    screen->btnBoy = GenderButton(w, card, "BtnBoy", -190, style::kBoyBlue, style::kBoy, &screen->checkBoy);
    screen->btnGirl = GenderButton(w, card, "BtnGirl", 190, style::kGirlPink, style::kGirl, &screen->checkGirl);
    screen->btnBoy->onClick.AddListener([screen] { screen->SelectBoy(); });
    screen->btnGirl->onClick.AddListener([screen] { screen->SelectGirl(); });
    eng::Button* go = ButtonObj(w, card, "BtnStart", At(0.5f, 0, 700, 160, 0, 115), style::kBuy, style::kStart,
                                style::kButton, style::kWhite, "ui/pill");
    go->onClick.AddListener([screen] { screen->StartGame(); });
    start->SetActive(false);
}

} // namespace scenes
