/*
 * Collects the player's name and gender and passes each change on as it is made, then hands both
 * together to GameConfig when the game starts. The `gender` field is the source for the button
 * marks, so it is set before ShowChoice runs.
 */
#include "ui/onboarding_screen.h"

#include "core/game_config.h"
#include "core/game_events.h"
#include "engine/ui.h"

#include <algorithm>
#include <cctype>

void GenderUI::SelectBoy() {
    gender = Helper::Gender::Boy;
    GameEvents::OnChangeGenderMethod(Helper::Gender::Boy, false);
    ShowChoice();
}

void GenderUI::SelectGirl() {
    gender = Helper::Gender::Girl;
    GameEvents::OnChangeGenderMethod(Helper::Gender::Girl, false);
    ShowChoice();
}

void GenderUI::OnInputFieldChange() {
    if (inputField && GameConfig::Instance) GameConfig::Instance->gameData.SetName(inputField->text());
}

void GenderUI::OnEnable() { ShowChoice(); }

void GenderUI::ShowChoice() {
    // The chosen button gets a white outline and a check and stands a little larger; the other
    // one stays in its colours, only quieter.
    auto mark = [](eng::Button* b, eng::GameObject* check, bool chosen) {
        if (!b) return;
        // The outline is hidden through its alpha and not by deactivating it, since the image sits
        // on the button object itself.
        if (auto* outline = b->gameObject().GetComponent<eng::Image>()) outline->color.a = chosen ? 1.0f : 0.0f;
        if (eng::GameObject* face = b->gameObject().Find("Face"))
            if (auto* img = face->GetComponent<eng::Image>()) img->color.a = chosen ? 1.0f : 0.7f;
        if (check) check->SetActive(chosen);
        b->gameObject().transform().localScale = chosen ? eng::Vec3{1.06f, 1.06f, 1} : eng::Vec3{1, 1, 1};
    };
    // Both buttons are marked on every call, so the earlier choice loses its check and outline.
    mark(btnBoy, checkBoy, gender == Helper::Gender::Boy);
    mark(btnGirl, checkGirl, gender == Helper::Gender::Girl);
}

void GenderUI::StartGame() {
    std::string name = inputField ? inputField->text() : std::string();
    // The fallback is applied only here; while typing, OnInputFieldChange passes on even a blank
    // text.
    if (IsBlankText(name)) name = "Player";
    if (GameConfig::Instance) GameConfig::Instance->StartGame(name, gender);
}
