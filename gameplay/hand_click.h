// hand_click.h: one tapping hand of the automatic-lift boosts, circling the character.
#pragma once
#include "services/pool.h"

#include "engine/world.h"

#include <cmath>

class HandClick : public eng::Copyable<HandClick, GenericPoolableObject> {
public:
    // The fist that taps (a child of the hand's object), or none.
    eng::GameObject* fist = nullptr;
    float tapsPerSecond = 4;

    void PrepareToUse() override { phase_ = 0; }
    void Update() override {
        if (!fist || !world().presentation) return;
        phase_ += world().clock().DeltaTime() * tapsPerSecond;
        phase_ -= std::floor(phase_);
        // Down fast, up slower: a tap.
        const float dip = phase_ < 0.3f ? phase_ / 0.3f : 1 - (phase_ - 0.3f) / 0.7f;
        eng::Vec3 p = fist->transform().localPosition;
        p.y = kRestHeight - 0.012f * dip;
        fist->transform().localPosition = p;
    }
    void RemapReferences(const eng::CloneMap& map) override { map.Remap(fist); }

private:
    static constexpr float kRestHeight = 0.062f;
    float phase_ = 0;
};
