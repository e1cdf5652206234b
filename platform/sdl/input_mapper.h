// input_mapper.h: SDL's mouse, touch and keyboard events into the game's input of a frame.
//
// The left mouse button is the primary pointer and touch 0, so a drag with the mouse is a swipe.
// The mouse wheel's notches go to Input::wheel (the pinch zoom takes them).
// Fingers become touches with small ids (the lowest free one) and the first finger down drives
// the primary pointer. Window coordinates (top-left origin, points) become screen pixels of the
// drawable (bottom-left origin, y up). A press and its release that arrive within one frame are
// spread over two frames, so the game always sees Began before Ended.
//
// Text: the UI model has no focus of its own, so a press on an InputField focuses it here and
// starts SDL text input; typed text goes to InputField::Type, Backspace removes a character,
// Enter (or Escape, or a press elsewhere) ends the edit.
#pragma once
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/host/session_listener.h"

#include <SDL.h>

#include <deque>
#include <utility>
#include <vector>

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
    void CancelHeld(eng::Input& input);
    // Forgets the world's objects (before the world ends) and every queued event.
    void Reset();
    eng::InputField* FocusedField() const { return focused_; }
    // Tells the listener (a recording) of every edit made to a field; nullptr: none.
    void Listen(host::SessionListener* listener) { listener_ = listener; }

private:
    host::SessionListener* listener_ = nullptr;
    // Applies one event; false when it must wait for the next frame.
    bool ApplyOne(const SDL_Event& e, eng::World& world, const ScreenMapping& mapping);
    void PressAt(eng::World& world, eng::Vec2 at);
    void Focus(eng::InputField* field);
    void DropStaleFocus(eng::World& world);
    int FreeTouchId(const eng::Input& input) const;

    std::deque<SDL_Event> pending_;
    std::vector<std::pair<SDL_FingerID, int>> fingers_; // SDL's finger -> the game's touch id
    bool hasPrimaryFinger_ = false;
    SDL_FingerID primaryFinger_ = 0;
    bool mouseHeld_ = false;
    eng::InputField* focused_ = nullptr;
};

} // namespace desktop
