// button_battle_state.h: the main screen's battle button and its two looks: usable, or locked
// (with the lock mark) until the sixth lift tool is owned.
#pragma once
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <array>
#include <string>

class ButtonBattleState : public eng::Component {
public:
    std::array<std::string, 2> icons; // [0] usable, [1] locked
    eng::Image* icon = nullptr;
    eng::GameObject* lockIcon = nullptr;
    eng::Button* button = nullptr;

    // At game start and when the sixth tool is bought.
    void OnStart(bool enable);
};
