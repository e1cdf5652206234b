// input_queue.h: a device's mouse, fingers and keys into the game's input of a frame, for any
// backend. The backend's event handlers queue events as they come, with positions already in
// screen pixels (bottom-left origin, y up); Apply hands them to the world before a frame. The left mouse
// button is the primary pointer and touch 0; fingers become touches with the lowest free id and
// the first finger down drives the primary pointer. A press and its release within one frame are
// spread over two frames, so the game always sees Began before Ended.
//
// Text: a press on an InputField focuses it here (the backend then raises the keyboard);
// typed text goes to InputField::Type, Backspace removes a character, Enter or Escape (or a press
// elsewhere) ends the edit.
#pragma once
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/host/session_listener.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace host {

enum class Key { Backspace, Enter, Escape };

struct InputEvent {
    enum class Kind { MouseDown, MouseUp, MouseMove, FingerDown, FingerUp, FingerMove, FingerCancel, Text, Key, Wheel };
    Kind kind = Kind::MouseMove;
    long finger = 0; // the device's finger identifier
    eng::Vec2 at{};
    std::string text;
    Key key = Key::Enter;
    float notches = 0; // Wheel: notches turned away from the player (they zoom in, as a spreading pinch)
};

class InputQueue {
public:
    // The queue holds at most this many events; a flood beyond it (a stalled frame) drops the oldest
    // moves first, never a press or a release.
    static constexpr size_t kMaxQueued = 1024;

    void Queue(InputEvent event);
    // Whether events wait for the next frame (a frame pacer runs it now rather than a frame later).
    bool HasPending() const { return !pending_.empty(); }
    // Applies the queued events to the world's input for the coming frame.
    void Apply(eng::World& world);
    // The game went to the background or lost focus: held fingers and the mouse button are cancelled.
    void CancelHeld(eng::Input& input);
    // Forgets the world's objects (before the world ends) and every queued event.
    void Reset();
    eng::InputField* FocusedField() const { return focused_; }
    // Whether the focus changed since the last call (the backend shows or hides the keyboard).
    bool TakeFocusChange();
    // Tells the listener (a recording) of every edit made to a field; nullptr: none.
    void Listen(SessionListener* listener) { listener_ = listener; }

private:
    SessionListener* listener_ = nullptr;
    bool ApplyOne(const InputEvent& e, eng::World& world);
    void PressAt(eng::World& world, eng::Vec2 at);
    void Focus(eng::InputField* field);
    void DropStaleFocus(eng::World& world);
    int FreeTouchId(const eng::Input& input) const;

    std::deque<InputEvent> pending_;
    std::vector<std::pair<long, int>> fingers_; // the device's finger -> the game's touch id
    bool hasPrimaryFinger_ = false;
    long primaryFinger_ = 0;
    bool mouseHeld_ = false;
    eng::InputField* focused_ = nullptr;
    bool focusChanged_ = false;
};

} // namespace host
