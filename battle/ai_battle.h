// ai_battle.h: the battle opponent. It lifts a tool next to the player's (one weaker, the same or
// one stronger) at twice the speed of the player's lift-speed level, with small random pauses;
// each lift scores its tool's value a quarter of the level time after it starts. It grows and
// steps aside as its score rises.
#pragma once
#include "engine/object.h"

#include <array>
#include <cstdint>
#include <string>

namespace eng {
class Animator;
}
struct LiftTool;
class ModelInfor;

class AIBattle : public eng::Copyable<AIBattle> {
public:
    eng::GameObject* modelTrans = nullptr;
    eng::GameObject* handTrans = nullptr;
    eng::GameObject* liftTrans = nullptr;
    eng::Animator* anim = nullptr;
    ModelInfor* modelInfor = nullptr;
    // The catalog's tool templates ("tool/<i>"), set by the scene.
    eng::GameObject* toolTemplates = nullptr;

    float timeLiftShow = 0;
    float timeLift = 1;
    int64_t liftValue = 0;
    float _localTimeLift = 0;
    float scale = 0;
    float offsetTimeLift = 0;
    float distanceScale = 0;
    LiftTool* aiLift = nullptr;
    std::string aiName;
    // Delay from the start of a lift to its score.
    float waitUpdateLift = 0;
    float startPosX = 0.16f;

    // Once, right after the opponent is created.
    void InitAI();
    void DisplayBattleUI();

    void Update() override;
    void LateUpdate() override;
    void RemapReferences(const eng::CloneMap& map) override;

    // Lifts started whose score has not arrived yet (seconds until each arrives; < 0: free slot).
    // A per-frame countdown keeps a battle frame free of allocations.
    static constexpr int kMaxPending = 8;
    std::array<float, kMaxPending> pending{};
    int PendingCount() const;

private:
    void StartLift();
    bool pendingReady_ = false;
};
