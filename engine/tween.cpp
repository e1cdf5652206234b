// tween.cpp: easing curves and the running tweens of a world.
#include "engine/tween.h"

#include "engine/camera.h"
#include "engine/free_slots.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace eng {
namespace {
// Starts at 1 because serial 0 marks a free entry.
uint64_t g_nextSerial = 1; // across worlds, so a handle from an old world never matches
} // namespace

// Progress outside 0 to 1 is clamped. At 0.5 OutQuad gives 0.75, so it starts fast and slows down.
// InOutFlash gives 0.125 at 0.25 and 0.875 at 0.75, and its two halves meet at 0.5.
float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutFlash: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// ---------------------------------------------------------------- handle

Tween& Tween::SetEase(Ease ease) {
    // A handle whose tween has ended finds no entry, and the call does nothing. It still returns
    // itself, so calls can be chained.
    if (TweenSystem* s = TweenSystem::Current())
        if (auto* e = s->Find(slot_, serial_)) e->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // One callback is kept per tween; a second call replaces the first.
    if (TweenSystem* s = TweenSystem::Current())
        if (auto* e = s->Find(slot_, serial_)) e->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenSystem* s = TweenSystem::Current())
        if (auto* e = s->Find(slot_, serial_)) e->ignoreTimeScale = ignore;
    return *this;
}

void Tween::Kill(bool complete) {
    TweenSystem* s = TweenSystem::Current();
    auto* e = s ? s->Find(slot_, serial_) : nullptr;
    // `completing` is set while Complete applies the end value. A Kill from the value callback at
    // that moment is ignored, which stops the two from calling each other without end.
    if (!e || e->completing) return;
    // Completing jumps to the end value and runs onComplete. Otherwise the target stays where it
    // is and onComplete is dropped.
    if (complete)
        s->Complete(slot_);
    else
        s->Finish(slot_, false);
}

bool Tween::IsActive() const {
    const TweenSystem* s = TweenSystem::Current();
    return s && s->Find(slot_, serial_);
}

// ---------------------------------------------------------------- system

TweenSystem* TweenSystem::Current() {
    World* w = World::Current();
    return w ? w->tweensIfCreated() : nullptr;
}

TweenSystem::Entry* TweenSystem::Find(uint32_t slot, uint64_t serial) {
    // Serial 0 is turned away first, as it would match any free entry. The serial comparison
    // rejects a handle whose slot now belongs to a newer tween, and the size test covers a handle
    // from a world with a longer list.
    if (serial == 0 || slot >= entries_.size() || entries_[slot].serial != serial) return nullptr;
    return &entries_[slot];
}

const TweenSystem::Entry* TweenSystem::Find(uint32_t slot, uint64_t serial) const {
    return const_cast<TweenSystem*>(this)->Find(slot, serial);
}

// The start value is taken now, not at the first step, so later changes to the target do not shift
// the path.
Tween TweenSystem::Add(Kind kind, GameObject& object, Component* component, Vec3 from, Vec3 to, float duration) {
    const uint32_t slot = TakeSlot(entries_, free_);
    Entry& e = entries_[slot];
    e.serial = g_nextSerial++;
    e.kind = kind;
    // A tween added by a callback during Advance may land in a slot the loop has yet to reach. The
    // mark keeps it from being moved in that same pass.
    e.fresh = advancing_;
    e.object = &object;
    e.component = component;
    e.from = from;
    e.to = to;
    e.duration = duration;
    ++active_;
    return Tween(slot, e.serial);
}

Tween TweenSystem::Move(Transform& target, Vec3 worldPosition, float duration) {
    return Add(Kind::Move, target.gameObject(), nullptr, target.Position(), worldPosition, duration);
}

Tween TweenSystem::LocalMove(Transform& target, Vec3 localPosition, float duration) {
    return Add(Kind::LocalMove, target.gameObject(), nullptr, target.localPosition, localPosition, duration);
}

Tween TweenSystem::AnchorMove(RectTransform& target, Vec2 anchoredPosition, float duration) {
    const Vec2 from = target.AnchoredPosition();
    // The component is kept because Apply casts it back by kind, and ForgetDestroyed watches it.
    return Add(Kind::AnchorMove, target.gameObject(), &target, {from.x, from.y, 0},
               {anchoredPosition.x, anchoredPosition.y, 0}, duration);
}

Tween TweenSystem::Scale(Transform& target, Vec3 localScale, float duration) {
    return Add(Kind::Scale, target.gameObject(), nullptr, target.localScale, localScale, duration);
}

Tween TweenSystem::Scale(Transform& target, float uniformScale, float duration) {
    return Scale(target, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}

Tween TweenSystem::Fill(Image& target, float fillAmount, float duration) {
    return Add(Kind::Fill, target.gameObject(), &target, {target.fillAmount, 0, 0}, {fillAmount, 0, 0}, duration);
}

Tween TweenSystem::FieldOfView(Camera& target, float degrees, float duration) {
    return Add(Kind::FieldOfView, target.gameObject(), &target, {target.fieldOfView, 0, 0}, {degrees, 0, 0},
               duration);
}

Tween TweenSystem::Value(GameObject& bound, float from, float to, float duration, std::function<void(float)> onValue) {
    Tween t = Add(Kind::Value, bound, nullptr, {from, 0, 0}, {to, 0, 0}, duration);
    // The callback first runs when the tween advances or completes; the start value is not sent
    // here.
    entries_[t.slot_].onValue = std::move(onValue);
    return t;
}

void TweenSystem::Apply(size_t slot, float t) {
    Entry& e = entries_[slot];
    // At the end the target value is used directly, so the tween lands on it exactly, with no
    // rounding from Lerp and whatever the ease.
    const Vec3 v = t >= 1 ? e.to : Lerp(e.from, e.to, Evaluate(e.ease, t));
    Transform& tr = e.object->transform();
    switch (e.kind) {
    case Kind::Move: tr.SetPosition(v); break;
    case Kind::LocalMove: tr.localPosition = v; break;
    case Kind::AnchorMove: static_cast<RectTransform*>(e.component)->SetAnchoredPosition({v.x, v.y}); break;
    case Kind::Scale: tr.localScale = v; break;
    case Kind::Fill: static_cast<Image*>(e.component)->fillAmount = v.x; break;
    case Kind::FieldOfView: static_cast<Camera*>(e.component)->fieldOfView = v.x; break;
    case Kind::Value:
        // The callback may also add tweens and move entries_, so `e` must not be used after the
        // call.
        if (e.onValue) {
            const std::function<void(float)> f = e.onValue; // the callback may end this tween
            f(v.x);
        }
        break;
    }
}

void TweenSystem::Release(size_t slot) {
    Entry& e = entries_[slot];
    // Clearing the serial makes every handle to this tween inactive. The entry keeps its place in
    // the list, so the slots of other tweens do not change.
    e.serial = 0;
    e.object = nullptr;
    e.component = nullptr;
    e.onComplete = nullptr;
    e.onValue = nullptr;
    free_.push_back(static_cast<uint32_t>(slot));
    --active_;
}

void TweenSystem::Complete(size_t slot) {
    const uint64_t serial = entries_[slot].serial;
    entries_[slot].completing = true;
    Apply(slot, 1);
    // The callback may have grown the list (entries_ moved) or ended the tween some other way.
    if (entries_[slot].serial != serial) return;
    entries_[slot].completing = false;
    Finish(slot, true);
}

// The callback is moved out and the slot freed before it runs. It therefore sees this tween as
// inactive and may start another, even in the same slot.
void TweenSystem::Finish(size_t slot, bool callback) {
    std::function<void()> done = std::move(entries_[slot].onComplete);
    Release(slot);
    if (callback && done) done();
}

void TweenSystem::Advance(float scaledDelta, float unscaledDelta) {
    if (active_ == 0) return;
    advancing_ = true;
    // Index loop: callbacks may add tweens (marked fresh) and grow the list.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.serial == 0 || e.fresh) continue;
        const float dt = e.ignoreTimeScale ? unscaledDelta : scaledDelta;
        // With a scaled step of 0 a tween stands still unless it ignores the time scale.
        if (!(dt > 0)) continue;
        e.elapsed += dt;
        // A duration of 0 or less ends on the first positive step. With 0.5 and steps of 0.2, the
        // third step reaches 0.6 and ends the tween; the extra 0.1 is not carried over.
        const bool done = !(e.duration > 0) || e.elapsed >= e.duration;
        const uint64_t serial = e.serial;
        // Unwatched, moves and zooms only land at their end (nothing reads them on the way).
        const bool onlyShows = e.kind == Kind::Move || e.kind == Kind::LocalMove || e.kind == Kind::FieldOfView;
        // The elapsed time has already been added, so a skipped tween still ends on the same step
        // as a watched one.
        if (!done && onlyShows && !world_.presentation) continue;
        Apply(i, done ? 1.0f : e.elapsed / e.duration);
        // The value callback may have ended the tween or its slot may have been taken again; the
        // serial check keeps Finish from releasing it twice or ending the newcomer.
        if (done && entries_[i].serial == serial) Finish(i, true);
    }
    // Cleared only after the whole pass, so tweens added during it start with the next one.
    for (Entry& e : entries_) e.fresh = false;
    advancing_ = false;
}

int TweenSystem::Kill(const GameObject& bound, bool complete) {
    int killed = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].serial == 0 || entries_[i].object != &bound) continue;
        // This one is finished by the Complete call already running, so it is left alone and not
        // counted.
        if (entries_[i].completing) continue;
        if (complete)
            Complete(i);
        else
            Finish(i, false);
        ++killed;
    }
    return killed;
}

// Releases directly: no end values are applied and no onComplete runs. If a callback calls this,
// the serial checks in Complete and Advance notice that their entry has gone.
void TweenSystem::KillAll() {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].serial != 0) Release(i);
}

// Reads the objects themselves, so it must run while the destroyed ones are still in memory. The
// component is tested separately because it can be destroyed while its object lives on. No
// callbacks run.
void TweenSystem::ForgetDestroyed() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.serial != 0 && (e.object->IsBeingDestroyed() || (e.component && e.component->destroyed()))) Release(i);
    }
}

} // namespace eng
