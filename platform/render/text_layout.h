// text_layout.h: the UI's text path. A Font is one TrueType face (DejaVu Sans and its bold)
// whose glyphs are rasterised on first use as signed-distance images into the UI atlas, so one
// image serves every font size and gives the shader an outline and a shadow for free. LayoutText
// turns a UTF-8 string into glyph quads inside a rectangle: "\n" breaks, word wrap at the
// rectangle's width, nine alignments. Nothing here touches GL.
#pragma once
#include "engine/math.h"
#include "engine/ui.h"
#include "platform/render/ui_atlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

// Glyph images are made for an em of this many pixels; quads scale them to the font size.
inline constexpr float kGlyphEm = 48;
// Distance encoding of the glyph images: value 128 on the edge, 16 steps per texel.
inline constexpr int kGlyphPadding = 8;
inline constexpr float kGlyphOnEdge = 128;
inline constexpr float kGlyphDistanceScale = 16;

// Decodes one code point at text[i] and advances i; malformed bytes give U+FFFD.
uint32_t NextCodePoint(std::string_view text, size_t& i);

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0; // atlas texels (0 x 0 for a blank glyph)
    float left = 0, top = 0;        // image's top-left from the pen, em pixels, y down
    float advance = 0;              // em pixels
    int index = 0;                  // glyph index in the face, for kerning
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Load(const std::string& path, std::string* error);
    bool loaded() const { return face_ != nullptr; }

    // The glyph of a code point (or '?' when the face has none), rasterised into the atlas the
    // first time. nullptr only when the font is not loaded.
    const Glyph* Find(uint32_t codePoint, UiAtlas& atlas);
    float Kerning(const Glyph& left, const Glyph& right) const; // em pixels
    // Vertical metrics in em pixels (descent is negative).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    // Glyphs rasterised so far.
    size_t GlyphCount() const { return count_; }

private:
    const Glyph* Make(uint32_t codePoint, UiAtlas& atlas);
    struct Face;
    std::unique_ptr<Face> face_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<Glyph> dense_;        // code points below kDense (advance < 0: not made yet)
    std::vector<bool> denseMade_;
    std::unordered_map<uint32_t, Glyph> sparse_;
    // Kerning pairs seen lately: looking a pair up in the face is slow, and texts repeat.
    struct KernSlot {
        uint64_t key = UINT64_MAX;
        float value = 0;
    };
    mutable std::vector<KernSlot> kerning_;
    size_t count_ = 0;
    static constexpr uint32_t kDense = 0x250; // through Latin Extended-B
};

// The regular and bold faces; bold for large text.
struct Fonts {
    Font regular;
    Font bold;
    // Text at this font size or larger is set in bold: titles, numbers and buttons.
    static constexpr int kBoldFromSize = 40;
    Font& For(int fontSize) { return fontSize >= kBoldFromSize && bold.loaded() ? bold : regular; }
};

struct GlyphQuad {
    eng::Rect rect;              // in the text's local space (y up)
    float u0, v0, u1, v1;        // atlas texels, v0 at the image's top
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    eng::Vec2 caret{};           // pen position after the last character (on its baseline)
    float lineHeight = 0;        // local units
    float ascent = 0;            // local units above the baseline
    int lineCount = 0;
    float width = 0;             // widest line

    // Working storage kept between layouts, so laying out a frame's texts does not allocate.
    struct Line {
        size_t begin, end; // into shaped
        float width;
    };
    struct Shaped {
        const Glyph* glyph;
        uint32_t codePoint;
        float x; // pen position in em pixels from the line start
    };
    std::vector<Shaped> shaped;
    std::vector<Line> lines;
};

// Lays a text out in a rectangle of its local space. Reuses out's storage.
void LayoutText(Font& font, UiAtlas& atlas, std::string_view text, float fontSize, eng::TextAlignment alignment,
                eng::Rect rect, TextLayout& out);

} // namespace render
