// battle_countdown.h: the count-down over the battle HUD. While the clock waits for the first
// press it counts 3, 2, 1 with a tick at each; the battle's start (the first press, whenever it
// comes: a press during the count-down cuts it short) shows "GO!" with its sound. It only shows
// and sounds: the battle starts and runs by its own rules.
#pragma once
#include "engine/object.h"
#include "engine/ui_fwd.h"

class BattleCountdown : public eng::Component {
public:
    static constexpr float kStepSeconds = 0.8f; // each number
    static constexpr float kGoSeconds = 0.7f;   // "GO!" on screen
    static constexpr float kPopSeconds = 0.25f; // each word pops from large to its size
    static constexpr float kPopScale = 1.6f;

    eng::Text* label = nullptr; // hidden between the count-down and "GO!", and after

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(int step); // 3, 2, 1; 0 "GO!"
    int step_ = -1;      // what is shown: 3, 2, 1, 0 for "GO!", -1 nothing
    bool started_ = false; // "GO!" has been given for this battle
    bool counted_ = false; // the count-down has run (or was cut short)
    float age_ = 0;        // seconds the shown word has been up
};
