// hand_click.h: one tapping hand of the automatic-lift boosts. The hand's object turns about the
// character on its model root; what is seen of it is its fist, which taps on the stage beside
// the character, where a player's finger would tap, each of the five at its own spot and beat.
#pragma once
#include "core/game_config.h"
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
        const eng::GameObject* model = gameObject().Parent();
        if (!model) return;
        // Which of the five this is, from its turn about the character (the single hand: 0).
        const float yaw = transform().LocalEulerAngles().y;
        const int slot = static_cast<int>(std::lround(yaw / 72.0f)) % kSlots;
        phase_ += world().clock().DeltaTime() * tapsPerSecond;
        phase_ -= std::floor(phase_);
        float beat = phase_ + 0.37f * static_cast<float>(slot);
        beat -= std::floor(beat);
        // Down fast, up slower: a tap, into the stage (away from the camera) and a little down.
        const float dip = beat < 0.3f ? beat / 0.3f : 1 - (beat - 0.3f) / 0.7f;
        // In a battle the rival stands on the right: every hand taps on the player's outer side.
        const bool battle = GameConfig::Instance && GameConfig::Instance->GetGameMode() == Helper::GameMode::Battle;
        const eng::Vec3 spot = battle ? kBattleSpots[slot] : kSpots[slot];
        const eng::Vec3 local{spot.x, spot.y - 0.02f * dip, spot.z + 0.05f * dip};
        const eng::Transform& m = model->transform();
        fist->transform().SetPosition(m.TransformPoint(local * kBodyScale));
        fist->transform().SetRotation(m.Rotation() * eng::Quat::Euler(-35 + 25 * dip, 0, 0));
    }
    void RemapReferences(const eng::CloneMap& map) override { map.Remap(fist); }

private:
    static constexpr int kSlots = 5;
    static constexpr float kBodyScale = 0.1f; // model-root units per body unit
    // Where each hand taps, in body units of the character (+x its left, the screen's right;
    // -z towards the camera): beside the hips, clear of the body, the weights up above and the
    // speech bubbles and labels at the chest; the first on the right, then alternating sides.
    static constexpr eng::Vec3 kSpots[kSlots] = {
        {0.5f, 0.36f, -0.3f}, {-0.5f, 0.36f, -0.3f}, {0.62f, 0.18f, -0.36f}, {-0.62f, 0.18f, -0.36f}, {0.66f, 0.5f, -0.24f}};
    static constexpr eng::Vec3 kBattleSpots[kSlots] = {
        {-0.5f, 0.36f, -0.3f}, {-0.62f, 0.18f, -0.36f}, {-0.66f, 0.52f, -0.24f}, {-0.8f, 0.34f, -0.3f}, {-0.78f, 0.12f, -0.36f}};
    float phase_ = 0;
};
