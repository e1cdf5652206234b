// Taps, the automatic lift, the reward marks and the tap bonus.
#include "support/rules_world.h"

#include "gameplay/lift_tools.h"
#include "gameplay/lifting_controller.h"

#include <gtest/gtest.h>

namespace {
using testing_support::RulesWorld;

TEST(LiftMarks, OneMarkPerTestThenTheEnd) {
    struct Case {
        bool doubleHand;
        float fill;                   // set before each test
        std::vector<bool> marks;      // hands raised by the test sequence
        int testsUntilEnd;
    } cases[] = {
        {false, 1.5f, {true}, 2},        // a jump past the end: the mark first, the end next
        {true, 1.5f, {true, false}, 3},  // both hands, each in its own test, then the end
    };
    for (const Case& c : cases) {
        LiftProgress p;
        p.IsLifting = true;
        p.fillAmount = c.fill;
        std::vector<bool> hands;
        int key = 0;
        GameEvents::OnHalfLiftingTool.Add(&key, [&](bool right) { hands.push_back(right); });
        int tests = 0;
        bool ended = false;
        while (!ended && tests < 10) {
            ++tests;
            ended = TestLiftMarks(p, c.doubleHand);
        }
        GameEvents::OnHalfLiftingTool.Remove(&key);
        EXPECT_EQ(hands, c.marks);
        EXPECT_EQ(tests, c.testsUntilEnd);
    }
}

TEST(LiftMarks, ThresholdsAreAQuarterAHalfAndThreeQuarters) {
    LiftProgress p;
    p.IsLifting = true;
    p.fillAmount = 0.49f;
    EXPECT_FALSE(TestLiftMarks(p, false));
    EXPECT_FALSE(p.IsScale);
    p.fillAmount = 0.5f;
    TestLiftMarks(p, false);
    EXPECT_TRUE(p.IsScale);
    LiftProgress q;
    q.fillAmount = 0.25f;
    TestLiftMarks(q, true);
    EXPECT_TRUE(q.IsScale);
    EXPECT_FALSE(q.IsScaleLeftHand);
    q.fillAmount = 0.74f;
    TestLiftMarks(q, true);
    EXPECT_FALSE(q.IsScaleLeftHand);
    q.fillAmount = 0.75f;
    TestLiftMarks(q, true);
    EXPECT_TRUE(q.IsScaleLeftHand);
}

// A rules world with the lift cycle: the controller and the main screen's lift tool.
struct LiftWorld : RulesWorld {
    LiftingController* controller;
    LiftingTool* tool;
    std::vector<std::string> trace;
    int key = 0;
    LiftWorld() {
        eng::GameObject* mainUI = world.CreateObject("MainUI", &ui->gameObject());
        tool = world.CreateObject("LiftingTool", mainUI)->AddComponent<LiftingTool>();
        ui->liftingTool = tool;
        controller = world.CreateObject("LiftingController")->AddComponent<LiftingController>();
        controller->timeAutoClick = 1000; // no automatic lift unless a test wants one
        GameEvents::OnStartLifting.Add(&key, [this] { trace.push_back("start"); });
        GameEvents::OnHalfLiftingTool.Add(&key, [this](bool r) { trace.push_back(r ? "right" : "left"); });
        GameEvents::OnFinishLifting.Add(&key, [this] { trace.push_back("finish"); });
    }
    void Tap() {
        world.input().pointerDownThisFrame = true;
        world.input().pointerPosition = {540, 960};
    }
    // Frames until the lift ends (at most `limit`).
    int FramesUntilIdle(int limit = 2000) {
        int n = 0;
        while (controller->IsLifting && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
};

TEST(LiftCycle, ATapLiftsPaysAtHalfWayAndSetsTheTapBonus) {
    LiftWorld w;
    w.Frames(1); // scene start
    w.Tap();
    w.Frames(1);
    EXPECT_TRUE(w.controller->IsLifting);
    EXPECT_EQ(w.data().OffsetTimeLiftOnTap(), 2.0f);
    EXPECT_TRUE(w.controller->IsTap);
    const int frames = w.FramesUntilIdle();
    // Speed 1 s at level 0, halved by the tap: 0.5 s, i.e. about 30 frames.
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_EQ(w.trace, (std::vector<std::string>{"start", "right", "finish"}));
    EXPECT_EQ(w.data().Lift(), 1); // tool 0 has value 1
    EXPECT_EQ(w.hs.haptics.pulses.size(), 1u);
    // The lift ended within 0.6 s of the tap: the bonus stays. The next lift without a tap puts it back.
    EXPECT_EQ(w.data().OffsetTimeLiftOnTap(), 2.0f);
    w.Frames(60);
    w.controller->DoLift();
    w.FramesUntilIdle();
    EXPECT_EQ(w.data().OffsetTimeLiftOnTap(), 1.0f);
}

TEST(LiftCycle, TapsDuringALiftAreIgnored) {
    LiftWorld w;
    w.Frames(1);
    w.Tap();
    w.Frames(1);
    w.Frames(40); // the tap window has closed
    w.controller->DoLift();
    const float windowBefore = w.controller->timeBonusOnTap;
    w.Tap();
    w.Frames(1);
    EXPECT_FALSE(w.controller->IsTap);
    EXPECT_LT(w.controller->timeBonusOnTap, windowBefore);
}

TEST(LiftCycle, DoubleHandPaysTwicePerLift) {
    LiftWorld w;
    w.manager->DoubleHand(true);
    w.Frames(1);
    w.controller->DoLift();
    w.FramesUntilIdle();
    EXPECT_EQ(w.trace, (std::vector<std::string>{"start", "right", "left", "finish"}));
    EXPECT_EQ(w.data().Lift(), 2);
}

TEST(LiftCycle, AutomaticLiftsFollowTheRecordsInterval) {
    LiftWorld w;
    w.controller->timeAutoClick = 0; // the first one starts at once
    w.Frames(2);
    EXPECT_TRUE(w.controller->IsLifting);
    w.FramesUntilIdle();
    EXPECT_EQ(w.controller->timeAutoClick, 1.0f);
    w.Frames(55);
    EXPECT_FALSE(w.controller->IsLifting);
    w.Frames(10);
    EXPECT_TRUE(w.controller->IsLifting);
}

TEST(LiftCycle, NothingHappensInPause) {
    LiftWorld w;
    w.config->SetGameMode(Helper::GameMode::Pause);
    w.controller->timeAutoClick = 0;
    w.Frames(1);
    w.Tap();
    w.Frames(5);
    EXPECT_FALSE(w.controller->IsLifting);
    EXPECT_EQ(w.controller->timeAutoClick, 0.0f);
    EXPECT_EQ(w.data().OffsetTimeLiftOnTap(), 1.0f);
}

TEST(LiftCycle, ABattleTapBeforeTheBattleRunsOnlyOpensTheTapWindow) {
    LiftWorld w;
    w.Frames(1);
    w.config->SetGameMode(Helper::GameMode::Battle);
    w.manager->battleState = Helper::BattleState::starting;
    w.Tap();
    w.Frames(1);
    EXPECT_FALSE(w.controller->IsLifting);
    EXPECT_TRUE(w.controller->IsTap);
    EXPECT_EQ(w.data().OffsetTimeLiftOnTap(), 2.0f);
}

TEST(LiftCycle, LiftDurationFollowsBoostsAndTaps) {
    struct Case {
        float boost, tap;
        int frames; // at 60 frames per second, speed 1 s
    } cases[] = {{1, 1, 60}, {1, 2, 30}, {2, 1, 30}, {2, 2, 15}, {5, 2, 6}};
    for (const Case& c : cases) {
        LiftWorld w;
        w.Frames(1);
        w.data().SetOffsetTimeLift(c.boost);
        w.data().SetOffsetTimeLiftOnTap(c.tap);
        w.controller->IsTap = true; // keep the tap divisor for this one lift
        w.controller->timeBonusOnTap = 100;
        w.controller->DoLift();
        EXPECT_NEAR(w.FramesUntilIdle(), c.frames, 2) << c.boost << " " << c.tap;
    }
}

// A lift shorter than one fixed step still pays its mark and ends; the bar never shows more than
// full.
TEST(LiftCycle, AVeryShortLiftFillsTheBarNoFurtherThanFull) {
    LiftWorld w;
    w.Frames(1);
    w.data().SetOffsetTimeLift(500); // 2 ms lifts
    const int64_t before = w.data().Lift();
    w.controller->DoLift();
    float most = 0;
    for (int i = 0; i < 10 && w.tool->progress.IsLifting; ++i) {
        w.Frames(1);
        most = std::max(most, w.tool->progress.fillAmount);
    }
    EXPECT_FALSE(w.tool->progress.IsLifting);
    EXPECT_LE(most, 1.0f);
    EXPECT_GT(w.data().Lift(), before);
}

// The battle screen's bar moves one fixed step (0.02 s) a frame, whatever the frame rate: a lift
// of 1 s takes 50 frames, 1 s at 50 frames a second and 0.83 s at 60.
TEST(LiftCycle, ABattleLiftTakesOneFixedStepAFrame) {
    for (float dt : {1.0f / 50.0f, 1.0f / 60.0f}) {
        LiftWorld w;
        BattleLiftTool* battleTool = w.world.CreateObject("BattleLiftTool", &w.ui->gameObject())->AddComponent<BattleLiftTool>();
        w.ui->battleLiftTool = battleTool;
        w.Frames(1);
        w.config->SetGameMode(Helper::GameMode::Battle);
        w.manager->battleState = Helper::BattleState::Playing;
        w.manager->timeBattle = 100;
        w.controller->DoLift();
        EXPECT_TRUE(battleTool->progress.IsLifting);
        int frames = 0;
        while (w.controller->IsLifting && frames < 200) {
            w.Frames(1, dt);
            ++frames;
        }
        EXPECT_NEAR(frames, 50, 1) << dt;
        EXPECT_EQ(w.trace, (std::vector<std::string>{"start", "right", "finish"})) << dt;
        EXPECT_EQ(w.manager->battleLift, 1) << dt;
        EXPECT_FALSE(w.tool->progress.IsLifting) << "the main screen's bar stays still in a battle";
    }
}

TEST(Swipe, TurnsTheRigWithinFortyDegrees) {
    LiftWorld w;
    eng::GameObject* rig = w.world.CreateObject("CameraRig");
    w.world.CreateObject("Main Camera", rig);
    w.Frames(1);
    auto& in = w.world.input();
    in.touches = {eng::Touch{0, {100, 500}, eng::TouchPhase::Began}};
    w.Frames(1);
    for (int i = 0; i < 20; ++i) {
        in.touches = {eng::Touch{0, {100.0f + 40.0f * static_cast<float>(i + 1), 500}, eng::TouchPhase::Moved}};
        w.Frames(1);
    }
    EXPECT_EQ(w.controller->eulAngleY, 40.0f);
    in.touches = {eng::Touch{0, {900, 500}, eng::TouchPhase::Ended}};
    w.Frames(1);
    EXPECT_EQ(w.controller->zoomPulses, 1);
    for (int i = 0; i < 120; ++i) w.Frames(1);
    float yaw = rig->transform().LocalEulerAngles().y;
    if (yaw > 180) yaw -= 360;
    EXPECT_NEAR(yaw, 40.0f, 0.5f);
}

} // namespace
