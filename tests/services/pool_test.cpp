// The pools: a taken instance is clean whether new or recycled, the last given back comes out
// first, the registry serves the fourteen indices, and start-up leaves the pre-filled pools full.
#include "services/pool.h"

#include "engine/tween.h"
#include "support/booted_game.h"
#include "services/pool_classes.h"

#include "engine/engine_world.h"

#include <gtest/gtest.h>

namespace {

// A minimal poolable class that makes preparation visible. The text field is cleared on each take,
// while prepared only counts up, so it tells how many times one instance has been taken.
struct Counted : eng::Copyable<Counted, GenericPoolableObject> {
    int prepared = 0;
    int text = 0; // stands for what an object resets in PrepareToUse
    void PrepareToUse() override {
        ++prepared;
        text = 0;
        // The base class still does its own preparation; the override adds to it rather than
        // replacing it.
        GenericPoolableObject::PrepareToUse();
    }
};
struct CountedPool : GenericObjectPool<Counted> {};

// A world with one pool whose template is a hidden child of the pool's own object. Tests take
// copies of that template through the pool.
struct PoolWorld : engine_test::EngineWorld {
    CountedPool* pool = nullptr;
    PoolWorld() {
        eng::GameObject* o = world.CreateObject("Pool");
        pool = o->AddComponent<CountedPool>();
        eng::GameObject* templ = world.CreateObject("Template", o);
        // An offset unlike the origin, so a taken instance standing at zero cannot have got its
        // place from the template.
        templ->transform().localPosition = {5, 6, 7};
        // The template is inactive, yet a taken copy is expected to be shown, so the pool has to
        // switch the copy on.
        templ->SetActive(false);
        pool->prefab = templ->AddComponent<Counted>();
        Frames(1);
    }
};

TEST(Pools, ARecycledInstanceIsTheSameObjectAndComesBackClean) {
    PoolWorld w;
    Counted* first = w.pool->GetPrefabInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().activeInHierarchy()) << "a new copy is shown";
    // ReturnToPool() is called on the instance without naming a pool, so each instance has to
    // carry a link to its own.
    EXPECT_EQ(first->Orgin(), w.pool);
    EXPECT_EQ(first->prepared, 1);

    // Used: moved, scaled, turned, written on, and a tween still running when it is given back.
    eng::GameObject& o = first->gameObject();
    o.transform().localPosition = {1, 2, 3};
    o.transform().localScale = {4, 4, 4};
    o.transform().SetLocalEulerAngles({0, 0, 90});
    first->text = 42;
    // The tween runs for five seconds and is given one frame, so it is unfinished at the
    // give-back. Its far target makes any later movement plain in the position check.
    w.world.tweens().Move(o.transform(), {100, 100, 0}, 5.0f);
    w.Frames(1);
    first->ReturnToPool();
    EXPECT_FALSE(o.activeSelf());
    // An idle instance is parked under the pool's object; the next take has to detach it again,
    // which the null parent below checks.
    EXPECT_EQ(o.Parent(), &w.pool->gameObject());
    EXPECT_EQ(w.pool->reusableInstances.size(), 1u);

    Counted* again = w.pool->GetPrefabInstance();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(o.Parent(), nullptr);
    EXPECT_EQ(o.transform().localPosition, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(o.transform().localScale, (eng::Vec3{1, 1, 1}));
    EXPECT_NEAR(o.transform().LocalEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_EQ(again->prepared, 2) << "PrepareToUse runs on every take";
    EXPECT_EQ(again->text, 0);
    // A surviving tween would only show once frames pass; checked straight after the take, the
    // position would be clean either way.
    w.Frames(30);
    EXPECT_EQ(o.transform().localPosition, (eng::Vec3{0, 0, 0})) << "the old tween still moves it";
}

TEST(Pools, TheLastGivenBackIsHandedOutFirstAndAnEmptyPoolGrows) {
    PoolWorld w;
    Counted* a = w.pool->GetPrefabInstance();
    Counted* b = w.pool->GetPrefabInstance();
    Counted* c = w.pool->GetPrefabInstance();
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    // The idle list behaves as a stack: a goes in, then c, so c comes out first and a second. The
    // third take finds it empty and has to make d, while b is still in use.
    a->ReturnToPool();
    c->ReturnToPool();
    EXPECT_EQ(w.pool->GetPrefabInstance(), c);
    EXPECT_EQ(w.pool->GetPrefabInstance(), a);
    Counted* d = w.pool->GetPrefabInstance();
    EXPECT_TRUE(d != a && d != b && d != c);
}

// A second give-back of the same instance is ignored: it must not be handed out to two users.
TEST(Pools, AnInstanceGivenBackTwiceIsIdleOnceAndGoesToOneUser) {
    PoolWorld w;
    Counted* a = w.pool->GetPrefabInstance();
    ASSERT_NE(a, nullptr);
    a->ReturnToPool();
    a->ReturnToPool();
    // A doubled entry would show here as two idle instances, and the two takes below would then
    // both receive a.
    EXPECT_EQ(w.pool->reusableInstances.size(), 1u);
    Counted* first = w.pool->GetPrefabInstance();
    Counted* second = w.pool->GetPrefabInstance();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST(Pools, TheUntypedGiveBackTakesOnlyItsOwnClass) {
    PoolWorld w;
    eng::GameObject* other = w.world.CreateObject("Other");
    LiftPopUp* stranger = other->AddComponent<LiftPopUp>();
    // The call goes through the interface, which accepts other poolable classes. A LiftPopUp is
    // not a Counted, so it must be turned away instead of joining the idle list.
    static_cast<IObjectPool*>(w.pool)->ReturnToPool(stranger);
    EXPECT_TRUE(w.pool->reusableInstances.empty());
}

TEST(Pools, StartUpFillsThePopUpBagAndHandPoolsAndTheRegistryOutlivesTheLoadingScene) {
    testing_support::TempDir dir;
    headless::Game game(testing_support::TestOptions(dir));
    game.Frames(testing_support::kBootFrames);
    ASSERT_EQ(game.world().ActiveScene(), "Main");
    Pool* pool = Pool::Instance;
    ASSERT_NE(pool, nullptr);
    using Helper::PoolIndex;
    const std::pair<PoolIndex, int> expected[] = {
        {PoolIndex::LiftPopup, 100}, {PoolIndex::MoneyPopup, 10}, {PoolIndex::LiftToolUI, 20},
        {PoolIndex::handClick, 5},   {PoolIndex::NotifTime, 0},   {PoolIndex::buyNewItemEffect, 0},
        {PoolIndex::OpenBattleEffect, 0}, {PoolIndex::HatBoy, 0}, {PoolIndex::HatRobot, 0},
    };
    // The idle counts are read before anything is taken, because the loop below takes one instance
    // from each index and would lower them. Pools expected at zero must still answer there by
    // growing.
    for (const auto& [index, idle] : expected) EXPECT_EQ(pool->IdleCount(index), idle) << static_cast<int>(index);

    // Every index hands out its own class; anything else answers none.
    for (int i = 0; i <= 13; ++i)
        EXPECT_NE(pool->GetPrefabInstance(static_cast<PoolIndex>(i)), nullptr) << "index " << i;
    // 14 and -1 are the nearest values outside the valid range 0 to 13, one on each side.
    EXPECT_EQ(pool->GetPrefabInstance(static_cast<PoolIndex>(14)), nullptr);
    EXPECT_EQ(pool->GetPrefabInstance(static_cast<PoolIndex>(-1)), nullptr);
    EXPECT_NE(pool->Take<LiftPopUp>(PoolIndex::LiftPopup), nullptr);
    // The index is valid but its pool holds another class, so the typed take answers null rather
    // than a wrongly cast pointer.
    EXPECT_EQ(pool->Take<LiftPopUp>(PoolIndex::MoneyPopup), nullptr);
}

} // namespace
