#include "ui/onboarding_screen.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "engine/ui.h"

#include <algorithm>
#include <cctype>

void OnboardingScreen::SelectBoy() {
    gender = Helper::Gender::Boy;
    GameEvents::OnChangeGenderMethod(Helper::Gender::Boy, false);
    ShowChoice();
}

void OnboardingScreen::SelectGirl() {
    gender = Helper::Gender::Girl;
    GameEvents::OnChangeGenderMethod(Helper::Gender::Girl, false);
    ShowChoice();
}

void OnboardingScreen::ShowChoice() {
    // The chosen button stands out; the other one is dimmed.
    auto mark = [](eng::Button* b, bool chosen) {
        if (!b) return;
        if (auto* img = b->gameObject().GetComponent<eng::Image>()) img->color.a = chosen ? 1.0f : 0.45f;
        b->gameObject().transform().localScale = chosen ? eng::Vec3{1.08f, 1.08f, 1} : eng::Vec3{1, 1, 1};
    };
    mark(btnBoy, gender == Helper::Gender::Boy);
    mark(btnGirl, gender == Helper::Gender::Girl);
}

void OnboardingScreen::StartGame() {
    std::string name = inputName ? inputName->text() : std::string();
    if (IsBlankText(name)) name = "Player";
    if (GameConfig::Instance) GameConfig::Instance->StartGame(name, gender);
}
