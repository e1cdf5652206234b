#include "ui/popup_flight.h"

#include "engine/tween.h"
#include "engine/world.h"
#include "services/pool.h"

namespace popup {

void FlyTo(eng::Transform& transform, const eng::Vec3* endPos, bool landing) {
    eng::TweenSystem& tweens = transform.gameObject().world().tweens();
    eng::Transform* t = &transform;
    // Two pointers fit in the callback's own room; a third capture would cost an allocation.
    eng::Tween hold = tweens.LocalMove(transform, transform.localPosition, kHoldSeconds);
    if (!landing)
        hold.OnComplete([t, endPos] {
            t->gameObject().world().tweens().LocalMove(*t, *endPos, kFlySeconds).SetEase(eng::Ease::Linear);
        });
    else
        hold.OnComplete([t, endPos] {
            t->gameObject().world().tweens().LocalMove(*t, *endPos, kFlySeconds).SetEase(eng::Ease::OutQuad);
        });
}

void ReturnToPoolAfter(IPoolable& popup, eng::Component& owner, float seconds) {
    IPoolable* p = &popup;
    owner.world().tweens().Value(owner.gameObject(), 0.0f, 1.0f, seconds, {}).OnComplete([p] { p->ReturnToPool(); });
}

} // namespace popup
