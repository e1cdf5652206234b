// The UI model: rectangle layout on the reference canvas, the letterbox, the hit test with its
// inactive parents and drawing order, buttons, input fields and the list of visible controls.
#include "engine_world.h"

#include "engine/ui.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using engine_test::EngineWorld;
using engine_test::Log;

using eng::Rect;
using eng::Vec2;

// Builds small UI trees in a headless world and checks where their rectangles lie, which element
// answers at a point, how buttons and input fields react, and which controls are listed. The trees
// are made of objects with a rectangle transform, under one canvas that the world fixtures create
// first; a richer fixture adds a small HUD whose creation order is its drawing order. Layout, hit
// test and control list are asked directly and must answer for the current state without a frame
// in between. Pointer presses are different: they go into the world's input and act only when a
// frame runs.
eng::GameObject* Element(eng::World& world, const char* name, eng::GameObject* parent, Vec2 anchorMin,
                         Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position) {
    eng::GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<eng::RectTransform>()->Set(anchorMin, anchorMax, pivot, size, position);
    return o;
}

// With anchors and pivot all at one half, the rectangle is centred on the parent's centre plus the
// position: size (200,100) on the reference canvas gives (540,960) plus or minus (100,50), that is
// (440,910)-(640,1010).
eng::GameObject* Centred(eng::World& world, const char* name, eng::GameObject* parent, Vec2 size,
                         Vec2 position = {}) {
    return Element(world, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
}

// Compares edge by edge with a tolerance of a thousandth of a canvas unit, since the edges come
// out of float arithmetic; the text names the failing case.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

// The base, and with it the world, is complete before these member initialisers run, and they run
// in declaration order: canvasObject has to stay above canvas, which is added to it.
struct UiWorld : EngineWorld {
    eng::GameObject* canvasObject = world.CreateObject("Canvas");
    eng::Canvas* canvas = canvasObject->AddComponent<eng::Canvas>();
    eng::UiSystem& ui = world.ui();
    // Takes effect at the next query, with no frame needed. Tests that never call it rely on the
    // starting size, where screen points and reference canvas points are the same.
    void Screen(float width, float height) {
        world.input().screenWidth = width;
        world.input().screenHeight = height;
    }
};

// ---------------------------------------------------------------- layout

TEST(UiLayout, RectanglesFollowAnchorsPivotSizeAndPosition) {
    UiWorld w;
    eng::World& wd = w.world;
    eng::GameObject* c = w.canvasObject;
    eng::GameObject* centre = Centred(wd, "Centre", c, {200, 100});
    // The anchor is the parent's top right corner (1080,1920) and the pivot is the element's own
    // top right corner, so the position puts max at (1060,1890); subtracting the size gives min
    // (960,1840).
    eng::GameObject* corner = Element(wd, "Corner", c, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-20, -30});
    // Between stretched anchors the size is added to the span they cover: 1080 - 40 = 1040 wide
    // and 1920 - 40 = 1880 high, centred, which leaves a margin of 20 on every side.
    eng::GameObject* frame = Element(wd, "Frame", c, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {});
    // Counts from the frame's lower left corner, not the canvas's: (20,20) plus (10,10) gives
    // (30,30).
    eng::GameObject* inFrame = Element(wd, "InFrame", frame, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10});
    eng::GameObject* container = wd.CreateObject("Container", frame);
    eng::GameObject* scaled = Centred(wd, "Scaled", c, {200, 200});
    // Scale works about the pivot, so 200 units become 100 around the unchanged centre (540,960):
    // 490 to 590 across, 910 to 1010 up.
    scaled->transform().localScale = {0.5f, 0.5f, 1};
    struct Case {
        eng::GameObject* o;
        Rect expected;
    } cases[] = {
        {c, {{0, 0}, {1080, 1920}}},
        {centre, {{440, 910}, {640, 1010}}},
        {corner, {{960, 1840}, {1060, 1890}}},
        {frame, {{20, 20}, {1060, 1900}}},
        {inFrame, {{30, 30}, {80, 80}}},
        {container, {{20, 20}, {1060, 1900}}}, // no RectTransform: the parent's rectangle
        {scaled, {{490, 910}, {590, 1010}}},
    };
    for (const Case& k : cases) ExpectRect(w.ui.CanvasRect(*k.o), k.expected, k.o->Path());
    EXPECT_EQ(c->transform().Position(), (eng::Vec3{540, 960, 0})) << "UI world positions are reference pixels";
}

TEST(UiLayout, TheAnchoredPositionIsReadFromAndWrittenToTheTransform) {
    UiWorld w;
    eng::GameObject* corner = Element(w.world, "Corner", w.canvasObject, {0, 1}, {0, 1}, {0, 1}, {100, 100}, {5, -5});
    auto* rt = corner->GetComponent<eng::RectTransform>();
    EXPECT_EQ(rt->AnchoredPosition(), (Vec2{5, -5}));
    // Canvas centre is the parent's origin: the top-left anchor sits at (-540, 960).
    EXPECT_EQ(corner->transform().localPosition, (eng::Vec3{-535, 955, 0}));
    // Moves the object through its transform alone. The anchored position must show it, 5 + 10 =
    // 15, so the two are views of one position and cannot drift apart; the size is untouched.
    corner->transform().localPosition.x += 10;
    EXPECT_EQ(rt->AnchoredPosition(), (Vec2{15, -5}));
    EXPECT_EQ(rt->Size(), (Vec2{100, 100}));
}

// ---------------------------------------------------------------- hit test

struct HudWorld : UiWorld {
    // The order of these members matters: siblings created later are drawn on top, so the badge
    // covers the button and the panel covers everything before it. An empty size between stretched
    // anchors means exactly the parent's rectangle.
    eng::GameObject* background = Element(world, "Background", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    eng::GameObject* sell = Centred(world, "Sell", canvasObject, {200, 100}, {0, -450}); // (440,460)-(640,560)
    eng::GameObject* label = Centred(world, "Label", sell, {150, 60});
    // Shares the corner (610,540)-(640,560) with the sell button, which is where the tests probe
    // for overlap, for example at (620,550).
    eng::GameObject* badge = Centred(world, "Badge", canvasObject, {60, 60}, {100, -390}); // (610,540)-(670,600)
    eng::GameObject* panel = Element(world, "Panel", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    eng::GameObject* ok = Centred(world, "Ok", panel, {300, 120}); // (390,900)-(690,1020)
    eng::Button* sellButton = nullptr;
    eng::Button* okButton = nullptr;
    HudWorld() {
        // The image is drawn but lets points through, so a spot such as (100,100), with nothing
        // else on it, answers with no element at all.
        background->AddComponent<eng::Image>()->raycastTarget = false;
        sell->AddComponent<eng::Image>()->sprite = "btnSell";
        sellButton = sell->AddComponent<eng::Button>();
        label->AddComponent<eng::Text>()->text = "SELL";
        badge->AddComponent<eng::Image>();
        ok->AddComponent<eng::Image>();
        okButton = ok->AddComponent<eng::Button>();
        // Image and text sit on the same object here, so the object keeps answering until both of
        // them stop being raycast targets.
        ok->AddComponent<eng::Text>()->text = "OK";
        // Hidden from the start, so tests of the plain HUD are not affected by the panel's button;
        // those that need it activate the panel themselves.
        panel->SetActive(false);
    }
};

TEST(UiHitTest, TheTopmostActiveRaycastTargetAnswers) {
    HudWorld w;
    struct Case {
        const char* what;
        Vec2 screen;
        eng::GameObject* expected;
    } cases[] = {
        {"on the button's image", {450, 470}, w.sell},
        {"on its label (a later child draws on top)", {540, 510}, w.label},
        {"where the badge overlaps the button", {620, 550}, w.badge},
        {"on the badge", {660, 590}, w.badge},
        {"on the background, not a raycast target", {100, 100}, nullptr},
        {"on the hidden panel's button", {540, 960}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(w.ui.TopmostAt(c.screen), c.expected) << c.what;
    // The topmost element is the label, which has no button of its own; the answer comes from its
    // parent.
    EXPECT_EQ(w.ui.ButtonAt({540, 510}), w.sellButton) << "a press on the label reaches the button above it";
    // The search goes up through the parents of the topmost element, not down to what lies beneath
    // it: the badge's parent is the canvas, which has no button either.
    EXPECT_EQ(w.ui.ButtonAt({620, 550}), nullptr) << "the badge covers the button there and is no button";

    w.panel->SetActive(true);
    EXPECT_EQ(w.ui.TopmostAt({540, 960}), w.ok);
    EXPECT_EQ(w.ui.ButtonAt({540, 960}), w.okButton);
    w.ok->GetComponent<eng::Text>()->raycastTarget = false;
    w.ok->GetComponent<eng::Image>()->SetEnabled(false);
    EXPECT_FALSE(w.ui.IsOverControl({540, 960})) << "a disabled image and a text that is no raycast target";
    // Each switch is put back before the next one is tried. With the image still off, the disabled
    // canvas would prove nothing, as the point would miss anyway.
    w.ok->GetComponent<eng::Image>()->SetEnabled(true);
    w.canvasObject->GetComponent<eng::Canvas>()->SetEnabled(false);
    EXPECT_FALSE(w.ui.IsOverControl({540, 960})) << "a disabled canvas shows nothing";
    w.canvasObject->GetComponent<eng::Canvas>()->SetEnabled(true);
    // Only the canvas object is switched off; the sell button under it is still active itself, so
    // the inactive parent alone must hide it.
    w.canvasObject->SetActive(false);
    EXPECT_FALSE(w.ui.IsOverControl({450, 470})) << "a hidden canvas shows nothing";
}

TEST(UiHitTest, ACanvasWithAHigherSortingOrderIsOnTop) {
    HudWorld w;
    eng::GameObject* overlayObject = w.world.CreateObject("Overlay");
    auto* overlay = overlayObject->AddComponent<eng::Canvas>();
    eng::GameObject* blocker = Element(w.world, "Blocker", overlayObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    blocker->AddComponent<eng::Image>();
    EXPECT_EQ(w.ui.TopmostAt({450, 470}), blocker) << "same order: the later canvas";
    // Puts the later canvas below the HUD. At (100,100) the HUD has only its background, which
    // lets points through, so the blocker still answers there.
    overlay->sortingOrder = -1;
    EXPECT_EQ(w.ui.TopmostAt({450, 470}), w.sell);
    EXPECT_EQ(w.ui.TopmostAt({100, 100}), blocker) << "below, it still answers where nothing covers it";
}

TEST(UiHitTest, ScaleShrinksTheHitAreaAndZeroScaleHidesIt) {
    HudWorld w;
    w.panel->SetActive(true);
    eng::Transform& panel = w.panel->transform();
    // The panel scales about (540,960) and takes its child along: the 300 by 120 button becomes 30
    // by 12, from (525,954) to (555,966). That leaves (400,910) outside and the centre inside.
    panel.localScale = {0.1f, 0.1f, 0.1f}; // a panel at the start of its pop-in
    EXPECT_FALSE(w.ui.IsOverControl({400, 910})) << "inside the full-size button, outside the shrunk one";
    EXPECT_TRUE(w.ui.IsOverControl({540, 960}));
    // The button collapses to the single point (540,960), which is the very point asked about, so
    // an empty rectangle must not answer even at its own centre.
    panel.localScale = {0, 0, 0};
    EXPECT_FALSE(w.ui.IsOverControl({540, 960}));
}

TEST(UiScreenFit, ScreenPointsMapThroughTheFittedCanvas) {
    struct Case {
        const char* screen;
        float width, height;
        Vec2 point;     // screen
        Vec2 canvas;    // expected canvas point
    } cases[] = {
        {"reference", 1080, 1920, {540, 960}, {540, 960}},
        {"half size", 540, 960, {270, 480}, {540, 960}},
        {"taller phone: more canvas above and below", 1080, 2400, {540, 240}, {540, 0}},
        {"taller phone, below the reference canvas", 1080, 2400, {540, 100}, {540, -140}},
        {"wider tablet: more canvas left and right", 1440, 1920, {180, 960}, {0, 960}},
        {"wider tablet, left of the reference canvas", 1440, 1920, {100, 960}, {-80, 960}},
        {"wide and large", 2160, 2880, {1080, 1440}, {540, 960}},
    };
    for (const Case& c : cases) {
        HudWorld w;
        w.background->GetComponent<eng::Image>()->raycastTarget = true; // the whole canvas answers
        w.Screen(c.width, c.height);
        // At 1080 by 2400 the scale is 1 and the 480 extra pixels are split into 240 below and 240
        // above, so screen y 100 is canvas y 100 - 240 = -140. At 1440 wide, 180 go to each side
        // and x 100 becomes -80.
        const Vec2 p = w.ui.ScreenToCanvas(c.point);
        EXPECT_NEAR(p.x, c.canvas.x, 1e-3f) << c.screen;
        EXPECT_NEAR(p.y, c.canvas.y, 1e-3f) << c.screen;
        const Vec2 back = w.ui.CanvasToScreen(p);
        EXPECT_NEAR(back.x, c.point.x, 1e-3f) << c.screen;
        EXPECT_NEAR(back.y, c.point.y, 1e-3f) << c.screen;
        // The canvas covers the whole screen: every screen point is on the stretched background,
        // and nothing beyond the screen's edge is.
        EXPECT_TRUE(w.ui.IsOverControl(c.point)) << c.screen;
        EXPECT_FALSE(w.ui.IsOverControl({-1, c.height / 2})) << c.screen;
        EXPECT_FALSE(w.ui.IsOverControl({c.width / 2, c.height + 1})) << c.screen;
    }
}

// On a screen longer than 9:16 the canvas grows on the long sides: what is anchored to an edge
// follows that edge, what is centred stays centred, and a stretched element covers the screen,
// however often the screen turns or resizes after the layout was built.
TEST(UiScreenFit, AnchorsFollowTheEdgesOfALongerScreen) {
    UiWorld w;
    eng::World& wd = w.world;
    eng::GameObject* c = w.canvasObject;
    // Hangs 20 below the top edge. At 1080 by 2520 the canvas gains 300 at each end, so that edge
    // is at 2220 and the element spans 2100 to 2200.
    eng::GameObject* top = Element(wd, "Top", c, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {400, 100}, {0, -20});
    eng::GameObject* bottom = Element(wd, "Bottom", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1000, 600}, {0, 30});
    eng::GameObject* left = Element(wd, "Left", c, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {100, 100}, {10, 0});
    eng::GameObject* centre = Centred(wd, "Centre", c, {200, 100});
    eng::GameObject* cover = Element(wd, "Cover", c, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    struct Case {
        const char* screen;
        float width, height;
        // In reference canvas units, whose origin stays at the reference canvas's lower left, so
        // edges beyond it are negative. Example for 1440 by 1080: against 1920 by 1080 the smaller
        // ratio is 0.75, the canvas becomes 1920 by 1440 about (540,960), and the cover spans
        // (-420,240) to (1500,1680).
        Rect top, bottom, left, cover;
    } cases[] = {
        {"9:16", 1080, 1920, {{340, 1800}, {740, 1900}}, {{40, 30}, {1040, 630}}, {{10, 910}, {110, 1010}}, {{0, 0}, {1080, 1920}}},
        {"9:21", 1080, 2520, {{340, 2100}, {740, 2200}}, {{40, -270}, {1040, 330}}, {{10, 910}, {110, 1010}},
         {{0, -300}, {1080, 2220}}},
        // Landscape fits the reference turned: 1080 tall about the same centre, as wide as 16:9 or wider.
        {"landscape 16:9", 1920, 1080, {{340, 1380}, {740, 1480}}, {{40, 450}, {1040, 1050}},
         {{-410, 910}, {-310, 1010}}, {{-420, 420}, {1500, 1500}}},
        {"landscape 2:1", 1080, 540, {{340, 1380}, {740, 1480}}, {{40, 450}, {1040, 1050}},
         {{-530, 910}, {-430, 1010}}, {{-540, 420}, {1620, 1500}}},
        {"landscape 4:3", 1440, 1080, {{340, 1560}, {740, 1660}}, {{40, 270}, {1040, 870}},
         {{-410, 910}, {-310, 1010}}, {{-420, 240}, {1500, 1680}}},
    };
    for (const Case& k : cases) {
        // The elements were built once before the loop and only the screen changes, so a rectangle
        // kept from the previous case would fail here.
        w.Screen(k.width, k.height);
        ExpectRect(w.ui.CanvasRect(*top), k.top, k.screen);
        ExpectRect(w.ui.CanvasRect(*bottom), k.bottom, k.screen);
        ExpectRect(w.ui.CanvasRect(*centre), {{440, 910}, {640, 1010}}, k.screen);
        ExpectRect(w.ui.CanvasRect(*cover), k.cover, k.screen);
        ExpectRect(w.ui.CanvasRect(*left), k.left, k.screen);
    }
}

TEST(UiScreenFit, TheButtonIsFoundWhereTheScreenShowsIt) {
    HudWorld w;
    w.Screen(1440, 1920); // 180 more canvas pixels left and right, scale 1
    EXPECT_EQ(w.ui.ButtonAt({180 + 450, 470}), w.sellButton);
    // This screen point is canvas x 450 - 180 = 270, left of the button's edge at 440.
    EXPECT_EQ(w.ui.ButtonAt({450, 470}), nullptr);
    w.Screen(540, 1200); // scale 0.5, 120 more screen pixels above and below
    // Backwards: (355 - 120) / 0.5 = 470 and 225 / 0.5 = 450, the same canvas point as above.
    EXPECT_EQ(w.ui.ButtonAt({225, 120 + 235}), w.sellButton);
    w.Screen(1920, 1080); // scale 1, the canvas's centre at the screen's: 960 - 540 = 420 more on the left
    // The screen's lower edge is at canvas y 960 - 540 = 420, so height is lost while width is
    // gained: canvas (450,470) is screen (870,50).
    EXPECT_EQ(w.ui.ButtonAt({420 + 450, 470 - 420}), w.sellButton);
    const Vec2 back = w.ui.CanvasToScreen(w.ui.ScreenToCanvas({123, 45}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 45, 1e-3f);
}

// ---------------------------------------------------------------- buttons

TEST(UiButton, ListenersRunInOrderAndChangesWaitForTheNextClick) {
    HudWorld w;
    Log calls;
    eng::Button& b = *w.sellButton;
    b.onClick.AddListener([&] { calls.push_back("a"); });
    const eng::ListenerId second = b.onClick.AddListener([&] { calls.push_back("b"); });
    // Declared before the listener is added because the lambda needs its own id, which exists only
    // once AddListener has returned; the capture by reference reads it at click time.
    eng::ListenerId self = 0;
    self = b.onClick.AddListener([&] {
        calls.push_back("c");
        b.onClick.RemoveListener(self); // a listener that runs once
        // Added while the click is being handed out, so it must wait: the first click gives a, c
        // and the second a, d. By then c is gone and adds no further d.
        b.onClick.AddListener([&] { calls.push_back("d"); });
    });
    EXPECT_TRUE(b.onClick.RemoveListener(second));
    // An id that was already removed is reported as not found.
    EXPECT_FALSE(b.onClick.RemoveListener(second));
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(calls, (Log{"a", "c"}));
    calls.clear();
    b.Click();
    EXPECT_EQ(calls, (Log{"a", "d"}));
    calls.clear();
    b.interactable = false;
    EXPECT_FALSE(b.Click());
    b.interactable = true;
    w.sell->SetActive(false);
    EXPECT_FALSE(b.Click());
    w.sell->SetActive(true);
    b.onClick.RemoveAllListeners();
    // The result tells whether the button accepted the click, not whether anyone listened. The
    // empty log below also covers the two refused clicks above, since it was cleared before them.
    EXPECT_TRUE(b.Click());
    EXPECT_TRUE(calls.empty());
}

TEST(UiButton, APressAndReleaseOverTheButtonClicksItBeforeUpdate) {
    HudWorld w;
    int clicks = 0;
    w.sellButton->onClick.AddListener([&] { ++clicks; });
    eng::Input& in = w.world.input();
    struct Case {
        const char* what;
        Vec2 down, up;
        bool sameFrame;
        int clicks;
    } cases[] = {
        {"tap", {450, 470}, {450, 470}, true, 1},
        {"press, then release a frame later", {450, 470}, {450, 500}, false, 1},
        {"release elsewhere", {450, 470}, {100, 100}, false, 0},
        {"press elsewhere, release on it", {100, 100}, {450, 470}, false, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        // Pointer calls only record the event; the frame that follows turns it into a press or a
        // click. A tap puts both events before a single frame.
        in.PointerDown(c.down);
        if (!c.sameFrame) {
            w.Frames(1);
            EXPECT_EQ(clicks, 0) << c.what << ": no click on the press";
        }
        in.PointerUp(c.up);
        w.Frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
    // The pressed button goes before the release.
    in.PointerDown({450, 470});
    w.Frames(1);
    // The frame after this lets the destruction take effect while the press is still held, so the
    // release meets a pressed button that no longer exists.
    w.world.Destroy(w.sell);
    w.Frames(1);
    in.PointerUp({450, 470});
    w.Frames(1);
    // The counter is not reset after the loop: this relies on the last case ending at 0, so a new
    // case that expects a click belongs further up.
    EXPECT_EQ(clicks, 0);
}

// A press shows on the button it went down on: it shrinks to its pressed scale, and once the
// finger lifts (a quick tap only after the whole dip) it springs a little past its size and
// settles exactly on it. A greyed button, a press beside it and every other button stay as they are.
TEST(UiButton, APressShrinksTheButtonAndItSpringsBackAfterTheRelease) {
    struct Case {
        const char* what;
        bool interactable;
        Vec2 down;
        int heldFrames; // frames between the press and the release (0: both in one frame)
        float pressedScale;
        bool shows;
    } cases[] = {
        {"a quick tap", true, {450, 470}, 0, 0.92f, true},
        {"a held press", true, {450, 470}, 20, 0.92f, true},
        {"a deeper press", true, {450, 470}, 3, 0.8f, true},
        {"a greyed button", false, {450, 470}, 5, 0.92f, false},
        {"a press beside it", true, {100, 100}, 5, 0.92f, false},
        {"a button that does not shrink", true, {450, 470}, 5, 1.0f, false},
    };
    for (const Case& c : cases) {
        HudWorld w;
        w.sellButton->interactable = c.interactable;
        w.sellButton->pressedScale = c.pressedScale;
        eng::Input& in = w.world.input();
        float lowest = 1, highest = 1, whileHeld = 1;
        // Sampled after every frame, so the extremes are those a player could see; the other
        // button must be at exactly 1 each time.
        auto look = [&] {
            const float s = w.ui.PressScale(*w.sellButton);
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
            EXPECT_EQ(w.ui.PressScale(*w.okButton), 1.0f) << c.what << ": another button";
        };
        in.PointerDown(c.down);
        if (c.heldFrames > 0) {
            for (int i = 0; i < c.heldFrames; ++i) {
                w.Frames(1);
                look();
            }
            whileHeld = w.ui.PressScale(*w.sellButton);
        }
        in.PointerUp(c.down);
        // Forty frames are two thirds of a second, in which the dip, the spring and the settling
        // must all be over.
        for (int i = 0; i < 40; ++i) {
            w.Frames(1);
            look();
        }
        const std::string what = c.what;
        EXPECT_EQ(w.ui.PressScale(*w.sellButton), 1.0f) << what << ": settled on its size";
        // Also catches a pressed scale of 1, whose depth is 0: the checks below would then ask for
        // an overshoot that cannot happen.
        if (!c.shows) {
            EXPECT_EQ(lowest, 1.0f) << what;
            EXPECT_EQ(highest, 1.0f) << what;
            continue;
        }
        // The limits grow with the depth of the dip. For 0.92 the depth is 0.08: the lowest scale
        // must be within 0.0008 of 0.92 and the highest between 1 and 1.04. For 0.8 the upper
        // limit is 1.1.
        const float depth = 1 - c.pressedScale;
        EXPECT_NEAR(lowest, c.pressedScale, 0.01f * depth) << what << ": the whole dip shows (seen frame by frame)";
        EXPECT_GT(highest, 1.0f) << what << ": it springs past its size";
        EXPECT_LT(highest, 1.0f + depth * 0.5f) << what << ": a little";
        // Only a long hold is checked, as after a few frames the button may still be on its way
        // down.
        if (c.heldFrames >= 10) EXPECT_NEAR(whileHeld, c.pressedScale, 1e-5f) << what << ": it stays down while held";
    }
}

TEST(UiButton, ACopiedButtonStartsWithoutListeners) {
    HudWorld w;
    w.sellButton->onClick.AddListener([] {});
    // Placed under the same parent as the original, which is what makes the two rectangles
    // comparable below.
    eng::GameObject* copy = w.world.Instantiate(*w.sell, w.canvasObject);
    auto* b = copy->GetComponent<eng::Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->onClick.ListenerCount(), 0u);
    EXPECT_EQ(copy->GetComponent<eng::Image>()->sprite, "btnSell");
    ExpectRect(w.ui.CanvasRect(*copy), w.ui.CanvasRect(*w.sell), "the copy sits where the original does");
}

// ---------------------------------------------------------------- input field

TEST(UiInputField, TheCharacterLimitCountsCharactersNotBytes) {
    HudWorld w;
    auto* field = w.canvasObject->AddComponent<eng::InputField>();
    field->characterLimit = 5;
    Log changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    // Eleven characters are offered and five fit, so the call succeeds with a cut text. The kept
    // part is six bytes long, so a limit on bytes would have stopped one letter earlier.
    EXPECT_TRUE(field->Type("h\xC3\xA9llo w\xC3\xB6rld")); // "héllo wörld"
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    EXPECT_EQ(changes.size(), 5u) << "one change per character taken";
    EXPECT_FALSE(field->Type("!"));
    // Text set by code obeys the limit too, but counts as one change however many characters
    // differ: five notices become six.
    field->SetText("abcdefg");
    EXPECT_EQ(field->text(), "abcde");
    field->SetText("abcde"); // no change, no notice
    EXPECT_EQ(changes.size(), 6u);
    field->SetTextWithoutNotify("xy");
    EXPECT_EQ(changes.size(), 6u);
    // Reports the text as it stands, including what was set without a notice.
    field->EndEdit();
    EXPECT_EQ(ends, (Log{"xy"}));
    field->interactable = false;
    EXPECT_FALSE(field->Type("z"));
    EXPECT_EQ(field->text(), "xy");
    EXPECT_EQ(eng::Utf8Length("w\xC3\xB6rld"), 5u);
}

// What arrives as typed or pasted text is made one clean line: malformed bytes count as one
// replacement character each (the limit holds), line breaks and tabs become spaces, other
// control characters are dropped.
TEST(UiInputField, TypedTextIsCleanedToOneLine) {
    HudWorld w;
    auto* field = w.canvasObject->AddComponent<eng::InputField>();
    // The row with 5000 stray bytes depends on this: the A and 15 replacement characters fill the
    // 16 places and the rest is refused.
    field->characterLimit = 16;
    struct Case {
        std::string typed, shown;
    } cases[] = {
        {"Bob\nSmith\tX", "Bob Smith X"},
        {"a\r\nb\rc", "a b c"},
        {std::string("A") + std::string(5000, '\x80'), "A" + [] { std::string r; for (int i = 0; i < 15; ++i) r += "\xEF\xBF\xBD"; return r; }()},
        {"x\x01y\x7Fz\xC2\x85w", "xyz w"},
        {"\xC0\xAF\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong, surrogate
        {"Zo\xC3\xAB \xF0\x9F\x92\xAA", "Zo\xC3\xAB \xF0\x9F\x92\xAA"},
    };
    for (const Case& c : cases) {
        // Emptied first, so each case has the full limit and is compared with its own text only.
        field->SetText("");
        field->Type(c.typed);
        // The message is cut to 20 bytes because one case is 5001 bytes long.
        EXPECT_EQ(field->text(), c.shown) << c.typed.substr(0, 20);
        EXPECT_LE(eng::Utf8Length(field->text()), 16u);
    }
}

// ---------------------------------------------------------------- enumeration

TEST(UiControls, VisibleControlsListWhatIsDrawnInDrawingOrder) {
    HudWorld w;
    w.okButton->interactable = false;
    // Turns each control into one line, path, kind, quoted text and an optional mark, so that a
    // wrong order or a missing entry is readable in the failure.
    auto describe = [&] {
        std::vector<std::string> out;
        for (const eng::ControlInfo& c : w.ui.VisibleControls())
            out.push_back(c.path + " " + eng::ControlKindName(c.kind) + " '" + c.text + "'" +
                          (c.interactable ? " interactable" : ""));
        return out;
    };
    // One object gives an entry per control on it, image before button, and the button takes its
    // text from the label below it. The background is listed although it lets points through:
    // being drawn counts here, not being hit.
    EXPECT_EQ(describe(), (std::vector<std::string>{
                              "Canvas/Background Image ''",
                              "Canvas/Sell Image ''",
                              "Canvas/Sell Button 'SELL' interactable",
                              "Canvas/Sell/Label Text 'SELL'",
                              "Canvas/Badge Image ''",
                          }));
    w.panel->SetActive(true);
    const auto all = describe();
    // The five from before plus the image, button and text of the Ok object, which come last; the
    // panel itself carries no control and adds nothing.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[6], "Canvas/Panel/Ok Button 'OK'") << "not interactable";
    const auto controls = w.ui.VisibleControls();
    // Index 1 is the sell button's image, straight after the background.
    EXPECT_EQ(controls[1].sprite, "btnSell");
    ExpectRect(controls[1].canvasRect, {{440, 460}, {640, 560}}, "the sell button's bounds");
}

} // namespace
