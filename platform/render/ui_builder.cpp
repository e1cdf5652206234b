// ui_builder.cpp: the UI model turned into quads, in the drawing order of engine/ui.h.
#include "platform/render/ui_builder.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Build uses this as the translation of the root matrix, so every vertex position comes out
// shifted by it.
constexpr eng::Vec2 kCanvasCentre{eng::kCanvasWidth / 2, eng::kCanvasHeight / 2};

// The weights add up to 1, so white gives 1 and a grey gives its own value. Alpha plays no part.
float Luminance(eng::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Clamped first, so a value above 1 cannot wrap round; adding 0.5 before the cut rounds to the
// nearest: 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// An object's rectangle in its own space, its parent's being known: as eng::LocalRectOf gives it
// (the canvas for a Canvas, its RectTransform's, or else its parent's), worked out top-down in one
// pass instead of up the chain for every object. RectTransform::Size and LocalRect hold the rule.
eng::Rect RectOf(const eng::RectTransform* rt, const eng::Rect* canvasRect, const eng::Rect& parent) {
    if (canvasRect) return *canvasRect;
    if (!rt) return parent;
    // With a parent 1000 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the width is 500 -
    // 20 = 480. Equal anchors leave sizeDelta alone.
    const eng::Vec2 size = parent.Size() * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
    // The pivot lies on the object's own origin: a width of 480 with pivot 0.5 runs from -240 to
    // 240, with pivot 0 from 0 to 480.
    const eng::Vec2 min = -(rt->pivot * size);
    return {min, min + size};
}

// Placement comes from localPosition alone; the anchors only enter the size, in RectOf.
Mat4 LocalMatrix(const eng::Transform& t) { return TranslationRotationScale(t.localPosition, t.localRotation, t.localScale); }

eng::Rect Inset(eng::Rect r, float by) { return {{r.min.x + by, r.min.y + by}, {r.max.x - by, r.max.y - by}}; }

} // namespace

eng::Color ButtonTint(eng::Color c, ButtonLook look) {
    switch (look) {
    case ButtonLook::Pressed: return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
    case ButtonLook::Disabled: {
        const float grey = Luminance(c);
        const float keep = 0.3f; // of the saturation
        // Each channel moves towards the grey, then darkens. Pure red has grey 0.299, so its red
        // becomes (0.299 + 0.701 * 0.3) * 0.9, about 0.46, and its green and blue about 0.19.
        return {(grey + (c.r - grey) * keep) * 0.9f, (grey + (c.g - grey) * keep) * 0.9f,
                (grey + (c.b - grey) * keep) * 0.9f, c.a * 0.55f};
    }
    case ButtonLook::Normal: break;
    }
    return c;
}

float TextOutline(eng::Color color) { return Luminance(color) > 0.55f ? 0.085f * kGlyphEm : 0.0f; }

void UiBuilder::SetSpriteCell(SpriteShape shape, int x, int y, int size) {
    const size_t i = static_cast<size_t>(shape);
    // Shapes beyond the table are ignored. A cell still at size 0 counts as not painted, and
    // EmitImage then draws a plain rectangle in the image's colour.
    if (i < spriteCells_.size()) spriteCells_[i] = {x, y, size};
}

void UiBuilder::SetFlagCell(int index, int x, int y, int size) {
    if (index >= 0 && static_cast<size_t>(index) < flagCells_.size()) flagCells_[static_cast<size_t>(index)] = {x, y, size};
}

void UiBuilder::Build(eng::World& world, std::vector<UiVertex>& out, uint64_t frame) {
    WorldScan scan;
    // The scan and Walk share kinds_, so the walk can reuse the types the scan has sorted out.
    ScanWorld(world, kinds_, scan);
    Build(world, scan.canvases, out, frame);
}

void UiBuilder::Build(eng::World& world, const std::vector<const eng::Canvas*>& canvases, std::vector<UiVertex>& out,
                      uint64_t frame) {
    out.clear();
    out_ = &out;
    highestFlag_ = -1;
    frame_ = frame;
    const eng::Input& in = world.input();
    // Pressed looks only on the button the press began on, while the pointer is still over it:
    // exactly the button a release now would click.
    const eng::Button* const held = in.pointerHeld ? world.ui().PressedButton() : nullptr;
    pressed_ = held && world.ui().ButtonAt(in.pointerPosition) == held ? held : nullptr;
    pressScaled_ = world.ui().PressShownButton();
    pressScale_ = pressScaled_ ? world.ui().PressScale(*pressScaled_) : 1;
    // At full size there is nothing to scale, and null spares Walk the extra matrices.
    if (pressScale_ == 1) pressScaled_ = nullptr;
    // Lit for the first 0.6 of every second: on at 12.5 s, off at 12.7 s.
    caretOn_ = std::fmod(world.clock().unscaledTime, 1.0) < 0.6;

    // Sorted in a copy, as the caller's list is const; the member keeps its storage between
    // frames.
    canvases_.assign(canvases.begin(), canvases.end());
    // Stable by sorting order: insertion sort, which needs no scratch memory.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);

    // Every canvas covers the screen the world's input describes.
    canvasRect_ = eng::Canvas::LocalRectFor(world.ui().VisibleCanvas());
    // Root canvases start from this matrix alone. Their own position and rotation are not applied,
    // since LocalMatrix is used only for children, in Draw.
    Mat4 root;
    root.at(0, 3) = kCanvasCentre.x;
    root.at(1, 3) = kCanvasCentre.y;
    for (const eng::Canvas* c : canvases_) {
        fields_.clear();
        Walk(c->gameObject(), root, canvasRect_, Context{ButtonLook::Normal, nullptr});
    }
    out_ = nullptr;
}

// Context is passed by value: what an object changes in it reaches its own graphics and its
// descendants, never its siblings. Walk and Draw call each other down the tree.
void UiBuilder::Walk(const eng::GameObject& o, const Mat4& toCanvas, const eng::Rect& parentRect, Context context) {
    if (!o.activeInHierarchy()) return;
    const eng::Vec3 scale = o.transform().localScale;
    if (scale.x == 0 || scale.y == 0) return; // a zero scale hides a subtree

    // What the object is made of, in one pass over its components.
    const eng::RectTransform* rt = nullptr;
    const eng::Canvas* canvas = nullptr;
    const eng::Button* button = nullptr;
    const eng::InputField* ownField = nullptr;
    bool graphics = false, ownLook = false;
    for (const auto& component : o.Components()) {
        if (component->destroyed()) continue;
        switch (kinds_.Of(*component)) {
        case ComponentKind::RectTransform:
            // The first live component of a kind counts, here and in the cases below; later ones
            // are passed over.
            if (!rt) rt = static_cast<const eng::RectTransform*>(component.get());
            break;
        case ComponentKind::Canvas:
            if (!canvas) canvas = static_cast<const eng::Canvas*>(component.get());
            break;
        case ComponentKind::Button:
            if (!button) button = static_cast<const eng::Button*>(component.get());
            break;
        case ComponentKind::InputField:
            if (!ownField) ownField = static_cast<const eng::InputField*>(component.get());
            break;
        case ComponentKind::Image:
        case ComponentKind::Text:
            // Only tells Draw whether a second pass over the components is worth it; whether each
            // graphic is enabled is checked there.
            graphics = true;
            if (static_cast<const eng::Graphic*>(component.get())->ownLook) ownLook = true;
            break;
        default: break;
        }
    }
    if (canvas && !canvas->enabled()) return; // a disabled inner canvas hides its part
    // An enabled button replaces the look inherited from outside, even with Normal. A disabled
    // Button component leaves the outer look in force.
    if (button && button->enabled())
        context.look = !button->IsInteractable() ? ButtonLook::Disabled : button == pressed_ ? ButtonLook::Pressed : ButtonLook::Normal;
    // Must follow the button's choice, since it overrides it. Descendants inherit the Normal look
    // too, until another button sets theirs.
    if (ownLook) context.look = ButtonLook::Normal;
    if (ownField && !ownField->enabled()) ownField = nullptr;
    if (ownField) {
        context.field = ownField;
        // Draw pops this entry at its end when ownField is set, so no path from here to there may
        // return without it.
        fields_.push_back({ownField, false});
    }
    const eng::Rect rect = RectOf(rt, canvas ? &canvasRect_ : nullptr, parentRect);
    if (button && button == pressScaled_) {
        // A pressed button, and all it holds, drawn smaller about its middle.
        const eng::Vec2 c = (rect.min + rect.max) * 0.5f;
        // Read right to left: centre to the origin, scale, and back. At scale 0.9 a rectangle from
        // 0 to 100 keeps its middle at 50 and runs from 5 to 95. The children follow because Draw
        // multiplies their matrices onto this one.
        const Mat4 pressed = toCanvas * TranslationRotationScale({c.x, c.y, 0}, eng::Quat{}, {pressScale_, pressScale_, 1}) *
                             TranslationRotationScale({-c.x, -c.y, 0}, eng::Quat{}, {1, 1, 1});
        Draw(o, pressed, rect, context, graphics, ownField);
        return;
    }
    Draw(o, toCanvas, rect, context, graphics, ownField);
}

void UiBuilder::Draw(const eng::GameObject& o, const Mat4& toCanvas, const eng::Rect& rect, Context context, bool graphics,
                     const eng::InputField* ownField) {

    // The object's own graphics go out before its children, so the children cover them.
    if (graphics)
        for (const auto& component : o.Components()) {
            if (component->destroyed() || !component->enabled()) continue;
            const ComponentKind kind = kinds_.Of(*component);
            if (kind == ComponentKind::Image) {
                EmitImage(static_cast<const eng::Image&>(*component), rect, toCanvas, context.look);
            } else if (kind == ComponentKind::Text) {
                const auto* text = static_cast<const eng::Text*>(component.get());
                const eng::Color color = ButtonTint(text->color, context.look);
                // A field's text goes to the first enabled Text met below it, not to one on the
                // field's own object. Further Texts show their own words. Comparing with the top
                // of the stack keeps a nested field apart: once it is popped, the outer field
                // matches again.
                FieldState* field = !fields_.empty() && context.field && fields_.back().field == context.field &&
                                            !fields_.back().textShown && ownField == nullptr
                                        ? &fields_.back()
                                        : nullptr;
                if (field) {
                    // The field's text component shows what the player typed, or the placeholder.
                    field->textShown = true;
                    const bool empty = field->field->text().empty();
                    const bool caret = field->field == focused_ && field->field->IsInteractable();
                    EmitText(empty ? std::string_view(field->field->placeholder) : std::string_view(field->field->text()),
                             text->fontSize, text->alignment,
                             empty ? eng::Color{color.r, color.g, color.b, color.a * 0.5f} : color, rect, toCanvas, caret);
                } else {
                    EmitText(text->text, text->fontSize, text->alignment, color, rect, toCanvas, false,
                             text->minFontSize);
                }
            }
        }
    for (const eng::GameObject* child : o.Children()) Walk(*child, toCanvas * LocalMatrix(child->transform()), rect, context);

    if (ownField) {
        // Known only after the children are walked, as any of them may have shown the text.
        if (!fields_.back().textShown) {
            // No text component below the field: its text in its own rectangle, in a colour that
            // reads on the field's background.
            const eng::Image* back = o.GetComponent<eng::Image>();
            // Without an Image the background is taken to be light, which gives dark text.
            const bool light = !back || Luminance(back->color) > 0.6f;
            eng::Color color = light ? eng::Color{0.1f, 0.1f, 0.2f, 1} : eng::Color{1, 1, 1, 1};
            const bool empty = ownField->text().empty();
            if (empty) color.a *= 0.5f;
            EmitText(empty ? std::string_view(ownField->placeholder) : std::string_view(ownField->text()), 42,
                     eng::TextAlignment::MiddleLeft, ButtonTint(color, context.look), Inset(rect, 20), toCanvas,
                     ownField == focused_ && ownField->IsInteractable());
        }
        fields_.pop_back();
    }
}

void UiBuilder::EmitImage(const eng::Image& image, const eng::Rect& r, const Mat4& toCanvas, ButtonLook look) {
    if (image.color.a <= 0) return;
    const eng::Vec2 size = r.Size();
    // Written as a negated test so that a NaN size is turned away as well.
    if (!(size.x > 0 && size.y > 0)) return;
    const float amount = eng::Clamp01(image.fillAmount);
    if (image.fillMethod != eng::FillMethod::None && amount <= 0) return;

    // The filled part of the rectangle, and the same fraction of the texture.
    eng::Rect part = r;
    eng::Vec2 uvFrom{0, 0}, uvTo{1, 1};
    float radial = 1;
    switch (image.fillMethod) {
    case eng::FillMethod::Horizontal:
        // The left part stays, and the texture is cut by the same share, not squeezed: at 0.25 a
        // bar 200 wide draws its left 50 with u from 0 to 0.25.
        part.max.x = r.min.x + size.x * amount;
        uvTo.x = amount;
        break;
    case eng::FillMethod::Vertical:
        part.max.y = r.min.y + size.y * amount;
        uvTo.y = amount;
        break;
    // The quad stays whole; the fraction travels in the vertices, where the other methods send 1.
    case eng::FillMethod::Radial360: radial = amount; break;
    case eng::FillMethod::None: break;
    }

    const eng::Color color = ButtonTint(image.color, look);
    const SpriteInfo info = ClassifySprite(image.sprite);
    eng::Rect uv{{1, 1}, {2, 2}}; // inside the white block
    UiMode mode = UiMode::Shape;
    float radius = 0;
    const bool flag = info.shape == SpriteShape::Flag && info.iconIndex >= 0 && info.iconIndex < kFlagCount;
    // Noted before the cell is looked at, so a flag not painted yet is still reported by
    // HighestFlagShown.
    if (flag) highestFlag_ = std::max(highestFlag_, info.iconIndex);
    if (IsPaintedSprite(info.shape) || flag) {
        const SpriteCell& cell = flag ? flagCells_[static_cast<size_t>(info.iconIndex)] : spriteCells_[static_cast<size_t>(info.shape)];
        if (cell.size > 0) {
            // Painted rows run top to bottom: the image's bottom is at the larger v.
            const float x = static_cast<float>(cell.x), y = static_cast<float>(cell.y), s = static_cast<float>(cell.size);
            // With a cell at y 100 of size 64, the bottom edge takes v 164 and the top 100; a
            // vertical fill of a half ends at 132.
            uv = {{x + s * uvFrom.x, y + s - s * uvFrom.y}, {x + s * uvTo.x, y + s - s * uvTo.y}};
            mode = UiMode::Sprite;
        }
    } else if (info.shape == SpriteShape::ToolIcon || info.shape == SpriteShape::SkinIcon) {
        // A negative cell leaves the mode at Shape, so the icon's place shows a plain rectangle in
        // the image's colour.
        const int cell = icons_.CellFor(image.sprite, info, frame_);
        if (cell >= 0) {
            // Rendered icons have GL's rows, bottom to top.
            int cx = 0, cy = 0;
            IconCache::CellOrigin(cell, cx, cy);
            const float x = static_cast<float>(cx), y = static_cast<float>(cy), s = static_cast<float>(IconCache::kCell);
            uv = {{x + s * uvFrom.x, y + s * uvFrom.y}, {x + s * uvTo.x, y + s * uvTo.y}};
            mode = UiMode::Icon;
        }
    } else {
        // Taken from the whole rectangle, so the corners do not change as a bar fills.
        radius = CornerRadius(info.shape, size.x, size.y);
    }
    // Centre and half size are those of the whole rectangle, though the quad covers only the
    // filled part. For the bar 200 wide at 0.25 the offsets run from -100 to -50 against a half
    // width of 100, so it is a slice of the full shape.
    EmitQuad(toCanvas, part, uv, r.Center(), size * 0.5f, radius, mode, color, radial, 0);
}

void UiBuilder::EmitText(std::string_view text, int fontSize, eng::TextAlignment alignment, eng::Color color,
                         const eng::Rect& rect, const Mat4& toCanvas, bool caret, int minFontSize) {
    if (color.a <= 0 || fontSize <= 0) return;
    // Picked by the requested size and kept when the text shrinks below.
    Font& font = fonts_.For(fontSize);
    const float outline = TextOutline(color);
    float size = static_cast<float>(fontSize);
    if (!text.empty()) {
        LayoutText(font, atlas_, text, size, alignment, rect, layout_);
        const float available = rect.Size().x;
        if (minFontSize > 0 && minFontSize < fontSize && layout_.width > available && layout_.width > 0) {
            // A word wider than the box: shrink to fit (the same face, so the look stays).
            size = std::max(static_cast<float>(minFontSize), std::floor(size * available / layout_.width));
            LayoutText(font, atlas_, text, size, alignment, rect, layout_);
        }
        for (const GlyphQuad& g : layout_.glyphs)
            EmitQuad(toCanvas, g.rect, {{g.u0, g.v1}, {g.u1, g.v0}}, g.rect.Center(), g.rect.Size() * 0.5f, 0,
                     UiMode::Glyph, color, 1, outline);
    }
    if (!caret || !caretOn_) return;
    // The placeholder does not move the caret: it waits where the first letter will go.
    if (text.empty() || focused_->text().empty()) LayoutText(font, atlas_, "", size, alignment, rect, layout_);
    // At size 42 the share would be 2.94, so the minimum of 4 holds; at 100 it is 7.
    const float width = std::max(4.0f, size * 0.07f);
    const eng::Rect bar{{layout_.caret.x + size * 0.04f, layout_.caret.y - size * 0.2f},
                        {layout_.caret.x + size * 0.04f + width, layout_.caret.y + size * 0.82f}};
    // The callers halve the alpha for a placeholder; doubling it brings the caret back to full
    // strength.
    const eng::Color caretColor{color.r, color.g, color.b, focused_->text().empty() ? color.a * 2 : color.a};
    EmitQuad(toCanvas, bar, {{1, 1}, {2, 2}}, bar.Center(), bar.Size() * 0.5f, width / 2, UiMode::Shape, caretColor, 1, 0);
}

void UiBuilder::EmitQuad(const Mat4& toCanvas, eng::Rect rect, eng::Rect uv, eng::Vec2 centre, eng::Vec2 half, float radius,
                         UiMode mode, eng::Color color, float fill, float outline) {
    // Corners and texture coordinates run in the same order, starting at min and going round the
    // rectangle; change both together.
    const eng::Vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    const eng::Vec2 uvs[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    const uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    for (int i = 0; i < 4; ++i) {
        // Only the position goes through the matrix. The offsets, half size and radius stay in the
        // object's own units, so they keep matching each other under any scale.
        const eng::Vec3 p = TransformPoint(toCanvas, {corners[i].x, corners[i].y, 0});
        out_->push_back(UiVertex{p.x, p.y, uvs[i].x, uvs[i].y, corners[i].x - centre.x, corners[i].y - centre.y, half.x, half.y,
                                 radius, static_cast<float>(mode), r, g, b, a, fill, outline});
    }
}

} // namespace render
