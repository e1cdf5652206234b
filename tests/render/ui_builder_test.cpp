// The UI half of a frame: quads for the UI model in drawing order, with the layout, fills,
// sprites, button looks, texts and input fields a player sees. Built without a GL context.
#include "engine/engine_world.h"

#include "engine/ui.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace {
using render::UiMode;

// One drawn quad, boiled down to what the tests compare. Bounds are in canvas units with y going
// up, and colours run from 0 to 1.
struct Quad {
    eng::Rect bounds;
    UiMode mode;
    eng::Color color;
    float radius, fill, outline;
};

// Turns the frame's flat vertex list back into quads in drawing order, four vertices at a time:
// vertices 0 to 3 make the first quad, 4 to 7 the second. Mode, colour, radius, fill and outline
// are read from a quad's first vertex only, while the bounds take in all four corners, so a turned
// quad yields the upright box around it.
std::vector<Quad> Quads(const render::FrameData& f) {
    std::vector<Quad> out;
    for (size_t i = 0; i + 3 < f.ui.size(); i += 4) {
        // The bounds start inside out, so the first corner replaces both ends whatever its sign.
        Quad q{{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}}, static_cast<UiMode>(static_cast<int>(f.ui[i].mode)), {}, f.ui[i].radius,
               f.ui[i].fill, f.ui[i].outline};
        for (size_t k = i; k < i + 4; ++k) {
            q.bounds.min = {std::min(q.bounds.min.x, f.ui[k].x), std::min(q.bounds.min.y, f.ui[k].y)};
            q.bounds.max = {std::max(q.bounds.max.x, f.ui[k].x), std::max(q.bounds.max.y, f.ui[k].y)};
        }
        // The vertex holds colour on a 0 to 255 scale, so a colour that went through whole steps
        // comes back slightly off: 0.1 would be 25.5 steps. Hence the tolerances and rounding in
        // the colour checks.
        q.color = {f.ui[i].r / 255.0f, f.ui[i].g / 255.0f, f.ui[i].b / 255.0f, f.ui[i].a / 255.0f};
        out.push_back(q);
    }
    return out;
}

// Compares edge by edge, so a failure tells which side is off. The tolerance is in canvas units.
void ExpectRectNear(eng::Rect a, eng::Rect b, const std::string& what, float tolerance = 0.05f) {
    EXPECT_NEAR(a.min.x, b.min.x, tolerance) << what;
    EXPECT_NEAR(a.min.y, b.min.y, tolerance) << what;
    EXPECT_NEAR(a.max.x, b.max.x, tolerance) << what;
    EXPECT_NEAR(a.max.y, b.max.y, tolerance) << what;
}

// A world with one canvas and a renderer that has its fonts but no GL context.
struct UiWorld : engine_test::EngineWorld {
    // Gets LoadAssets but no Init, which is enough for BuildFrame to lay out text and fill the
    // vertex list.
    render::Renderer renderer;
    eng::GameObject* canvas = world.CreateObject("Canvas");
    UiWorld() {
        canvas->AddComponent<eng::Canvas>();
        std::string error;
        EXPECT_TRUE(renderer.LoadAssets(&error)) << error;
        // The canvas measures 1080 by 1920 units on this screen, so one pixel is two units.
        // Pointer positions are given in pixels and quad bounds in units: pixel (270, 480) is the
        // canvas centre (540, 960).
        world.input().screenWidth = 540;
        world.input().screenHeight = 960;
    }
    // Both anchors are the same point, so the size is the element's own and does not stretch with
    // the parent. The position is the offset of the element's centre from that point, by default
    // the parent's centre.
    eng::GameObject* Element(const std::string& name, eng::GameObject* parent, eng::Vec2 size, eng::Vec2 position,
                             eng::Vec2 anchor = {0.5f, 0.5f}) {
        eng::GameObject* o = world.CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>()->Set(anchor, anchor, {0.5f, 0.5f}, size, position);
        return o;
    }
    eng::Image* ImageOn(eng::GameObject* o, eng::Color color, const std::string& sprite = "") {
        auto* image = o->AddComponent<eng::Image>();
        image->color = color;
        image->sprite = sprite;
        return image;
    }
    // Rebuilds the whole frame from the world as it is now and returns copies, so a test can
    // change a component, build again and compare. The size passed matches the one given to the
    // input, which keeps pointer and layout in step.
    std::vector<Quad> Build() {
        renderer.BuildFrame(world, 540, 960);
        return Quads(renderer.frame());
    }
};

TEST(UiQuads, ImagesLandWhereTheLayoutPutsThem) {
    UiWorld w;
    eng::GameObject* panel = w.world.CreateObject("Panel", w.canvas);
    // The anchors span 1080 by 960 units, and the size of -80 takes 40 off each side: 1000 by 880,
    // from (40, 40) to (1040, 920).
    panel->AddComponent<eng::RectTransform>()->Set({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-80, -80}, {0, 0}); // lower half, inset
    w.ImageOn(panel, {0, 0, 1, 1}, "ui/rounded");
    // Anchored to the panel's top right corner, (1040, 920), so its centre lies at (1010, 960).
    // Scaled to 300 by 150 and turned by 30 degrees, its box is about 335 wide and 280 high, which
    // reaches past the canvas's right edge at 1080: the quad is not cut there.
    eng::GameObject* icon = w.Element("Icon", panel, {200, 100}, {-30, 40}, {1, 1});
    icon->transform().SetLocalEulerAngles({0, 0, 30});
    icon->transform().localScale = {1.5f, 1.5f, 1};
    w.ImageOn(icon, {1, 0, 0, 1});
    const std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), 2u);
    ExpectRectNear(q[0].bounds, w.world.ui().CanvasRect(*panel), "stretched panel");
    ExpectRectNear(q[0].bounds, {{40, 40}, {1040, 920}}, "the lower half, inset by 40");
    ExpectRectNear(q[1].bounds, w.world.ui().CanvasRect(*icon), "turned and scaled icon");
}

TEST(UiQuads, CanvasesBySortingOrderThenCreationAndObjectsInHierarchyOrder) {
    UiWorld w; // its canvas (order 0) holds parent, first child, second child
    eng::GameObject* parent = w.Element("Parent", w.canvas, {500, 500}, {});
    w.ImageOn(parent, {0.1f, 0, 0, 1});
    w.ImageOn(w.Element("First", parent, {100, 100}, {}), {0.2f, 0, 0, 1});
    w.ImageOn(w.Element("Second", parent, {100, 100}, {}), {0.3f, 0, 0, 1});
    // Gives each canvas a single image whose red value serves as its name in the expected order.
    auto canvasWith = [&](const char* name, int order, float red) {
        eng::GameObject* c = w.world.CreateObject(name);
        c->AddComponent<eng::Canvas>()->sortingOrder = order;
        w.ImageOn(w.Element("Image", c, {50, 50}, {}), {red, 0, 0, 1});
        return c;
    };
    canvasWith("Top", 2, 0.9f);
    canvasWith("Under", -1, 0.5f);
    canvasWith("AlsoTop", 2, 1.0f); // same order as Top: after it, created later
    std::vector<float> reds;
    // Rounding to tenths undoes the loss from the 0 to 255 scale, so the floats can be compared
    // exactly: 76/255 is 0.298 and becomes 0.3.
    for (const Quad& q : w.Build()) reds.push_back(std::round(q.color.r * 10) / 10);
    EXPECT_EQ(reds, (std::vector<float>{0.5f, 0.1f, 0.2f, 0.3f, 0.9f, 1.0f}));
}

TEST(UiQuads, HiddenThingsAreNotDrawn) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&, eng::GameObject* box, eng::Image* image)> hide;
    } cases[] = {
        {"inactive object", [](UiWorld&, eng::GameObject* box, eng::Image*) { box->SetActive(false); }},
        {"inactive parent", [](UiWorld&, eng::GameObject* box, eng::Image*) { box->Parent()->SetActive(false); }},
        {"disabled image", [](UiWorld&, eng::GameObject*, eng::Image* image) { image->SetEnabled(false); }},
        {"zero scale above it", [](UiWorld&, eng::GameObject* box, eng::Image*) { box->Parent()->transform().localScale = {0, 1, 1}; }},
        {"disabled canvas", [](UiWorld& w, eng::GameObject*, eng::Image*) { w.canvas->GetComponent<eng::Canvas>()->SetEnabled(false); }},
        {"disabled inner canvas", [](UiWorld&, eng::GameObject* box, eng::Image*) {
             // The outer canvas stays enabled. A disabled canvas further down must hide its own
             // subtree by itself.
             box->Parent()->AddComponent<eng::Canvas>()->SetEnabled(false);
         }},
        {"clear colour", [](UiWorld&, eng::GameObject*, eng::Image* image) { image->color.a = 0; }},
        {"fill of nothing", [](UiWorld&, eng::GameObject*, eng::Image* image) {
             // The method has to be set too, because without one the fill amount is ignored and
             // the image would be drawn whole.
             image->fillMethod = eng::FillMethod::Horizontal;
             image->fillAmount = 0;
         }},
    };
    for (const Case& c : cases) {
        UiWorld w;
        // A plain object between canvas and box, so the cases that hide a parent act on an
        // ancestor that is not the canvas.
        eng::GameObject* group = w.world.CreateObject("Group", w.canvas);
        eng::GameObject* box = w.Element("Box", group, {100, 100}, {});
        eng::Image* image = w.ImageOn(box, {1, 1, 1, 1});
        // Shows that the box is visible before it is hidden; otherwise a box that was never drawn
        // would pass every case.
        ASSERT_EQ(w.Build().size(), 1u) << c.what;
        c.hide(w, box, image);
        EXPECT_EQ(w.Build().size(), 0u) << c.what;
    }
}

TEST(UiQuads, FilledImagesShowOnlyTheirFilledPart) {
    UiWorld w;
    eng::GameObject* bar = w.Element("Bar", w.canvas, {400, 100}, {}); // x 340..740, y 910..1010
    eng::Image* image = w.ImageOn(bar, {1, 1, 1, 1}, "ui/pill");
    image->fillAmount = 0.25f;
    image->fillMethod = eng::FillMethod::Horizontal;
    std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), 1u);
    // A quarter of the 400 units is 100, so the right edge moves from 740 to 440 and the quad
    // itself is cut.
    ExpectRectNear(q[0].bounds, {{340, 910}, {440, 1010}}, "horizontal: a quarter from the left");
    EXPECT_FLOAT_EQ(q[0].radius, 50) << "the shape keeps the whole pill's ends";
    image->fillMethod = eng::FillMethod::Vertical;
    q = w.Build();
    // A quarter of the height of 100 is 25, measured up from 910.
    ExpectRectNear(q[0].bounds, {{340, 910}, {740, 935}}, "vertical: a quarter from the bottom");
    image->fillMethod = eng::FillMethod::Radial360;
    q = w.Build();
    ExpectRectNear(q[0].bounds, {{340, 910}, {740, 1010}}, "radial: the whole quad, cut in the shader");
    EXPECT_FLOAT_EQ(q[0].fill, 0.25f);
    image->fillMethod = eng::FillMethod::None;
    q = w.Build();
    EXPECT_FLOAT_EQ(q[0].fill, 1) << "no fill method: the amount is ignored";
    ExpectRectNear(q[0].bounds, {{340, 910}, {740, 1010}}, "plain");
}

TEST(UiQuads, EachSpriteIsDrawnItsWay) {
    UiWorld w;
    // Knows one icon only. A null answer for tool/3 makes that image fall back to a plain
    // square-cornered shape, the same as an unknown sprite name.
    w.renderer.SetIconMeshSource([](std::string_view id) -> std::shared_ptr<const eng::Mesh> {
        if (id != "tool/2") return nullptr;
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
        mesh->indices = {0, 1, 2};
        return mesh;
    });
    struct Case {
        const char* sprite;
        UiMode mode;
        float radius;
    } cases[] = {
        {"ui/rounded", UiMode::Shape, 28}, {"ui/rounded_small", UiMode::Shape, 14}, {"ui/circle", UiMode::Shape, 50},
        {"", UiMode::Shape, 0},            {"ui/nothing", UiMode::Shape, 0},         {"ui/coin", UiMode::Sprite, 0},
        {"ui/shadow", UiMode::Sprite, 0},  {"tool/2", UiMode::Icon, 0},              {"tool/3", UiMode::Shape, 0},
    };
    // All are siblings on one canvas, so the quads come back in table order and q[i] belongs to
    // cases[i]. At 300 by 100, the circle's radius of 50 is half the shorter side.
    for (const Case& c : cases) w.ImageOn(w.Element(c.sprite, w.canvas, {300, 100}, {}), {1, 1, 1, 1}, c.sprite);
    const std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), std::size(cases));
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].mode, cases[i].mode) << cases[i].sprite;
        EXPECT_FLOAT_EQ(q[i].radius, cases[i].radius) << cases[i].sprite;
    }
    // Painted sprites sample their own cells of the atlas, each a different one.
    const render::UiVertex& coin = w.renderer.frame().ui[5 * 4];
    // Rows 5 and 6 of the table, four vertices each, so the coin begins at vertex 20 and the
    // shadow at 24. A row added above them moves these indices.
    const render::UiVertex& shadow = w.renderer.frame().ui[6 * 4];
    // Folds both texture coordinates into one number, so a single comparison covers the two.
    EXPECT_NE(coin.u + coin.v * 4096, shadow.u + shadow.v * 4096);
}

TEST(UiQuads, ButtonsDarkenWhilePressedAndGreyOutWhenNotInteractable) {
    UiWorld w;
    eng::GameObject* o = w.Element("Sell", w.canvas, {400, 200}, {}); // canvas 340..740 x 860..1060
    const eng::Color green{0.2f, 0.8f, 0.3f, 1};
    w.ImageOn(o, green, "ui/rounded");
    auto* button = o->AddComponent<eng::Button>();
    w.ImageOn(w.Element("Icon", o, {50, 50}, {}), {1, 1, 1, 1}, "ui/coin");
    std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_NEAR(q[0].color.g, 0.8f, 0.01f);

    // A press that began elsewhere and slid onto the button: its release would click nothing.
    w.world.input().PointerDown({20, 20});
    // The dispatch right after the press settles which element was pressed. The moves below are
    // not dispatched: the look must follow the pointer's current place as the frame is built, and
    // darken only if the pressed button is still under it.
    w.world.ui().DispatchPointer();
    w.world.input().PointerMove({270, 480});
    EXPECT_NEAR(w.Build()[0].color.g, 0.8f, 0.01f) << "not the pressed button";
    w.world.input().PointerUp({270, 480});
    w.world.ui().DispatchPointer();
    // Closes the input frame, so the release does not linger into the press that follows.
    w.world.input().EndFrame();

    w.world.input().PointerDown({270, 480}); // the screen's centre: on the button
    w.world.ui().DispatchPointer();
    q = w.Build();
    EXPECT_LT(q[0].color.g, 0.7f) << "pressed: darker";
    EXPECT_LT(q[1].color.r, 0.9f) << "its icon too";
    EXPECT_NEAR(q[0].color.a, 1, 0.01f);
    w.world.input().PointerMove({20, 20});
    EXPECT_NEAR(w.Build()[0].color.g, 0.8f, 0.01f) << "held elsewhere: not pressed";
    w.world.input().PointerUp({20, 20});

    button->interactable = false;
    q = w.Build();
    const eng::Color grey = q[0].color;
    // Green minus red stands in for saturation: it is 0.6 in the original colour, so the greyed
    // one must stay below 0.3.
    EXPECT_LT(grey.g - grey.r, (green.g - green.r) * 0.5f) << "less saturated";
    EXPECT_LT(grey.a, 0.7f) << "fainter";
    EXPECT_LT(q[1].color.a, 0.7f);

    // A mark in its own look covers the greyed face whole, in its own colours.
    eng::GameObject* mark = w.Element("Mark", o, {80, 80}, {});
    w.ImageOn(mark, {0.1f, 0.1f, 0.2f, 1}, "ui/pill")->ownLook = true;
    q = w.Build();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[2].color.a, 1) << "opaque over the label below it";
    // An exact comparison works here because 0.2 is a whole step on the colour scale, 51 of 255.
    EXPECT_FLOAT_EQ(q[2].color.b, 0.2f);
    EXPECT_LT(q[1].color.a, 0.7f) << "the rest of the button stays greyed";
}

TEST(UiQuads, TextsBecomeGlyphsAndLightTextGetsAnOutline) {
    UiWorld w;
    auto text = [&](const char* s, eng::Color c) {
        auto* t = w.Element(s, w.canvas, {800, 100}, {})->AddComponent<eng::Text>();
        t->text = s;
        t->color = c;
        t->fontSize = 50;
    };
    text("Coins 42", {1, 1, 1, 1});
    text("dark", {0.1f, 0.1f, 0.2f, 1});
    const std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), 11u) << "7 + 4 letters, no spaces";
    for (const Quad& g : q) EXPECT_EQ(g.mode, UiMode::Glyph);
    // Quad 0 is the first letter of the light text and quad 10 the last of the dark one. The
    // outline travels in the glyph's own vertices and adds no quads, so the count of 11 holds for
    // both.
    EXPECT_GT(q[0].outline, 0);
    EXPECT_EQ(q[10].outline, 0);
}

// A word wider than its box is drawn smaller when the text allows it, never below its minimum.
TEST(UiQuads, LongWordsShrinkToTheirBoxDownToTheMinimumSize) {
    // Draws the word in a fresh world and returns the width from the leftmost to the rightmost
    // letter edge. The frame behind it is quad 0 and goes out through box, so word and box are
    // measured in the same units.
    auto glyphWidth = [](int minFontSize, eng::Rect& box) {
        UiWorld w;
        eng::GameObject* frame = w.Element("Frame", w.canvas, {150, 150}, {});
        w.ImageOn(frame, {0, 0, 0, 1});
        auto* t = w.Element("Name", frame, {150, 150}, {})->AddComponent<eng::Text>();
        t->text = "Locomotive";
        t->fontSize = 34;
        // Zero means the text may not shrink, which gives the natural width the other two calls
        // are measured against.
        t->minFontSize = minFontSize;
        const std::vector<Quad> q = w.Build();
        box = q.at(0).bounds;
        float left = FLT_MAX, right = -FLT_MAX;
        for (size_t i = 1; i < q.size(); ++i) {
            left = std::min(left, q[i].bounds.min.x);
            right = std::max(right, q[i].bounds.max.x);
        }
        return right - left;
    };
    eng::Rect box;
    const float natural = glyphWidth(0, box);
    ASSERT_GT(natural, box.Size().x) << "the word must overflow at its own size";
    const float shrunk = glyphWidth(22, box);
    EXPECT_LE(shrunk, box.Size().x);
    // The word may not shrink further than size 22 of 34, about 0.65 of its natural width, with 5
    // percent of slack for glyph widths that do not scale evenly.
    EXPECT_GT(shrunk, natural * 22 / 34 * 0.95f);
    // A minimum too large to fit still holds.
    EXPECT_NEAR(glyphWidth(33, box), natural * 33 / 34, natural * 0.03f);
}

TEST(UiQuads, InputFieldsShowTheirTextOrPlaceholderAndACaretWhileFocused) {
    UiWorld w;
    eng::GameObject* o = w.Element("Name", w.canvas, {600, 120}, {});
    w.ImageOn(o, {1, 1, 1, 1}, "ui/rounded_small");
    auto* field = o->AddComponent<eng::InputField>();
    field->placeholder = "Your name";
    eng::GameObject* label = w.world.CreateObject("Text", o);
    // Stretched over the field and 20 units in on each side. The test gives this text no string of
    // its own: the field supplies what it shows.
    label->AddComponent<eng::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0});
    auto* text = label->AddComponent<eng::Text>();
    text->fontSize = 42;
    text->color = {0.1f, 0.1f, 0.2f, 1};
    text->alignment = eng::TextAlignment::MiddleLeft;

    std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), 1u + 8u) << "background and the placeholder's letters";
    EXPECT_NEAR(q[1].color.a, 0.5f, 0.01f) << "the placeholder is dimmed";

    field->SetText("Ada");
    q = w.Build();
    ASSERT_EQ(q.size(), 1u + 3u);
    EXPECT_NEAR(q[1].color.a, 1, 0.01f);

    // Focus is held by the renderer, not by the field, so it survives the change to interactable
    // below and the caret's absence there comes from that flag alone.
    w.renderer.SetFocusedInputField(field);
    w.Frames(1); // the caret blinks on from the first moment
    q = w.Build();
    ASSERT_EQ(q.size(), 1u + 3u + 1u) << "a caret after the text";
    EXPECT_EQ(q.back().mode, UiMode::Shape);
    // Quad 0 is the background, 1 to 3 are the letters of Ada and 4 is the caret, so q[3] is the
    // last letter.
    EXPECT_GT(q.back().bounds.min.x, q[3].bounds.min.x) << "after the last letter";

    field->interactable = false;
    EXPECT_EQ(w.Build().size(), 1u + 3u) << "a field that takes no typing shows no caret";
}

TEST(UiQuads, AFieldWithoutATextComponentStillShowsItsText) {
    UiWorld w;
    eng::GameObject* o = w.Element("Code", w.canvas, {600, 120}, {});
    w.ImageOn(o, {0.1f, 0.1f, 0.2f, 1});
    auto* field = o->AddComponent<eng::InputField>();
    field->SetText("XY");
    // Without a Text to take colour and alignment from, the renderer picks its own. Quad 0 is the
    // field and quads 1 and 2 are X and Y.
    const std::vector<Quad> q = w.Build();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_GT(q[1].color.r, 0.9f) << "light letters on a dark field";
    // The field is 600 wide around 540, so its left edge is at 240.
    EXPECT_GT(q[1].bounds.min.x, 240 + 10) << "inset from the field's left edge";
}

} // namespace
