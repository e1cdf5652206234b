// input_mapper.cpp: SDL's events into the shared input queue.
#include "platform/sdl/input_mapper.h"

#include <algorithm>
#include <string>

namespace desktop {

using Kind = host::InputEvent::Kind;

// Scales by the ratio of drawable to window and turns y upwards; adding a half aims at the middle
// of the point. With a window of 800x600 and a drawable of 1600x1200, the point (10, 20) becomes
// (21, 1159). The max keeps a window of zero size from dividing by zero.
eng::Vec2 ScreenMapping::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, windowWidth));
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, windowHeight));
    return {(x + 0.5f) * sx, static_cast<float>(drawableHeight) - (y + 0.5f) * sy};
}

// Touch positions are fractions of the window, so no half point is added and the window's size in
// points is not needed.
eng::Vec2 ScreenMapping::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight)};
}

// True means the event is of a kind handled here, even when it is dropped, as a right click is.
// Nothing is translated yet.
bool InputMapper::Queue(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send mouse events made from the fingers: the finger events count.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) pending_.push_back(e);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) pending_.push_back(e);
        return true;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) pending_.push_back(e);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
        pending_.push_back(e);
        return true;
    default:
        return false;
    }
}

// A break leads to the queue at the end; a return drops the event.
void InputMapper::Translate(const SDL_Event& e, const ScreenMapping& mapping) {
    host::InputEvent event;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
        event.at = mapping.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
    case SDL_MOUSEMOTION:
        event.kind = Kind::MouseMove;
        event.at = mapping.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
    case SDL_MOUSEWHEEL:
        event.kind = Kind::Wheel;
        // A flipped wheel reports the opposite sign, so it is turned back and positive keeps one
        // meaning.
        event.notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        event.kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown : e.type == SDL_FINGERUP ? Kind::FingerUp : Kind::FingerMove;
        event.finger = static_cast<long>(e.tfinger.fingerId);
        event.at = mapping.FromNormalized(e.tfinger.x, e.tfinger.y);
        break;
    case SDL_TEXTINPUT:
        event.kind = Kind::Text;
        event.text = e.text.text;
        break;
    case SDL_KEYDOWN: {
        // Only editing keys and the paste are taken here. Typed characters come as SDL_TEXTINPUT,
        // and taking their key presses as well would enter them twice.
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_BACKSPACE) {
            event.kind = Kind::Key;
            event.key = host::Key::Backspace;
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
            event.kind = Kind::Key;
            event.key = key == SDLK_ESCAPE ? host::Key::Escape : host::Key::Enter;
        } else if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
            // A paste becomes an ordinary Text event, so it takes the same way as typing. SDL
            // allocates the clipboard text, so SDL_free must release it, after the event has taken
            // it.
            char* clip = SDL_GetClipboardText();
            if (!clip) return;
            event.kind = Kind::Text;
            event.text = clip;
            SDL_free(clip);
        } else {
            return;
        }
        break;
    }
    default:
        return;
    }
    queue_.Queue(std::move(event));
}

// Events are translated in the order they arrived, all with this frame's mapping, before the queue
// acts on the world.
void InputMapper::Apply(eng::World& world, const ScreenMapping& mapping) {
    for (const SDL_Event& e : pending_) Translate(e, mapping);
    pending_.clear();
    queue_.Apply(world);
    // SDL's text input is switched only when the queue reports a change of focus, not on every
    // frame.
    if (queue_.TakeFocusChange()) {
        if (queue_.FocusedField()) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

// The focus change is taken and thrown away because text input is stopped directly here; left in
// place, the next Apply could act on it.
void InputMapper::Reset() {
    pending_.clear();
    queue_.Reset();
    queue_.TakeFocusChange();
    SDL_StopTextInput();
}

} // namespace desktop
