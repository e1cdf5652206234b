#include "gameplay/touch_controls.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchControls, SecondFingerContactStartsAndCancels) {
    TouchControls tc;
    EXPECT_EQ(tc.mapName(), "Touch");
    int started = 0, canceled = 0;
    tc.SecondaryTouchContact.started.push_back([&] { ++started; });
    tc.SecondaryTouchContact.canceled.push_back([&] { ++canceled; });
    eng::Input in;
    in.touches = {{0, {10, 20}, eng::TouchPhase::Began}, {1, {30, 40}, eng::TouchPhase::Began}};
    tc.Update(in); // not enabled: nothing
    EXPECT_EQ(started, 0);
    tc.Enable(in); // a finger already down: the positions are read, nothing starts
    EXPECT_EQ(tc.SecondaryFingerPosition.ReadValue(), (eng::Vec2{30, 40}));
    EXPECT_EQ(started, 0);
    in.touches[1].phase = eng::TouchPhase::Ended;
    tc.Update(in);
    EXPECT_EQ(canceled, 1);
    in.touches = {{0, {11, 21}, eng::TouchPhase::Moved}, {1, {50, 60}, eng::TouchPhase::Began}};
    tc.Update(in);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(tc.PrimaryFingerPosition.ReadValue(), (eng::Vec2{11, 21}));
    EXPECT_TRUE(tc.SecondaryTouchContact.IsPressed());
}

} // namespace
