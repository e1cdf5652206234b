// ui_builder.h: the UI half of a frame on the CPU. Walks every root canvas (by sortingOrder,
// then creation order) and, inside each, its objects in hierarchy order with the visibility rules
// of engine/ui.h, and turns images, texts and input fields into quads of one vertex array:
// shapes for panels, atlas sprites for icons, 3D icons, glyphs. Buttons tint what is on them
// while pressed (darker) or not interactable (greyed).
#pragma once
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/render/frame.h"
#include "platform/render/icon_cache.h"
#include "platform/render/sprite_shapes.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/world_scan.h"

#include <array>
#include <vector>

namespace render {

enum class ButtonLook : uint8_t { Normal, Pressed, Disabled };

// The colour of something on a button in that state.
eng::Color ButtonTint(eng::Color color, ButtonLook look);
// Outline width in glyph texels for a text of this colour: light text gets a dark outline and
// shadow to read on any background; dark text needs none.
float TextOutline(eng::Color color);

class UiBuilder {
public:
    UiBuilder(Fonts& fonts, UiAtlas& atlas, IconCache& icons) : fonts_(fonts), atlas_(atlas), icons_(icons) {}

    // Where each painted sprite sits in the atlas (texels: x, y, size), set once they are painted.
    void SetSpriteCell(SpriteShape shape, int x, int y, int size);
    // The same for flag `index` ("flag/<index>").
    void SetFlagCell(int index, int x, int y, int size);
    // The field that has the keyboard: it shows a blinking caret.
    void SetFocusedField(const eng::InputField* field) { focused_ = field; }
    const eng::InputField* focusedField() const { return focused_; }

    // The UI of the world's root canvases (from this frame's scan) into out (cleared first).
    void Build(eng::World& world, const std::vector<const eng::Canvas*>& canvases, std::vector<UiVertex>& out, uint64_t frame);
    // The same, scanning the world first.
    void Build(eng::World& world, std::vector<UiVertex>& out, uint64_t frame);
    // The highest flag index the last Build drew (-1: none), so that one not painted yet can be
    // painted before the atlas goes up.
    int HighestFlagShown() const { return highestFlag_; }

private:
    eng::Rect canvasRect_{}; // a root canvas's rectangle in its own space, this frame
    struct Context {
        ButtonLook look;
        const eng::InputField* field; // the input field this object is part of
    };
    struct FieldState {
        const eng::InputField* field;
        bool textShown;
    };
    void Walk(const eng::GameObject& o, const Mat4& toCanvas, const eng::Rect& parentRect, Context context);
    // The second half of Walk: the object's graphics and its children, at the given placement.
    void Draw(const eng::GameObject& o, const Mat4& toCanvas, const eng::Rect& rect, Context context, bool graphics,
              const eng::InputField* ownField);
    void EmitImage(const eng::Image& image, const eng::Rect& rect, const Mat4& toCanvas, ButtonLook look);
    void EmitText(std::string_view text, int fontSize, eng::TextAlignment alignment, eng::Color color,
                  const eng::Rect& rect, const Mat4& toCanvas, bool caret, int minFontSize = 0);
    void EmitQuad(const Mat4& toCanvas, eng::Rect rect, eng::Rect uv, eng::Vec2 centre, eng::Vec2 half, float radius,
                  UiMode mode, eng::Color color, float fill, float outline);

    Fonts& fonts_;
    UiAtlas& atlas_;
    IconCache& icons_;
    const eng::InputField* focused_ = nullptr;
    const eng::Button* pressed_ = nullptr;
    // The button drawn at its press animation's scale this frame (engine/ui.h PressScale).
    const eng::Button* pressScaled_ = nullptr;
    float pressScale_ = 1;
    bool caretOn_ = false;
    uint64_t frame_ = 0;
    std::vector<UiVertex>* out_ = nullptr;
    ComponentKinds kinds_;
    std::vector<const eng::Canvas*> canvases_;
    std::vector<FieldState> fields_;
    TextLayout layout_;
    struct SpriteCell {
        int x = 0, y = 0, size = 0;
    };
    std::array<SpriteCell, 32> spriteCells_{}; // by SpriteShape
    std::array<SpriteCell, kFlagCount> flagCells_{};
    int highestFlag_ = -1;
};

} // namespace render
