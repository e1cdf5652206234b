#include "ui/money_popup.h"

#include "engine/ui.h"
#include "services/audio_manager.h"
#include "ui/main_ui.h"
#include "ui/popup_flight.h"
#include "ui/ui_manager.h"

void MoneyPopup::RemapReferences(const eng::CloneMap& map) { map.Remap(icon); }

void MoneyPopup::PrepareToUse() {
    inFlight_ = true;
    flying_ = false;
    endPos_ = {};
    if (icon) icon->color = iconColor;
}

void MoneyPopup::ReturnToPool() {
    if (!inFlight_) return; // given back already
    inFlight_ = false;
    if (AudioManager::Instance) AudioManager::Instance->Play("Money");
    if (flying_ && UIManager::Instance && UIManager::Instance->mainUI) UIManager::Instance->mainUI->CoinLanded();
    flying_ = false;
    GenericPoolableObject::ReturnToPool();
}

void MoneyPopup::OnStart(eng::Vec3 _endPos) {
    endPos_ = _endPos;
    flying_ = true;
    popup::FlyTo(transform(), &endPos_, true);
}

void MoneyPopup::IEReturnToPool(eng::Component& owner) { popup::ReturnToPoolAfter(*this, owner, delayReturnToPool); }
