// single_instance.h: the one live copy of a component that the game reaches through a static
// `Instance` field (the configuration, the managers, the pools).
//
// A component derives from SingleInstance<Itself>, claims the field in Awake and releases it in
// OnDestroy. A second copy (a scene loaded again) destroys its own object and leaves the first in
// charge. Every claimed field is cleared by ResetAllInstances, which a world's teardown calls, so a
// test's fresh world never sees the last one's managers.
#pragma once
#include "engine/object.h"
#include "engine/world.h"

namespace eng {

// Remembers how to clear one kind of Instance field (once per kind).
void RegisterInstanceReset(void (*reset)());
// Clears every Instance field claimed so far.
void ResetAllInstances();

template <class T> class SingleInstance {
public:
    static inline T* Instance = nullptr;

    // Whether this copy is the one in charge.
    bool IsInstance() const { return Instance == static_cast<const T*>(this); }

protected:
    // From Awake: this copy becomes the Instance, or, when another live copy holds it, its scene
    // object is destroyed at the end of the frame and the answer is false.
    bool ClaimInstance() {
        static const bool registered = (RegisterInstanceReset([] { Instance = nullptr; }), true);
        (void)registered;
        T* self = static_cast<T*>(this);
        if (Instance && Instance != self) {
            self->world().Destroy(&self->gameObject());
            return false;
        }
        Instance = self;
        return true;
    }
    // From OnDestroy.
    void ReleaseInstance() {
        if (IsInstance()) Instance = nullptr;
    }
};

} // namespace eng
