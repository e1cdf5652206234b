// touch_layer.cpp: where the answers to touches are drawn: the ripple rings on a layer of their
// own over the stage and under every screen of the canvas (it is the canvas's first child), and
// the component that watches the touches.
#include "scenes/hud_style.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/touch_feedback.h"

namespace scenes {

namespace {
constexpr float kRingSize = 300; // across, a full ripple at its widest (reference pixels)
} // namespace

void BuildTouchLayer(eng::World& w, eng::GameObject* canvas) {
    eng::GameObject* layer = Rect(w, canvas, "Touches", Fill());
    auto* feedback = layer->AddComponent<TouchFeedback>();
    feedback->ringColor = style::kWhite;
    feedback->ringColor.a = 0.9f;
    for (int i = 0; i < TouchFeedback::kRings; ++i) {
        // Anchored at the canvas's middle: the feedback places each one at its touch.
        eng::GameObject* ring = ImageObj(w, layer, "Ring" + std::to_string(i), At(0.5f, 0.5f, kRingSize, kRingSize),
                                         "ui/ring", style::kWhite);
        feedback->rings[static_cast<size_t>(i)] = ring->GetComponent<eng::Image>();
        ring->SetActive(false);
    }
}

} // namespace scenes
