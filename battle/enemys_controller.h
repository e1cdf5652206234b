// enemys_controller.h: creates the battle opponent when a battle opens, hides it when the player
// leaves from the start panel (it is kept for the next battle) and removes it after a finished
// battle.
#pragma once
#include "engine/object.h"

class AIBattle;

class EnemysController : public eng::Component {
public:
    eng::GameObject* camRender = nullptr;
    AIBattle* aiPrefab = nullptr;
    AIBattle* ai = nullptr;

    void OnEnable() override;
    void OnDisable() override;

private:
    void StartBattle();
    void OnBattle(bool start);
    void OnFinishBattle();
};
