#include "gameplay/touch_controls.h"

#include <gtest/gtest.h>

namespace {

using eng::TouchPhase;

TEST(TouchControls, SecondFingerContactStartsAndCancels) {
    TouchControls tc;
    EXPECT_EQ(tc.mapName(), "Touch");
    int started = 0, canceled = 0;
    tc.SecondaryTouchContact.started.push_back([&] { ++started; });
    tc.SecondaryTouchContact.canceled.push_back([&] { ++canceled; });
    eng::Input in;
    in.SetTouch(0, {10, 20}, TouchPhase::Began);
    in.SetTouch(1, {30, 40}, TouchPhase::Began);
    tc.Update(in); // not enabled: nothing
    EXPECT_EQ(started, 0);
    tc.Enable(in); // a finger already down: the positions are read, nothing starts
    EXPECT_EQ(tc.SecondaryFingerPosition.ReadValue(), (eng::Vec2{30, 40}));
    EXPECT_EQ(started, 0);
    in.EndFrame();
    in.SetTouch(1, {30, 40}, TouchPhase::Ended);
    tc.Update(in);
    EXPECT_EQ(canceled, 1);
    in.EndFrame();
    in.SetTouch(0, {11, 21}, TouchPhase::Moved);
    in.SetTouch(2, {50, 60}, TouchPhase::Began);
    tc.Update(in);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(tc.PrimaryFingerPosition.ReadValue(), (eng::Vec2{11, 21}));
    EXPECT_EQ(tc.SecondaryFingerPosition.ReadValue(), (eng::Vec2{50, 60}));
    EXPECT_TRUE(tc.SecondaryTouchContact.IsPressed());
}

// Touch 0 and touch 1 are slots: when the first finger lifts, the second is still touch 1 (its
// contact stays pressed, the primary position does not jump to it), and a new finger becomes
// touch 0.
TEST(TouchControls, FingersKeepTheirTouchSlots) {
    TouchControls tc;
    int canceled = 0;
    tc.SecondaryTouchContact.canceled.push_back([&] { ++canceled; });
    eng::Input in;
    tc.Enable(in);
    in.SetTouch(7, {10, 10}, TouchPhase::Began);
    in.SetTouch(8, {90, 90}, TouchPhase::Began);
    tc.Update(in);
    in.EndFrame();
    in.SetTouch(7, {12, 12}, TouchPhase::Ended);
    tc.Update(in);
    in.EndFrame();
    in.SetTouch(8, {95, 95}, TouchPhase::Moved);
    tc.Update(in);
    EXPECT_TRUE(tc.SecondaryTouchContact.IsPressed());
    EXPECT_EQ(canceled, 0);
    EXPECT_EQ(tc.PrimaryFingerPosition.ReadValue(), (eng::Vec2{12, 12}));
    EXPECT_EQ(tc.SecondaryFingerPosition.ReadValue(), (eng::Vec2{95, 95}));
    in.EndFrame();
    in.SetTouch(9, {40, 40}, TouchPhase::Began);
    EXPECT_EQ(in.FindTouch(9)->slot, 0);
    tc.Update(in);
    EXPECT_EQ(tc.PrimaryFingerPosition.ReadValue(), (eng::Vec2{40, 40}));
}

} // namespace
