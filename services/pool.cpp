// pool.cpp: taking from and giving back to the pools, and the registry's pre-fill.
#include "services/pool_classes.h"

#include "engine/tween.h"
#include "engine/world.h"

void GenericPoolableObject::ReturnToPool() {
    // An object with no pool of origin stays as it is.
    if (orgin_) orgin_->ReturnToPool(this);
}

namespace {
// Walks the whole tree, since a child's tweens are registered on the child and killing the
// parent's would leave them running.
void KillTweensBelow(eng::GameObject& object) {
    object.world().tweens().Kill(object);
    for (eng::GameObject* child : object.Children()) KillTweensBelow(*child);
}
} // namespace

// Tweens are killed before the pose is reset; one still running could move the object away from it
// again. Only the root's pose is reset, while the children keep theirs.
void ResetPooledObject(eng::GameObject& object) {
    KillTweensBelow(object);
    eng::Transform& t = object.transform();
    t.localPosition = {};
    t.localScale = {1, 1, 1};
    t.SetLocalEulerAngles({});
}

namespace {

// Takes `count` instances from a pool, then gives each back through its own ReturnToPool.
template <class T> void Prefill(GenericObjectPool<T>* pool, int count) {
    if (!pool) return;
    std::vector<T*> taken;
    taken.reserve(static_cast<size_t>(count));
    // All instances are held before the first is given back. Returning each at once would let the
    // next take reuse it, so a count of 3 could end with one idle instance instead of three.
    for (int i = 0; i < count; ++i)
        if (T* instance = pool->GetPrefabInstance()) taken.push_back(instance);
    for (T* instance : taken) instance->ReturnToPool();
}

// A pool that was not set up yields nullptr, the same answer as an index without a pool, so
// callers have one case to check.
template <class T> IPoolable* TakeFrom(GenericObjectPool<T>* pool) { return pool ? pool->GetPrefabInstance() : nullptr; }
template <class T> int IdleIn(const GenericObjectPool<T>* pool) {
    return pool ? static_cast<int>(pool->reusableInstances.size()) : 0;
}

} // namespace

// The pools hold different types, so each index is matched to its field by hand and the result
// comes back as the shared interface. A new index needs a case here and in IdleCount.
IPoolable* Pool::GetPrefabInstance(Helper::PoolIndex _poolIndex) {
    using Helper::PoolIndex;
    switch (_poolIndex) {
    case PoolIndex::LiftPopup: return TakeFrom(liftPopupPool);
    case PoolIndex::MoneyPopup: return TakeFrom(moneyPopupPool);
    case PoolIndex::LiftToolUI: return TakeFrom(liftToolUIPool);
    case PoolIndex::handClick: return TakeFrom(handClickPool);
    case PoolIndex::NotifTime: return TakeFrom(notifTimePool);
    case PoolIndex::buyNewItemEffect: return TakeFrom(effectBuyNewItemPool);
    case PoolIndex::OpenBattleEffect: return TakeFrom(effectOpenBattlePool);
    case PoolIndex::HatBoy: return TakeFrom(HatBoy);
    case PoolIndex::HatGirl: return TakeFrom(HatGirl);
    case PoolIndex::HatCat: return TakeFrom(hatCat);
    case PoolIndex::HatFunny: return TakeFrom(HatFunny);
    case PoolIndex::HatHelmet: return TakeFrom(HatHelmet);
    case PoolIndex::HatPirate: return TakeFrom(HatPirate);
    case PoolIndex::HatRobot: return TakeFrom(HatRobot);
    }
    // Reached by a value that matches no case, such as a number cast to the enum.
    return nullptr;
}

// Counts the instances waiting for reuse, not those in use; an unset pool or an unknown index
// counts as 0.
int Pool::IdleCount(Helper::PoolIndex index) const {
    using Helper::PoolIndex;
    switch (index) {
    case PoolIndex::LiftPopup: return IdleIn(liftPopupPool);
    case PoolIndex::MoneyPopup: return IdleIn(moneyPopupPool);
    case PoolIndex::LiftToolUI: return IdleIn(liftToolUIPool);
    case PoolIndex::handClick: return IdleIn(handClickPool);
    case PoolIndex::NotifTime: return IdleIn(notifTimePool);
    case PoolIndex::buyNewItemEffect: return IdleIn(effectBuyNewItemPool);
    case PoolIndex::OpenBattleEffect: return IdleIn(effectOpenBattlePool);
    case PoolIndex::HatBoy: return IdleIn(HatBoy);
    case PoolIndex::HatGirl: return IdleIn(HatGirl);
    case PoolIndex::HatCat: return IdleIn(hatCat);
    case PoolIndex::HatFunny: return IdleIn(HatFunny);
    case PoolIndex::HatHelmet: return IdleIn(HatHelmet);
    case PoolIndex::HatPirate: return IdleIn(HatPirate);
    case PoolIndex::HatRobot: return IdleIn(HatRobot);
    }
    return 0;
}

// Fills the popup, tool and hand pools ahead of time; the effect and hat pools are not filled
// here. The flag is set last and tells that this has run, even if some pools were null and were
// skipped.
void Pool::InitPool() {
    Prefill(liftPopupPool, kLiftPopupsAhead);
    Prefill(moneyPopupPool, kMoneyPopupsAhead);
    Prefill(liftToolUIPool, kLiftToolUIsAhead);
    Prefill(handClickPool, kHandClicksAhead);
    filled = true;
}

void Pool::Awake() { ClaimInstance(); }

void Pool::OnDestroy() { ReleaseInstance(); }
