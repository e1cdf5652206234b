/*
 * Runs a pooled pop-up in one of two ways, chosen by the OnStart overload: the number gives itself
 * back when its tween ends, while the flying icon has its return timed by IEReturnToPool.
 * PrepareToUse must come first, because ReturnToPool does nothing unless the in-flight flag is
 * set.
 */
#include "ui/lift_popup.h"

#include "core/convert_money.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/popup_flight.h"

#include <limits>

namespace {
// Truncation toward zero; outside the 64-bit range, infinities and NaN give the smallest value.
int64_t DoubleToInt64(double x) {
    // The negated test also catches NaN, which fails both comparisons; the upper bound is
    // exclusive because 2^63 itself does not fit.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}
} // namespace

void LiftPopUp::RemapReferences(const eng::CloneMap& map) { map.Remap(txtLift); }

void LiftPopUp::PrepareToUse() {
    inFlight_ = true;
    endPos_ = {};
    if (txtLift) {
        txtLift->gameObject().SetActive(true);
        txtLift->text.clear();
        txtLift->color = textColor;
    }
}

void LiftPopUp::ReturnToPool() {
    if (!inFlight_) return; // given back already
    // Cleared before the base call, so a repeated return stops at the test above.
    inFlight_ = false;
    GenericPoolableObject::ReturnToPool();
}

void LiftPopUp::OnStart(double _lift) {
    if (txtLift) {
        txtLift->gameObject().SetActive(true);
        txtLift->text = "+";
        txtLift->text += ConvertMoney::ConvertLongNumToMoneyText(DoubleToInt64(_lift), 2);
    }
    eng::Random& random = eng::CurrentServices().random;
    const float a = random.Range(-20.0f, 20.0f);
    const float b = random.Range(15.0f, 30.0f);
    const eng::Vec3 p = transform().Position();
    world().tweens().Move(transform(), {p.x + a, p.y + b, p.z}, popup::kFloatSeconds).SetEase(eng::Ease::Linear)
        .OnComplete([this] { ReturnToPool(); });
}

void LiftPopUp::OnStart(eng::Vec3 _endPos) {
    if (txtLift) txtLift->gameObject().SetActive(false);
    endPos_ = _endPos;
    popup::FlyTo(transform(), &endPos_);
}

void LiftPopUp::IEReturnToPool(eng::Component& owner) { popup::ReturnToPoolAfter(*this, owner, delayReturnToPool); }
