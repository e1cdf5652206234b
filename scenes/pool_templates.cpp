#include "scenes/pool_templates.h"

#include "engine/mesh.h"
#include "gameplay/char_controller.h"
#include "engine/world.h"
#include "scenes/models/character_models.h"
#include "scenes/models/models.h"
#include "scenes/hud_style.h"
#include "scenes/screen_parts.h"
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

// A hat pool whose template wears the hat of its name (body units, in the frame of the head).
HairPool* MakeHatPool(eng::World& world, eng::GameObject* parent, const char* name) {
    HairPool* pool = MakePool<HairPool, Hair>(world, parent, name);
    pool->prefab->gameObject().AddComponent<eng::MeshRenderer>()->mesh = models::HatMesh(name, false, models::Make::WhenDrawn);
    pool->prefab->gameObject().AddComponent<HeadTop>()->top = models::HatTop(name);
    return pool;
}

// The tapping hand: a fist, larger than the character's own, that taps on the stage beside the
// character (HandClick places it; model-root units).
HandClickPool* MakeHandPool(eng::World& world, eng::GameObject* parent) {
    auto* pool = MakePool<HandClickPool, HandClick>(world, parent, "HandClickPool");
    eng::GameObject* fist = world.CreateObject("Fist", &pool->prefab->gameObject());
    fist->transform().localPosition = {0, 0.062f, -0.05f};
    fist->transform().localRotation = eng::Quat::Euler(90, 0, 0);
    fist->transform().localScale = {0.2f, 0.2f, 0.2f};
    fist->AddComponent<eng::MeshRenderer>()->mesh = models::BodyPartMesh(models::BodyPart::Hand, false, models::Make::WhenDrawn);
    pool->prefab->fist = fist;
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

// A bag item: the rounded card with a coin beside the state line for a price.
void DressLiftToolItem(eng::World& w, LiftToolUI& item) {
    const BagCard card = DressBagCard(w, &item.gameObject());
    item.imgBackground = card.background;
    item.button = card.button;
    item.content = card.content;
    item.icon = card.icon;
    item.txtName = card.name;
    item.TitleBackground = card.titleBack;
    item.txtTitle = card.title;
    item.imgMoneyIcon = ImageObj(w, card.content, "Coin", At(0, 0, 44, 44, 36, 38), "ui/coin", style::kWhite)
                            ->GetComponent<eng::Image>();
}

// A burst's template: the particles it throws, and how they look.
EffectPool* MakeEffectPool(eng::World& world, eng::GameObject* parent, const char* name, const EffectLook& look) {
    auto* pool = MakePool<EffectPool, Effect>(world, parent, name);
    pool->prefab->look = look;
    pool->prefab->particles = pool->prefab->gameObject().AddComponent<eng::ParticleSet>();
    return pool;
}

// A new lift tool: confetti in the HUD's gold and bright party colours bursting out and
// drifting down.
EffectLook PurchaseBurst() {
    EffectLook look;
    look.count = 110;
    look.colors = {{1.0f, 0.84f, 0.25f, 1}, {1, 1, 1, 1}, {1.0f, 0.45f, 0.62f, 1}, {0.35f, 0.85f, 1.0f, 1},
                   {0.55f, 0.95f, 0.45f, 1}, {1.0f, 0.7f, 0.2f, 1}};
    look.minSpeed = 0.45f;
    look.maxSpeed = 1.5f;
    look.drag = 2.6f;
    look.gravity = -0.22f;
    look.minSize = 0.012f;
    look.maxSize = 0.03f;
    return look;
}

// The battle opens: a ring of hot sparks spreading out.
EffectLook BattleBurst() {
    EffectLook look;
    look.count = 70;
    look.colors = {{1.0f, 0.42f, 0.18f, 1}, {1.0f, 0.78f, 0.22f, 1}, {1.0f, 0.25f, 0.2f, 1}, {1, 0.95f, 0.8f, 1}};
    look.minSpeed = 0.8f;
    look.maxSpeed = 1.3f;
    look.drag = 2.2f;
    look.gravity = 0.08f;
    look.minSize = 0.016f;
    look.maxSize = 0.032f;
    look.ring = true;
    return look;
}

} // namespace

void BuildPools(eng::World& world, eng::GameObject* parent, Pool& registry) {
    eng::GameObject* pools = world.CreateObject("Pools", parent);
    registry.liftPopupPool = MakePool<LiftPopupPool, LiftPopUp>(world, pools, "LiftPopupPool", "LiftPopup");
    DressLiftPopup(world, *registry.liftPopupPool->prefab);
    registry.moneyPopupPool = MakePool<MoneyPopupPool, MoneyPopup>(world, pools, "MoneyPopupPool", "MoneyPopup");
    DressMoneyPopup(*registry.moneyPopupPool->prefab);
    registry.liftToolUIPool = MakePool<LiftToolUIPool, LiftToolUI>(world, pools, "LiftToolUIPool", "LiftToolUI");
    DressLiftToolItem(world, *registry.liftToolUIPool->prefab);
    registry.handClickPool = MakeHandPool(world, pools);
    registry.notifTimePool = MakePool<NotifTimePool, NotifTime>(world, pools, "NotifTimePool", "NotifTime");
    DressNotifTime(world, *registry.notifTimePool->prefab);
    registry.effectBuyNewItemPool = MakeEffectPool(world, pools, "EffectBuyNewItemPool", PurchaseBurst());
    registry.effectOpenBattlePool = MakeEffectPool(world, pools, "EffectOpenBattlePool", BattleBurst());
    registry.HatBoy = MakeHatPool(world, pools, "HatBoy");
    registry.HatGirl = MakeHatPool(world, pools, "HatGirl");
    registry.hatCat = MakeHatPool(world, pools, "HatCat");
    registry.HatFunny = MakeHatPool(world, pools, "HatFunny");
    registry.HatHelmet = MakeHatPool(world, pools, "HatHelmet");
    registry.HatPirate = MakeHatPool(world, pools, "HatPirate");
    registry.HatRobot = MakeHatPool(world, pools, "HatRobot");
}

} // namespace scenes
