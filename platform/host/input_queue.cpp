// input_queue.cpp: a device's pointer, fingers and keys into eng::Input and the focused input field.
#include "platform/host/input_queue.h"

#include <algorithm>

namespace host {

using Kind = InputEvent::Kind;

// Keeps pending_ at no more than kMaxQueued entries. When it is full, the oldest queued move makes
// room first, since a later move carries a newer position. With no move left to drop, an incoming
// move or text is discarded.
void InputQueue::Queue(InputEvent event) {
    if (pending_.size() >= kMaxQueued) {
        const auto isMove = [](const InputEvent& e) { return e.kind == Kind::MouseMove || e.kind == Kind::FingerMove; };
        const auto move = std::find_if(pending_.begin(), pending_.end(), isMove);
        if (move != pending_.end()) pending_.erase(move);
        else if (isMove(event) || event.kind == Kind::Text) return;
        else pending_.pop_front();
    }
    pending_.push_back(std::move(event));
}

// Stale focus is dropped first because the events below may use focused_. Events then run strictly
// in order. The first one ApplyOne refuses stays at the front, and everything behind it waits for
// the next call too, so a release cannot overtake its press.
void InputQueue::Apply(eng::World& world) {
    DropStaleFocus(world);
    while (!pending_.empty() && ApplyOne(pending_.front(), world)) pending_.pop_front();
}

// An id counts as taken while the input still lists its touch, even if the finger has already left
// fingers_. With touches 0 and 1 listed the answer is 2; once 0 is gone from both places, 0 is
// handed out again.
int InputQueue::FreeTouchId(const eng::Input& input) const {
    for (int id = 0;; ++id) {
        const bool taken = input.FindTouch(id) != nullptr ||
                           std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; });
        if (!taken) return id;
    }
}

// Returns true when the event is used up, including when it is ignored, and false when it must be
// retried next frame. Every false return comes before any state changes, so the retry starts
// clean.
bool InputQueue::ApplyOne(const InputEvent& e, eng::World& world) {
    eng::Input& in = world.input();
    const auto findFinger = [this](long finger) {
        return std::find_if(fingers_.begin(), fingers_.end(), [finger](const auto& f) { return f.first == finger; });
    };
    switch (e.kind) {
    case Kind::MouseDown: {
        if (mouseHeld_ || hasPrimaryFinger_) return true;
        const eng::Touch* zero = in.FindTouch(0);
        // A release already reported this frame would share the frame with this press, so the
        // press waits.
        if (in.pointerUpThisFrame || (zero && zero->phase == eng::TouchPhase::Ended)) return false;
        if (zero) return true; // a finger holds touch 0
        mouseHeld_ = true;
        in.PointerDown(e.at);
        in.SetTouch(0, e.at, eng::TouchPhase::Began);
        PressAt(world, e.at);
        return true;
    }
    case Kind::MouseUp: {
        if (!mouseHeld_) return true; // pressed elsewhere, or cancelled
        // The press was applied this very frame; waiting lets the game see it before the release.
        if (in.pointerDownThisFrame) return false;
        mouseHeld_ = false;
        in.PointerUp(e.at);
        in.SetTouch(0, e.at, eng::TouchPhase::Ended);
        return true;
    }
    case Kind::MouseMove: {
        if (hasPrimaryFinger_) return true; // a finger leads the pointer
        in.PointerMove(e.at);
        if (mouseHeld_) {
            const eng::Touch* t = in.FindTouch(0);
            // A move in the same frame as the press updates the position but keeps Began,
            // otherwise the game would never see the touch start.
            in.SetTouch(0, e.at, t && t->phase == eng::TouchPhase::Began ? eng::TouchPhase::Began : eng::TouchPhase::Moved);
        }
        return true;
    }
    case Kind::FingerDown: {
        if (findFinger(e.finger) != fingers_.end()) return true; // told twice
        // Only a finger that lands while neither the mouse nor another finger leads becomes
        // primary. If the primary lifts while others stay down, none of them is promoted; the next
        // new finger takes over.
        const bool primary = !hasPrimaryFinger_ && !mouseHeld_;
        if (primary && in.pointerUpThisFrame) return false;
        const int id = FreeTouchId(in);
        fingers_.emplace_back(e.finger, id);
        in.SetTouch(id, e.at, eng::TouchPhase::Began);
        if (primary) {
            hasPrimaryFinger_ = true;
            primaryFinger_ = e.finger;
            in.PointerDown(e.at);
            PressAt(world, e.at);
        }
        return true;
    }
    case Kind::FingerUp:
    case Kind::FingerCancel: {
        auto it = findFinger(e.finger);
        if (it == fingers_.end()) return true;
        const bool primary = hasPrimaryFinger_ && primaryFinger_ == e.finger;
        const eng::Touch* t = in.FindTouch(it->second);
        // Cancels wait for the Began frame to pass as well, just like lifts.
        if ((t && t->phase == eng::TouchPhase::Began) || (primary && in.pointerDownThisFrame)) return false;
        const bool cancel = e.kind == Kind::FingerCancel;
        in.SetTouch(it->second, e.at, cancel ? eng::TouchPhase::Canceled : eng::TouchPhase::Ended);
        fingers_.erase(it);
        if (primary) {
            hasPrimaryFinger_ = false;
            if (cancel) {
                // The hold is cleared without PointerUp, so a cancelled touch is not reported as a
                // release.
                in.pointerHeld = false;
                in.PointerMove(e.at);
            } else {
                in.PointerUp(e.at);
            }
        }
        return true;
    }
    case Kind::FingerMove: {
        auto it = findFinger(e.finger);
        if (it == fingers_.end()) return true;
        const eng::Touch* t = in.FindTouch(it->second);
        in.SetTouch(it->second, e.at, t && t->phase == eng::TouchPhase::Began ? eng::TouchPhase::Began : eng::TouchPhase::Moved);
        if (hasPrimaryFinger_ && primaryFinger_ == e.finger) in.PointerMove(e.at);
        return true;
    }
    case Kind::Wheel:
        // Several wheel events in one frame add up, limited to 100 either way: 99 plus 3 gives
        // 100.
        in.wheel = std::clamp(in.wheel + e.notches, -100.0f, 100.0f);
        return true;
    case Kind::Text:
        if (!focused_) return true;
        if (listener_) listener_->FieldTyped(*focused_, e.text);
        focused_->Type(e.text);
        return true;
    case Kind::Key: {
        if (!focused_) return true;
        if (e.key == Key::Backspace) {
            // The empty check also protects size() - 1 below from wrapping around.
            if (!focused_->IsInteractable() || focused_->text().empty()) return true;
            std::string text = focused_->text();
            // Remove the last code point: its lead byte and any continuation bytes.
            size_t cut = text.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            // For "aé" (bytes 61 C3 A9) cut starts at 2, steps back over A9 to 1, and "a" remains.
            text.erase(cut);
            if (listener_) listener_->FieldSet(*focused_, text);
            focused_->SetText(std::move(text));
        } else {
            // The pointer is kept in a local because Focus(nullptr) clears focused_, and EndEdit
            // runs with the focus already gone.
            eng::InputField* field = focused_;
            Focus(nullptr);
            if (listener_) listener_->FieldEnded(*field);
            field->EndEdit();
        }
        return true;
    }
    }
    return true;
}

// The parent search lets a press on a child of a field count as the field. A press on the focused
// field leaves the edit running; one on anything else, or on a field that is not interactable,
// ends it.
void InputQueue::PressAt(eng::World& world, eng::Vec2 at) {
    eng::GameObject* top = world.ui().TopmostAt(at);
    eng::InputField* field = top ? top->GetComponentInParent<eng::InputField>() : nullptr;
    if (field && !field->IsInteractable()) field = nullptr;
    if (field == focused_) return;
    if (eng::InputField* old = focused_) {
        Focus(nullptr);
        if (listener_) listener_->FieldEnded(*old);
        old->EndEdit();
    }
    if (field) Focus(field);
}

void InputQueue::Focus(eng::InputField* field) {
    if (field != focused_) focusChanged_ = true;
    focused_ = field;
}

// Reading clears the flag, so each change is reported once. Several changes between two calls come
// back as a single true.
bool InputQueue::TakeFocusChange() {
    const bool changed = focusChanged_;
    focusChanged_ = false;
    return changed;
}

// Compares addresses with the world's live fields, because focused_ may point to a destroyed one.
// The !alive test must stay first, so that IsInteractable is not called on a dead object. The edit
// is dropped without FieldEnded or EndEdit.
void InputQueue::DropStaleFocus(eng::World& world) {
    if (!focused_) return;
    bool alive = false;
    world.ForEachComponent<eng::InputField>([&](eng::InputField& f) { alive = alive || &f == focused_; });
    if (!alive || !focused_->IsInteractable()) Focus(nullptr);
}

// Touches are cancelled at their last known position. Queued events stay; a later lift of a
// forgotten finger finds no entry and is ignored.
void InputQueue::CancelHeld(eng::Input& input) {
    for (const auto& [finger, id] : fingers_)
        if (const eng::Touch* t = input.FindTouch(id)) input.SetTouch(id, t->position, eng::TouchPhase::Canceled);
    fingers_.clear();
    hasPrimaryFinger_ = false;
    if (mouseHeld_)
        if (const eng::Touch* t = input.FindTouch(0)) input.SetTouch(0, t->position, eng::TouchPhase::Canceled);
    mouseHeld_ = false;
    input.pointerHeld = false;
}

void InputQueue::Reset() {
    pending_.clear();
    fingers_.clear();
    hasPrimaryFinger_ = false;
    mouseHeld_ = false;
    // Going through Focus raises the change flag, so the backend still learns that the field is
    // gone. The field itself is not touched, and listener_ stays set.
    if (focused_) Focus(nullptr);
}

} // namespace host
