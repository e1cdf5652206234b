// The animation controller: playing states from their start, speed parameters, state ends,
// layer blending and bones of a copied character.
#include "engine/animator.h"

#include "engine/log.h"
#include "engine/services_headless.h"
#include "engine/world.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using eng::Animator;
using eng::Quat;

// The angle about z of a bone's local rotation, in degrees.
float ZDegrees(const eng::GameObject* o) {
    const Quat q = o->transform().localRotation;
    return 2 * std::atan2(q.z, q.w) * eng::kRadToDeg;
}

// A root with one bone "Arm" and an animator: layer 0 "Base" with a looping "Idle" (arm at 10
// degrees) and "Wave" (arm from 0 to 90 degrees over 2 seconds, speed from "Speed", back to
// Idle); layer 1 "Top" with "Empty", "Raise" (arm at 100 degrees, holds at its end) and "Spin"
// (looping, 1 second).
class AnimatorTest : public testing::Test {
protected:
    AnimatorTest()
        : folder_(std::filesystem::temp_directory_path() / ("tallorder_anim_" + std::to_string(::getpid()))),
          hs_(TALLORDER_TEST_DIR, folder_.string(), eng::MakeDateTime(2026, 1, 1, 0, 0, 0), 1), world_(hs_.services) {
        eng::ResetLog();
        root_ = world_.CreateObject("Root");
        arm_ = world_.CreateObject("Arm", root_);
        arm_->transform().localPosition = {1, 2, 3};
        anim_ = root_->AddComponent<Animator>();
        const int bone = anim_->AddBone("Arm");
        const int base = anim_->AddLayer("Base");
        Animator::State idle;
        idle.name = "Idle";
        idle.loop = true;
        idle.length = 3;
        idle.pose = [bone](float, eng::Pose& p) { p.RotateFromRest(bone, Quat::Euler(0, 0, 10)); };
        anim_->AddState(base, idle);
        Animator::State wave;
        wave.name = "Wave";
        wave.length = 2;
        wave.speedParameter = "Speed";
        wave.next = "Idle";
        wave.pose = [bone](float t, eng::Pose& p) { p.RotateFromRest(bone, Quat::Euler(0, 0, 90 * t)); };
        anim_->AddState(base, wave);
        const int top = anim_->AddLayer("Top", 1);
        Animator::State empty;
        empty.name = "Empty";
        anim_->AddState(top, empty);
        Animator::State raise;
        raise.name = "Raise";
        raise.length = 1;
        raise.pose = [bone](float, eng::Pose& p) { p.RotateFromRest(bone, Quat::Euler(0, 0, 100)); };
        anim_->AddState(top, raise);
        Animator::State spin;
        spin.name = "Spin";
        spin.length = 1;
        spin.loop = true;
        spin.pose = [bone](float t, eng::Pose& p) { p.OffsetFromRest(bone, {0, t, 0}); };
        anim_->AddState(top, spin);
    }
    ~AnimatorTest() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::filesystem::path folder_;
    eng::HeadlessServices hs_;
    eng::World world_;
    eng::GameObject* root_ = nullptr;
    eng::GameObject* arm_ = nullptr;
    Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, EachLayerStartsInItsFirstStateAndPoses) {
    EXPECT_EQ(anim_->CurrentStateName(0), "Base.Idle");
    EXPECT_EQ(anim_->CurrentStateName(1), "Top.Empty");
    anim_->Evaluate();
    EXPECT_NEAR(ZDegrees(arm_), 10, 1e-3);
    EXPECT_EQ(arm_->transform().localPosition, (eng::Vec3{1, 2, 3})); // untouched channels stay at rest
}

TEST_F(AnimatorTest, PlayStartsAStateFromTheGivenTimeByFullOrShortName) {
    anim_->Play("Base.Wave", 0, 0);
    EXPECT_TRUE(anim_->IsInState(0, "Wave"));
    EXPECT_TRUE(anim_->IsInState(0, "Base.Wave"));
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0);
    anim_->Advance(0.5f);
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0.25f);
    EXPECT_NEAR(ZDegrees(arm_), 22.5f, 1e-3);
    // Playing the running state again starts it over; a short name finds its layer.
    anim_->Play("Wave", -1, 0.5f);
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0.5f);
    anim_->Play("Base.Wave");
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0);
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
    anim_->Play("Base.Wave", 0, 0.25f);
    anim_->Play("Base.Dance", 0, 0);
    anim_->Play("Top.Wave", 0, 0); // named layer and given layer disagree
    EXPECT_TRUE(anim_->IsInState(0, "Wave"));
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0.25f);
    const auto lines = eng::TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Base.Dance"), std::string::npos);
}

TEST_F(AnimatorTest, TheSpeedParameterScalesPlayback) {
    struct Case {
        bool set;
        float speed;
        float expected; // normalised time after 0.5 s
    };
    for (const Case c : {Case{false, 0, 0.25f}, Case{true, 2, 0.5f}, Case{true, 0.5f, 0.125f}, Case{true, 0, 0}, Case{true, -3, 0}}) {
        if (c.set) anim_->SetFloat("Speed", c.speed);
        anim_->Play("Base.Wave", 0, 0);
        anim_->Advance(0.5f);
        EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), c.expected) << c.speed;
    }
    EXPECT_FLOAT_EQ(anim_->GetFloat("Speed"), -3);
    EXPECT_FLOAT_EQ(anim_->GetFloat("Never"), 0);
    // A changed speed takes effect mid-state.
    anim_->SetFloat("Speed", 1);
    anim_->Play("Base.Wave", 0, 0);
    anim_->Advance(1);
    anim_->SetFloat("Speed", 4);
    anim_->Advance(0.125f);
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0.75f);
}

TEST_F(AnimatorTest, StatesEndByReturningLoopingOrHolding) {
    anim_->Play("Base.Wave", 0, 0);
    anim_->Advance(1.9f);
    EXPECT_TRUE(anim_->IsInState(0, "Wave"));
    anim_->Advance(0.2f);
    EXPECT_TRUE(anim_->IsInState(0, "Idle")); // its next state, from the start
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0);
    EXPECT_NEAR(ZDegrees(arm_), 10, 1e-3);

    anim_->Play("Top.Raise", 1, 0);
    anim_->Advance(5);
    EXPECT_TRUE(anim_->IsInState(1, "Raise")); // no next state: it holds its last pose
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(1), 1);
    EXPECT_NEAR(ZDegrees(arm_), 100, 1e-3);

    anim_->Play("Top.Spin", 1, 0);
    anim_->Advance(2.25f);
    EXPECT_TRUE(anim_->IsInState(1, "Spin"));
    EXPECT_NEAR(anim_->NormalizedTime(1), 0.25f, 1e-5);
}

TEST_F(AnimatorTest, UpperLayersBlendOverTheBaseByTheirWeight) {
    anim_->Play("Top.Raise", 1, 0);
    struct Case {
        float weight, degrees;
    };
    for (const Case c : {Case{1, 100}, Case{0, 10}, Case{0.5f, 55}}) {
        anim_->SetLayerWeight(1, c.weight);
        EXPECT_FLOAT_EQ(anim_->GetLayerWeight(1), c.weight);
        anim_->Evaluate();
        EXPECT_NEAR(ZDegrees(arm_), c.degrees, 0.5f) << c.weight;
    }
    // A layer in a state without a pose adds nothing, whatever its weight.
    anim_->SetLayerWeight(1, 1);
    anim_->Play("Top.Empty", 1, 0);
    anim_->Evaluate();
    EXPECT_NEAR(ZDegrees(arm_), 10, 1e-3);
    // A channel only the upper layer wrote goes back to rest once it stops.
    anim_->Play("Top.Spin", 1, 0.5f);
    anim_->Evaluate();
    EXPECT_FLOAT_EQ(arm_->transform().localPosition.y, 2.5f);
    anim_->Play("Top.Empty", 1, 0);
    anim_->Evaluate();
    EXPECT_FLOAT_EQ(arm_->transform().localPosition.y, 2);
    EXPECT_FLOAT_EQ(anim_->GetLayerWeight(7), 0);
}

TEST_F(AnimatorTest, UpdateRunsOnTheScaledGameClock) {
    world_.Frame(0.1f); // starts the component
    anim_->SetFloat("Speed", 1);
    anim_->Play("Base.Wave", 0, 0);
    world_.clock().timeScale = 0;
    for (int i = 0; i < 10; ++i) world_.Frame(0.1f);
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0);
    world_.clock().timeScale = 2;
    world_.Frame(0.1f);
    EXPECT_NEAR(anim_->NormalizedTime(0), 0.1f, 1e-5);
}

TEST_F(AnimatorTest, ACopiedCharacterAnimatesItsOwnBones) {
    anim_->Evaluate(); // the template's bones are bound first
    eng::GameObject* copy = world_.Instantiate(*root_);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    copied->Play("Top.Raise", 1, 0);
    copied->Evaluate();
    EXPECT_NEAR(ZDegrees(copy->Find("Arm")), 100, 1e-3);
    EXPECT_NEAR(ZDegrees(arm_), 10, 1e-3);
    EXPECT_TRUE(anim_->IsInState(1, "Empty"));
}

TEST_F(AnimatorTest, SetStateLengthChangesHowLongAStateRuns) {
    EXPECT_TRUE(anim_->SetStateLength("Base.Wave", 4));
    EXPECT_FALSE(anim_->SetStateLength("Base.Nothing", 4));
    anim_->Play("Base.Wave", 0, 0);
    anim_->Advance(1);
    EXPECT_FLOAT_EQ(anim_->NormalizedTime(0), 0.25f);
    EXPECT_TRUE(anim_->HasState("Top.Spin"));
    EXPECT_FALSE(anim_->HasState("Top.Idle"));
    EXPECT_EQ(anim_->GetLayerIndex("Top"), 1);
    EXPECT_EQ(anim_->GetLayerIndex("Nope"), -1);
}

} // namespace
