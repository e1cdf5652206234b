// ui.h: the retained UI model. Screens are built from GameObjects carrying UI components; a
// renderer draws them and a test or driver queries them through UiSystem.
//
// Canvas space. Every canvas is laid out on the 1080 x 1920 portrait reference canvas, in
// reference pixels with the origin at its bottom-left corner and y up. The reference canvas is
// scaled uniformly to fit the screen and centred; a screen taller or wider than 9:16 shows more
// canvas above and below it, or beside it (VisibleCanvas: y below 0 or above 1920, x below 0 or
// above 1080), so a root canvas's rectangle is the whole screen and anchors keep the HUD to the
// top edge and the panels to the bottom. A landscape screen fits the reference turned on its side
// (1920 x 1080 around the same centre): its visible canvas is 1080 tall (taller when the screen
// is narrower than 16:9) and at least 1920 wide, so a text is as large as on a phone held upright.
// Screen points (engine/input.h: pixels, bottom-left, y up) map to canvas points through that
// fit; nothing is shown outside the screen.
//
// Layout. A Canvas centres its object on the reference canvas ((540, 960) in its parent's space;
// at the root, UI world positions are reference pixels). A RectTransform gives its object a
// rectangle relative to the parent's rectangle: anchors (fractions of the parent rectangle),
// pivot (fraction of its own rectangle: where its local origin is), size and anchored position
// (pivot relative to the anchor point). The Transform stays the single truth for position,
// rotation and scale: the anchored position is read from and written to localPosition, so set
// anchors, pivot and size before placing an element (RectTransform::Set does it in that order).
// An object without a RectTransform inside a canvas is a container with its parent's rectangle.
//
// Drawing and hit order. Root canvases are drawn by sortingOrder, then creation order; inside a
// canvas, objects in hierarchy order (a parent under its children, later siblings on top). A
// canvas inside another canvas is part of it. Only objects active in hierarchy, under an active
// and enabled canvas, with components enabled, are drawn or hit; a zero scale hides a subtree.
// The hit test considers Image and Text components with raycastTarget set (whatever their
// colour or fill); the topmost one at a point wins, and a press there goes to the nearest Button
// on that object or above it.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// ---------------------------------------------------------------- listeners

using ListenerId = uint32_t;

// A list of listeners called in the order they were added. Listeners added or removed while it
// is invoked take effect at the next Invoke. A copy (a copied template) starts with no listeners.
template <class... Args>
class UiEvent {
public:
    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) = delete;

    ListenerId AddListener(std::function<void(Args...)> listener) {
        const ListenerId id = nextId_++;
        entries_.push_back(Entry{id, std::move(listener)});
        return id;
    }
    // Answers false when no listener has that id (already removed).
    bool RemoveListener(ListenerId id) {
        return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) != 0;
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t ListenerCount() const { return entries_.size(); }
    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> listener;
    };
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

// ---------------------------------------------------------------- layout

class RectTransform : public Copyable<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size beyond the anchored span: the size itself when both anchors are equal.
    Vec2 sizeDelta{100, 100};

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // Anchors and pivot first, then size, then position.
    void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);
    // The same for a rectangle with contents: each child keeps its anchored position in the new
    // rectangle (as they do when the screen changes shape).
    void SetKeepingChildren(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);
    // Size of the rectangle (anchored span of the parent plus sizeDelta).
    Vec2 Size() const;
    // The rectangle in the object's own local space (the pivot is the origin).
    Rect LocalRect() const;
    // The same, given the parent's rectangle (for walks down a tree).
    Rect LocalRectIn(const Rect& parent) const {
        const Vec2 size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
        const Vec2 min = -(pivot * size);
        return {min, min + size};
    }

private:
    Vec2 AnchorReference() const;
};

// An object's rectangle in its own local space: the canvas for a Canvas, its RectTransform's,
// or else its parent's (an empty rectangle at the origin outside any UI).
Rect LocalRectOf(const GameObject& object);

// The part of the canvas a screen of that size in pixels shows, in reference pixels: on a
// portrait screen the reference canvas, grown on the two sides where the screen is longer than
// 9:16; on a landscape one the turned reference (1920 x 1080 about the canvas's centre) grown the
// same way (the whole reference canvas for an empty screen).
Rect VisibleCanvas(float screenWidth, float screenHeight);

class Canvas : public Copyable<Canvas> {
public:
    int sortingOrder = 0; // higher is drawn later, on top

    // The canvas rectangle in its own local space: the visible canvas of the world's screen,
    // centred on the origin (1080 x 1920 on a 9:16 screen).
    Rect LocalRect() const;
    static Rect LocalRectFor(const Rect& visible) {
        const Vec2 half = visible.Size() * 0.5f;
        return {-half, half};
    }

protected:
    void OnAttached() override;
};

// ---------------------------------------------------------------- graphics

// What Image and Text share: a tint and whether the hit test sees it.
class Graphic : public Component {
public:
    Color color{};
    bool raycastTarget = true;
    // Drawn in its own colours, with what lies below it, even under a greyed or pressed button
    // (a mark that covers the button's face while it waits).
    bool ownLook = false;
};

// How a filled image shows its fill amount: horizontal grows from the left, vertical from the
// bottom, radial clockwise from 12 o'clock. None: a plain image, the fill amount is ignored.
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Copyable<Image, Graphic> {
public:
    std::string sprite; // sprite id; empty: a plain coloured rectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1; // 0 to 1
};

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Copyable<Text, Graphic> {
public:
    std::string text; // UTF-8
    int fontSize = 36; // reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // When above 0, a word too wide for the rectangle is drawn smaller, down to this size.
    int minFontSize = 0;
};

// ---------------------------------------------------------------- controls

class Selectable : public Component {
public:
    bool interactable = true;
    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Copyable<Button, Selectable> {
public:
    UiEvent<> onClick;
    // How small the button is drawn while a finger holds it (1: not at all); when the finger
    // lifts it springs back, a little past its size (UiSystem::PressScale).
    float pressedScale = 0.92f;
    // What a tap on the button does: calls the click listeners, when the button is
    // interactable. Answers whether it did.
    bool Click();
};

class InputField : public Copyable<InputField, Selectable> {
public:
    std::string placeholder; // shown while the text is empty
    int characterLimit = 0;  // most characters (code points) of text; 0: no limit
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the character limit); onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // The player typing: each character that fits the limit is appended, with onValueChanged
    // after each. Nothing when the field is not interactable. Answers whether any was taken.
    bool Type(std::string_view characters);
    // The player finished editing: onEndEdit with the text.
    void EndEdit();

private:
    std::string text_;
};

// Code points of a UTF-8 text.
size_t Utf8Length(std::string_view text);

// ---------------------------------------------------------------- queries

enum class ControlKind : uint8_t { Image, Text, Button, InputField };
const char* ControlKindName(ControlKind kind);

struct ControlInfo {
    GameObject* object = nullptr;
    std::string path;    // GameObject::Path()
    ControlKind kind = ControlKind::Image;
    std::string text;    // a Text's string, a Button's first label below it, an InputField's text
    std::string sprite;  // an Image's sprite id
    float fillAmount = 1; // an Image's fill amount
    bool interactable = false; // Button and InputField: IsInteractable(); others false
    Rect canvasRect{};   // bounds on the canvas, reference pixels
};

class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The fit of the reference canvas to the screen size in the world's Input.
    float CanvasScale() const; // screen pixels per reference pixel
    Rect VisibleCanvas() const; // eng::VisibleCanvas of the world's screen
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;

    // Hit test at a screen point: the topmost raycast-target Image or Text, its object, and the
    // button a press there reaches (nullptr when none).
    Graphic* GraphicAt(Vec2 screen) const;
    GameObject* TopmostAt(Vec2 screen) const;
    Button* ButtonAt(Vec2 screen) const;
    bool IsOverControl(Vec2 screen) const { return GraphicAt(screen) != nullptr; }
    // At the primary pointer's position.
    bool IsPointerOverControl() const;
    // The same at a canvas point.
    Graphic* GraphicAtCanvas(Vec2 canvas) const;

    // Bounds of an object's rectangle on its canvas, in reference pixels.
    Rect CanvasRect(const GameObject& object) const;
    // Every drawn control in drawing order (topmost last).
    std::vector<ControlInfo> VisibleControls() const;
    // Every drawn object in the same order, without working out where any of them is.
    void ForEachDrawnObject(const std::function<void(const GameObject&)>& f) const;
    // A tap at a screen point: clicks the button there. Answers whether a click happened.
    bool TapAt(Vec2 screen);

    // Called by the world each frame with pointer events: a press remembers the button under
    // the pointer, a release over the same button clicks it.
    void DispatchPointer();
    // The button the held pointer went down on (a release over it will click it), or null.
    Button* PressedButton() const { return pressed_; }
    // The button the pointer went down on in this frame, or null: also when the release came in
    // the same frame (a quick click), which PressedButton no longer shows.
    Button* ButtonPressedThisFrame() const;
    // The scale a button is drawn at now, about its centre: pressedScale soon after the pointer
    // went down on it (an interactable one), then a short spring back once it lifts; 1 for every
    // other button. Worked out from the real clock, so it costs nothing in frames without a press.
    float PressScale(const Button& button) const;
    // The button whose press is shown (or was last shown): the only one PressScale may scale.
    const Button* PressShownButton() const { return pressLook_; }
    // Called by the world before destroyed components are freed.
    void ForgetDestroyed();

private:
    // When the screen's shape changed since the last layout, every rectangle keeps its anchored
    // position on the new canvas (the transform holds the position, so it is moved by the shift of
    // its anchor point). Runs at the first canvas query after the change.
    void FollowScreen() const;
    World& world_;
    Button* pressed_ = nullptr;
    // The button whose press is being shown, when the pointer went down on it and when it lifted
    // (real seconds; below 0 while it is held).
    const Button* pressLook_ = nullptr;
    double pressDown_ = 0, pressUp_ = -1;
    Button* downButton_ = nullptr; // what the last press went down on, and in which frame
    uint64_t downFrame_ = 0;
    mutable Rect laidOutFor_{{0, 0}, {kCanvasWidth, kCanvasHeight}}; // the visible canvas the layout is for
};

} // namespace eng
