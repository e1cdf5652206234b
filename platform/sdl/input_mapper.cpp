// input_mapper.cpp: mouse, fingers and keys into eng::Input and the focused input field.
#include "platform/sdl/input_mapper.h"

#include <algorithm>
#include <string>

namespace desktop {

eng::Vec2 ScreenMapping::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, windowWidth));
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, windowHeight));
    return {(x + 0.5f) * sx, static_cast<float>(drawableHeight) - (y + 0.5f) * sy};
}

eng::Vec2 ScreenMapping::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight)};
}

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

void InputMapper::Apply(eng::World& world, const ScreenMapping& mapping) {
    DropStaleFocus(world);
    while (!pending_.empty() && ApplyOne(pending_.front(), world, mapping)) pending_.pop_front();
}

int InputMapper::FreeTouchId(const eng::Input& input) const {
    for (int id = 0;; ++id) {
        const bool taken = input.FindTouch(id) != nullptr ||
                           std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; });
        if (!taken) return id;
    }
}

bool InputMapper::ApplyOne(const SDL_Event& e, eng::World& world, const ScreenMapping& mapping) {
    eng::Input& in = world.input();
    const auto findFinger = [this](SDL_FingerID finger) {
        return std::find_if(fingers_.begin(), fingers_.end(), [finger](const auto& f) { return f.first == finger; });
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        const eng::Touch* zero = in.FindTouch(0);
        if (in.pointerUpThisFrame || (zero && zero->phase == eng::TouchPhase::Ended)) return false;
        const eng::Vec2 p = mapping.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseHeld_ = true;
        in.PointerDown(p);
        in.SetTouch(0, p, eng::TouchPhase::Began);
        PressAt(world, p);
        return true;
    }
    case SDL_MOUSEBUTTONUP: {
        if (!mouseHeld_) return true; // pressed outside the window, or cancelled
        if (in.pointerDownThisFrame) return false;
        const eng::Vec2 p = mapping.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseHeld_ = false;
        in.PointerUp(p);
        in.SetTouch(0, p, eng::TouchPhase::Ended);
        return true;
    }
    case SDL_MOUSEMOTION: {
        if (hasPrimaryFinger_) return true; // a finger leads the pointer
        const eng::Vec2 p = mapping.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        in.PointerMove(p);
        if (mouseHeld_) {
            const eng::Touch* t = in.FindTouch(0);
            in.SetTouch(0, p, t && t->phase == eng::TouchPhase::Began ? eng::TouchPhase::Began : eng::TouchPhase::Moved);
        }
        return true;
    }
    case SDL_FINGERDOWN: {
        const bool primary = !hasPrimaryFinger_ && !mouseHeld_;
        if (primary && in.pointerUpThisFrame) return false;
        const eng::Vec2 p = mapping.FromNormalized(e.tfinger.x, e.tfinger.y);
        const int id = FreeTouchId(in);
        fingers_.emplace_back(e.tfinger.fingerId, id);
        in.SetTouch(id, p, eng::TouchPhase::Began);
        if (primary) {
            hasPrimaryFinger_ = true;
            primaryFinger_ = e.tfinger.fingerId;
            in.PointerDown(p);
            PressAt(world, p);
        }
        return true;
    }
    case SDL_FINGERUP: {
        auto it = findFinger(e.tfinger.fingerId);
        if (it == fingers_.end()) return true;
        const bool primary = hasPrimaryFinger_ && primaryFinger_ == e.tfinger.fingerId;
        const eng::Touch* t = in.FindTouch(it->second);
        if ((t && t->phase == eng::TouchPhase::Began) || (primary && in.pointerDownThisFrame)) return false;
        const eng::Vec2 p = mapping.FromNormalized(e.tfinger.x, e.tfinger.y);
        in.SetTouch(it->second, p, eng::TouchPhase::Ended);
        fingers_.erase(it);
        if (primary) {
            hasPrimaryFinger_ = false;
            in.PointerUp(p);
        }
        return true;
    }
    case SDL_FINGERMOTION: {
        auto it = findFinger(e.tfinger.fingerId);
        if (it == fingers_.end()) return true;
        const eng::Vec2 p = mapping.FromNormalized(e.tfinger.x, e.tfinger.y);
        const eng::Touch* t = in.FindTouch(it->second);
        in.SetTouch(it->second, p,
                    t && t->phase == eng::TouchPhase::Began ? eng::TouchPhase::Began : eng::TouchPhase::Moved);
        if (hasPrimaryFinger_ && primaryFinger_ == e.tfinger.fingerId) in.PointerMove(p);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // The wheel zooms as a pinch does: a notch away from the player spreads (zooms in).
        const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        in.wheel = std::clamp(in.wheel + notches, -100.0f, 100.0f);
        return true;
    }
    case SDL_TEXTINPUT:
        if (!focused_) return true;
        if (listener_) listener_->FieldTyped(*focused_, e.text.text);
        focused_->Type(e.text.text);
        return true;
    case SDL_KEYDOWN: {
        if (!focused_) return true;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_BACKSPACE) {
            if (!focused_->IsInteractable() || focused_->text().empty()) return true;
            std::string text = focused_->text();
            // Remove the last code point: its lead byte and any continuation bytes.
            size_t cut = text.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            text.erase(cut);
            if (listener_) listener_->FieldSet(*focused_, text);
            focused_->SetText(std::move(text));
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
            eng::InputField* field = focused_;
            Focus(nullptr);
            if (listener_) listener_->FieldEnded(*field);
            field->EndEdit();
        } else if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
            if (char* clip = SDL_GetClipboardText()) {
                if (listener_) listener_->FieldTyped(*focused_, clip);
                focused_->Type(clip);
                SDL_free(clip);
            }
        }
        return true;
    }
    default:
        return true;
    }
}

void InputMapper::PressAt(eng::World& world, eng::Vec2 at) {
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

void InputMapper::Focus(eng::InputField* field) {
    focused_ = field;
    if (field) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void InputMapper::DropStaleFocus(eng::World& world) {
    if (!focused_) return;
    bool alive = false;
    world.ForEachComponent<eng::InputField>([&](eng::InputField& f) { alive = alive || &f == focused_; });
    if (!alive || !focused_->IsInteractable()) Focus(nullptr);
}

void InputMapper::CancelHeld(eng::Input& input) {
    for (const auto& [finger, id] : fingers_)
        if (const eng::Touch* t = input.FindTouch(id)) input.SetTouch(id, t->position, eng::TouchPhase::Canceled);
    fingers_.clear();
    hasPrimaryFinger_ = false;
    if (mouseHeld_)
        if (const eng::Touch* t = input.FindTouch(0)) input.SetTouch(0, t->position, eng::TouchPhase::Canceled);
    mouseHeld_ = false;
    input.pointerHeld = false;
}

void InputMapper::Reset() {
    pending_.clear();
    fingers_.clear();
    hasPrimaryFinger_ = false;
    mouseHeld_ = false;
    if (focused_) Focus(nullptr);
}

} // namespace desktop
