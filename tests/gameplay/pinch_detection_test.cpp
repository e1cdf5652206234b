// The pinch zoom on the real main scene, finger by finger: only fingers moving in opposite
// directions zoom, a two-finger drag does not, and lifting the second finger ends the zoom.
#include "gameplay/pinch_detection.h"

#include "engine/camera.h"
#include "engine/world.h"
#include "gameplay/lifting_controller.h"
#include "platform/headless/headless_game.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

namespace {

using eng::TouchPhase;

class PinchTest : public testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<headless::Game>(testing_support::TestOptions(dir_));
        testing_support::BootAndStart(*game_, "Ada", Helper::Gender::Girl);
        if (auto* lifts = game_->world().FindComponent<LiftingController>()) lifts->SetEnabled(false);
        game_->Frames(2);
        pinch_ = game_->world().FindComponent<PinchDetection>();
        cam_ = eng::Camera::Main(game_->world());
        ASSERT_NE(pinch_, nullptr);
        ASSERT_NE(cam_, nullptr);
    }
    // Both fingers for `frames` frames, each moving by its own step every frame.
    void Fingers(eng::Vec2 a, eng::Vec2 b, eng::Vec2 stepA, eng::Vec2 stepB, int frames) {
        eng::Input& in = game_->world().input();
        in.SetTouch(0, a, TouchPhase::Began);
        in.SetTouch(1, b, TouchPhase::Began);
        game_->Frames(1);
        for (int i = 1; i <= frames; ++i) {
            in.SetTouch(0, a + stepA * static_cast<float>(i), TouchPhase::Moved);
            in.SetTouch(1, b + stepB * static_cast<float>(i), TouchPhase::Moved);
            game_->Frames(1);
        }
    }
    void Lift() {
        eng::Input& in = game_->world().input();
        for (eng::Touch& t : in.touches) t.phase = TouchPhase::Ended;
        game_->Frames(1);
    }
    testing_support::TempDir dir_;
    std::unique_ptr<headless::Game> game_;
    PinchDetection* pinch_ = nullptr;
    eng::Camera* cam_ = nullptr;
};

TEST_F(PinchTest, FingersDraggedTheSameWayDoNotZoom) {
    Fingers({300, 800}, {700, 800}, {0, 6}, {0, 6}, 40);
    EXPECT_FLOAT_EQ(cam_->fieldOfView, 60);
    Lift();
    EXPECT_FALSE(pinch_->ZoomCoroutine);
}

TEST_F(PinchTest, SpreadingZoomsInAStepAFrameUntilTheSecondFingerLifts) {
    Fingers({500, 800}, {580, 800}, {-4, 0}, {4, 0}, 10);
    const float during = cam_->fieldOfView;
    EXPECT_LT(during, 60);
    EXPECT_GT(during, 50) << "the camera follows its target smoothly, not at once";
    Lift();
    game_->Frames(30);
    EXPECT_FLOAT_EQ(cam_->fieldOfView, during) << "the zoom stays where the pinch left it";
    // The rule itself: a step each way, none past a limit in that direction.
    EXPECT_FLOAT_EQ(pinch_->StepTarget(45.5f, 2, 1), 44.5f);
    EXPECT_FLOAT_EQ(pinch_->StepTarget(44.5f, 2, 1), 44.5f);
    EXPECT_FLOAT_EQ(pinch_->StepTarget(74.5f, 1, 2), 75.5f);
    EXPECT_FLOAT_EQ(pinch_->StepTarget(75.5f, 1, 2), 75.5f);
    EXPECT_FLOAT_EQ(pinch_->StepTarget(60, 1, 1), 60);
}

} // namespace
