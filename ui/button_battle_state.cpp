/*
 * Applies one flag to the button, the lock mark and the icon, and raises the OpenBattle effect on
 * every enabling call.
 */
#include "ui/button_battle_state.h"

#include "core/game_events.h"
#include "engine/ui.h"

void ButtonBattleState::OnStart(bool enable) {
    if (!button) button = gameObject().GetComponent<eng::Button>();
    if (button) button->interactable = enable;
    if (lockIcon) lockIcon->SetActive(!enable);
    if (icon) icon->sprite = icons[enable ? 0 : 1];
    if (enable) GameEvents::OnCreateEffectMethod(Helper::TypeEffect::OpenBattle);
}
