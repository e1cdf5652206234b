// input_mapper.h: SDL's mouse, touch and keyboard events into the game's input of a frame.
//
// The events are translated into the shared input queue's (platform/host/input_queue.h), which
// every backend uses: the left mouse button is the primary pointer and touch 0, so a drag with
// the mouse is a swipe; fingers become touches with the lowest free ids and the first finger down
// drives the primary pointer; a press and its release within one frame are spread over two
// frames. Here: window coordinates (top-left origin, points) become screen pixels of the drawable
// (bottom-left origin, y up), the mouse events SDL makes from fingers are dropped (the finger
// events count), the wheel's notches go to Input::wheel (the pinch zoom takes them), Ctrl+V
// pastes into the focused field, and SDL's text input follows the field the queue focuses.
#pragma once
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/host/input_queue.h"
#include "platform/host/session_listener.h"

#include <SDL.h>

#include <deque>

namespace desktop {

// The window's size in points and its drawable's in pixels (they differ on high-DPI screens).
struct ScreenMapping {
    int windowWidth = 1, windowHeight = 1;
    int drawableWidth = 1, drawableHeight = 1;
    // A window point (top-left origin) in screen pixels, at the pixel's centre.
    eng::Vec2 FromWindow(float x, float y) const;
    // A touch point (0..1 across the window, top-left origin) in screen pixels.
    eng::Vec2 FromNormalized(float x, float y) const;
};

class InputMapper {
public:
    // Takes the input events among SDL's (answers false for any other event); they reach the
    // game at the next Apply.
    bool Queue(const SDL_Event& event);
    // Applies the queued events to the world's input for the coming frame.
    void Apply(eng::World& world, const ScreenMapping& mapping);
    // The window lost focus: held fingers and the mouse button are cancelled (no click).
    void CancelHeld(eng::Input& input) { queue_.CancelHeld(input); }
    // Forgets the world's objects (before the world ends) and every queued event.
    void Reset();
    eng::InputField* FocusedField() const { return queue_.FocusedField(); }
    // Tells the listener (a recording) of every edit made to a field; nullptr: none.
    void Listen(host::SessionListener* listener) { queue_.Listen(listener); }

private:
    void Translate(const SDL_Event& e, const ScreenMapping& mapping);

    std::deque<SDL_Event> pending_; // until the next Apply, which knows the window's mapping
    host::InputQueue queue_;
};

} // namespace desktop
