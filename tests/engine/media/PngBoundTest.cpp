/*
 * Builds PNG files in memory and hands them to Texture2D::createWithPngData to pin down the limit
 * of 16777216 pixels. One helper lets libpng encode a black grey-scale picture of a real size; the
 * other starts from its 1 x 1 output and rewrites the header so that a tiny file claims to be
 * huge. The test runs accepted and refused pictures through the same loop and checks both the
 * returned texture and the captured log.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture2D.h"

using engine::LogCapture;
using engine::RefPtr;
using engine::Texture2D;

namespace {

// A grey picture of the given size, all black, as libpng writes it (a few kilobytes even when large).
std::vector<unsigned char> greyPng(unsigned width, unsigned height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_GRAY;
    const std::vector<png_byte> pixels(std::size_t{width} * height, 0);
    png_alloc_size_t size = 0;
    // The call without a buffer only reports how many bytes are needed; the second call encodes. A
    // failure of either gives an empty vector, which the test asserts against.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::vector<unsigned char> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    png.resize(size);
    return png;
}

void putBigEndian(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
    // Shifts by 24, 16, 8 and 0, so 16384 (0x4000) is stored as 00 00 40 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A 1 x 1 picture whose header (with a correct checksum) claims another size.
std::vector<unsigned char> lyingPng(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> png = greyPng(1, 1);
    // Signature (8), then the IHDR chunk: length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
    constexpr std::size_t kType = 12, kWidth = 16, kHeight = 20, kCrc = 29;
    putBigEndian(png, kWidth, width);
    putBigEndian(png, kHeight, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all, so it must be computed
    // after both sizes are in place.
    putBigEndian(png, kCrc, static_cast<std::uint32_t>(crc32(0, png.data() + kType, 17)));
    return png;
}

TEST(PngBound, APictureLargerThanAnyTheAppNeedsIsRefusedBeforeDecoding) {
    // The first two cases hold exactly 16777216 pixels, which is still allowed; 4097 x 4096 is
    // 4096 pixels more.
    const struct {
        const char* what;
        std::vector<unsigned char> png;
        bool accepted;
        unsigned width;
    } cases[] = {
        {"4096 x 4096", greyPng(4096, 4096), true, 4096},
        {"wide but within the pixel count", greyPng(8192, 2048), true, 8192},
        {"one column more than 4096 x 4096", greyPng(4097, 4096), false, 0},
        {"a tiny file claiming 16384 x 16384", lyingPng(16384, 16384), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.png.empty());
        LogCapture log;
        auto texture =
            RefPtr<Texture2D>::adopt(Texture2D::createWithPngData(c.png.data(), c.png.size(), "big.png"));
        EXPECT_EQ(texture != nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(texture->getPixelsWide(), c.width);
            EXPECT_TRUE(log.lines().empty());
        } else {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(log.contains("big.png"));
            EXPECT_TRUE(log.contains("larger than 16777216 pixels"));
        }
    }
    EXPECT_LT(lyingPng(16384, 16384).size(), 100u);
}

}  // namespace
