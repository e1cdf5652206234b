// The UI's procedural sprites: which id is which shape, corner radii, and the painted icons.
#include "platform/render/sprite_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using render::SpriteShape;

// The part after the slash must be a whole clean number: "tool/3x", "skin/ 2" and "tool/-1" all
// fall back to Plain with index -1. Flags have an upper limit too, so "flag/15" is a flag while
// "flag/16" is Plain. Letter case counts, which is why "UI/coin" is not the coin.
TEST(SpriteIds, EveryKnownIdHasItsShape) {
    struct Case {
        const char* id;
        SpriteShape shape;
        // The number from the id for tools, skins and flags, -1 for every other shape, Plain
        // included.
        int index;
    } cases[] = {
        {"ui/rounded", SpriteShape::Rounded, -1}, {"ui/rounded_small", SpriteShape::RoundedSmall, -1},
        {"ui/pill", SpriteShape::Pill, -1},       {"ui/circle", SpriteShape::Circle, -1},
        {"ui/coin", SpriteShape::Coin, -1},       {"ui/lift", SpriteShape::Lift, -1},
        {"ui/height", SpriteShape::Height, -1},   {"ui/lock", SpriteShape::Lock, -1},
        {"ui/ad", SpriteShape::Ad, -1},           {"ui/badge", SpriteShape::Badge, -1},
        {"ui/shadow", SpriteShape::Shadow, -1},   {"ui/gear", SpriteShape::Gear, -1},
        {"ui/music", SpriteShape::Music, -1},     {"ui/vibrate", SpriteShape::Vibrate, -1},
        {"tool/0", SpriteShape::ToolIcon, 0},
        {"tool/39", SpriteShape::ToolIcon, 39},   {"skin/7", SpriteShape::SkinIcon, 7},
        {"flag/0", SpriteShape::Flag, 0},         {"flag/15", SpriteShape::Flag, 15},
        {"flag/16", SpriteShape::Plain, -1},      {"flag/-1", SpriteShape::Plain, -1},

        {"ui/boost_auto", SpriteShape::BoostAuto, -1}, {"ui/boost_muscle", SpriteShape::BoostMuscle, -1},
        {"ui/boost_hands", SpriteShape::BoostHands, -1}, {"ui/boost_x5", SpriteShape::BoostX5, -1},
        {"ui/boost_speed", SpriteShape::BoostSpeed, -1}, {"ui/boost_earning", SpriteShape::BoostEarning, -1},
        {"ui/title_win", SpriteShape::TitleWin, -1}, {"ui/title_loss", SpriteShape::TitleLoss, -1},
        // Anything else is a plain rectangle.
        {"", SpriteShape::Plain, -1},             {"ui/unknown", SpriteShape::Plain, -1},
        {"ui/", SpriteShape::Plain, -1},          {"tool/", SpriteShape::Plain, -1},
        {"tool/-1", SpriteShape::Plain, -1},      {"tool/3x", SpriteShape::Plain, -1},
        {"skin/ 2", SpriteShape::Plain, -1},      {"UI/coin", SpriteShape::Plain, -1},
    };
    for (const Case& c : cases) {
        const render::SpriteInfo info = render::ClassifySprite(c.id);
        EXPECT_EQ(info.shape, c.shape) << c.id;
        EXPECT_EQ(info.iconIndex, c.index) << c.id;
    }
}

TEST(SpriteIds, CornersAreFixedInReferencePixelsAndNeverPastHalfTheShortSide) {
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::Rounded, 400, 200), 28);
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::RoundedSmall, 400, 200), 14);
    // Half the short side is 40 / 2 = 20, which is below the fixed 28 and so wins.
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::Rounded, 400, 40), 20) << "a thin bar is a pill";
    // A pill has no fixed radius: it takes half the short side, 120 / 2 = 60.
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::Pill, 400, 120), 60);
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::Circle, 90, 90), 45);
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::Plain, 400, 120), 0);
    EXPECT_FLOAT_EQ(render::CornerRadius(SpriteShape::Coin, 400, 120), 0) << "painted sprites have no shader corners";
}

// ---------------------------------------------------------------- painted icons

constexpr int kSize = 64;

// Channels are widened to int so that a failed expectation prints a number, not a character.
struct Pixel {
    int r, g, b, a;
};

// Reads the pixel under a point, flipping y because row 0 is the top of the picture. For (0, -0.7)
// the column is 0.5 * 64 = 32 and the row is 1.7 / 2 * 64 = 54.4, cut to 54. The clamp matters at
// the far edge, where fx = 1 would give column 64. The image must already hold kSize * kSize RGBA
// pixels, as nothing here checks its size.
Pixel At(const std::vector<uint8_t>& img, float fx, float fy) { // fx, fy: -1..1, y up
    const int x = std::clamp(static_cast<int>((fx + 1) / 2 * kSize), 0, kSize - 1);
    const int y = std::clamp(static_cast<int>((1 - fy) / 2 * kSize), 0, kSize - 1);
    const uint8_t* p = &img[static_cast<size_t>(y * kSize + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(PaintedSprites, ArePremultipliedShapesWithSoftEdgesAndClearCorners) {
    for (SpriteShape shape : render::kPaintedSprites) {
        std::vector<uint8_t> img;
        render::PaintSprite(shape, kSize, img);
        // Fatal on a wrong size, because the loop and At index the buffer on the strength of it.
        ASSERT_EQ(img.size(), static_cast<size_t>(kSize * kSize * 4));
        int opaque = 0, partial = 0;
        for (size_t i = 0; i < img.size(); i += 4) {
            // A premultiplied channel is colour times alpha, so at alpha 128 even pure white
            // stores no more than 128.
            for (int c = 0; c < 3; ++c) ASSERT_LE(img[i + c], img[i + 3]) << "colour above alpha: not premultiplied";
            if (img[i + 3] == 255) ++opaque;
            if (img[i + 3] > 0 && img[i + 3] < 255) ++partial;
        }
        // At 64 pixels a side this asks for more than 512 touched pixels, and the next line for
        // more than 32 half-covered ones.
        EXPECT_GT(opaque + partial, kSize * kSize / 8) << "a visible shape, sprite " << static_cast<int>(shape);
        EXPECT_GT(partial, kSize / 2) << "anti-aliased edges, sprite " << static_cast<int>(shape);
        // The first element spells out std::pair so that the list's type can be deduced; the bare
        // braces then convert to it. At 0.99 the points fall in columns and rows 0 and 63, the
        // outermost pixels.
        for (auto [x, y] : {std::pair{-0.99f, 0.99f}, {0.99f, 0.99f}, {-0.99f, -0.99f}, {0.99f, -0.99f}})
            EXPECT_LT(At(img, x, y).a, 40) << "corner of sprite " << static_cast<int>(shape);
    }
}

TEST(PaintedSprites, EachShapeHasItsTellingFeatures) {
    // One buffer serves all the shapes, so the checks for alpha 0 also rely on PaintSprite
    // replacing the previous picture completely.
    std::vector<uint8_t> img;
    render::PaintSprite(SpriteShape::Coin, kSize, img);
    const Pixel coin = At(img, 0, -0.7f); // on the face, between the rim and the embossed ring
    EXPECT_EQ(coin.a, 255);
    EXPECT_GT(coin.r, coin.g);
    EXPECT_GT(coin.g, coin.b + 60) << "gold";

    render::PaintSprite(SpriteShape::Lock, kSize, img);
    EXPECT_EQ(At(img, 0, -0.3f).a, 0) << "the keyhole is cut out";
    EXPECT_EQ(At(img, 0.4f, -0.4f).a, 255) << "the body";
    EXPECT_EQ(At(img, 0, 0.42f).a, 0) << "inside the shackle";
    EXPECT_EQ(At(img, 0, 0.62f).a, 255) << "the shackle's top";

    render::PaintSprite(SpriteShape::Ad, kSize, img);
    EXPECT_EQ(At(img, 0.05f, 0).a, 0) << "the play triangle is cut out";
    EXPECT_EQ(At(img, -0.6f, 0).a, 255);

    render::PaintSprite(SpriteShape::Height, kSize, img);
    EXPECT_EQ(At(img, 0, 0.6f).a, 255) << "arrow head";
    EXPECT_EQ(At(img, -0.5f, 0).a, 0) << "beside the shaft";

    render::PaintSprite(SpriteShape::Shadow, kSize, img);
    // Only the order of the alphas is checked, centre to edge, so the falloff curve can change as
    // long as it keeps dropping.
    EXPECT_GT(At(img, 0, 0).a, At(img, 0.5f, 0).a);
    EXPECT_GT(At(img, 0.5f, 0).a, At(img, 0.9f, 0).a);
}

// ---------------------------------------------------------------- flags

TEST(Flags, EachIsItsOwnOpaqueThreeByTwoRectangle) {
    // Every picture is kept, since each flag is compared with all those painted before it.
    std::vector<std::vector<uint8_t>> flags(render::kFlagCount);
    for (int i = 0; i < render::kFlagCount; ++i) {
        std::vector<uint8_t>& img = flags[static_cast<size_t>(i)];
        render::PaintFlag(i, kSize, img);
        ASSERT_EQ(img.size(), static_cast<size_t>(kSize * kSize * 4));
        for (auto [x, y] : {std::pair{-0.85f, 0.55f}, {0.85f, 0.55f}, {0.0f, 0.0f}, {-0.85f, -0.55f}, {0.85f, -0.55f}})
            EXPECT_EQ(At(img, x, y).a, 255) << "flag " << i << " at " << x << ", " << y;
        // A 3:2 flag as wide as the cell reaches only two thirds of the way up, so 0.55 above is
        // inside it and 0.85 is outside.
        EXPECT_EQ(At(img, 0, 0.85f).a, 0) << "clear above flag " << i;
        EXPECT_EQ(At(img, 0, -0.85f).a, 0) << "clear below flag " << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(img, flags[static_cast<size_t>(j)]) << "flags " << j << " and " << i;
    }
    std::vector<uint8_t> none;
    render::PaintFlag(render::kFlagCount, kSize, none);
    // An untouched empty vector passes as well as a buffer of zeros, because all_of is true for an
    // empty range.
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t b) { return b == 0; })) << "no flag past the list";

    // Flags are picked by their position in the list, so reordering it means changing these
    // indices.
    const std::vector<uint8_t>& japan = flags[4];
    EXPECT_GT(At(japan, 0, 0).r, 150);
    EXPECT_LT(At(japan, 0, 0).g, 60) << "the red disc";
    EXPECT_GT(At(japan, -0.8f, 0).g, 230) << "on white";
    const std::vector<uint8_t>& france = flags[2];
    // The margin of 80 rules out white, where blue and red are about equal.
    EXPECT_GT(At(france, -0.7f, 0).b, At(france, -0.7f, 0).r + 80) << "blue at the hoist";
    EXPECT_GT(At(france, 0.7f, 0).r, At(france, 0.7f, 0).b + 80) << "red at the fly";
}

} // namespace
