/*
 * A returned coin sounds "Money" whether or not it flew, but only a flown one pulses the gold
 * counter's icon, if the main HUD exists.
 */
#include "ui/money_popup.h"

#include "engine/ui.h"
#include "services/audio_manager.h"
#include "ui/main_ui.h"
#include "ui/ui_manager.h"

void MoneyPopup::RemapReferences(const eng::CloneMap& map) { map.Remap(icon); }

void MoneyPopup::ResetLook() {
    if (icon) icon->color = iconColor;
}

void MoneyPopup::OnGivenBack(bool flew) {
    if (AudioManager::Instance) AudioManager::Instance->Play("Money");
    if (flew && UIManager::Instance && UIManager::Instance->mainUI) UIManager::Instance->mainUI->CoinLanded();
}
