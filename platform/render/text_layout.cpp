// text_layout.cpp: TrueType faces through stb_truetype, glyph images in the atlas, and line
// breaking and alignment of texts.
#include "platform/render/text_layout.h"

#include "engine/log.h"
#include "engine/utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>

namespace render {

// Loads a TrueType face, makes its glyph images on demand and places the glyphs of a string in a
// rectangle. LayoutText decodes with NextCodePoint, asks Font::Find for glyphs and collects pen
// positions in em pixels; a second pass aligns the finished lines and writes quads in local units.
// Find answers from the font's caches and falls to Make, which rasterises into the shared UiAtlas.
// Load has to succeed first: until then Find returns nullptr and LayoutText stops after the
// metrics and a default caret.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    uint32_t cp = 0;
    size_t consumed = 0;
    const bool valid = eng::ReadUtf8(text, i, cp, consumed);
    // Malformed bytes advance i too, by what the decoder consumed; the loop in LayoutText ends
    // only through this advance.
    i += consumed;
    return valid ? cp : 0xFFFD;
}

// ---------------------------------------------------------------- fonts

struct Font::Face {
    // stb_truetype keeps a pointer into these bytes in info and reads them for each later glyph
    // and kerning query, so they must stay unchanged as long as the face lives.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1; // font units to em pixels
};

// Defined here rather than in the header because unique_ptr needs the complete Face to destroy it.
Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fail("cannot open the font " + path);
    auto face = std::make_unique<Face>();
    unsigned char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) face->data.insert(face->data.end(), buffer, buffer + n);
    std::fclose(file);
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (face->data.size() < 12 || offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset))
        return fail("the font " + path + " is not a TrueType font");
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kGlyphEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * face->scale;
    descent_ = static_cast<float>(descent) * face->scale;
    lineGap_ = static_cast<float>(gap) * face->scale;
    // The face is replaced only after parsing succeeded, so a failed Load keeps the previous font
    // usable. The caches are emptied with it, since glyph indices and kerning values belong to one
    // face.
    face_ = std::move(face);
    dense_.assign(kDense, Glyph{});
    denseMade_.assign(kDense, false);
    sparse_.clear();
    kerning_.assign(4096, KernSlot{});
    count_ = 0;
    return true;
}

const Glyph* Font::Find(uint32_t codePoint, UiAtlas& atlas) {
    if (!face_) return nullptr;
    if (codePoint < kDense) {
        if (denseMade_[codePoint]) return &dense_[codePoint];
    } else if (const auto it = sparse_.find(codePoint); it != sparse_.end()) {
        return &it->second;
    }
    return Make(codePoint, atlas);
}

const Glyph* Font::Make(uint32_t codePoint, UiAtlas& atlas) {
    int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codePoint));
    // The question mark itself is exempt, which ends the recursion through Find: a face without
    // one gets its glyph 0 drawn instead. The substitute is a copy that shares the question mark's
    // texels, and it is cached under the missing code point.
    if (index == 0 && codePoint != '?') {
        // The face lacks it: show a question mark in its place.
        const Glyph* question = Find('?', atlas);
        Glyph& g = codePoint < kDense ? dense_[codePoint] : sparse_[codePoint];
        g = *question;
        if (codePoint < kDense) denseMade_[codePoint] = true;
        return &g;
    }
    Glyph g;
    g.index = index;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * face_->scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* image = stbtt_GetGlyphSDF(&face_->info, face_->scale, index, kGlyphPadding,
                                             static_cast<unsigned char>(kGlyphOnEdge), kGlyphDistanceScale, &w, &h, &xoff, &yoff);
    if (image) {
        int x = 0, y = 0;
        // When the atlas is full the glyph keeps its advance but a size of 0 x 0, so text keeps
        // its spacing and LayoutText skips the quad. It is cached like that and not tried again.
        if (atlas.Allocate(w, h, x, y)) {
            atlas.WriteAlpha(x, y, w, h, image);
            g.x = x;
            g.y = y;
            g.w = w;
            g.h = h;
            g.left = static_cast<float>(xoff);
            g.top = static_cast<float>(yoff);
        } else {
            eng::LogLine("renderer: the text atlas is full; a glyph is left out");
        }
        stbtt_FreeSDF(image, nullptr);
    }
    ++count_;
    if (codePoint < kDense) {
        dense_[codePoint] = g;
        denseMade_[codePoint] = true;
        return &dense_[codePoint];
    }
    return &(sparse_[codePoint] = g);
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    if (!face_ || left.index == 0 || right.index == 0) return 0;
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(left.index)) << 32) | static_cast<uint32_t>(right.index);
    // A direct-mapped cache: the top 12 bits of the multiplied key pick one of the slots, and a
    // pair that lands on an occupied slot simply overwrites it. The full key is compared, so a
    // collision costs a lookup and never gives a wrong value.
    KernSlot& slot = kerning_[(key * 0x9E3779B97F4A7C15ull) >> 52]; // 4096 slots
    if (slot.key != key) {
        slot.key = key;
        slot.value = static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, left.index, right.index)) * face_->scale;
    }
    return slot.value;
}

// ---------------------------------------------------------------- layout

void LayoutText(Font& font, UiAtlas& atlas, std::string_view text, float fontSize, eng::TextAlignment alignment,
                eng::Rect rect, TextLayout& out) {
    out.glyphs.clear();
    out.shaped.clear();
    out.lines.clear();
    out.lineCount = 0;
    out.width = 0;
    const float s = fontSize / kGlyphEm; // local units per em pixel
    out.lineHeight = (font.ascent() - font.descent() + font.lineGap()) * s;
    out.ascent = font.ascent() * s;
    out.caret = {rect.min.x, rect.max.y - out.ascent};
    if (!font.loaded() || fontSize <= 0) return;

    // Shape: pen positions per line, breaking at "\n" and wrapping at spaces past the width.
    const float maxWidth = (rect.max.x - rect.min.x) / s + 0.5f; // em pixels, with a little slack
    // A rectangle without width turns wrapping off, leaving "\n" as the only line break.
    const bool wrap = rect.max.x - rect.min.x > 0;
    size_t lineBegin = 0, lastSpace = SIZE_MAX;
    float pen = 0;
    const Glyph* previous = nullptr;
    auto endLine = [&](size_t end, float width) { out.lines.push_back({lineBegin, end, width}); };
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            endLine(out.shaped.size(), pen);
            lineBegin = out.shaped.size();
            lastSpace = SIZE_MAX;
            pen = 0;
            previous = nullptr;
            continue;
        }
        if (cp == '\t') cp = ' ';
        const Glyph* g = font.Find(cp, atlas);
        if (previous) pen += font.Kerning(*previous, *g);
        if (cp == ' ') lastSpace = out.shaped.size();
        out.shaped.push_back({g, cp, pen});
        pen += g->advance;
        previous = g;
        // Only a visible glyph triggers a wrap, so trailing spaces may hang over the edge and
        // shaped[lastSpace + 1] is sure to exist. A space at the very start of a line is no break
        // point, as it would leave an empty line. A single word wider than the rectangle stays
        // whole and overflows, which EmitText detects through out.width.
        if (wrap && pen > maxWidth && cp != ' ' && lastSpace != SIZE_MAX && lastSpace > lineBegin) {
            // Break at the last space: it ends this line, the word after it starts the next.
            endLine(lastSpace, out.shaped[lastSpace].x);
            lineBegin = lastSpace + 1;
            const float shift = out.shaped[lineBegin].x;
            for (size_t k = lineBegin; k < out.shaped.size(); ++k) out.shaped[k].x -= shift;
            pen -= shift;
            lastSpace = SIZE_MAX;
        }
    }
    endLine(out.shaped.size(), pen);

    // Place: the block of lines aligned in the rectangle.
    out.lineCount = static_cast<int>(out.lines.size());
    const float block = out.lineHeight * static_cast<float>(out.lineCount);
    const int column = static_cast<int>(alignment) % 3; // left, centre, right
    const int row = static_cast<int>(alignment) / 3;    // upper, middle, lower
    float top = rect.max.y;
    // The lines hang down from top. With a rectangle from 0 to 100 and a block of 40, the middle
    // row gives top = 70, so the text fills 70 down to 30.
    if (row == 1) top = (rect.min.y + rect.max.y + block) / 2;
    if (row == 2) top = rect.min.y + block;
    // Half the line gap goes above the first line, leaving the other half below the last.
    float baseline = top - (font.ascent() + font.lineGap() / 2) * s;
    for (const TextLayout::Line& line : out.lines) {
        const float width = line.width * s;
        out.width = std::max(out.width, width);
        float x = rect.min.x;
        if (column == 1) x = (rect.min.x + rect.max.x - width) / 2;
        if (column == 2) x = rect.max.x - width;
        for (size_t k = line.begin; k < line.end; ++k) {
            const TextLayout::Shaped& sh = out.shaped[k];
            const Glyph& g = *sh.glyph;
            if (g.w == 0) continue;
            // Glyph offsets run y down while the rectangle runs y up, hence the minus: top = -30
            // at s = 0.5 puts the image's upper edge 15 units above the baseline.
            const float x0 = x + (sh.x + g.left) * s, y1 = baseline - g.top * s;
            out.glyphs.push_back({{{x0, y1 - static_cast<float>(g.h) * s}, {x0 + static_cast<float>(g.w) * s, y1}},
                                  static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.x + g.w),
                                  static_cast<float>(g.y + g.h)});
        }
        // Overwritten for each line, so the last one wins. Empty text still has one line of width
        // 0, which gives an aligned caret.
        out.caret = {x + width, baseline};
        baseline -= out.lineHeight;
    }
}

} // namespace render
