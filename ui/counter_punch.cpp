#include "ui/counter_punch.h"

#include "core/convert_money.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/feedback.h"

#include <cmath>
#include <limits>

bool CounterPunch::RollsBetween(int64_t from, int64_t to) {
    // In doubles: the difference of two far apart 64-bit amounts does not fit in one.
    const double a = static_cast<double>(from), b = static_cast<double>(to);
    const double step = std::fabs(b - a);
    const double larger = std::fmax(std::fabs(a), std::fabs(b));
    return step >= static_cast<double>(kRollLeast) && step >= kRollShare * larger;
}

void CounterPunch::Changed(int64_t value) {
    if (!label) return;
    const bool sameText = seen_ && label->text == final_;
    final_ = label->text;
    if (!seen_ || !world().presentation) {
        // The first value, and every value of a game nobody watches, show as they are.
        seen_ = true;
        from_ = to_ = shown_ = value;
        return;
    }
    if (sameText) {
        // A step too small for the text to show: a roll under way heads for it, else it is shown.
        to_ = value;
        if (!rolling_) from_ = shown_ = value;
        return;
    }
    eng::TweenSystem& tweens = world().tweens();
    eng::Transform& t = transform();
    tweens.Kill(gameObject()); // a punch or roll cut short starts again from where it stands
    from_ = shown_;
    to_ = value;
    rolling_ = RollsBetween(from_, to_);
    if (path_.empty()) path_ = gameObject().Path();
    fx::TellControl(fx::kPunch, path_);
    if (rolling_) {
        fx::TellControl(fx::kRoll, path_);
        // The text the rules wrote stays until the roll's first step, later in this frame.
        tweens.Value(gameObject(), 0.0f, 1.0f, kRollSeconds, [this](float p) { ShowAt(p); });
    } else {
        shown_ = value;
    }
    tweens.Scale(t, kPunchScale, kPunchUpSeconds).SetEase(eng::Ease::OutQuad).OnComplete([this] {
        world().tweens().Scale(transform(), 1.0f, kPunchDownSeconds).SetEase(eng::Ease::InOutFlash);
    });
}

void CounterPunch::ShowAt(float progress) {
    if (!label) return;
    if (progress >= 1.0f) {
        rolling_ = false;
        shown_ = to_;
        if (label->text != final_) label->text = final_;
        return;
    }
    const double a = static_cast<double>(from_), b = static_cast<double>(to_);
    const double at = a + (b - a) * static_cast<double>(progress);
    // Between two 64-bit amounts; the top of the range rounds up past it as a double.
    shown_ = at >= 9223372036854775808.0 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(at);
    std::string text = ConvertMoney::ConvertLongNumToMoneyText(shown_, 2);
    if (label->text != text) label->text = std::move(text);
}
