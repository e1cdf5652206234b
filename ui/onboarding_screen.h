// onboarding_screen.h: the first-run screen: the player types a name, picks boy or girl and
// starts lifting.
#pragma once
#include "core/enums.h"
#include "engine/object.h"
#include "engine/ui_fwd.h"

class GenderUI : public eng::Component {
public:
    eng::InputField* inputField = nullptr;
    eng::Button* btnBoy = nullptr;
    eng::Button* btnGirl = nullptr;
    // The check badges on the gender buttons (the button's own image is the outline).
    eng::GameObject* checkBoy = nullptr;
    eng::GameObject* checkGirl = nullptr;
    Helper::Gender gender = Helper::Gender::Boy;

    void SelectBoy();
    void SelectGirl();
    // The name field's change notice: the typed text becomes the player's name as it is typed.
    void OnInputFieldChange();
    // The start button: the typed name, or "Player" when it is blank.
    void StartGame();

    // The choice is marked from the moment the card shows.
    void OnEnable() override;

private:
    void ShowChoice();
};
