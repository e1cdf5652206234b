#include "scenes/pool_templates.h"

#include "engine/world.h"
#include "services/pool_classes.h"

namespace scenes {
namespace {

// A pool object with its template: the template is a hidden child, so it is never drawn or run.
template <class PoolT, class ObjectT>
PoolT* MakePool(eng::World& world, eng::GameObject* parent, const char* name) {
    eng::GameObject* poolObject = world.CreateObject(name, parent);
    auto* pool = poolObject->AddComponent<PoolT>();
    eng::GameObject* templ = world.CreateObject(std::string(name) + "Template", poolObject);
    templ->SetActive(false);
    pool->prefab = templ->AddComponent<ObjectT>();
    return pool;
}

} // namespace

void BuildPools(eng::World& world, eng::GameObject* parent, Pool& registry) {
    eng::GameObject* pools = world.CreateObject("Pools", parent);
    registry.liftPopupPool = MakePool<LiftPopupPool, LiftPopUp>(world, pools, "LiftPopupPool");
    registry.moneyPopupPool = MakePool<MoneyPopupPool, MoneyPopup>(world, pools, "MoneyPopupPool");
    registry.liftToolUIPool = MakePool<LiftToolUIPool, LiftToolUI>(world, pools, "LiftToolUIPool");
    registry.handClickPool = MakePool<HandClickPool, HandClick>(world, pools, "HandClickPool");
    registry.notifTimePool = MakePool<NotifTimePool, NotifTime>(world, pools, "NotifTimePool");
    registry.effectBuyNewItemPool = MakePool<EffectPool, Effect>(world, pools, "EffectBuyNewItemPool");
    registry.effectOpenBattlePool = MakePool<EffectPool, Effect>(world, pools, "EffectOpenBattlePool");
    registry.HatBoy = MakePool<HairPool, Hair>(world, pools, "HatBoy");
    registry.HatGirl = MakePool<HairPool, Hair>(world, pools, "HatGirl");
    registry.hatCat = MakePool<HairPool, Hair>(world, pools, "HatCat");
    registry.HatFunny = MakePool<HairPool, Hair>(world, pools, "HatFunny");
    registry.HatHelmet = MakePool<HairPool, Hair>(world, pools, "HatHelmet");
    registry.HatPirate = MakePool<HairPool, Hair>(world, pools, "HatPirate");
    registry.HatRobot = MakePool<HairPool, Hair>(world, pools, "HatRobot");
}

} // namespace scenes
