// effect.h: the short visual effects (a lift tool obtained, the battle opening) and the frame-rate
// label.
//
// An Effect is a pooled burst of particles: every take restarts its 2.5 seconds and throws a fresh
// burst; when the time is up it gives itself back. FxCamera is the effect anchor (an object in
// front of the main camera, so a burst looks the same at every height): it spawns the effect of
// each OnCreateEffect there. ShowFps writes the average frame rate of the last 50 frames.
#pragma once
#include "core/enums.h"
#include "engine/math.h"
#include "engine/ui_fwd.h"
#include "services/pool.h"

#include <cstdint>
#include <vector>

namespace eng {
class ParticleSet;
class World;
} // namespace eng

// How a burst looks (scene content): the particles fly out from the anchor, slowed by drag and
// pulled by gravity, twinkle, and fade over the last part of the effect's life.
struct EffectLook {
    int count = 60;
    std::vector<eng::Color> colors{{1, 1, 1, 1}};
    float minSpeed = 0.4f, maxSpeed = 1.0f; // units a second, at the start
    float drag = 2.5f;                      // per second
    float gravity = -0.35f;                 // units a second squared, along the anchor's y
    float minSize = 0.02f, maxSize = 0.04f; // units across
    bool ring = false;                      // out in a flat ring (else in every direction)
    float fadeTime = 1.2f;                  // seconds of fading before the end
};

class Effect : public eng::Copyable<Effect, GenericPoolableObject> {
public:
    static constexpr float kLifeTime = 2.5f;
    float timeAlive = 0; // seconds left before the effect gives itself back
    EffectLook look;
    eng::ParticleSet* particles = nullptr; // on the effect's object (the template sets it)

    void PrepareToUse() override;
    void Update() override;
    void RemapReferences(const eng::CloneMap& map) override;

private:
    void Burst();
    void Place(float age);
    struct Spark {
        eng::Vec3 velocity{};
        float size = 0;
        float phase = 0;
        eng::Color color{};
    };
    std::vector<Spark> sparks_;
    uint32_t takes_ = 0;
};

// The effect anchor: effects are attached to its object.
class FxCamera : public eng::Component {
public:
    void OnCreateEffect(Helper::TypeEffect typeEffect);
    // Throws the effect of pool `index` (5 or 6) from the anchor, `scale` times its size; given a
    // point of the canvas, from in front of the camera over that point instead (a burst over a
    // control). Answers the effect, or none without a pool or a main camera for the point.
    Effect* Throw(Helper::PoolIndex index, float scale = 1, const eng::Vec2* canvasPoint = nullptr);
    // Where the anchor shows on the canvas; false without a main camera or behind it.
    bool OnCanvas(eng::Vec2& at) const;
    // The anchor of the world's main scene (none outside it).
    static FxCamera* Of(const eng::World& world);
    void OnEnable() override;
    void OnDisable() override;
};

// The frame-rate label: "fps: " and the average over the last 50 frames.
class ShowFps : public eng::Component {
public:
    static constexpr int kFrames = 50;
    eng::Text* txtFps = nullptr;
    int32_t lastFrameIndex = 0;
    float frameDeltaTimeArray[kFrames] = {};

    void Update() override;
};
