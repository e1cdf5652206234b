#include "scenes/pool_templates.h"

#include "engine/mesh.h"
#include "engine/world.h"
#include "scenes/models/character_models.h"
#include "scenes/models/models.h"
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

// A hat pool whose template wears the hat of its name (body units, in the frame of the head).
HairPool* MakeHatPool(eng::World& world, eng::GameObject* parent, const char* name) {
    HairPool* pool = MakePool<HairPool, Hair>(world, parent, name);
    pool->prefab->gameObject().AddComponent<eng::MeshRenderer>()->mesh = models::HatMesh(name);
    return pool;
}

// The tapping hand: a fist a little in front of the character at chest height (model units: the
// hand object sits on the character's model root and turns about it), bobbing as it taps.
HandClickPool* MakeHandPool(eng::World& world, eng::GameObject* parent) {
    auto* pool = MakePool<HandClickPool, HandClick>(world, parent, "HandClickPool");
    eng::GameObject* fist = world.CreateObject("Fist", &pool->prefab->gameObject());
    fist->transform().localPosition = {0, 0.062f, -0.05f};
    fist->transform().localRotation = eng::Quat::Euler(90, 0, 0);
    fist->transform().localScale = {0.16f, 0.16f, 0.16f};
    fist->AddComponent<eng::MeshRenderer>()->mesh = models::BodyPartMesh(models::BodyPart::Hand, false);
    pool->prefab->fist = fist;
    return pool;
}

} // namespace

void BuildPools(eng::World& world, eng::GameObject* parent, Pool& registry) {
    eng::GameObject* pools = world.CreateObject("Pools", parent);
    registry.liftPopupPool = MakePool<LiftPopupPool, LiftPopUp>(world, pools, "LiftPopupPool");
    registry.moneyPopupPool = MakePool<MoneyPopupPool, MoneyPopup>(world, pools, "MoneyPopupPool");
    registry.liftToolUIPool = MakePool<LiftToolUIPool, LiftToolUI>(world, pools, "LiftToolUIPool");
    registry.handClickPool = MakeHandPool(world, pools);
    registry.notifTimePool = MakePool<NotifTimePool, NotifTime>(world, pools, "NotifTimePool");
    registry.effectBuyNewItemPool = MakePool<EffectPool, Effect>(world, pools, "EffectBuyNewItemPool");
    registry.effectOpenBattlePool = MakePool<EffectPool, Effect>(world, pools, "EffectOpenBattlePool");
    registry.HatBoy = MakeHatPool(world, pools, "HatBoy");
    registry.HatGirl = MakeHatPool(world, pools, "HatGirl");
    registry.hatCat = MakeHatPool(world, pools, "HatCat");
    registry.HatFunny = MakeHatPool(world, pools, "HatFunny");
    registry.HatHelmet = MakeHatPool(world, pools, "HatHelmet");
    registry.HatPirate = MakeHatPool(world, pools, "HatPirate");
    registry.HatRobot = MakeHatPool(world, pools, "HatRobot");
}

} // namespace scenes
