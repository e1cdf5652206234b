// The tween service: curves, every kind of target, completion and kill, the time scale, and a
// tween never outliving its target.
#include "engine_world.h"

#include "engine/camera.h"
#include "engine/tween.h"
#include "engine/ui.h"

#include <gtest/gtest.h>

namespace {
using engine_test::EngineWorld;

// The OutQuad row fits 1 - (1 - t)^2: at t = 0.25 that is 1 - 0.5625 = 0.4375. The InOutFlash row
// fits 2t^2 up to the middle and its mirror image after it: 2 * 0.0625 = 0.125 and 1 - 0.125 =
// 0.875.
TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBendAsDocumented) {
    struct Case {
        eng::Ease ease;
        float quarter, half, threeQuarters;
    } cases[] = {
        {eng::Ease::Linear, 0.25f, 0.5f, 0.75f},
        {eng::Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {eng::Ease::InOutFlash, 0.125f, 0.5f, 0.875f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::Evaluate(c.ease, 0), 0.0f);
        EXPECT_EQ(eng::Evaluate(c.ease, 1), 1.0f);
        EXPECT_FLOAT_EQ(eng::Evaluate(c.ease, 0.25f), c.quarter);
        EXPECT_FLOAT_EQ(eng::Evaluate(c.ease, 0.5f), c.half);
        EXPECT_FLOAT_EQ(eng::Evaluate(c.ease, 0.75f), c.threeQuarters);
        EXPECT_EQ(eng::Evaluate(c.ease, 2), 1.0f) << "progress is clamped";
        EXPECT_EQ(eng::Evaluate(c.ease, -1), 0.0f);
    }
    EXPECT_EQ(eng::kDefaultEase, eng::Ease::OutQuad);
}

// A world with one object of each target kind; frames of 0.05 s so that a 0.2 s tween takes
// four frames.
struct TweenWorld : EngineWorld {
    // Declaration order matters: each parent is created before its child, and object before the
    // camera added to it. The tweens reference is valid only as long as this world.
    eng::GameObject* object = world.CreateObject("Target");
    eng::GameObject* parent = world.CreateObject("Parent");
    eng::GameObject* child = world.CreateObject("Child", parent);
    eng::GameObject* canvas = world.CreateObject("Canvas");
    eng::GameObject* bar = world.CreateObject("Bar", canvas);
    eng::Image* image = nullptr;
    eng::RectTransform* rect = nullptr;
    eng::Camera* camera = object->AddComponent<eng::Camera>();
    eng::TweenSystem& tweens = world.tweens();
    TweenWorld() {
        canvas->AddComponent<eng::Canvas>();
        rect = bar->AddComponent<eng::RectTransform>();
        image = bar->AddComponent<eng::Image>();
        image->fillMethod = eng::FillMethod::Horizontal;
        image->fillAmount = 0;
        // The offset separates world from local space: the child at local x 0 is at world x 100,
        // so a world move to 110 ends at local x 10.
        parent->transform().localPosition = {100, 0, 0};
    }
    void Step(int n = 1) { Frames(n, 0.05f); }
};

TEST(TweenTargets, EveryKindReachesItsEndExactlyAndIsHalfWayAtHalfTime) {
    TweenWorld w;
    struct Case {
        const char* kind;
        std::function<eng::Tween()> start;
        std::function<float()> read; // one coordinate that moves from 0 to 10 (or the like)
        float from, to;
    } cases[] = {
        {"move", [&] { return w.tweens.Move(w.child->transform(), {110, 0, 0}, 0.2f); },
         [&] { return w.child->transform().Position().x; }, 100, 110},
        {"local move", [&] { return w.tweens.LocalMove(w.child->transform(), {10, 0, 0}, 0.2f); },
         [&] { return w.child->transform().localPosition.x; }, 0, 10},
        {"anchored move", [&] { return w.tweens.AnchorMove(*w.rect, {10, 0}, 0.2f); },
         [&] { return w.rect->AnchoredPosition().x; }, 0, 10},
        {"scale", [&] { return w.tweens.Scale(w.object->transform(), 3.0f, 0.2f); },
         [&] { return w.object->transform().localScale.y; }, 1, 3},
        {"fill", [&] { return w.tweens.Fill(*w.image, 1, 0.2f); }, [&] { return w.image->fillAmount; }, 0, 1},
        {"field of view", [&] { return w.tweens.FieldOfView(*w.camera, 70, 0.2f); },
         [&] { return w.camera->fieldOfView; }, 60, 70},
    };
    for (const Case& c : cases) {
        // The cases share their targets and each leaves its own at the end value. Without this
        // reset "local move" would begin at 10, where "move" left the child.
        w.child->transform().localPosition = {};
        w.rect->SetAnchoredPosition({});
        w.object->transform().localScale = {1, 1, 1};
        w.image->fillAmount = 0;
        w.camera->fieldOfView = 60;
        EXPECT_FLOAT_EQ(c.read(), c.from) << c.kind;
        int completions = 0;
        eng::Tween t = c.start();
        // Linear makes half time equal half way; the default ease would already be at 75 percent.
        // Setting it after the start is early enough, since nothing advances before the next Step.
        t.SetEase(eng::Ease::Linear).OnComplete([&] { ++completions; });
        w.Step(2);
        EXPECT_NEAR(c.read(), (c.from + c.to) / 2, 1e-4f) << c.kind;
        EXPECT_TRUE(t.IsActive()) << c.kind;
        w.Step(2);
        // Compared exactly, unlike the half-way value: four float steps of 0.05 s must not leave
        // the target a rounding error short of its end.
        EXPECT_EQ(c.read(), c.to) << c.kind << ": the end value exactly";
        EXPECT_EQ(completions, 1) << c.kind;
        EXPECT_FALSE(t.IsActive()) << c.kind;
        w.Step(2);
        EXPECT_EQ(completions, 1) << c.kind << ": once";
    }
    EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

TEST(TweenTargets, TheDefaultEaseIsOutQuad) {
    TweenWorld w;
    w.tweens.LocalMove(w.object->transform(), {100, 0, 0}, 0.2f);
    // Two steps are half of 0.2 s, and OutQuad at 0.5 gives 0.75, so x is 75 of 100.
    w.Step(2);
    EXPECT_NEAR(w.object->transform().localPosition.x, 75, 1e-3f);
}

TEST(TweenTargets, ValueTweensCallBackWithTheEasedValue) {
    TweenWorld w;
    std::vector<float> seen;
    w.tweens.Value(*w.object, 0, 8, 0.2f, [&](float v) { seen.push_back(v); }).SetEase(eng::Ease::Linear);
    // One step more than the tween needs. The callback sees 2, 4, 6 and 8; it is not called with
    // the start value 0, nor in the fifth step.
    w.Step(5);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 2, 1e-4f);
    EXPECT_EQ(seen[3], 8.0f);
}

TEST(TweenKill, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    TweenWorld w;
    int done = 0;
    eng::Tween a = w.tweens.LocalMove(w.object->transform(), {10, 0, 0}, 0.2f);
    a.SetEase(eng::Ease::Linear).OnComplete([&] { ++done; });
    // A quarter of the duration, so x stands at 2.5, and the four steps after the kill must leave
    // it there.
    w.Step(1);
    a.Kill();
    w.Step(4);
    EXPECT_NEAR(w.object->transform().localPosition.x, 2.5f, 1e-4f);
    EXPECT_EQ(done, 0) << "a plain kill has no callback";
    eng::Tween b = w.tweens.Fill(*w.image, 1, 0.2f).OnComplete([&] { ++done; });
    // No frame runs between this call and the checks: completing writes the end value and calls
    // OnComplete before it returns.
    b.Kill(true);
    EXPECT_EQ(w.image->fillAmount, 1.0f);
    EXPECT_EQ(done, 1);
    b.Kill(true); // stale: nothing
    EXPECT_EQ(done, 1);
}

// A value callback that completes its own tween (or its object's tweens) ends it once.
TEST(TweenKill, CompletingFromTheTweensOwnValueCallbackEndsItOnce) {
    for (bool byObject : {false, true}) {
        TweenWorld w;
        int done = 0, values = 0;
        // Declared before the tween starts so that the callback can capture it. The callback first
        // runs in Step, after the handle has been assigned.
        eng::Tween self;
        self = w.tweens.Value(*w.object, 0, 1, 1, [&](float v) {
            ++values;
            // With OutQuad over 20 steps the first value is 1 - 0.95^2 = 0.0975, just below the
            // threshold, and the second is 0.19. The kill therefore comes in the second step,
            // while the tween service is still in the call to this callback.
            if (v > 0.1f) {
                if (byObject)
                    w.tweens.Kill(*w.object, true);
                else
                    self.Kill(true);
            }
        });
        self.OnComplete([&] { ++done; });
        w.Step(20);
        EXPECT_FALSE(self.IsActive()) << byObject;
        EXPECT_EQ(done, 1) << byObject;
        // A tween that ran its full second would deliver 20 values, so fewer shows that the kill
        // from inside took effect.
        EXPECT_LT(values, 20) << byObject;
    }
}

TEST(TweenKill, KillingByObjectEndsOnlyThatObjectsTweens) {
    TweenWorld w;
    w.tweens.Scale(w.object->transform(), 2.0f, 1);
    w.tweens.LocalMove(w.object->transform(), {5, 0, 0}, 1);
    eng::Tween other = w.tweens.LocalMove(w.child->transform(), {5, 0, 0}, 1);
    // The result is the number of tweens ended: the scale and the move on this object, not the one
    // on the child.
    EXPECT_EQ(w.tweens.Kill(*w.object), 2);
    EXPECT_EQ(w.tweens.ActiveCount(), 1u);
    EXPECT_TRUE(other.IsActive());
}

TEST(TweenTime, TimeScaleZeroHoldsTweensUnlessTheyIgnoreIt) {
    TweenWorld w;
    w.world.clock().timeScale = 0;
    w.tweens.LocalMove(w.object->transform(), {10, 0, 0}, 0.2f).SetEase(eng::Ease::Linear);
    // Ignoring the scale lets this tween use the full 0.05 s of each step, so it ends after four
    // steps even though the game clock stands still.
    eng::Tween free = w.tweens.LocalMove(w.child->transform(), {10, 0, 0}, 0.2f).SetIgnoreTimeScale();
    w.Step(2);
    EXPECT_EQ(w.object->transform().localPosition.x, 0.0f);
    EXPECT_GT(w.child->transform().localPosition.x, 0.0f);
    w.Step(2);
    EXPECT_FALSE(free.IsActive());
    EXPECT_EQ(w.child->transform().localPosition.x, 10.0f);
}

TEST(TweenTime, AChainedTweenStartsInTheNextFrame) {
    // The panel pop-in: up to 1.2 with the flash ease, then down to 1.
    TweenWorld w;
    eng::Transform& t = w.object->transform();
    t.localScale = {0.1f, 0.1f, 0.1f};
    int framesUntilSettled = 0;
    bool settled = false;
    // The callback starts the second tween while the first is being completed. Each takes 0.1 /
    // 0.05 = 2 frames; as the new one first advances in the following frame, 1.2 is visible at the
    // end of frame 2 and the scale settles in frame 4, not 3.
    w.tweens.Scale(t, 1.2f, 0.1f).SetEase(eng::Ease::InOutFlash).OnComplete([&] {
        w.tweens.Scale(t, 1.0f, 0.1f).SetEase(eng::Ease::Linear).OnComplete([&] { settled = true; });
    });
    // The bound of 20 lets the test fail rather than hang if the chain never settles.
    while (!settled && framesUntilSettled < 20) {
        w.Step(1);
        ++framesUntilSettled;
        if (framesUntilSettled == 2) {
            EXPECT_EQ(t.localScale.x, 1.2f);
        }
    }
    EXPECT_EQ(framesUntilSettled, 4);
    EXPECT_EQ(t.localScale, (eng::Vec3{1, 1, 1}));
}

TEST(TweenTime, ZeroDurationEndsAtTheFirstAdvance) {
    TweenWorld w;
    bool done = false;
    // OnComplete is attached after LocalMove has returned. A tween that ended inside LocalMove
    // would be over before the callback was set, so even a zero duration waits for the first
    // advance.
    w.tweens.LocalMove(w.object->transform(), {4, 0, 0}, 0).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    w.Step(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(w.object->transform().localPosition.x, 4.0f);
}

TEST(TweenLifetime, DiesWithItsObjectWithoutTouchingIt) {
    TweenWorld w;
    bool done = false;
    eng::Tween t = w.tweens.LocalMove(w.child->transform(), {10, 0, 0}, 1).OnComplete([&] { done = true; });
    w.tweens.Fill(*w.image, 1, 1);
    w.Step(1);
    w.world.Destroy(w.parent); // the child goes with it
    w.world.Destroy(w.image);  // a target component alone
    w.Step(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(w.tweens.ActiveCount(), 0u);
    // 30 steps are 1.5 s, longer than either tween, so a survivor would also have reached its end
    // and set done.
    w.Step(30); // would touch freed memory under the sanitizer if it still ran
    EXPECT_FALSE(done);
}

TEST(TweenLifetime, KeepsRunningWhileItsObjectIsHidden) {
    TweenWorld w;
    // Hiding an object stops the tasks of its components but not its tweens: the scale still
    // reaches 2 in two steps.
    w.object->SetActive(false);
    w.tweens.Scale(w.object->transform(), 2.0f, 0.1f);
    w.Step(2);
    EXPECT_EQ(w.object->transform().localScale.x, 2.0f);
}

TEST(TweenLifetime, AHandleFromAnEndedWorldDoesNothingInTheNextOne) {
    eng::Tween old;
    {
        TweenWorld w;
        old = w.tweens.LocalMove(w.object->transform(), {1, 0, 0}, 10);
        EXPECT_TRUE(old.IsActive());
    }
    TweenWorld w;
    // The same call as the first one in the earlier world, so a handle that knew only its place
    // within a world could match this tween. The old handle must neither report it active nor kill
    // it.
    eng::Tween fresh = w.tweens.LocalMove(w.object->transform(), {1, 0, 0}, 10);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

} // namespace
