/*
 * Provides a pop-up's two timed steps, a flight after a short hold and a delayed give-back, both
 * as tweens that finish through callbacks.
 */
#include "ui/popup_flight.h"

#include "engine/tween.h"
#include "engine/world.h"
#include "services/pool.h"

namespace popup {

void FlyTo(eng::Transform& transform, const eng::Vec3* endPos) {
    eng::TweenSystem& tweens = transform.gameObject().world().tweens();
    eng::Transform* t = &transform;
    // Moving to the current position serves as the hold. endPos is read only afterwards, so its
    // target must outlive that wait.
    tweens.LocalMove(transform, transform.localPosition, kHoldSeconds).OnComplete([t, endPos] {
        t->gameObject().world().tweens().LocalMove(*t, *endPos, kFlySeconds).SetEase(eng::Ease::Linear);
    });
}

void ReturnToPoolAfter(IPoolable& popup, eng::Component& owner, float seconds) {
    IPoolable* p = &popup;
    owner.world().tweens().Value(owner.gameObject(), 0.0f, 1.0f, seconds, {}).OnComplete([p] { p->ReturnToPool(); });
}

} // namespace popup
