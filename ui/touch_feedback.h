// touch_feedback.h: the screen's answer to every touch, on top of the rules. A finger on the stage
// leaves a ripple where it lands: a full one when the tap starts a lift, a smaller, fainter one
// with the quiet "Tap" sound when it starts nothing (a tap during a lift, which the lift cycle does
// not look at). A lift starting squashes the character a little. A press on a button plays "Click"
// (the button's shrink and spring are the engine's press animation, engine/ui.h), a press on a
// greyed one the quiet "Tap". It only watches the input: the lift cycle reads the taps as it
// always has. Every answer is told through fx (ui/feedback.h).
//
// Cheap: the rings are made with the scene and reused oldest first; a frame without a touch, a
// ripple or a squash does nothing, and nothing is allocated once the pressed path's buffer is
// warm. With the presentation off (an unwatched simulation) nothing is moved or shown, while the
// sounds and the notes stay the same.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_fwd.h"

#include <array>
#include <cstdint>
#include <string>

class TouchFeedback : public eng::Component {
public:
    static constexpr int kRings = 8;
    static constexpr float kRippleSeconds = 0.5f;
    static constexpr float kLesserSize = 0.6f;    // of a full ripple, for a tap that starts nothing
    static constexpr float kLesserAlpha = 0.7f;   // ... and as faint
    static constexpr float kSquashSeconds = 0.24f;
    static constexpr float kSquashDepth = 0.06f;  // of the body's height, at the deepest
    static constexpr float kSquashWiden = 0.035f; // of its width, at the same moment

    // The pooled rings (the scene makes them: hidden images over the stage, under the HUD, that
    // take no taps); each is kRingSize across when it is full grown.
    std::array<eng::Image*, kRings> rings{};
    eng::Color ringColor{1, 1, 1, 0.9f};
    // The character's display body: the child of its rule-scaled model that the squash scales.
    // Found from the game manager's character when not set.
    eng::GameObject* body = nullptr;

    // Ripples on screen now (tests).
    int RipplesShowing() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Wave {
        float age = -1; // seconds since it began; below 0: the ring is free
        float size = 1;
    };
    void OnStartLifting();
    void AnswerPress(eng::Vec2 screen);
    void Ripple(eng::Vec2 canvas, float size);
    void Animate(float dt);
    eng::GameObject* Body();
    const std::string& PathOf(const eng::GameObject& object);

    std::array<Wave, kRings> waves_{};
    int next_ = 0;
    int showing_ = 0;
    uint64_t liftFrame_ = UINT64_MAX; // the frame a lift last started in
    float squashAge_ = -1;
    eng::Vec3 bodyRest_{};
    std::string path_; // the pressed control's path, built in a reused buffer
};
