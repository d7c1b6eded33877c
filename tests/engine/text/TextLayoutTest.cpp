/*
 * Checks text measuring from UTF-8 decoding up to the laid-out size. Layout rules are tested with
 * FixedFontMetrics installed as the global FontMetrics, which makes the expected sizes simple
 * arithmetic. The FreeType tests use a real font, from disk and from the package, and are skipped
 * where it is not installed, except for the one on a missing font. Sizes are given in points but
 * rounded up in pixels, which explains the fractions and tolerances in the expectations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/FixedFontMetrics.h"
#include "engine/FontMetrics.h"
#include "engine/FreeTypeFontMetrics.h"
#include "engine/TextLayout.h"
#include "engine/Utf8.h"

using namespace engine;

namespace {

// Every glyph 0.5 x pixel size wide, lines 1.25 x pixel size apart.
class FakeMetrics : public ::testing::Test {
  protected:
    void SetUp() override {
        auto fake = std::make_unique<FixedFontMetrics>(0.5, 1.25);
        fake->setAdvance(U'i', 0.25);
        FontMetrics::install(std::move(fake));
    }
    void TearDown() override { FontMetrics::install(nullptr); }
};

// box and expected are in points, and scale is pixels per point. An empty box, or a zero side,
// leaves that side to be measured from the text.
struct Case {
    const char* name;
    const char* text;
    float fontSize;
    Size box;
    float scale;
    Size expected;
    std::size_t lines;
};

TEST_F(FakeMetrics, MeasuresByTheRules) {
    // Total height is rounded once, not per line: three lines are 3 x 12.5 = 37.5 -> 38 px, and
    // two lines exactly 25 px. An over-long word fills the box first, so 25 px takes "abcde" and
    // leaves "fgh". At scale 1.5 a line is 15 x 1.25 = 18.75 -> 19 px, given back as 19/1.5 pt.
    const Case cases[] = {
        // 4 glyphs x 5 px; one line 12.5 px -> 13 px.
        {"single line", "abcd", 10.f, {}, 1.f, {20.f, 13.f}, 1},
        {"newline splits and widest wins", "ab\nabcd", 10.f, {}, 1.f, {20.f, 25.f}, 2},
        {"trailing newline adds a line", "ab\n", 10.f, {}, 1.f, {10.f, 25.f}, 2},
        {"empty text keeps one line", "", 10.f, {}, 1.f, {0.f, 13.f}, 1},
        {"blanks do not split without a box", "ab cd ef", 10.f, {}, 1.f, {40.f, 13.f}, 1},
        // 3 glyphs at 10 pt x 1.5 = 15 px -> 3 x 7.5 = 22.5 -> 23 px -> 23/1.5 pt.
        {"rounded up at pixel size", "abc", 10.f, {}, 1.5f, {23.f / 1.5f, 19.f / 1.5f}, 1},
        {"box is the size", "abcd", 10.f, {100.f, 50.f}, 1.f, {100.f, 50.f}, 1},
        // Box 25 px wide: "ab cd" is 25 px and fits; "ef" goes to the next line.
        {"words wrap to the box width", "ab cd ef", 10.f, {25.f, 0.f}, 1.f, {25.f, 25.f}, 2},
        {"over-long word breaks between glyphs", "abcdefgh", 10.f, {25.f, 0.f}, 1.f, {25.f, 25.f}, 2},
        {"wrap and newline combine", "ab cd\nef", 10.f, {15.f, 0.f}, 1.f, {15.f, 38.f}, 3},
        {"zero-width box does not wrap", "ab cd ef", 10.f, {0.f, 30.f}, 1.f, {40.f, 30.f}, 1},
        {"per-glyph advance table", "iiii", 10.f, {}, 1.f, {10.f, 13.f}, 1},
        // Two invalid bytes, each replaced by one U+FFFD of 5 px.
        {"invalid utf-8 is tolerated", "a\xff\xc3", 10.f, {}, 1.f, {15.f, 13.f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The font name does not matter here, as the fake metrics stand in for any font.
        TextLayout::Result r = TextLayout::layout(c.text, "any.ttf", c.fontSize, c.box, c.scale);
        EXPECT_FLOAT_EQ(r.size.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.size.height, c.expected.height);
        EXPECT_EQ(r.lines.size(), c.lines);
    }
}

TEST_F(FakeMetrics, WrappedLinesDropTheirTrailingBlanks) {
    // With the blank after "cd" the first line would be 30 px and exceed the 25 px box, so the
    // blank at the break must belong to neither line.
    TextLayout::Result r = TextLayout::layout("ab cd ef", "any.ttf", 10.f, {25.f, 0.f}, 1.f);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(Utf8::encode(r.lines[0].text), "ab cd");
    EXPECT_EQ(Utf8::encode(r.lines[1].text), "ef");
}

TEST(TextLayoutUtf8, DecodesValidAndReplacesInvalidSequences) {
    // Covers two-, three- and four-byte sequences. In the invalid ones below, each byte gives its
    // own U+FFFD: two bytes give two marks, three give three.
    EXPECT_EQ(Utf8::decode("\xc3\xa4\xe2\x82\xac\xf0\x9f\x82\xa1"), U"\u00e4\u20ac\U0001F0A1");
    EXPECT_EQ(Utf8::decode("\xc0\xaf"), U"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(Utf8::decode("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
    EXPECT_EQ(Utf8::decode("x\xe2\x82"), U"x\uFFFD\uFFFD");          // truncated
    EXPECT_EQ(Utf8::encode(U"\u00e4\U0001F0A1"), "\xc3\xa4\xf0\x9f\x82\xa1");
}

const char* kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";

TEST(FreeTypeMetrics, OpenSansGrowsWithSizeAndNewlineDoublesHeight) {
    if (!std::filesystem::exists(kOpenSans)) GTEST_SKIP() << "fonts-open-sans not installed";
    float previous = 0.f;
    // Steps of 0.5 are exact in binary, so the loop does reach 40. Widths are rounded up to whole
    // pixels, so neighbouring sizes may tie; hence "not smaller" instead of "larger".
    for (float size = 6.f; size <= 40.f; size += 0.5f) {
        Size s = TextLayout::layout("Hello, Holdem", kOpenSans, size, {}, 1.f).size;
        EXPECT_GE(s.width, previous) << size;
        previous = s.width;
    }
    Size one = TextLayout::layout("Pot", kOpenSans, 16.f, {}, 2.f).size;
    Size two = TextLayout::layout("Pot\nPot", kOpenSans, 16.f, {}, 2.f).size;
    EXPECT_GT(one.width, 0.f);
    EXPECT_EQ(one.width, two.width);
    // Each height is rounded up on its own, so doubling the rounded one can differ from the
    // two-line height by up to a pixel, which is half a point at scale 2. A line of 12.5 px, for
    // example, gives 2 x 13 = 26 against 25.
    EXPECT_NEAR(two.height, 2.f * one.height, 1.f / 2.f);
    // Multiplying by the scale turns points back into pixels, and the remainder modulo 1 must then
    // be zero.
    EXPECT_EQ(std::fmod(one.width * 2.f, 1.f), 0.f);  // whole pixels
}

// On the device the fonts live inside the package archive, not on disk.
TEST(FreeTypeMetrics, FontInsideThePackageMeasuresLikeTheFileOnDisk) {
    if (!std::filesystem::exists(kOpenSans)) GTEST_SKIP() << "fonts-open-sans not installed";
    FileUtils& files = FileUtils::getInstance();
    ASSERT_TRUE(files.isFileExist("assets/fonts/Open Sans Regular.ttf")) << "package not built";
    FreeTypeFontMetrics metrics;
    const std::string packaged = "assets/fonts/Open Sans Regular.ttf";
    ASSERT_TRUE(metrics.hasFace(packaged));
    EXPECT_GT(metrics.advance(packaged, 16.0, U'W'), 0.0);
    // The same object measures both paths, so equal results mean the packaged bytes are read as
    // the same font.
    EXPECT_DOUBLE_EQ(metrics.advance(packaged, 16.0, U'W'), metrics.advance(kOpenSans, 16.0, U'W'));
    EXPECT_DOUBLE_EQ(metrics.lineHeight(packaged, 16.0), metrics.lineHeight(kOpenSans, 16.0));
}

TEST(FreeTypeMetrics, MissingFontMeasuresEmpty) {
    FreeTypeFontMetrics metrics;
    EXPECT_FALSE(metrics.hasFace("/nonexistent/font.ttf"));
    // An unknown font gives a zero advance instead of an error, so callers can go on measuring.
    EXPECT_EQ(metrics.advance("/nonexistent/font.ttf", 10.0, U'a'), 0.0);
}

}  // namespace
