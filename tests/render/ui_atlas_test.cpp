// The UI atlas keeps no image of its own: what is written waits as rectangles with their bytes
// until the GPU copy has them, in the order written, and is let go then.
#include "engine/heap_meter.h"
#include "platform/render/ui_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using render::UiAtlas;

std::vector<uint8_t> StagedBytes(const UiAtlas& atlas, const UiAtlas::Write& w) {
    const uint8_t* p = atlas.staged(w);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(w.w) * static_cast<size_t>(w.h) * 4);
}

TEST(UiAtlas, WritesWaitAsRectanglesWithTheirBytesUntilUploaded) {
    UiAtlas atlas(256);
    // A new atlas: a texture to make, holding the white block.
    ASSERT_TRUE(atlas.grown());
    ASSERT_EQ(atlas.writes().size(), 1u);
    const UiAtlas::Write white = atlas.writes()[0];
    EXPECT_EQ(white.x, 0);
    EXPECT_EQ(white.y, 0);
    EXPECT_EQ(white.w, UiAtlas::kWhiteSize);
    EXPECT_EQ(white.h, UiAtlas::kWhiteSize);
    EXPECT_EQ(StagedBytes(atlas, white), std::vector<uint8_t>(UiAtlas::kWhiteSize * UiAtlas::kWhiteSize * 4, 255));
    atlas.MarkUploaded();
    EXPECT_FALSE(atlas.grown());
    EXPECT_FALSE(atlas.dirty());
    EXPECT_TRUE(atlas.writes().empty());

    // A glyph is white with its coverage in alpha; a sprite keeps its colours; the later write
    // comes later (the same texels written twice end as the second write left them).
    int gx = 0, gy = 0, sx = 0, sy = 0;
    ASSERT_TRUE(atlas.Allocate(3, 2, gx, gy));
    const uint8_t coverage[6] = {0, 10, 20, 30, 40, 255};
    atlas.WriteAlpha(gx, gy, 3, 2, coverage);
    ASSERT_TRUE(atlas.Allocate(1, 2, sx, sy));
    const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8}, second[8] = {9, 9, 9, 9, 8, 8, 8, 8};
    atlas.WriteRgba(sx, sy, 1, 2, first);
    atlas.WriteRgba(sx, sy, 1, 2, second);
    ASSERT_TRUE(atlas.dirty());
    EXPECT_FALSE(atlas.grown());
    ASSERT_EQ(atlas.writes().size(), 3u);
    const UiAtlas::Write glyph = atlas.writes()[0], a = atlas.writes()[1], b = atlas.writes()[2];
    EXPECT_EQ(glyph.x, gx);
    EXPECT_EQ(glyph.y, gy);
    EXPECT_EQ(glyph.w, 3);
    EXPECT_EQ(glyph.h, 2);
    std::vector<uint8_t> whiteWithCoverage;
    for (uint8_t c : coverage) whiteWithCoverage.insert(whiteWithCoverage.end(), {255, 255, 255, c});
    EXPECT_EQ(StagedBytes(atlas, glyph), whiteWithCoverage);
    EXPECT_EQ(a.x, sx);
    EXPECT_EQ(b.x, sx);
    EXPECT_EQ(StagedBytes(atlas, a), std::vector<uint8_t>(first, first + 8));
    EXPECT_EQ(StagedBytes(atlas, b), std::vector<uint8_t>(second, second + 8));
    atlas.MarkUploaded();
    EXPECT_FALSE(atlas.dirty());
}

TEST(UiAtlas, GrowsTallerInStepsUpToItsLargestAndSaysSo) {
    UiAtlas atlas(512);
    atlas.MarkUploaded();
    int x = 0, y = 0;
    // Rows of full-width entries, until the first step and then until the largest atlas is full.
    const int entry = UiAtlas::kWidth - 4; // too wide to share the white block's shelf
    int placed = 0, height = atlas.height();
    while (atlas.Allocate(entry, 250, x, y)) {
        ++placed;
        EXPECT_EQ(x, 0);
        // Taller only when the entry would not fit, and then by as few steps as it needs.
        EXPECT_LE(y + 250, atlas.height());
        EXPECT_EQ(atlas.grown(), atlas.height() != height) << "entry " << placed;
        if (atlas.height() != height) {
            EXPECT_GT(y + 252, height);
            EXPECT_EQ((atlas.height() - height) % UiAtlas::kGrowth, 0);
            EXPECT_LT(atlas.height() - UiAtlas::kGrowth, y + 252);
        }
        // Two rows of 250 and their gaps still fit the first 512 rows of texels.
        if (placed <= 2) EXPECT_EQ(atlas.height(), 512);
        height = atlas.height();
        atlas.MarkUploaded();
        ASSERT_LT(placed, 100);
    }
    EXPECT_EQ(atlas.height(), UiAtlas::kMaxHeight);
    // Below the white block's shelf (6 texels), 252 texels a row: 16 rows in 4096.
    EXPECT_EQ(placed, 16);
    EXPECT_FALSE(atlas.Allocate(UiAtlas::kWidth, 1, x, y)) << "wider than the atlas";
}

TEST(UiAtlas, HoldsOnlyWhatWaitsForTheGpu) {
    if (!eng::heap::Counted()) GTEST_SKIP() << "this build's allocator is the sanitizer's: our heap is not counted";
    const int64_t before = eng::heap::LiveBytes();
    UiAtlas atlas(UiAtlas::kMaxHeight); // 16 MB of texels on the GPU
    atlas.MarkUploaded();
    EXPECT_LT(eng::heap::LiveBytes() - before, 128 * 1024) << "no image of the whole atlas on the CPU";
    // The start's sprites: a megabyte waiting, then let go once uploaded.
    const std::vector<uint8_t> sprite(128 * 128 * 4, 7);
    const int64_t withSprite = eng::heap::LiveBytes();
    for (int i = 0; i < 16; ++i) {
        int x = 0, y = 0;
        ASSERT_TRUE(atlas.Allocate(128, 128, x, y));
        atlas.WriteRgba(x, y, 128, 128, sprite.data());
    }
    EXPECT_GE(eng::heap::LiveBytes() - withSprite, 1024 * 1024);
    atlas.MarkUploaded();
    EXPECT_LT(eng::heap::LiveBytes() - withSprite, 128 * 1024);
}

} // namespace
