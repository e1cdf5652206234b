// The text path: UTF-8 decoding, glyphs in the atlas, and laying texts out in their rectangle.
#include "platform/render/text_layout.h"

#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace {

// Broken input must cost as few characters as possible: after a lone lead byte the "ab" behind it
// survives, while an overlong pair or an encoded surrogate becomes a single U+FFFD. Some literals
// are split in two because a hex escape would otherwise swallow the letter after it.
TEST(Utf8, DecodesEachCodePointAndReplacesBrokenBytes) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"ASCII", "Ab1", {'A', 'b', '1'}},
        {"Latin-1 and Extended-A", "\xC3\xA9\xC5\x91", {0xE9, 0x151}},           // é ő
        {"three bytes", "\xE2\x80\xA6\xE2\x82\xAC", {0x2026, 0x20AC}},           // … €
        {"four bytes", "\xF0\x9F\x92\xAA", {0x1F4AA}},
        {"stray continuation byte", "a\x80" "b", {'a', 0xFFFD, 'b'}},
        {"cut short at the end", "a\xC3", {'a', 0xFFFD}},
        {"overlong form", "\xC0\xAF", {0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD}},
        {"lead byte followed by ASCII", "\xE2" "ab", {0xFFFD, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // The loop has no step of its own: NextCodePoint moves i forward. It has to consume at
        // least one byte even for broken input, or this would never end.
        for (size_t i = 0; i < c.text.size();) got.push_back(render::NextCodePoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The game's fonts, loaded once for all the tests here.
struct LoadedFonts {
    render::Fonts fonts;
    render::UiAtlas atlas;
    // Without a font file this returns quietly with nothing loaded, and the fixture's SetUp then
    // fails the test with a message that says what to install.
    LoadedFonts() {
        const auto path = render::FindFontPath();
        if (!path) return;
        std::string error;
        EXPECT_TRUE(fonts.regular.Load(*path, &error)) << error;
        // The bold face is looked up beside the regular one. Without a slash in the path, npos + 1
        // wraps to 0 and the bare file name is used.
        const std::string bold = path->substr(0, path->find_last_of('/') + 1) + "DejaVuSans-Bold.ttf";
        EXPECT_TRUE(fonts.bold.Load(bold, &error)) << error;
    }
};

// Fixture for the layout tests. They share one set of fonts and one atlas, so glyphs made by one
// test are still there for the next, and a test must not count on starting with an empty atlas.
class TextLayoutTest : public ::testing::Test {
protected:
    static LoadedFonts& Shared() {
        // Built on first use and kept until the program ends, so the font files are read once per
        // run.
        static LoadedFonts loaded;
        return loaded;
    }
    void SetUp() override {
        // A failed assertion in SetUp skips the test body, so no layout is tried with a font that
        // isn't loaded.
        ASSERT_TRUE(render::FindFontPath()) << "DejaVu Sans is needed (Debian fonts-dejavu-core)";
        ASSERT_TRUE(Shared().fonts.regular.loaded());
    }
    render::TextLayout Layout(std::string_view text, float size, eng::TextAlignment align, eng::Rect rect) {
        render::TextLayout out;
        render::LayoutText(Shared().fonts.regular, Shared().atlas, text, size, align, rect, out);
        return out;
    }
    // The box around all glyph quads, their distance margin included, so it is somewhat larger
    // than the visible ink.
    static eng::Rect Bounds(const render::TextLayout& t) {
        // Starts inside out so that the first glyph sets both corners. With no glyphs it stays
        // that way, and callers should check the count first.
        eng::Rect b{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        for (const render::GlyphQuad& g : t.glyphs) {
            b.min = {std::min(b.min.x, g.rect.min.x), std::min(b.min.y, g.rect.min.y)};
            b.max = {std::max(b.max.x, g.rect.max.x), std::max(b.max.y, g.rect.max.y)};
        }
        return b;
    }
};

TEST_F(TextLayoutTest, EachAlignmentPlacesTheTextAgainstItsSideOfTheRectangle) {
    // Centred on the origin, so the centre cases can simply expect 0.
    const eng::Rect rect{{-300, -100}, {300, 100}};
    using A = eng::TextAlignment;
    // Column: -1 left, 0 centre, 1 right; row: 1 upper, 0 middle, -1 lower.
    struct Case {
        A align;
        int column, row;
    } cases[] = {{A::UpperLeft, -1, 1},   {A::UpperCenter, 0, 1},   {A::UpperRight, 1, 1},
                 {A::MiddleLeft, -1, 0},  {A::MiddleCenter, 0, 0},  {A::MiddleRight, 1, 0},
                 {A::LowerLeft, -1, -1},  {A::LowerCenter, 0, -1},  {A::LowerRight, 1, -1}};
    const float size = 40;
    for (const Case& c : cases) {
        const render::TextLayout t = Layout("Hello", size, c.align, rect);
        ASSERT_EQ(t.glyphs.size(), 5u);
        const eng::Rect b = Bounds(t);
        const std::string what = "alignment " + std::to_string(static_cast<int>(c.align));
        // Glyph images carry a distance margin, so ink edges sit a few units inside the quads.
        const float margin = render::kGlyphPadding * size / render::kGlyphEm + 4;
        // The padding is given at the size the glyph images are made in, so it is scaled to the
        // text size here. The quad of a letter flush with the edge sticks out by about this much.
        const float pad = render::kGlyphPadding * size / render::kGlyphEm;
        if (c.column < 0) {
            EXPECT_NEAR(b.min.x, rect.min.x - pad, margin) << what;
        } else if (c.column == 0) {
            EXPECT_NEAR(b.Center().x, 0, 3) << what;
        } else {
            EXPECT_NEAR(b.max.x, rect.max.x + pad, margin) << what;
        }
        if (c.row > 0) {
            EXPECT_LE(b.max.y, rect.max.y + margin) << what;
            // The two bounds together pin the row: with size 40 the top must lie above 80 and at
            // most a margin past 100, which middle or lower text would miss.
            EXPECT_GT(b.max.y, rect.max.y - size * 0.5f) << what;
        }
        if (c.row == 0) {
            EXPECT_NEAR(b.Center().y, 0, size * 0.15f) << what;
        }
        if (c.row < 0) {
            EXPECT_GE(b.min.y, rect.min.y - margin) << what;
            EXPECT_LT(b.min.y, rect.min.y + size * 0.5f) << what;
        }
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtTheWidth) {
    const eng::Rect wide{{-500, -200}, {500, 200}};
    const render::TextLayout one = Layout("Lift weights", 40, eng::TextAlignment::MiddleCenter, wide);
    EXPECT_EQ(one.lineCount, 1);
    const render::TextLayout two = Layout("Lift\nweights", 40, eng::TextAlignment::MiddleCenter, wide);
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_EQ(two.glyphs.size(), 11u) << "the break is not drawn";
    EXPECT_NEAR(Bounds(two).Center().y, 0, 10) << "the block is centred as a whole";
    // The width is that of the widest line and not the sum, so the broken text must come out
    // narrower.
    EXPECT_LT(two.width, one.width);

    // Wide enough for the longest word, not for two.
    float word = 0;
    for (const char* w : {"Lift", "heavy", "weights"}) word = std::max(word, Layout(w, 40, eng::TextAlignment::UpperLeft, wide).width);
    // The 2 extra units keep rounding from pushing the longest word over the limit.
    const eng::Rect narrow{{0, -200}, {word + 2, 200}};
    const render::TextLayout wrapped = Layout("Lift heavy weights", 40, eng::TextAlignment::UpperLeft, narrow);
    EXPECT_EQ(wrapped.lineCount, 3);
    // 4 + 5 + 7 letters. Both spaces fall at line ends here.
    EXPECT_EQ(wrapped.glyphs.size(), 16u) << "the spaces that break lines are not drawn";
    EXPECT_LE(wrapped.width, word + 2);
    // Glyph 4 follows the four letters of "Lift". The tolerance allows for the different blank
    // space that "L" and "h" have on their left.
    EXPECT_NEAR(wrapped.glyphs.front().rect.min.x, wrapped.glyphs[4].rect.min.x, 6) << "'h' starts the second line at the left";

    const render::TextLayout longWord = Layout("Supercalifragilistic", 40, eng::TextAlignment::MiddleCenter, narrow);
    EXPECT_EQ(longWord.lineCount, 1) << "a word longer than the width stays whole";
}

TEST_F(TextLayoutTest, SizeScalesTheTextAndTheCaretFollowsIt) {
    const eng::Rect rect{{0, 0}, {1000, 200}};
    const render::TextLayout small = Layout("Coins", 30, eng::TextAlignment::MiddleLeft, rect);
    const render::TextLayout big = Layout("Coins", 60, eng::TextAlignment::MiddleLeft, rect);
    EXPECT_NEAR(big.width, small.width * 2, 1);
    EXPECT_NEAR(big.lineHeight, small.lineHeight * 2, 0.01f);
    // The rectangle starts at x = 0 and the text is left aligned, so the caret's position equals
    // the text's width.
    EXPECT_NEAR(big.caret.x, big.width, 0.01f) << "the caret waits after the last letter";
    const render::TextLayout empty = Layout("", 60, eng::TextAlignment::MiddleCenter, rect);
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_NEAR(empty.caret.x, 500, 0.01f) << "an empty centred field has its caret in the middle";
}

TEST_F(TextLayoutTest, GlyphsAreMadeOnceAndAccentsAndMissingLettersStillShow) {
    const eng::Rect rect{{0, 0}, {1000, 200}};
    // The first layout is run for its side effect: it puts whatever glyphs are still absent into
    // the shared atlas, so the counts taken next are settled.
    Layout("Zoë lifts 100€…", 40, eng::TextAlignment::MiddleLeft, rect);
    const size_t made = Shared().fonts.regular.GlyphCount();
    const int atlasHeight = Shared().atlas.height();
    const render::TextLayout again = Layout("Zoë lifts 100€…", 40, eng::TextAlignment::MiddleLeft, rect);
    EXPECT_EQ(Shared().fonts.regular.GlyphCount(), made) << "no glyph is made twice";
    EXPECT_EQ(Shared().atlas.height(), atlasHeight);
    // 3 + 5 + 5 letters and signs. The count is in code points, not bytes, though "ë", "€" and "…"
    // take several bytes each.
    EXPECT_EQ(again.glyphs.size(), 13u) << "every letter but the spaces, the accented one included";
    // A code point the face does not have shows as a question mark in its place.
    const render::TextLayout missing = Layout("a\xF0\x9F\x92\xAA" "b", 40, eng::TextAlignment::MiddleLeft, rect);
    const render::TextLayout question = Layout("a?b", 40, eng::TextAlignment::MiddleLeft, rect);
    ASSERT_EQ(missing.glyphs.size(), 3u);
    // Equal atlas coordinates mean both quads show the same glyph image, not just a similar one.
    EXPECT_EQ(missing.glyphs[1].u0, question.glyphs[1].u0);
    EXPECT_EQ(missing.glyphs[1].v0, question.glyphs[1].v0);
}

// Uses its own Fonts instead of the shared set, because it needs the state before the bold face is
// loaded.
TEST(Fonts, LargeTextIsSetInBold) {
    render::Fonts fonts;
    const auto path = render::FindFontPath();
    ASSERT_TRUE(path);
    ASSERT_TRUE(fonts.regular.Load(*path, nullptr));
    EXPECT_EQ(&fonts.For(60), &fonts.regular) << "without a bold face, regular serves every size";
    ASSERT_TRUE(fonts.bold.Load(path->substr(0, path->find_last_of('/') + 1) + "DejaVuSans-Bold.ttf", nullptr));
    // The threshold itself already counts as large, so one unit below it is the last size set in
    // regular.
    EXPECT_EQ(&fonts.For(render::Fonts::kBoldFromSize - 1), &fonts.regular);
    EXPECT_EQ(&fonts.For(render::Fonts::kBoldFromSize), &fonts.bold);
    std::string error;
    render::Font broken;
    // A failed load must return false and name the path in the message, so that a missing font can
    // be traced.
    EXPECT_FALSE(broken.Load("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

} // namespace
