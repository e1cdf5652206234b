#include "ui/lift_popup.h"

#include "core/convert_money.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>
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

void LiftPopUp::ResetLook() {
    floating_ = false;
    if (txtLift) {
        txtLift->gameObject().SetActive(true);
        txtLift->text.clear();
        txtLift->color = textColor;
    }
}

void LiftPopUp::OnGivenBack(bool) { floating_ = false; }

void LiftPopUp::OnStart(double _lift) {
    if (txtLift) {
        txtLift->gameObject().SetActive(true);
        txtLift->text = "+";
        txtLift->text += ConvertMoney::ConvertLongNumToMoneyText(DoubleToInt64(_lift), 2);
    }
    KeepClearOfOthers();
    floating_ = true;
    eng::Random& random = eng::CurrentServices().random;
    const float a = random.Range(-20.0f, 20.0f);
    const float b = random.Range(15.0f, 30.0f);
    const eng::Vec3 p = transform().Position();
    world().tweens().Move(transform(), {p.x + a, p.y + b, p.z}, popup::kFloatSeconds).SetEase(eng::Ease::Linear)
        .OnComplete([this] { ReturnToPool(); });
}

LiftPopUp::Box LiftPopUp::FloatingBox(eng::Vec3 at) const {
    // The icon (84 wide) with the number to its right: about 36 pixels a character of the
    // pop-up's type, with a little room around for the outline.
    const size_t chars = txtLift ? txtLift->text.size() : 0;
    const float right = 48 + 36 * static_cast<float>(chars);
    return {at.x - kHalfIcon, at.y - kHalfIcon, at.x + right, at.y + kHalfIcon};
}

void LiftPopUp::KeepClearOfOthers() {
    const eng::GameObject* parent = gameObject().Parent();
    if (!parent) return;
    // UI world positions are reference pixels of the canvas. Beside a hand on the screen's left
    // half the number ends at the hand, on the right half it starts there: it reads outwards,
    // off the character.
    const eng::Rect visible = world().ui().VisibleCanvas();
    eng::Vec3 start = transform().Position();
    if (start.x < (visible.min.x + visible.max.x) * 0.5f) start.x -= FloatingBox({}).right + kHalfIcon;
    else start.x += 2 * kHalfIcon;
    // On the screen, clear of its outer edges (3%) and of the counters along the top.
    const float margin = 0.03f * (visible.max.x - visible.min.x);
    const Box box = FloatingBox(start);
    if (box.left < visible.min.x + margin) start.x += visible.min.x + margin - box.left;
    else if (box.right > visible.max.x - margin) start.x -= box.right - (visible.max.x - margin);
    start.y = std::min(start.y, visible.max.y - kTopBar - kHalfIcon);
    auto overlaps = [&](eng::Vec3 at) {
        const Box mine = FloatingBox(at);
        for (const eng::GameObject* o : parent->Children()) {
            if (o == &gameObject() || !o->activeSelf()) continue;
            const LiftPopUp* other = o->GetComponent<LiftPopUp>();
            if (!other || !other->floating_) continue;
            const Box theirs = other->FloatingBox(o->transform().Position());
            if (mine.left < theirs.right && theirs.left < mine.right && mine.bottom < theirs.top && theirs.bottom < mine.top)
                return true;
        }
        return false;
    };
    // The nearest free row, downwards first (above the hands are the counters): where it is, one
    // row down, two down, one up...
    constexpr float kRow = 2 * kHalfIcon + 8;
    constexpr int kRows[] = {0, -1, -2, 1, -3, 2, -4};
    for (int row : kRows) {
        const eng::Vec3 at{start.x, start.y + kRow * static_cast<float>(row), start.z};
        if (!overlaps(at)) {
            transform().SetPosition(at);
            return;
        }
    }
    transform().SetPosition(start);
}

void LiftPopUp::BeforeFlight() {
    if (txtLift) txtLift->gameObject().SetActive(false);
}
