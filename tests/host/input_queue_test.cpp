// A device's pointer, fingers and keys as the game sees them, on the real game booted headless.
#include "platform/host/script_driver.h"
#include "platform/host/input_queue.h"
#include "support/booted_game.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::TempDir;
using host::InputEvent;
using Kind = host::InputEvent::Kind;

// Also builds mouse events, which pass an id along in the same way.
InputEvent Finger(Kind kind, long id, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.finger = id;
    e.at = {x, y};
    return e;
}

// Boots a real game past its loading screen for each test and joins it to an input queue. A test
// queues events, calls Apply, looks at the input the coming frame will see, and then runs that
// frame.
class InputQueueTest : public ::testing::Test {
protected:
    InputQueueTest() : game(testing_support::TestOptions(dir)) { game.Frames(testing_support::kBootFrames); }
    ~InputQueueTest() override { input.Reset(); }
    // Hands the queue to the world; what the coming frame sees is then in world().input().
    eng::Input& Apply() {
        // The answer refers to the world's own input, so a reference taken once goes on showing
        // the current state after later frames and Apply calls.
        input.Apply(game.world());
        return game.world().input();
    }
    // The order matters: the game's options are made from dir, so dir must be built first, and it
    // must outlive the game, which members get by being destroyed in reverse order.
    TempDir dir;
    headless::Game game;
    host::InputQueue input;
};

TEST_F(InputQueueTest, TwoFingersKeepTheirTouchesAndTheFirstLeadsThePointer) {
    input.Queue(Finger(Kind::FingerDown, 17, 100, 200));
    input.Queue(Finger(Kind::FingerDown, 42, 600, 900));
    // Slots are handed out in order of arrival, whatever the device's ids: finger 17 gets slot 0
    // and finger 42 gets slot 1.
    eng::Input& in = Apply();
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Began);
    EXPECT_EQ(in.FindTouch(1)->position.x, 600);
    EXPECT_TRUE(in.pointerDownThisFrame);
    EXPECT_EQ(in.pointerPosition.x, 100);
    game.Frames(1);

    input.Queue(Finger(Kind::FingerMove, 42, 620, 880)); // the second finger moves the pointer not
    // The release carries its own position, so the pointer ends at 110, where finger 17 let go,
    // and not at 620, where finger 42 moved.
    input.Queue(Finger(Kind::FingerUp, 17, 110, 210));
    Apply();
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Ended);
    EXPECT_EQ(in.FindTouch(1)->phase, eng::TouchPhase::Moved);
    EXPECT_TRUE(in.pointerUpThisFrame);
    EXPECT_EQ(in.pointerPosition.x, 110);
    // This frame clears the ended touch, which frees slot 0 for the next finger.
    game.Frames(1);

    // A new finger takes the free slot 0 while the second still holds slot 1, and presses: taps
    // with two fingers in turn each count.
    input.Queue(Finger(Kind::FingerDown, 5, 300, 300));
    Apply();
    EXPECT_EQ(in.FindTouch(0)->slot, 0);
    EXPECT_EQ(in.FindTouch(1)->slot, 1);
    EXPECT_TRUE(in.pointerDownThisFrame);
    EXPECT_EQ(in.pointerPosition.x, 300);
}

TEST_F(InputQueueTest, APressAndReleaseInOneFrameAreSpreadOverTwo) {
    // The mouse goes through the same steps because it also shows up as a touch in slot 0. Both
    // rounds share one game, so the first must end with no touch left.
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        InputEvent down = Finger(mouse ? Kind::MouseDown : Kind::FingerDown, 3, 540, 400);
        InputEvent up = Finger(mouse ? Kind::MouseUp : Kind::FingerUp, 3, 540, 400);
        input.Queue(down);
        input.Queue(up);
        eng::Input& in = Apply();
        EXPECT_TRUE(in.pointerDownThisFrame);
        EXPECT_FALSE(in.pointerUpThisFrame);
        EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Began);
        game.Frames(1);
        // The release was held back in the queue; this second Apply delivers it without anything
        // new being queued.
        Apply();
        EXPECT_TRUE(in.pointerUpThisFrame);
        EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Ended);
        game.Frames(1);
        EXPECT_EQ(in.TouchCount(), 0);
    }
}

TEST_F(InputQueueTest, GoingToTheBackgroundCancelsHeldFingersWithoutAClick) {
    input.Queue(Finger(Kind::FingerDown, 1, 200, 200));
    input.Queue(Finger(Kind::FingerDown, 2, 400, 400));
    eng::Input& in = Apply();
    game.Frames(1);
    // Cancelling acts on the input directly and needs no Apply. The pointer stops being held
    // without a release being reported, which is what keeps a button under the finger from being
    // clicked.
    input.CancelHeld(in);
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Canceled);
    EXPECT_EQ(in.FindTouch(1)->phase, eng::TouchPhase::Canceled);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_FALSE(in.pointerUpThisFrame);
    game.Frames(1);
    // The late release of a cancelled finger is nobody's.
    input.Queue(Finger(Kind::FingerUp, 1, 200, 200));
    Apply();
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_FALSE(in.pointerUpThisFrame);
}

TEST_F(InputQueueTest, AFloodOfMovesNeverDropsAPressOrRelease) {
    input.Queue(Finger(Kind::FingerDown, 9, 100, 100));
    // Three times the queue's limit, so moves have to give way. Their x runs from 100 to 149, and
    // the press and the release must still come out in order around them.
    for (size_t i = 0; i < host::InputQueue::kMaxQueued * 3; ++i) input.Queue(Finger(Kind::FingerMove, 9, 100.0f + i % 50, 100));
    input.Queue(Finger(Kind::FingerUp, 9, 130, 100));
    eng::Input& in = Apply();
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Began);
    game.Frames(1);
    Apply();
    EXPECT_EQ(in.FindTouch(0)->phase, eng::TouchPhase::Ended);
    // The position is that of the release itself, not of some move left over from the flood.
    EXPECT_EQ(in.FindTouch(0)->position.x, 130);
}

TEST_F(InputQueueTest, TheNameFieldTakesTyping) {
    host::ScriptDriver driver(game);
    const nlohmann::json ui = driver.Execute("ui")["result"];
    eng::Vec2 middle{};
    bool found = false;
    for (const nlohmann::json& c : ui)
        if (c["path"] == "Game/Canvas/StartUI/Card/InputName" && c["kind"] == "InputField") {
            middle = {c["rect"]["x"].get<float>() + c["rect"]["width"].get<float>() / 2,
                      c["rect"]["y"].get<float>() + c["rect"]["height"].get<float>() / 2};
            found = true;
        }
    // Without the field the taps below would land at the zero point and fail for a misleading
    // reason.
    ASSERT_TRUE(found);
    input.Queue(Finger(Kind::FingerDown, 1, middle.x, middle.y));
    input.Queue(Finger(Kind::FingerUp, 1, middle.x, middle.y));
    Apply();
    game.Frames(1);
    // One frame with the press alone is enough to give the focus; the release is still queued. The
    // pointer is kept because the queue answers null once the edit has ended, and the text is read
    // after that.
    eng::InputField* field = input.FocusedField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(input.TakeFocusChange()) << "the keyboard is raised";
    // Asking takes the change, so a second call without a new one answers false.
    EXPECT_FALSE(input.TakeFocusChange());
    InputEvent text;
    text.kind = Kind::Text;
    text.text = "Zoë";
    input.Queue(text);
    InputEvent key;
    key.kind = Kind::Key;
    key.key = host::Key::Backspace; // removes the whole ë, not half of it
    input.Queue(key);
    text.text = "e";
    input.Queue(text);
    // Enter ends the edit, which is why the focus is gone afterwards and a second change is
    // reported.
    key.key = host::Key::Enter;
    input.Queue(key);
    Apply();
    Apply(); // the release waits for its own frame; the keys come after it
    game.Frames(1);
    EXPECT_EQ(input.FocusedField(), nullptr);
    EXPECT_TRUE(input.TakeFocusChange()) << "the keyboard is lowered";
    EXPECT_EQ(field->text(), "Zoe");
}

} // namespace

namespace {
TEST_F(InputQueueTest, WheelNotchesAddUpWithinTheirBounds) {
    InputEvent notch;
    notch.kind = Kind::Wheel;
    notch.notches = 3;
    input.Queue(notch);
    // Opposite turns between two Apply calls cancel out: 3 - 1 = 2.
    notch.notches = -1;
    input.Queue(notch);
    EXPECT_EQ(Apply().wheel, 2.0f);
    notch.notches = 1000;
    input.Queue(notch);
    EXPECT_EQ(Apply().wheel, 100.0f) << "a runaway wheel stops at its bound";
}
} // namespace
