/*
 * Carries a pooled coin through one use: PrepareToUse arms it, OnStart launches the flight, and
 * the timer from IEReturnToPool ends in ReturnToPool, where inFlight_ lets just the first call
 * through.
 */
#include "ui/money_popup.h"

#include "engine/ui.h"
#include "services/audio_manager.h"
#include "ui/popup_flight.h"

void MoneyPopup::RemapReferences(const eng::CloneMap& map) { map.Remap(icon); }

void MoneyPopup::PrepareToUse() {
    inFlight_ = true;
    endPos_ = {};
    if (icon) icon->color = iconColor;
}

void MoneyPopup::ReturnToPool() {
    if (!inFlight_) return; // given back already
    inFlight_ = false;
    if (AudioManager::Instance) AudioManager::Instance->Play("Money");
    GenericPoolableObject::ReturnToPool();
}

void MoneyPopup::OnStart(eng::Vec3 _endPos) {
    endPos_ = _endPos;
    // The flight keeps this pointer and reads endPos_ when its second leg starts, so the member
    // must hold the target until then.
    popup::FlyTo(transform(), &endPos_);
}

void MoneyPopup::IEReturnToPool(eng::Component& owner) { popup::ReturnToPoolAfter(*this, owner, delayReturnToPool); }
