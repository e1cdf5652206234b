#include "scenes/pool_templates.h"

#include "engine/world.h"
#include "scenes/hud_style.h"
#include "scenes/ui_build.h"
#include "services/pool_classes.h"

namespace scenes {
namespace {

// A pool object with its template: the template is a hidden child, so it is never drawn or run.
template <class PoolT, class ObjectT>
PoolT* MakePool(eng::World& world, eng::GameObject* parent, const char* name, const char* templateName = nullptr) {
    eng::GameObject* poolObject = world.CreateObject(name, parent);
    auto* pool = poolObject->AddComponent<PoolT>();
    eng::GameObject* templ =
        world.CreateObject(templateName ? std::string(templateName) : std::string(name) + "Template", poolObject);
    templ->SetActive(false);
    pool->prefab = templ->AddComponent<ObjectT>();
    return pool;
}

// Pop-ups are drawn over the gameplay panel: they never take a tap meant for the character.
void AddRect(eng::GameObject* o, eng::Vec2 size) {
    o->AddComponent<eng::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0});
}

// The lift pop-up: a lift icon with a bold "+N" beside it (large bright text gets the dark outline
// and shadow), or the icon alone when it flies to the lift counter.
void DressLiftPopup(eng::World& w, LiftPopUp& popup) {
    eng::GameObject* o = &popup.gameObject();
    AddRect(o, {84, 84});
    AddImage(o, "ui/lift", style::kWhite, false);
    popup.textColor = style::kPopupText;
    popup.txtLift = TextObj(w, o, "Text", Place{{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {320, 100}, {6, 0}}, "",
                            style::kPopup, style::kPopupText, eng::TextAlignment::MiddleLeft);
}

// A coin of the sale's burst.
void DressMoneyPopup(MoneyPopup& popup) {
    eng::GameObject* o = &popup.gameObject();
    AddRect(o, {96, 96});
    popup.iconColor = style::kWhite;
    popup.icon = AddImage(o, "ui/coin", style::kWhite, false);
}

// A boost's count-down: the boost's icon and "mm:ss" on a small dark pill.
void DressNotifTime(eng::World& w, NotifTime& notice) {
    eng::GameObject* o = &notice.gameObject();
    AddRect(o, {250, 96});
    AddImage(o, "ui/pill", style::kPanel, false);
    notice.icon = ImageObj(w, o, "Icon", At(0, 0.5f, 76, 76, 52, 0), "", style::kWhite)->GetComponent<eng::Image>();
    notice.txtTime = TextObj(w, o, "Time", Place{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, 0}, {44, 0}}, "00:00",
                             style::kBody, style::kWhite);
}

} // namespace

void BuildPools(eng::World& world, eng::GameObject* parent, Pool& registry) {
    eng::GameObject* pools = world.CreateObject("Pools", parent);
    registry.liftPopupPool = MakePool<LiftPopupPool, LiftPopUp>(world, pools, "LiftPopupPool", "LiftPopup");
    DressLiftPopup(world, *registry.liftPopupPool->prefab);
    registry.moneyPopupPool = MakePool<MoneyPopupPool, MoneyPopup>(world, pools, "MoneyPopupPool", "MoneyPopup");
    DressMoneyPopup(*registry.moneyPopupPool->prefab);
    registry.liftToolUIPool = MakePool<LiftToolUIPool, LiftToolUI>(world, pools, "LiftToolUIPool");
    registry.handClickPool = MakePool<HandClickPool, HandClick>(world, pools, "HandClickPool");
    registry.notifTimePool = MakePool<NotifTimePool, NotifTime>(world, pools, "NotifTimePool", "NotifTime");
    DressNotifTime(world, *registry.notifTimePool->prefab);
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
