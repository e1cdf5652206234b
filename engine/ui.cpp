// ui.cpp: layout of UI rectangles, the controls' behaviour, the canvas fit and the hit test.
#include "engine/ui.h"

#include "engine/utf8.h"
#include "engine/world.h"

#include <algorithm>
#include <climits>

namespace eng {

// ---------------------------------------------------------------- layout

namespace {
// Screen pixels per reference pixel: a portrait screen fits the 1080 x 1920 reference, a
// landscape one the same canvas turned (1920 x 1080), so the short side always spans at least
// 1080 reference pixels and a text keeps its size on a phone held either way.
float FitScale(float screenWidth, float screenHeight) {
    // A 2400 x 1080 screen gives min(2400 / 1920, 1080 / 1080) = 1, so the short side decides and
    // the extra width shows more canvas. A square screen takes the portrait line below.
    if (screenWidth > screenHeight) return std::min(screenWidth / kCanvasHeight, screenHeight / kCanvasWidth);
    return std::min(screenWidth / kCanvasWidth, screenHeight / kCanvasHeight);
}
} // namespace

Rect VisibleCanvas(float screenWidth, float screenHeight) {
    const Rect reference{{0, 0}, {kCanvasWidth, kCanvasHeight}};
    // Written as a negation so that a NaN size is caught too. Past this point the scale is above 0
    // and can be divided by.
    if (!(screenWidth > 0 && screenHeight > 0)) return reference;
    const float scale = FitScale(screenWidth, screenHeight);
    const Vec2 size{screenWidth / scale, screenHeight / scale};
    if (screenWidth <= screenHeight) {
        // Portrait: never less than the reference canvas (a float quotient may fall a hair short).
        const Vec2 grown{std::max(kCanvasWidth, size.x), std::max(kCanvasHeight, size.y)};
        // The growth is split evenly over both sides: a 1080 x 2400 screen has scale 1, so y runs
        // from (1920 - 2400) / 2 = -240 to 2160.
        const Vec2 min{(kCanvasWidth - grown.x) / 2, (kCanvasHeight - grown.y) / 2};
        return {min, min + grown};
    }
    // Landscape: centred on the reference canvas's centre, as wide and as tall as the screen shows.
    const Vec2 min{(kCanvasWidth - size.x) / 2, (kCanvasHeight - size.y) / 2};
    // A 1920 x 1080 screen gives x from -420 to 1500 and y from 420 to 1500, still centred on
    // (540, 960).
    return {min, min + size};
}

// Asking for the visible canvas runs FollowScreen, so this query can move rectangles when the
// screen size has changed since the last one.
Rect Canvas::LocalRect() const { return LocalRectFor(world().ui().VisibleCanvas()); }

// Climbs until something defines a rectangle. A Canvas wins over a RectTransform on the same
// object, and a container hands on its parent's numbers as they are, without its own offset.
// RectTransform::LocalRect asks for the parent's rectangle in turn, so each call costs a climb to
// the nearest canvas; walks down a tree pass the rectangle along instead.
Rect LocalRectOf(const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->LocalRect();
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->LocalRect();
    if (const GameObject* parent = object.Parent()) return LocalRectOf(*parent);
    return {};
}

namespace {
// Without a parent the rectangle is empty, so anchors contribute nothing and the size is sizeDelta
// alone.
Rect ParentRectOf(const Component& c) {
    const GameObject* parent = c.gameObject().Parent();
    return parent ? LocalRectOf(*parent) : Rect{};
}
} // namespace

Vec2 RectTransform::Size() const {
    // With anchors 0 and 1 across a parent 1080 wide, a sizeDelta of -40 gives 1040: a stretched
    // rectangle with a total margin of 40.
    return ParentRectOf(*this).Size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::LocalRect() const { return LocalRectIn(ParentRectOf(*this)); }

// The point in the parent's space that anchored positions are measured from. With stretched
// anchors the pivot picks a place between them: for a parent from -540 to 540, anchors 0 and 1 and
// pivot 0.5, it is -540 + 1080 * 0.5 = 0.
Vec2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRectOf(*this);
    return parent.min + parent.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

Vec2 RectTransform::AnchoredPosition() const {
    const Vec3 p = transform().localPosition;
    return Vec2{p.x, p.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // The anchor point is worked out before localPosition is written, because the query may run
    // FollowScreen, which shifts positions; a value written earlier would be shifted along with
    // the rest. The z coordinate is left alone.
    const Vec2 p = AnchorReference() + position;
    transform().localPosition.x = p.x;
    transform().localPosition.y = p.y;
}

// Children are not touched: they keep their localPosition, so their anchored positions change if
// this rectangle does. SetKeepingChildren is the variant that moves them along.
void RectTransform::Set(Vec2 newAnchorMin, Vec2 newAnchorMax, Vec2 newPivot, Vec2 newSizeDelta,
                        Vec2 anchoredPosition) {
    anchorMin = newAnchorMin;
    anchorMax = newAnchorMax;
    pivot = newPivot;
    sizeDelta = newSizeDelta;
    SetAnchoredPosition(anchoredPosition);
}

// Replaces whatever transform the object had. The local origin lands on the canvas centre, which
// LocalRectFor and the conversions through kCanvasCentre rely on.
void Canvas::OnAttached() {
    Transform& t = transform();
    t.localPosition = {kCanvasWidth / 2, kCanvasHeight / 2, 0};
    t.localRotation = {};
    t.localScale = {1, 1, 1};
}

// ---------------------------------------------------------------- controls

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    // True means the button accepted the click, even when no listener was there to be called.
    return true;
}

// Counts the bytes that are not continuation bytes (binary 10xxxxxx), so the two bytes C3 A9 count
// as one. The text is not validated.
size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

namespace {
// The first `limit` code points of a text (all of it for limit 0).
std::string CutToLimit(std::string text, int limit) {
    if (limit <= 0) return text;
    size_t points = 0;
    // The cut falls just before the first byte of code point number limit + 1, so no character is
    // split. With limit 2 and the bytes 'a', C3 A9, 'b', the count is 2 on reaching 'b' and the
    // text is cut to 3 bytes.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && points++ == static_cast<size_t>(limit)) {
            text.resize(i);
            break;
        }
    return text;
}
} // namespace

void InputField::SetText(std::string text) {
    text = CutToLimit(std::move(text), characterLimit);
    // Compared after the cut, so a text that differs only beyond the limit raises no event.
    if (text == text_) return;
    text_ = std::move(text);
    // Listeners get a reference to text_ itself: if one of them sets another text, a nested event
    // runs first and the remaining listeners of this one see the newer text.
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) { text_ = CutToLimit(std::move(text), characterLimit); }

bool InputField::Type(std::string_view characters) {
    if (!IsInteractable()) return false;
    bool took = false;
    size_t i = 0;
    bool afterReturn = false;
    while (i < characters.size()) {
        uint32_t cp = 0;
        // A length of 0 stands for a byte that cannot be decoded: it becomes one U+FFFD and the
        // loop steps one byte, so it always moves on. The tests below check the length too, so
        // that cp is not used after a failed decode.
        const size_t length = DecodeUtf8(characters, i, cp);
        std::string_view piece = length ? characters.substr(i, length) : std::string_view("\xEF\xBF\xBD"); // U+FFFD
        i += length ? length : 1;
        // A one-line field: tabs and line breaks (a pasted text) become one space each, other
        // control characters are dropped.
        const bool lineBreak = cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029 || cp == 0x85;
        if (length && (lineBreak || cp == '\t')) {
            // A return followed directly by a line feed counts as one break: "a\r\nb" becomes "a
            // b". The flag is cleared by that line feed, so a second one adds its own space.
            const bool crlf = afterReturn && cp == '\n';
            afterReturn = cp == '\r';
            if (crlf) continue;
            piece = " ";
        } else {
            afterReturn = false;
            if (length && (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))) continue;
        }
        // Checked again for each character because a listener may have changed the text or the
        // limit meanwhile. Once the field is full, the rest of the input is dropped.
        if (characterLimit > 0 && Utf8Length(text_) >= static_cast<size_t>(characterLimit)) break;
        text_.append(piece);
        took = true;
        onValueChanged.Invoke(text_);
    }
    return took;
}

// Raised on each call, whether or not the text changed and whether or not the field is
// interactable.
void InputField::EndEdit() { onEndEdit.Invoke(text_); }

// ---------------------------------------------------------------- queries

const char* ControlKindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Image: return "Image";
    case ControlKind::Text: return "Text";
    case ControlKind::Button: return "Button";
    case ControlKind::InputField: return "InputField";
    }
    return "?";
}

namespace {

// Canvas points count from the bottom-left corner, a canvas object's local space from its centre;
// this offset converts between them.
constexpr Vec2 kCanvasCentre{kCanvasWidth / 2, kCanvasHeight / 2};

// A canvas that is drawn by itself: active, enabled, not inside another canvas.
bool IsRootCanvas(const Canvas& canvas) {
    if (!canvas.isActiveAndEnabled()) return false;
    const GameObject* parent = canvas.gameObject().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

// Whether an object and its subtree are drawn, given that its parent is: active, not under a
// disabled inner canvas, not flattened by a zero scale.
bool IsDrawn(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    const Vec3 s = o.transform().localScale;
    if (s.x == 0 || s.y == 0) return false;
    const Canvas* c = o.GetComponent<Canvas>();
    return !c || c->enabled();
}

Vec3 CanvasToWorld(const Canvas& canvas, Vec2 p) {
    const Vec2 local = p - kCanvasCentre;
    return canvas.transform().TransformPoint({local.x, local.y, 0});
}

Vec2 WorldToCanvas(const Canvas& canvas, Vec3 world) {
    const Vec3 local = canvas.transform().InverseTransformPoint(world);
    return Vec2{local.x, local.y} + kCanvasCentre;
}

// The topmost raycast target at a point in a drawn subtree (last in hierarchy order). The point
// and the rectangle (LocalRectOf) are given for the subtree's parent and taken down one step at
// a time; IsDrawn and the look at the graphics are one pass over the components.
void TopmostIn(const GameObject& o, Vec3 parentSpace, const Rect& parentRect, Graphic*& hit) {
    if (!o.activeInHierarchy()) return;
    const Vec3 scale = o.transform().localScale;
    if (scale.x == 0 || scale.y == 0) return;
    // Has to follow the zero-scale test, since a scale of 0 cannot be undone to bring the point
    // into local space.
    const Vec3 local = o.transform().FromParentSpace(parentSpace);
    const Canvas* canvas = nullptr;
    const RectTransform* rt = nullptr;
    Graphic* top = nullptr;
    for (const auto& c : o.Components()) {
        if (c->destroyed()) continue;
        if (const Canvas* cv = c->As<Canvas>()) {
            if (!canvas) canvas = cv;
        } else if (const RectTransform* r = c->As<RectTransform>()) {
            if (!rt) rt = r;
        } else if (auto* g = c->As<Graphic>(); g && g->enabled() && g->raycastTarget) {
            top = g;
        }
    }
    if (canvas && !canvas->enabled()) return;
    // The same preference as LocalRectOf, but with the parent's rectangle at hand, so no climb is
    // needed at each object.
    const Rect rect = canvas ? canvas->LocalRect() : rt ? rt->LocalRectIn(parentRect) : parentRect;
    // A later hit overwrites an earlier one, so the last written is the topmost. Children are
    // visited even when the point misses this rectangle, because they may stick out of it.
    if (top && rect.Contains({local.x, local.y})) hit = top;
    for (const GameObject* child : o.Children()) TopmostIn(*child, local, rect, hit);
}

const Canvas* RootCanvasOf(const GameObject& o) {
    const Canvas* found = nullptr;
    // Does not stop at the first canvas found: the outermost one is the last to be stored.
    for (const GameObject* p = &o; p; p = p->Parent())
        if (const Canvas* c = p->GetComponent<Canvas>()) found = c;
    return found;
}

// Takes the box around the four transformed corners, so a rotated rectangle reports more than its
// own size: a 100 x 100 square turned by 45 degrees gives about 141 x 141. Without a canvas the
// bounds are in world x and y.
Rect BoundsOnCanvas(const Canvas* canvas, const GameObject& o) {
    const Rect r = LocalRectOf(o);
    const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    Rect out{};
    for (int i = 0; i < 4; ++i) {
        const Vec3 w = o.transform().TransformPoint({corners[i].x, corners[i].y, 0});
        const Vec2 p = canvas ? WorldToCanvas(*canvas, w) : Vec2{w.x, w.y};
        // The first corner seeds the box; otherwise the empty rectangle at the origin would be
        // included in it.
        if (i == 0) out = {p, p};
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

void CollectControls(const Canvas& canvas, const GameObject& o, std::vector<ControlInfo>& out) {
    if (!IsDrawn(o)) return;
    // One entry per matching component, so an object with both an Image and a Button appears
    // twice, with the same path and bounds.
    for (const auto& c : o.Components()) {
        if (c->destroyed() || !c->enabled()) continue;
        ControlInfo info;
        if (auto* image = c->As<const Image>()) {
            info.kind = ControlKind::Image;
            info.sprite = image->sprite;
            info.fillAmount = image->fillAmount;
        } else if (auto* text = c->As<const Text>()) {
            info.kind = ControlKind::Text;
            info.text = text->text;
        } else if (auto* button = c->As<const Button>()) {
            info.kind = ControlKind::Button;
            if (const Text* label = o.GetComponentInChildren<Text>()) info.text = label->text;
            info.interactable = button->IsInteractable();
        } else if (auto* field = c->As<const InputField>()) {
            info.kind = ControlKind::InputField;
            info.text = field->text();
            info.interactable = field->IsInteractable();
        } else {
            continue;
        }
        info.object = const_cast<GameObject*>(&o);
        info.path = o.Path();
        info.canvasRect = BoundsOnCanvas(&canvas, o);
        out.push_back(std::move(info));
    }
    for (const GameObject* child : o.Children()) CollectControls(canvas, *child, out);
}

} // namespace

float UiSystem::CanvasScale() const {
    const Input& in = world_.input();
    const float scale = FitScale(in.screenWidth, in.screenHeight);
    // The fallback keeps ScreenToCanvas from dividing by 0 when the screen has no size yet.
    return scale > 0 ? scale : 1.0f;
}

Rect UiSystem::VisibleCanvas() const {
    FollowScreen();
    return laidOutFor_;
}

namespace {
// Moves the rectangles under an object whose rectangle went from `before` to `after` (both in its
// own space) so that each keeps its anchored position, and goes on down.
void Reanchor(GameObject& o, const Rect& before, const Rect& after) {
    for (GameObject* child : o.Children()) {
        RectTransform* rt = child->GetComponent<RectTransform>();
        // An inner canvas is passed over because its rectangle comes from the screen, not from its
        // parent. FollowScreen starts a walk of its own at each canvas, so going in from here
        // would shift its contents twice.
        if (child->GetComponent<Canvas>() || !rt) {
            if (!child->GetComponent<Canvas>()) Reanchor(*child, before, after); // a container: its parent's rectangle
            continue;
        }
        // The AnchorReference formula for a given parent rectangle: the tree can answer for the
        // current one only, and the shift needs both.
        auto reference = [rt](const Rect& parent) {
            return parent.min + parent.Size() * (rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot);
        };
        auto own = [rt](const Rect& parent) {
            const Vec2 size = parent.Size() * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
            const Vec2 min = -(rt->pivot * size);
            return Rect{min, min + size};
        };
        // Adding the difference leaves localPosition minus anchor point as it was. If the parent's
        // top goes from 960 to 1200, a child anchored there moves up by 240, and one anchored to
        // the centre stays.
        const Vec2 shift = reference(after) - reference(before);
        child->transform().localPosition.x += shift.x;
        child->transform().localPosition.y += shift.y;
        Reanchor(*child, own(before), own(after));
    }
}
} // namespace

void RectTransform::SetKeepingChildren(Vec2 newAnchorMin, Vec2 newAnchorMax, Vec2 newPivot, Vec2 newSizeDelta,
                                       Vec2 anchoredPosition) {
    // Must be read before Set overwrites the anchors, pivot and size it is computed from.
    const Rect before = LocalRect();
    Set(newAnchorMin, newAnchorMax, newPivot, newSizeDelta, anchoredPosition);
    Reanchor(gameObject(), before, LocalRect());
}

void UiSystem::FollowScreen() const {
    const Input& in = world_.input();
    const Rect now = eng::VisibleCanvas(in.screenWidth, in.screenHeight);
    // The usual exit: canvas queries come through here often, and an unchanged screen costs no
    // more than this comparison.
    if (now == laidOutFor_) return;
    const Rect before = Canvas::LocalRectFor(laidOutFor_), after = Canvas::LocalRectFor(now);
    laidOutFor_ = now; // first, so a canvas query from inside the walk sees the new screen
    world_.ForEachComponent<Canvas>([&](Canvas& canvas) { Reanchor(canvas.gameObject(), before, after); });
}

// The screen shows the visible canvas, its bottom-left corner at the screen's.
Vec2 UiSystem::ScreenToCanvas(Vec2 screen) const {
    const Input& in = world_.input();
    // On a 540 x 960 screen the scale is 0.5, so pixel (270, 480) is canvas point (540, 960). On a
    // 1080 x 2400 one, pixel (0, 0) is (0, -240).
    return eng::VisibleCanvas(in.screenWidth, in.screenHeight).min + screen * (1.0f / CanvasScale());
}

Vec2 UiSystem::CanvasToScreen(Vec2 canvas) const {
    const Input& in = world_.input();
    return (canvas - eng::VisibleCanvas(in.screenWidth, in.screenHeight).min) * CanvasScale();
}

Graphic* UiSystem::GraphicAtCanvas(Vec2 p) const {
    // The member function, not the free one: it brings the layout up to date before positions are
    // tested.
    const Rect visible = VisibleCanvas();
    // Edges count as inside, and the negated form turns a NaN point away.
    if (!(p.x >= visible.min.x && p.x <= visible.max.x && p.y >= visible.min.y && p.y <= visible.max.y))
        return nullptr; // off the screen
    Graphic* best = nullptr;
    int bestOrder = INT_MIN;
    world_.ForEachComponent<Canvas>([&](Canvas& canvas) {
        // With equal sortingOrder the canvas visited later may still replace the hit, which
        // matches the stable sort used for drawing.
        if (!IsRootCanvas(canvas) || (best && canvas.sortingOrder < bestOrder)) return;
        Graphic* hit = nullptr;
        const Vec3 world = CanvasToWorld(canvas, p);
        const GameObject* parent = canvas.gameObject().Parent();
        TopmostIn(canvas.gameObject(), parent ? parent->transform().InverseTransformPoint(world) : world,
                  parent ? LocalRectOf(*parent) : Rect{}, hit);
        // A canvas with nothing at the point leaves the earlier hit standing, so presses pass
        // through its empty parts to the canvas below.
        if (hit) {
            best = hit;
            bestOrder = canvas.sortingOrder;
        }
    });
    return best;
}

Graphic* UiSystem::GraphicAt(Vec2 screen) const { return GraphicAtCanvas(ScreenToCanvas(screen)); }

GameObject* UiSystem::TopmostAt(Vec2 screen) const {
    Graphic* g = GraphicAt(screen);
    return g ? &g->gameObject() : nullptr;
}

Button* UiSystem::ButtonAt(Vec2 screen) const {
    Graphic* g = GraphicAt(screen);
    if (!g) return nullptr;
    // A disabled button is skipped and the climb goes on, but one that is merely not interactable
    // is returned: it takes the press, and Click then refuses it, so no button further up is
    // clicked instead.
    for (const GameObject* o = &g->gameObject(); o; o = o->Parent())
        if (Button* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

bool UiSystem::IsPointerOverControl() const { return IsOverControl(world_.input().pointerPosition); }

Rect UiSystem::CanvasRect(const GameObject& object) const { return BoundsOnCanvas(RootCanvasOf(object), object); }

namespace {
std::vector<Canvas*> RootCanvasesInDrawOrder(const World& world) {
    std::vector<Canvas*> canvases;
    world.ForEachComponent<Canvas>([&](Canvas& c) {
        if (IsRootCanvas(c)) canvases.push_back(&c);
    });
    // Has to be stable: canvases with the same sortingOrder keep the order in which they were
    // visited.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void VisitDrawn(const GameObject& o, const std::function<void(const GameObject&)>& f) {
    if (!IsDrawn(o)) return;
    f(o);
    for (const GameObject* child : o.Children()) VisitDrawn(*child, f);
}
} // namespace

std::vector<ControlInfo> UiSystem::VisibleControls() const {
    std::vector<ControlInfo> out;
    for (const Canvas* c : RootCanvasesInDrawOrder(world_)) CollectControls(*c, c->gameObject(), out);
    return out;
}

void UiSystem::ForEachDrawnObject(const std::function<void(const GameObject&)>& f) const {
    for (const Canvas* c : RootCanvasesInDrawOrder(world_)) VisitDrawn(c->gameObject(), f);
}

bool UiSystem::TapAt(Vec2 screen) {
    Button* b = ButtonAt(screen);
    // Goes straight to Click without touching the press state, so such a tap shows no dip and does
    // not appear in PressedButton.
    return b && b->Click();
}

void UiSystem::DispatchPointer() {
    const Input& in = world_.input();
    const double now = world_.clock().unscaledTime;
    // The press is handled before the release so that a quick click with both in one frame still
    // works.
    if (in.pointerDownThisFrame) {
        pressed_ = ButtonAt(in.pointerPosition);
        downButton_ = pressed_;
        downFrame_ = world_.clock().frameCount;
        // Pressing anything else leaves pressLook_ alone, so the last button can finish its
        // spring.
        if (pressed_ && pressed_->IsInteractable()) {
            pressLook_ = pressed_;
            pressDown_ = now;
            pressUp_ = -1;
        }
    }
    // The first release after the press starts the spring, wherever the pointer is. The test for a
    // negative pressUp_ keeps releases of later presses from restarting it.
    if (in.pointerUpThisFrame && pressLook_ && pressUp_ < 0) pressUp_ = now;
    if (in.pointerUpThisFrame) {
        Button* pressed = pressed_;
        // Cleared before Click, since listeners run game code that may query the press state. A
        // pointer that slid to another button, or off all of them, clicks nothing.
        pressed_ = nullptr;
        if (pressed && ButtonAt(in.pointerPosition) == pressed) pressed->Click();
    }
}

// These pointers do not own their buttons, so they have to be dropped while destroyed() can still
// be read.
void UiSystem::ForgetDestroyed() {
    if (pressed_ && pressed_->destroyed()) pressed_ = nullptr;
    if (pressLook_ && pressLook_->destroyed()) pressLook_ = nullptr;
    if (downButton_ && downButton_->destroyed()) downButton_ = nullptr;
}

Button* UiSystem::ButtonPressedThisFrame() const {
    // downButton_ outlives the release, so the frame number tells whether it is current.
    return downFrame_ == world_.clock().frameCount ? downButton_ : nullptr;
}

namespace {
constexpr double kPressDip = 0.07;     // seconds to the pressed size
constexpr double kPressSpring = 0.35;  // seconds of the spring back after the release
constexpr double kSpringPeriod = 0.22; // of its wobble
constexpr double kSpringDamping = 14;  // per second
} // namespace

float UiSystem::PressScale(const Button& button) const {
    if (&button != pressLook_) return 1;
    const double depth = 1.0 - static_cast<double>(button.pressedScale);
    const double t = world_.clock().unscaledTime - pressDown_;
    if (!(t >= 0) || depth == 0) return 1;
    // A quick tap still shows the whole dip before the spring: the release waits for it.
    const double release = pressUp_ < 0 ? -1 : std::max(pressUp_ - pressDown_, kPressDip);
    // With pressedScale 0.92 the depth is 0.08; at t = 0.035 k is 0.5 and k * (2 - k) is 0.75, so
    // the scale is 0.94. A button still held stays at k = 1.
    if (release < 0 || t < release) {
        const double k = std::min(1.0, t / kPressDip);
        return static_cast<float>(1.0 - depth * k * (2 - k)); // eased in
    }
    const double u = t - release;
    if (u >= kPressSpring) return 1;
    // At u = 0 this equals 1 - depth, where the dip ended, so there is no jump. Half a period
    // later (0.11 s) the cosine is -1 and the scale about 1.017 for a depth of 0.08, the
    // overshoot. By 0.35 s under 1% of the depth is left, so ending at exactly 1 does not show.
    return static_cast<float>(1.0 - depth * std::exp(-kSpringDamping * u) * std::cos(u * 2 * kPi / kSpringPeriod));
}

} // namespace eng
