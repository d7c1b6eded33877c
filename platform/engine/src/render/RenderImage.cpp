/*
 * Stores a picture as tightly packed RGBA bytes, top row first, with colour premultiplied by
 * alpha. Single pixels and fill use the stored values as they are; the straight variants divide
 * alpha out, and fromStraight and toStraight convert whole buffers. Pixel reads outside the
 * picture give transparent black and writes there do nothing.
 */
#include "engine/RenderImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderImage::RenderImage(unsigned width, unsigned height)
    : m_width(width), m_height(height), m_pixels(std::size_t{width} * height * 4, 0) {}

Color4B RenderImage::pixel(unsigned x, unsigned y) const {
    if (x >= m_width || y >= m_height) return Color4B{0, 0, 0, 0};
    const std::uint8_t* p = &m_pixels[(std::size_t{y} * m_width + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

void RenderImage::setPixel(unsigned x, unsigned y, const Color4B& c) {
    if (x >= m_width || y >= m_height) return;
    std::uint8_t* p = &m_pixels[(std::size_t{y} * m_width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

namespace {
// Half of `a` is added to round to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
// cap at 255 covers a colour above its alpha.
std::uint8_t unpremultiply(std::uint8_t v, std::uint8_t a) {
    if (a == 0) return 0;
    return static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a));
}
// Rounds to nearest, so a round trip can lose a step: 200 at alpha 128 becomes 100, which
// unpremultiply turns into 199.
std::uint8_t premultiply(std::uint8_t v, std::uint8_t a) {
    return static_cast<std::uint8_t>((v * a + 127) / 255);
}
}  // namespace

Color4B RenderImage::straightPixel(unsigned x, unsigned y) const {
    const Color4B c = pixel(x, y);
    return Color4B{unpremultiply(c.r, c.a), unpremultiply(c.g, c.a), unpremultiply(c.b, c.a), c.a};
}

// World y grows upward and rows downward: with height 100 and scale 2, y 10 is row 80.
Color4B RenderImage::straightPixelAtPoint(const Point& world, float scale) const {
    const float px = std::floor(world.x * scale);
    const float py = std::floor(static_cast<float>(m_height) - world.y * scale);
    // Negative values are caught before the cast to unsigned, where they would be undefined; pixel
    // handles the far edges.
    if (px < 0.f || py < 0.f) return Color4B{0, 0, 0, 0};
    return straightPixel(static_cast<unsigned>(px), static_cast<unsigned>(py));
}

void RenderImage::fill(const Color4B& c) {
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = c.r;
        m_pixels[i + 1] = c.g;
        m_pixels[i + 2] = c.b;
        m_pixels[i + 3] = c.a;
    }
}

void RenderImage::flipRows() {
    const std::size_t row = std::size_t{m_width} * 4;
    // With an odd height the middle row stays: of 5 rows, 0 and 4 swap, then 1 and 3.
    for (unsigned y = 0; y < m_height / 2; ++y)
        std::swap_ranges(m_pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>((m_height - 1 - y) * row));
}

RenderImage RenderImage::fromStraight(unsigned width, unsigned height, const std::uint8_t* rgba) {
    RenderImage image(width, height);
    for (std::size_t i = 0; i < image.m_pixels.size(); i += 4) {
        const std::uint8_t a = rgba[i + 3];
        image.m_pixels[i] = premultiply(rgba[i], a);
        image.m_pixels[i + 1] = premultiply(rgba[i + 1], a);
        image.m_pixels[i + 2] = premultiply(rgba[i + 2], a);
        image.m_pixels[i + 3] = a;
    }
    return image;
}

std::vector<std::uint8_t> RenderImage::toStraight() const {
    std::vector<std::uint8_t> out(m_pixels.size());
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) {
        const std::uint8_t a = m_pixels[i + 3];
        out[i] = unpremultiply(m_pixels[i], a);
        out[i + 1] = unpremultiply(m_pixels[i + 1], a);
        out[i + 2] = unpremultiply(m_pixels[i + 2], a);
        out[i + 3] = a;
    }
    return out;
}

}  // namespace engine
