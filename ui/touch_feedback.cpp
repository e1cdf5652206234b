// touch_feedback.cpp: ripples where fingers land, the character's squash as a lift starts, the
// click of a pressed button.
#include "ui/touch_feedback.h"

#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "gameplay/char_controller.h"
#include "services/audio_manager.h"
#include "ui/feedback.h"

#include <cmath>

namespace {

void Play(std::string_view sound) {
    if (AudioManager::Instance) AudioManager::Instance->Play(sound);
}

// A second finger lands apart from the first; the first is the pointer itself.
bool SamePoint(eng::Vec2 a, eng::Vec2 b) { return std::fabs(a.x - b.x) < 1 && std::fabs(a.y - b.y) < 1; }

} // namespace

void TouchFeedback::OnEnable() { GameEvents::OnStartLifting.Add(this, &TouchFeedback::OnStartLifting); }

void TouchFeedback::OnDisable() {
    GameEvents::OnStartLifting.Remove(this, &TouchFeedback::OnStartLifting);
    // Whatever was showing ends where it belongs.
    for (size_t i = 0; i < waves_.size(); ++i)
        if (waves_[i].age >= 0 && rings[i]) rings[i]->gameObject().SetActive(false);
    waves_.fill(Wave{});
    showing_ = 0;
    // The layer goes only with the world, the body perhaps before it: it is left alone.
    squashAge_ = -1;
    body = nullptr;
}

int TouchFeedback::RipplesShowing() const { return showing_; }

void TouchFeedback::OnStartLifting() {
    liftFrame_ = world().clock().frameCount;
    fx::Tell(fx::Note{fx::kSquash});
    if (!world().presentation) return;
    eng::GameObject* b = Body();
    if (!b) return;
    if (squashAge_ < 0) bodyRest_ = b->transform().localScale; // a squash cut short keeps its rest
    squashAge_ = 0;
}

eng::GameObject* TouchFeedback::Body() {
    if (body && !body->IsBeingDestroyed()) return body;
    body = nullptr;
    const GameManager* gm = GameManager::Instance;
    if (gm && gm->charController && gm->charController->modelTrans)
        body = gm->charController->modelTrans->Find("Body");
    return body;
}

void TouchFeedback::LateUpdate() {
    const eng::Input& in = world().input();
    if (showing_ > 0 || squashAge_ >= 0) Animate(world().clock().DeltaTime());
    if (in.pointerDownThisFrame) AnswerPress(in.pointerPosition);
    // Every other finger that lands on the stage: a lesser ripple, without a sound.
    for (const eng::Touch& t : in.touches) {
        if (t.phase != eng::TouchPhase::Began) continue;
        if (in.pointerDownThisFrame && SamePoint(t.position, in.pointerPosition)) continue;
        if (world().ui().IsOverControl(t.position)) continue;
        const eng::Vec2 p = world().ui().ScreenToCanvas(t.position);
        fx::TellAt(fx::kRipple, p.x, p.y, kLesserSize);
        Ripple(p, kLesserSize);
    }
}

void TouchFeedback::AnswerPress(eng::Vec2 screen) {
    eng::UiSystem& ui = world().ui();
    // The button the press went down on, as the engine's pointer dispatch found it (before this
    // frame's updates, and before a click in the same frame changed the screen).
    if (const eng::Button* button = ui.ButtonPressedThisFrame()) {
        if (button->IsInteractable()) {
            fx::TellControl(fx::kPress, PathOf(button->gameObject()));
            Play("Click");
        } else {
            Play("Tap"); // greyed: it takes the press but does nothing
        }
        return;
    }
    if (ui.IsOverControl(screen)) return; // a card's face or a label, not the stage
    // The lift controller ran in this frame's updates: a lift that started now is this tap's.
    const bool lifted = liftFrame_ == world().clock().frameCount;
    const float size = lifted ? 1.0f : kLesserSize;
    const eng::Vec2 p = ui.ScreenToCanvas(screen);
    fx::TellAt(fx::kRipple, p.x, p.y, size);
    if (!lifted) Play("Tap");
    Ripple(p, size);
}

void TouchFeedback::Ripple(eng::Vec2 canvas, float size) {
    if (!world().presentation) return;
    // The oldest ring makes way when every one is out.
    const int i = next_;
    next_ = (next_ + 1) % kRings;
    eng::Image* ring = rings[static_cast<size_t>(i)];
    if (!ring) return;
    Wave& w = waves_[static_cast<size_t>(i)];
    if (w.age < 0) ++showing_;
    w.age = 0;
    w.size = size;
    eng::Transform& t = ring->transform();
    t.SetPosition({canvas.x, canvas.y, 0}); // world positions on the canvas are reference pixels
    t.localScale = {0.2f * size, 0.2f * size, 1};
    ring->color = ringColor;
    if (size < 1) ring->color.a *= kLesserAlpha;
    ring->gameObject().SetActive(true);
}

void TouchFeedback::Animate(float dt) {
    if (showing_ > 0)
        for (size_t i = 0; i < waves_.size(); ++i) {
            Wave& w = waves_[i];
            if (w.age < 0) continue;
            w.age += dt;
            eng::Image* ring = rings[i];
            if (w.age >= kRippleSeconds || !ring) {
                w.age = -1;
                --showing_;
                if (ring) ring->gameObject().SetActive(false);
                continue;
            }
            // Out fast and slowing, fading as it goes.
            const float t = w.age / kRippleSeconds;
            const float grow = 1 - (1 - t) * (1 - t);
            const float s = w.size * (0.2f + 0.8f * grow);
            ring->transform().localScale = {s, s, 1};
            ring->color.a = ringColor.a * (w.size < 1 ? kLesserAlpha : 1.0f) * (1 - t * t);
        }
    if (squashAge_ >= 0) {
        squashAge_ += dt;
        eng::GameObject* b = body;
        if (!b || b->IsBeingDestroyed()) {
            body = nullptr;
            squashAge_ = -1;
            return;
        }
        if (squashAge_ >= kSquashSeconds) {
            b->transform().localScale = bodyRest_;
            squashAge_ = -1;
            return;
        }
        // Down and wider, then back: half a sine over the squash.
        const float k = std::sin(eng::kPi * squashAge_ / kSquashSeconds);
        const float wide = 1 + kSquashWiden * k, low = 1 - kSquashDepth * k;
        b->transform().localScale = {bodyRest_.x * wide, bodyRest_.y * low, bodyRest_.z * wide};
    }
}

namespace {
void AppendPath(const eng::GameObject& o, std::string& out) {
    if (const eng::GameObject* parent = o.Parent()) {
        AppendPath(*parent, out);
        out += '/';
    }
    out += o.Name();
}
} // namespace

const std::string& TouchFeedback::PathOf(const eng::GameObject& object) {
    if (path_.capacity() < 256) path_.reserve(256);
    path_.clear();
    AppendPath(object, path_);
    return path_;
}
