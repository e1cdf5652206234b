// battle_countdown.cpp: 3, 2, 1 and "GO!" over the battle HUD.
#include "ui/battle_countdown.h"

#include "economy/game_manager.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/audio_manager.h"

namespace {
void Play(std::string_view sound) {
    if (AudioManager::Instance) AudioManager::Instance->Play(sound);
}
} // namespace

// Each showing of the HUD is a new battle; the count-down starts at its first frame.
void BattleCountdown::OnEnable() {
    // Clearing all three here lets the same component serve battle after battle; OnDisable resets
    // only the step and leaves the two flags as they were.
    step_ = -1;
    started_ = false;
    counted_ = false;
    if (label) label->gameObject().SetActive(false);
}

void BattleCountdown::OnDisable() {
    step_ = -1;
    if (label) label->gameObject().SetActive(false);
}

// The step indexes kWords directly, so it must be 0 to 3; -1 means nothing is shown and must not
// be passed. The sound plays even when there is no label.
void BattleCountdown::Show(int step) {
    step_ = step;
    age_ = 0;
    Play(step > 0 ? "Tick" : "Go");
    if (!label) return;
    static constexpr const char* kWords[] = {"GO!", "1", "2", "3"};
    label->text = kWords[step];
    label->gameObject().SetActive(true);
    label->transform().localScale = {kPopScale, kPopScale, 1};
}

void BattleCountdown::Update() {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const float dt = world().clock().DeltaTime();
    if (step_ >= 0) age_ += dt;
    // Tested before the count-down branch, so a press while a number is up replaces it with "GO!"
    // at once, and setting counted_ as well keeps the numbers from returning.
    if (!started_ && gm->battleState == Helper::BattleState::Playing) {
        started_ = counted_ = true;
        Show(0);
    } else if (!started_ && gm->battleState == Helper::BattleState::starting && !counted_) {
        // With 0.8 seconds a step, 3 appears on the first frame, 2 after about 0.8 seconds, 1
        // after 1.6, and the label hides after 2.4.
        if (step_ < 0) {
            Show(3);
        } else if (age_ >= kStepSeconds) {
            if (step_ > 1) {
                Show(step_ - 1);
            } else {
                counted_ = true; // the prompt to tap stays
                step_ = -1;
                if (label) label->gameObject().SetActive(false);
            }
        }
    }
    if (step_ == 0 && age_ >= kGoSeconds) {
        step_ = -1;
        if (label) label->gameObject().SetActive(false);
    }
    if (step_ < 0 || !label || !world().presentation) return;
    // Each word pops in from large.
    const float t = age_ < kPopSeconds ? age_ / kPopSeconds : 1.0f;
    // The excess size shrinks with the square of the time left: halfway through the pop t is 0.5
    // and the scale is 1 + 0.6 x 0.25 = 1.15.
    const float s = 1 + (kPopScale - 1) * (1 - t) * (1 - t);
    label->transform().localScale = {s, s, 1};
}
