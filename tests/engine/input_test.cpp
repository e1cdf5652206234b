// Per-frame input: what a frame leaves for the next one.
#include "engine/input.h"

#include <gtest/gtest.h>

namespace {

// The four fingers cover both groups: Began and Moved must become Stationary, while Ended and
// Canceled must go. Finger ids have gaps, so an id can't be mistaken for an index.
TEST(InputEndFrame, FlagsClearFingersRestAndLiftedFingersLeave) {
    eng::Input in;
    in.PointerDown({10, 20});
    in.SetTouch(3, {10, 20}, eng::TouchPhase::Began);
    in.SetTouch(5, {50, 60}, eng::TouchPhase::Moved);
    in.SetTouch(7, {1, 1}, eng::TouchPhase::Ended);
    in.SetTouch(9, {2, 2}, eng::TouchPhase::Canceled);
    EXPECT_EQ(in.TouchCount(), 4);
    in.EndFrame();
    EXPECT_FALSE(in.pointerDownThisFrame);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_EQ(in.pointerPosition, (eng::Vec2{10, 20}));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.touches[0].fingerId, 3) << "the order the fingers went down";
    EXPECT_EQ(in.touches[0].phase, eng::TouchPhase::Stationary);
    EXPECT_EQ(in.touches[1].phase, eng::TouchPhase::Stationary);
    // The backend moves one finger and lifts the other.
    in.SetTouch(5, {70, 60}, eng::TouchPhase::Moved);
    // Setting a known finger changes its entry and adds none. The lifted finger stays listed until
    // EndFrame, so the frame can still see the Ended phase.
    in.SetTouch(3, {10, 20}, eng::TouchPhase::Ended);
    ASSERT_NE(in.FindTouch(5), nullptr);
    EXPECT_EQ(in.FindTouch(5)->position, (eng::Vec2{70, 60}));
    // Letting go ends the held state at once, while the up flag lasts until EndFrame.
    in.PointerUp({11, 21});
    EXPECT_TRUE(in.pointerUpThisFrame);
    EXPECT_FALSE(in.pointerHeld);
    in.EndFrame();
    EXPECT_FALSE(in.pointerUpThisFrame);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.touches[0].fingerId, 5);
    EXPECT_EQ(in.FindTouch(3), nullptr);
}

} // namespace
