#include "gameplay/touch_controls.h"

namespace {
// Touch 0 and touch 1 are touch slots: a finger keeps its slot while it is down.
const eng::Touch* TouchAt(const eng::Input& input, int slot) { return input.TouchInSlot(slot); }
bool Down(const eng::Touch* t) {
    return t && t->phase != eng::TouchPhase::Ended && t->phase != eng::TouchPhase::Canceled;
}
} // namespace

TouchControls::TouchControls()
    : PrimaryFingerPosition("PrimaryFingerPosition", ActionKind::Value, true),
      SecondaryFingerPosition("SecondaryFingerPosition", ActionKind::Value, true),
      SecondaryTouchContact("SecondaryTouchContact", ActionKind::Button, false) {}

void TouchControls::Enable(const eng::Input& input) {
    if (enabled_) return;
    enabled_ = true;
    // Actions that check their initial state take the current positions; the contact does not,
    // so a finger already down starts nothing (its press is simply remembered).
    const eng::Touch* first = TouchAt(input, 0);
    const eng::Touch* second = TouchAt(input, 1);
    if (first && PrimaryFingerPosition.initialStateCheck()) PrimaryFingerPosition.value_ = first->position;
    if (second && SecondaryFingerPosition.initialStateCheck()) SecondaryFingerPosition.value_ = second->position;
    SecondaryTouchContact.pressed_ = Down(second);
}

void TouchControls::Disable() {
    enabled_ = false;
    SecondaryTouchContact.pressed_ = false;
}

void TouchControls::Update(const eng::Input& input) {
    if (!enabled_) return;
    if (const eng::Touch* t = TouchAt(input, 0)) PrimaryFingerPosition.value_ = t->position;
    if (const eng::Touch* t = TouchAt(input, 1)) SecondaryFingerPosition.value_ = t->position;
    const bool down = Down(TouchAt(input, 1));
    if (down && !SecondaryTouchContact.pressed_) {
        SecondaryTouchContact.pressed_ = true;
        for (auto& f : SecondaryTouchContact.started) f();
    } else if (!down && SecondaryTouchContact.pressed_) {
        SecondaryTouchContact.pressed_ = false;
        for (auto& f : SecondaryTouchContact.canceled) f();
    }
}
