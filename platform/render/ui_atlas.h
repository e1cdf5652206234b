// ui_atlas.h: the UI's texture atlas on the CPU side: the painted sprites and the glyphs of both
// fonts in one RGBA image, so the whole UI draws with one texture. Space is handed out in
// shelves; when it runs out the image grows taller by kGrowth rows (up to kMaxHeight; a small
// step rather than a doubling, so it never holds much more than it uses: every row is 4 KiB on
// the GPU) and the GPU copy is made again from the old one. Texel coordinates stay valid as it grows
// (the shader divides by the texture's size).
// The image itself lives only on the GPU: what is written here waits as a list of rectangles
// until the renderer sends them up, and is let go then.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class UiAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kMaxHeight = 4096;
    static constexpr int kGrowth = 128;
    // A block of white texels at the origin, for anything that samples the atlas untextured.
    static constexpr int kWhiteSize = 4;

    explicit UiAtlas(int height = 1024);

    int width() const { return kWidth; }
    int height() const { return height_; }

    // Reserves w x h texels (with a gap around them). false when even the largest atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    // Copies premultiplied RGBA rows (top to bottom) into the atlas.
    void WriteRgba(int x, int y, int w, int h, const uint8_t* rgba);
    // Copies single-channel rows into the alpha channel, with white colour.
    void WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha);

    // A rectangle written since the GPU copy was last brought up to date: its RGBA rows (top to
    // bottom, w * 4 bytes each) start at `offset` in staged(). Later writes come later.
    struct Write {
        int x = 0, y = 0, w = 0, h = 0;
        size_t offset = 0;
    };
    const std::vector<Write>& writes() const { return writes_; }
    const uint8_t* staged(const Write& write) const { return staging_.data() + write.offset; }

    // What changed since the GPU copy was last brought up to date. Everything outside what was
    // ever written is clear (0, 0, 0, 0): a new GPU copy starts cleared.
    bool grown() const { return grown_; }
    bool dirty() const { return !writes_.empty(); }
    // The writes are on the GPU: their bytes are let go.
    void MarkUploaded();

private:
    uint8_t* Stage(int x, int y, int w, int h);
    int height_;
    std::vector<Write> writes_;
    std::vector<uint8_t> staging_;
    int shelfY_ = 0, shelfHeight_ = 0, cursorX_ = 0;
    bool grown_ = true; // the first upload creates the texture
};

} // namespace render
