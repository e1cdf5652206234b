// The one live copy of a manager: a second copy goes, the field follows the live copy, and no
// world hands its Instance on to the next.
#include "engine/single_instance.h"

#include "engine_world.h"

#include <gtest/gtest.h>

namespace {

struct Manager : eng::Component, eng::SingleInstance<Manager> {
    void Awake() override { ClaimInstance(); }
    void OnDestroy() override { ReleaseInstance(); }
};

TEST(SingleInstance, ASecondCopyDestroysItsObjectAndTheFirstStaysInCharge) {
    engine_test::EngineWorld w;
    eng::GameObject* first = w.world.CreateObject("First");
    Manager* m1 = first->AddComponent<Manager>();
    eng::GameObject* second = w.world.CreateObject("Second");
    Manager* m2 = second->AddComponent<Manager>();
    w.Frames(1);
    EXPECT_EQ(Manager::Instance, m1);
    EXPECT_TRUE(m1->IsInstance());
    EXPECT_FALSE(m2 && w.world.Find("Second")) << "the second copy's object is still there";
    // Once the first goes, the field is empty rather than stale, and a new copy takes over.
    w.world.Destroy(first);
    w.Frames(1);
    EXPECT_EQ(Manager::Instance, nullptr);
    Manager* m3 = w.world.CreateObject("Third")->AddComponent<Manager>();
    w.Frames(1);
    EXPECT_EQ(Manager::Instance, m3);
}

TEST(SingleInstance, TheFieldIsClearedWithItsWorld) {
    {
        engine_test::EngineWorld w;
        w.world.CreateObject("Kept")->AddComponent<Manager>();
        w.Frames(1);
        ASSERT_NE(Manager::Instance, nullptr);
    }
    EXPECT_EQ(Manager::Instance, nullptr);
    // A leftover pointer (a test that set it by hand) is cleared by the reset as well.
    Manager::Instance = reinterpret_cast<Manager*>(0x1);
    eng::ResetAllInstances();
    EXPECT_EQ(Manager::Instance, nullptr);
}

} // namespace
