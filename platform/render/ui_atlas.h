// ui_atlas.h: the UI's texture atlas on the CPU side: the painted sprites and the glyphs of both
// fonts in one RGBA image, so the whole UI draws with one texture. Space is handed out in
// shelves; when it runs out the image grows taller by kGrowth rows (up to kMaxHeight; a step
// rather than a doubling, so it never holds much more than it uses: every row is 4 KiB here and
// on the GPU) and the GPU copy is made again. Texel coordinates stay valid as it grows (the
// shader divides by the texture's size).
#pragma once
#include <cstdint>
#include <vector>

namespace render {

class UiAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kMaxHeight = 4096;
    static constexpr int kGrowth = 512;
    // A block of white texels at the origin, for anything that samples the atlas untextured.
    static constexpr int kWhiteSize = 4;

    explicit UiAtlas(int height = 1024);

    int width() const { return kWidth; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Reserves w x h texels (with a gap around them). false when even the largest atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    // Copies premultiplied RGBA rows (top to bottom) into the atlas.
    void WriteRgba(int x, int y, int w, int h, const uint8_t* rgba);
    // Copies single-channel rows into the alpha channel, with white colour.
    void WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha);

    // What changed since the GPU copy was last brought up to date.
    bool grown() const { return grown_; }
    bool dirty() const { return dirtyMinY_ < dirtyMaxY_; }
    int dirtyMinY() const { return dirtyMinY_; }
    int dirtyMaxY() const { return dirtyMaxY_; }
    void MarkUploaded();

private:
    void MarkDirty(int y0, int y1);
    int height_;
    std::vector<uint8_t> pixels_;
    int shelfY_ = 0, shelfHeight_ = 0, cursorX_ = 0;
    bool grown_ = true; // the first upload creates the texture
    int dirtyMinY_ = 0, dirtyMaxY_ = 0;
};

} // namespace render
