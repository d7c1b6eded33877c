#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

/// An RGBA8 picture, rows from the top, colours premultiplied by alpha (what the software
/// renderer draws into and samples from). PNG files hold straight alpha; the converters sit here.
class RenderImage {
  public:
    RenderImage() = default;
    /// Transparent black.
    RenderImage(unsigned width, unsigned height);

    unsigned width() const { return m_width; }
    unsigned height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }

    /// The stored (premultiplied) value; transparent black outside the picture.
    Color4B pixel(unsigned x, unsigned y) const;
    void setPixel(unsigned x, unsigned y, const Color4B& premultiplied);
    /// The straight-alpha colour of the pixel.
    Color4B straightPixel(unsigned x, unsigned y) const;
    /// The straight-alpha colour of the pixel under a world point when the picture was drawn at
    /// `scale` pixels per point with the world's origin at its lower-left corner.
    Color4B straightPixelAtPoint(const Point& world, float scale) const;
    void fill(const Color4B& premultiplied);
    /// Mirrors the rows (GL targets store their first row at the bottom).
    void flipRows();

    /// From straight-alpha RGBA rows (PNG's order and alpha).
    static RenderImage fromStraight(unsigned width, unsigned height, const std::uint8_t* rgba);
    /// Straight-alpha RGBA rows, for PNG.
    std::vector<std::uint8_t> toStraight() const;

  private:
    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace engine
