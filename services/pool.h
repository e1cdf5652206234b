// pool.h: the object pools of short-lived display objects (pop-ups, bag entries, tapping hands,
// boost notices, effects, hats).
//
// A pool hands out copies of its template object and takes them back: users take an instance by
// PoolIndex from the registry `Pool` and give each back exactly once. A taken instance is clean
// whether it is new or recycled: detached, at local position zero, scale one, no rotation, shown,
// with no tween of its own still running, and its PrepareToUse has run (each object class resets
// its colour, text and timers there). Idle instances wait hidden under their pool's object, last
// given back on top. Pools grow on demand and never shrink or destroy what they made.
#pragma once
#include "core/enums.h"
#include "engine/object.h"
#include "engine/single_instance.h"

#include <algorithm>
#include <vector>

class IObjectPool;

// What every pooled object can do.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    // The pool the object was last taken from (none until then).
    virtual IObjectPool* Orgin() const = 0;
    virtual void SetOrgin(IObjectPool* pool) = 0;
    // Runs on every take, for new and recycled instances alike.
    virtual void PrepareToUse() = 0;
    // Gives the object back to its pool.
    virtual void ReturnToPool() = 0;
};

// A pool that takes back any object (doing nothing when it is not of its class).
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    virtual void ReturnToPool(IPoolable* instance) = 0;
};

// Base of every pooled object. Subclasses override PrepareToUse to reset themselves and
// ReturnToPool to add a side effect, then call the base.
class GenericPoolableObject : public eng::Component, public IPoolable {
public:
    IObjectPool* Orgin() const override { return orgin_; }
    void SetOrgin(IObjectPool* pool) override { orgin_ = pool; }
    void PrepareToUse() override {}
    void ReturnToPool() override;

private:
    IObjectPool* orgin_ = nullptr;
};

// Puts an object in its clean taken or idle placement: local position zero, scale one, no rotation,
// and no tween bound to it or below it still running.
void ResetPooledObject(eng::GameObject& object);

// A pool of copies of `prefab`, a T on a template object (editor content). T derives from
// GenericPoolableObject and is copyable into templates.
template <class T> class GenericObjectPool : public eng::Component, public IObjectPool {
public:
    T* prefab = nullptr;
    std::vector<T*> reusableInstances; // idle, last given back on top

    // Takes an instance: the top idle one, or a new copy of the template when none is idle.
    T* GetPrefabInstance() {
        T* instance = nullptr;
        if (reusableInstances.empty()) {
            if (!prefab) return nullptr;
            eng::GameObject* copy = world().Instantiate(prefab->gameObject());
            instance = copy->GetComponent<T>();
            if (!instance) return nullptr;
        } else {
            instance = reusableInstances.back();
            reusableInstances.pop_back();
            instance->gameObject().SetParent(nullptr, true);
        }
        eng::GameObject& object = instance->gameObject();
        ResetPooledObject(object);
        object.SetActive(true);
        instance->SetOrgin(this);
        instance->PrepareToUse();
        return instance;
    }

    // Gives an instance back: hidden, under the pool's object, on top of the idle ones. A second
    // give-back of an idle instance is ignored, or two users would later share it.
    void ReturnToPool(T* instance) {
        if (!instance) return;
        if (std::find(reusableInstances.begin(), reusableInstances.end(), instance) != reusableInstances.end()) return;
        eng::GameObject& object = instance->gameObject();
        object.SetActive(false);
        object.SetParent(&gameObject());
        ResetPooledObject(object);
        reusableInstances.push_back(instance);
    }
    void ReturnToPool(IPoolable* instance) override {
        if (T* typed = dynamic_cast<T*>(instance)) ReturnToPool(typed);
    }
};

// One pool per pooled object class (services/pool_classes.h).
class LiftPopupPool;
class MoneyPopupPool;
class LiftToolUIPool;
class HandClickPool;
class NotifTimePool;
class EffectPool;
class HairPool;

// The registry: one pool for every PoolIndex. It lives on the kept object, so it outlives the
// loading scene and serves the main scene.
class Pool : public eng::Component, public eng::SingleInstance<Pool> {
public:
    LiftPopupPool* liftPopupPool = nullptr;
    MoneyPopupPool* moneyPopupPool = nullptr;
    LiftToolUIPool* liftToolUIPool = nullptr;
    HandClickPool* handClickPool = nullptr;
    NotifTimePool* notifTimePool = nullptr;
    EffectPool* effectBuyNewItemPool = nullptr;
    EffectPool* effectOpenBattlePool = nullptr;
    HairPool* HatBoy = nullptr;
    HairPool* HatGirl = nullptr;
    HairPool* hatCat = nullptr;
    HairPool* HatFunny = nullptr;
    HairPool* HatHelmet = nullptr;
    HairPool* HatPirate = nullptr;
    HairPool* HatRobot = nullptr;
    bool filled = false;

    // Takes an instance from the pool of the index; none for an index outside 0 to 13 (or a pool
    // the scene did not set).
    IPoolable* GetPrefabInstance(Helper::PoolIndex _poolIndex);
    // The same, as the object class the caller expects (none when it is another).
    template <class T> T* Take(Helper::PoolIndex index) { return dynamic_cast<T*>(GetPrefabInstance(index)); }
    // Idle instances of the pool of an index (0 for an index without a pool).
    int IdleCount(Helper::PoolIndex index) const;

    // Fills the pop-up, bag-entry and hand pools ahead of use (once, during loading): takes the
    // counts below and gives each back through its own ReturnToPool.
    void InitPool();
    static constexpr int kLiftPopupsAhead = 100;
    static constexpr int kMoneyPopupsAhead = 10;
    static constexpr int kLiftToolUIsAhead = 20;
    static constexpr int kHandClicksAhead = 5;

    void Awake() override;
    void OnDestroy() override;
};
