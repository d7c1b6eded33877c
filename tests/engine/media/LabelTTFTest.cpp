/*
 * Checks how text labels measure themselves, find their font file and keep their style. Where
 * exact numbers matter, fixed metrics replace the real font, so sizes can be worked out by hand;
 * the tests of font lookup and real widths use Open Sans and are skipped if it is not installed.
 * The metrics, the font registry and the search paths are shared, so the fixture sets them up anew
 * and puts them back for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../input/InputTestSupport.h"
#include "ScratchFolder.h"
#include "engine/FixedFontMetrics.h"
#include "engine/FontMetrics.h"
#include "engine/FontRegistry.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"

using namespace engine;
using enginetest::StageTest;

namespace {

namespace fs = std::filesystem;

// Fonts as the app names them, in a folder on the search paths (the package's "fonts" stands in).
class Labels : public StageTest {
  protected:
    void SetUp() override {
        // Goes first, because it saves the original search paths and sets its own, which are
        // replaced below.
        StageTest::SetUp();
        m_folder = std::make_unique<zelvaro::test::ScratchFolder>("fonts");
        ASSERT_FALSE(m_folder->path().empty());
        m_fonts = m_folder->path();
        const fs::path system = "/usr/share/fonts/truetype/open-sans";
        m_haveFonts = fs::exists(system / "OpenSans-Regular.ttf");
        if (m_haveFonts) {
            // Copied under the spaced names that the labels ask for, which differ from the
            // installed file names.
            fs::copy_file(system / "OpenSans-Regular.ttf", m_fonts / "Open Sans Regular.ttf",
                          fs::copy_options::overwrite_existing);
            fs::copy_file(system / "OpenSans-Bold.ttf", m_fonts / "Open Sans Bold.ttf",
                          fs::copy_options::overwrite_existing);
        }
        FileUtils::getInstance().setSearchPaths({fixtureDir(), m_fonts.string()});
        // Results kept from an earlier test belong to other search paths, so they are dropped once
        // the new ones are set.
        FontRegistry::getInstance().clearResolutions();
    }
    void TearDown() override {
        // Takes the fixed metrics out again, so that they do not reach the next test.
        FontMetrics::install(nullptr);
        FontRegistry::getInstance().clearResolutions();
        StageTest::TearDown();
        // Released last, when the search paths no longer name the folder.
        m_folder.reset();
    }
    void useFakeMetrics() { FontMetrics::install(std::make_unique<FixedFontMetrics>(0.5, 1.25)); }

    std::unique_ptr<zelvaro::test::ScratchFolder> m_folder;
    fs::path m_fonts;
    bool m_haveFonts = false;
};

TEST_F(Labels, MeasuresAtCreationAndOnEveryChange) {
    useFakeMetrics();
    LabelTTF* label = LabelTTF::create("abcd", "Open Sans Regular.ttf", 10.f);
    // Four glyphs of 5 make 20; the line height of 12.5 is rounded up to 13.
    EXPECT_EQ(label->getContentSize(), Size(20.f, 13.f));
    label->setString("ab\nab");
    // Two lines of 12.5 make 25. Rounding each line first would give 26, so only the total is
    // rounded.
    EXPECT_EQ(label->getContentSize(), Size(10.f, 25.f));
    label->setFontSize(20.f);
    EXPECT_EQ(label->getContentSize(), Size(20.f, 50.f));
    label->setDimensions(Size(100.f, 40.f));
    // Given dimensions replace the measured size of 20 x 50.
    EXPECT_EQ(label->getContentSize(), Size(100.f, 40.f));
    // A height of 0 leaves the height to the text, while the width still wraps it. "ab" takes 20
    // of the 25, "ab cd" would take 50, so there are three lines of 25 each.
    label->setDimensions(Size(25.f, 0.f));
    label->setString("ab cd ef");  // 10 px a letter at 20 pt: every word on its own line
    EXPECT_EQ(label->getContentSize(), Size(25.f, 75.f));
}

TEST_F(Labels, PixelRoundingFollowsTheContentScaleFactor) {
    useFakeMetrics();
    // Set before the label is created, since that is when it measures. Rounding happens in pixels
    // and the result is divided back, so sizes in points need not be whole: here 15 x 12.6.
    director()->setContentScaleFactor(5.f / 3.f);
    // 3 glyphs at 10 pt x 5/3 = 16.67 px: 25 px wide, 20.83 -> 21 px high.
    LabelTTF* label = LabelTTF::create("abc", "Open Sans Regular.ttf", 10.f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 25.f / (5.f / 3.f));
    EXPECT_FLOAT_EQ(label->getContentSize().height, 21.f / (5.f / 3.f));
}

TEST_F(Labels, UnknownFontsFallBackAndAreLoggedOnce) {
    if (!m_haveFonts) GTEST_SKIP() << "fonts-open-sans not installed";
    LogCapture log;
    // Two sizes of the same unknown name give one log line, so the name alone decides whether it
    // was already reported.
    LabelTTF* a = LabelTTF::create("x", "Thonburi", 16.f);
    LabelTTF* b = LabelTTF::create("x", "Thonburi", 12.f);
    // Close to a real name but not equal to it, so it falls back like any other.
    LabelTTF* c = LabelTTF::create("x", "OpenSans", 12.f);
    EXPECT_EQ(fs::path(a->getFontFile()).filename(), "Open Sans Regular.ttf");
    EXPECT_EQ(a->getFontFile(), b->getFontFile());
    EXPECT_EQ(c->getFontFile(), a->getFontFile());
    EXPECT_EQ(log.count("\"Thonburi\""), 1u);
    EXPECT_EQ(log.count("\"OpenSans\""), 1u);
    EXPECT_EQ(a->getFontName(), "Thonburi");  // the name asked for is kept
    // An exact file name must not end up at the regular fallback.
    LabelTTF* bold = LabelTTF::create("x", "Open Sans Bold.ttf", 12.f);
    EXPECT_EQ(fs::path(bold->getFontFile()).filename(), "Open Sans Bold.ttf");
}

TEST_F(Labels, OpenSansThroughTheSearchPaths) {
    if (!m_haveFonts) GTEST_SKIP() << "fonts-open-sans not installed";
    director()->setContentScaleFactor(2.f);
    LabelTTF* small = LabelTTF::create("Raise to 200", "Open Sans Regular.ttf", 10.f);
    LabelTTF* large = LabelTTF::create("Raise to 200", "Open Sans Regular.ttf", 20.f);
    LabelTTF* bold = LabelTTF::create("Raise to 200", "Open Sans Bold.ttf", 10.f);
    EXPECT_GT(small->getContentSize().width, 30.f);
    // A little under twice, because both widths are rounded to pixels.
    EXPECT_GT(large->getContentSize().width, small->getContentSize().width * 1.9f);
    EXPECT_GT(bold->getContentSize().width, small->getContentSize().width);
    LabelTTF* twoLines = LabelTTF::create("Raise\nto 200", "Open Sans Regular.ttf", 10.f);
    // The tolerance of half a point is one pixel at a scale factor of 2.
    EXPECT_NEAR(twoLines->getContentSize().height, 2.f * small->getContentSize().height, 0.5f);
}

TEST_F(Labels, ShadowStrokeAndColoursAreKept) {
    // With fixed metrics this test also runs where the fonts are missing.
    useFakeMetrics();
    LabelTTF* label = LabelTTF::create("Pot", "Open Sans Regular.ttf", 14.f, Size(80.f, 20.f),
                                       TextAlignment::Left, VerticalTextAlignment::Center);
    label->enableShadow(Size(1.f, 1.f), 1.f, 0.25f);
    label->enableStroke(Color3B::black(), 2.f);
    label->setFontFillColor(Color3B{255, 170, 0});
    label->setOpacity(128);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), Size(1.f, 1.f));
    EXPECT_FLOAT_EQ(label->getShadowBlur(), 0.25f);
    EXPECT_EQ(label->getStrokeSize(), 2.f);
    EXPECT_EQ(label->getFontFillColor(), (Color3B{255, 170, 0}));
    EXPECT_EQ(label->getHorizontalAlignment(), TextAlignment::Left);
    EXPECT_EQ(label->getVerticalAlignment(), VerticalTextAlignment::Center);
    EXPECT_EQ(label->getOpacity(), 128);
}

}  // namespace
