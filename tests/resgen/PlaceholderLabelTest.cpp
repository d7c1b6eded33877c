/*
 * Draws placeholder pictures with and without a label, decodes the PNG again and judges the label
 * by its pixels alone: those inside the one-pixel border that differ from the fill count as ink.
 * The first test draws straight from a table of colours; the second goes through a manifest, a
 * label font and files written to a scratch folder. Both skip where the font is missing, since
 * that says nothing about the drawing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LabelStamp.h"
#include "PlaceholderGenerator.h"
#include "ScratchFolder.h"
#include "engine/PngFile.h"
#include "engine/RenderImage.h"

namespace {

namespace fs = std::filesystem;

const char* kBold = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";

// maxX and maxY are tracked separately, so they need not belong to one pixel. Both stay 0 when no
// ink is found, so a small maximum means something only together with a pixel count above 0.
struct Ink {
    int pixels = 0;
    unsigned maxX = 0, maxY = 0;
};

// Pixels inside the border that differ from the fill colour.
Ink inkOf(const engine::RenderImage& image, const resgen::PlaceholderGenerator::Picture& colour) {
    Ink ink;
    // Written as y + 1 < height because the sizes are unsigned: height - 1 would wrap to a huge
    // limit for an empty image.
    for (unsigned y = 1; y + 1 < image.height(); ++y) {
        for (unsigned x = 1; x + 1 < image.width(); ++x) {
            const engine::Color4B p = image.straightPixel(x, y);
            // The three channel differences are summed. On the fill fff0f0 a pixel ffe0e0 gives 0
            // + 16 + 16 = 32 and passes as fill, while black gives 255 + 240 + 240 = 735 and is
            // ink.
            if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 60) continue;
            ++ink.pixels;
            ink.maxX = std::max(ink.maxX, x);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// ASSERT_TRUE needs a function returning void, so a failed decode is only recorded here and the
// image is returned all the same.
engine::RenderImage decode(const std::string& png) {
    engine::RenderImage image;
    EXPECT_TRUE(engine::PngFile::decode(png, image));
    return image;
}

TEST(PlaceholderLabels, TheNameIsWrittenInsideTheBorderInAContrastingColour) {
    if (!fs::exists(kBold)) GTEST_SKIP() << "Open Sans is not installed";
    resgen::LabelStamp stamp;
    ASSERT_TRUE(stamp.load(kBold));
    struct Case {
        const char* label;
        unsigned width, height;
        resgen::PlaceholderGenerator::Picture colour;
        bool darkInk;
    } cases[] = {
        {"Ah", 40, 56, {"", 0, 0, 0xff, 0xf0, 0xf0, 255}, true},
        {"button", 120, 40, {"", 0, 0, 0xc8, 0xa0, 0x3c, 255}, true},
        {"table_cards_face_down_hd", 40, 56, {"", 0, 0, 0x20, 0x40, 0x80, 255}, false},
        {"popup_background", 750, 500, {"", 0, 0, 0x2b, 0x2b, 0x3a, 255}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const engine::RenderImage image =
            decode(resgen::PlaceholderGenerator::drawPng(c.width, c.height, c.colour, c.label, &stamp, 2.5f));
        ASSERT_EQ(image.width(), c.width);
        // The border keeps half the colour all round.
        for (unsigned x = 0; x < c.width; ++x)
            for (unsigned y : {0u, c.height - 1})
                EXPECT_EQ(image.straightPixel(x, y).r, c.colour.r / 2) << x << ", " << y;
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x : {0u, c.width - 1}) EXPECT_EQ(image.straightPixel(x, y).r, c.colour.r / 2);
        const Ink ink = inkOf(image, c.colour);
        EXPECT_GT(ink.pixels, 10);
        // Dark on light, light on dark: the centre of a stroke is far from the fill.
        bool contrast = false;
        for (unsigned y = 1; y + 1 < c.height && !contrast; ++y)
            for (unsigned x = 1; x + 1 < c.width && !contrast; ++x) {
                const engine::Color4B p = image.straightPixel(x, y);
                // The limits lie beyond the fills themselves, so plain fill can't pass: 204080
                // sums to 32 + 64 + 128 = 224, well short of 700, and c8a03c to 420, well above
                // 60.
                contrast = c.darkInk ? p.r + p.g + p.b < 60 : p.r + p.g + p.b > 700;
            }
        EXPECT_TRUE(contrast);
    }
    // Without a stamp the picture is plain.
    const resgen::PlaceholderGenerator::Picture grey{"", 0, 0, 0x80, 0x80, 0x80, 255};
    EXPECT_EQ(inkOf(decode(resgen::PlaceholderGenerator::drawPng(40, 40, grey)), grey).pixels, 0);
}

TEST(PlaceholderLabels, EachPictureOfTheManifestShowsItsStem) {
    if (!fs::exists(kBold)) GTEST_SKIP() << "Open Sans is not installed";
    const zelvaro::test::ScratchFolder folder("placeholders");
    ASSERT_FALSE(folder.path().empty());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the generator reads it.
    std::ofstream(folder.file("pictures.manifest")) << "Ks.png 40 56 fff0f0\nwide.png 200 20 202020\n";
    resgen::PlaceholderGenerator generator(folder.file("out"));
    // A font that can't be loaded is refused, and the refusal must not keep the next call from
    // succeeding.
    EXPECT_FALSE(generator.setLabelFont(folder.file("no-such-font.ttf")));
    ASSERT_TRUE(generator.setLabelFont(kBold));
    ASSERT_TRUE(generator.readPictureManifest(folder.file("pictures.manifest")));
    ASSERT_TRUE(generator.write({{"tier", 1.f}}));
    for (const auto& picture : generator.getPictures()) {
        SCOPED_TRACE(picture.name);
        engine::RenderImage image;
        ASSERT_TRUE(engine::PngFile::read(folder.file("out/tier/" + picture.name), image));
        // The picture from the manifest also carries the fill colour, so it can serve as the
        // reference for the ink.
        const Ink ink = inkOf(image, picture);
        EXPECT_GT(ink.pixels, 10);
        // In the top-left corner, at most 10 points high at this scale.
        EXPECT_LT(ink.maxY, 16u);
    }
}

}  // namespace
