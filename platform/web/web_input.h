// web_input.h: the page's mouse, fingers and keys into the game's input of a frame.
//
// The browser's callbacks queue events as they come (positions already in screen pixels of the
// canvas, bottom-left origin, y up); Apply hands them to the world before a frame. The left mouse
// button is the primary pointer and touch 0; fingers become touches with the lowest free id and
// the first finger down drives the primary pointer. A press and its release within one frame are
// spread over two frames, so the game always sees Began before Ended.
//
// Text: a press on an InputField focuses it here (the page then raises the phone's keyboard);
// typed text goes to InputField::Type, Backspace removes a character, Enter or Escape (or a press
// elsewhere) ends the edit.
#pragma once
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace web {

enum class Key { Backspace, Enter, Escape };

struct InputEvent {
    enum class Kind { MouseDown, MouseUp, MouseMove, FingerDown, FingerUp, FingerMove, FingerCancel, Text, Key };
    Kind kind = Kind::MouseMove;
    long finger = 0; // the browser's touch identifier
    eng::Vec2 at{};
    std::string text;
    Key key = Key::Enter;
};

class WebInput {
public:
    // The queue holds at most this many events; a flood beyond it (a stuck page) drops the oldest
    // moves first, never a press or a release.
    static constexpr size_t kMaxQueued = 1024;

    void Queue(InputEvent event);
    // Applies the queued events to the world's input for the coming frame.
    void Apply(eng::World& world);
    // The page was hidden or lost focus: held fingers and the mouse button are cancelled.
    void CancelHeld(eng::Input& input);
    // Forgets the world's objects (before the world ends) and every queued event.
    void Reset();
    eng::InputField* FocusedField() const { return focused_; }
    // Whether the focus changed since the last call (the page shows or hides the keyboard).
    bool TakeFocusChange();

private:
    bool ApplyOne(const InputEvent& e, eng::World& world);
    void PressAt(eng::World& world, eng::Vec2 at);
    void Focus(eng::InputField* field);
    void DropStaleFocus(eng::World& world);
    int FreeTouchId(const eng::Input& input) const;

    std::deque<InputEvent> pending_;
    std::vector<std::pair<long, int>> fingers_; // the browser's finger -> the game's touch id
    bool hasPrimaryFinger_ = false;
    long primaryFinger_ = 0;
    bool mouseHeld_ = false;
    eng::InputField* focused_ = nullptr;
    bool focusChanged_ = false;
};

} // namespace web
