// ais_manager.h: the manager of the rivals standing on the main scene: starts them when a game
// starts, hides them for a battle and brings them back (talking again) after it.
#pragma once
#include "engine/object.h"

#include <vector>

class AIController;

class AIsManager : public eng::Component {
public:
    std::vector<AIController*> ais;

    // At game start: every rival among the children, each started.
    void OnStart();
    bool started = false;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBattle(bool start);
};
