// pool.h: the object pools of short-lived display objects (pop-ups, bag entries, hats, effects).
// Users take an object by PoolIndex and give each back once; a reused object is re-initialised.
#pragma once
#include "engine/object.h"
#include "engine/single_instance.h"

class Pool : public eng::Component, public eng::SingleInstance<Pool> {
public:
    bool filled = false;

    // Fills every pool with its first objects (called once during loading).
    void InitPool();

    void Awake() override;
    void OnDestroy() override;
};
