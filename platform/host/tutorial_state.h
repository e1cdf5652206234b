// tutorial_state.h: the guiding hand's part of the script driver's state object.
#pragma once
#include "ui/tutorial.h"
#include "ui/ui_manager.h"

#include <nlohmann/json.hpp>

namespace host {

// The path of the control the tutorial hand points at (the stage spot for the first tap), or
// null while the hand is not on screen.
inline nlohmann::json TutorialTargetJson() {
    const UIManager* ui = UIManager::Instance;
    const eng::GameObject* control = ui && ui->tutorial ? ui->tutorial->PointedControl() : nullptr;
    return control ? nlohmann::json(control->Path()) : nlohmann::json(nullptr);
}

} // namespace host
