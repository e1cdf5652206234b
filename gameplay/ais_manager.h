// ais_manager.h: the manager of the computer characters of the main scene. The rivals that stand
// around the stage join later; for now starting play has nothing for it to start.
#pragma once
#include "engine/object.h"

class AIsManager : public eng::Component {
public:
    // Starts the rivals when a game starts (none stand on the stage yet).
    void OnStart() { started = true; }
    bool started = false;
};
