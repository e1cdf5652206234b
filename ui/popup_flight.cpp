/*
 * Carries a pooled pop-up from its take to its give-back. PrepareToUse clears the flight's state
 * and OnStart chains the hold and the flight; it does not start the return timer, which
 * IEReturnToPool sets separately.
 */
#include "ui/popup_flight.h"

#include "engine/tween.h"
#include "engine/world.h"

void PopupFlight::PrepareToUse() {
    inFlight_ = true;
    flying_ = false;
    endPos_ = {};
    ResetLook();
}

void PopupFlight::ReturnToPool() {
    if (!inFlight_) return; // given back already
    inFlight_ = false;
    OnGivenBack(flying_);
    flying_ = false;
    GenericPoolableObject::ReturnToPool();
}

void PopupFlight::OnStart(eng::Vec3 _endPos) {
    BeforeFlight();
    endPos_ = _endPos;
    flying_ = true;
    // The pop-up alone fits in the callback's own room: a larger capture would cost an allocation.
    world().tweens().LocalMove(transform(), transform().localPosition, popup::kHoldSeconds).OnComplete([this] {
        // With the default delay the give-back comes 0.18 s into the 0.2 s flight: OutQuad has
        // then covered 1 - 0.1 * 0.1 = 0.99 of the way, Linear 0.9.
        const eng::Ease ease = Landing() ? eng::Ease::OutQuad : eng::Ease::Linear;
        world().tweens().LocalMove(transform(), endPos_, popup::kFlySeconds).SetEase(ease);
    });
}

void PopupFlight::IEReturnToPool(eng::Component& owner) {
    owner.world().tweens().Value(owner.gameObject(), 0.0f, 1.0f, delayReturnToPool, {}).OnComplete([this] {
        ReturnToPool();
    });
}
