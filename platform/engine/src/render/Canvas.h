#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Geometry.h"
#include "engine/RenderImage.h"

namespace engine {

/// A premultiplied colour in 0..1.
struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

/// A box of whole pixels, [x0, x1) x [y0, y1), rows from the top.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

/// The picture being drawn, its scale (pixels per world point), the scissor box, and the fill of
/// transformed rectangles with a blend function. World points have their origin at the lower-left
/// corner; pixel rows run from the top.
class Canvas {
  public:
    Canvas(RenderImage& image, float scale);

    float getScale() const { return m_scale; }
    RenderImage& getImage() { return m_image; }
    const PixelBox& getClip() const { return m_clip; }
    void setClip(const PixelBox& clip) { m_clip = clip; }
    /// Narrows the scissor box to a rectangle in world points.
    void clipToWorldRect(const Rect& world);

    /// Fills `local` (in the space that `localToWorld` maps to the world) pixel by pixel: for each
    /// pixel centre inside it `shade(localPoint, colour)` gives the premultiplied colour, or false
    /// to leave the pixel.
    template <class Shader>
    void fillRect(const AffineTransform& localToWorld, const Rect& local, const BlendFunc& blend,
                  Shader&& shade);

    /// Blends a premultiplied colour onto a pixel.
    void blendPixel(int x, int y, const Rgba& src, const BlendFunc& blend) {
        std::uint8_t* p = m_image.data() + (static_cast<std::size_t>(y) * m_image.width() + x) * 4;
        if (isNormalBlend(blend)) {
            // The common case, without the general factor table.
            const float keep = 1.f - src.a;
            p[0] = toByte(src.r + p[0] * (1.f / 255.f) * keep);
            p[1] = toByte(src.g + p[1] * (1.f / 255.f) * keep);
            p[2] = toByte(src.b + p[2] * (1.f / 255.f) * keep);
            p[3] = toByte(src.a + p[3] * (1.f / 255.f) * keep);
            return;
        }
        blendGeneral(p, src, blend);
    }

  private:
    static bool isNormalBlend(const BlendFunc& blend) {
        return (blend.src == 1 || blend.src == 0x0302) && blend.dst == 0x0303;
    }
    static std::uint8_t toByte(float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    }
    void blendGeneral(std::uint8_t* pixel, const Rgba& src, const BlendFunc& blend);
    AffineTransform pixelFromWorld() const;
    PixelBox boundsOf(const AffineTransform& localToPixel, const Rect& local) const;

    RenderImage& m_image;
    float m_scale;
    PixelBox m_clip;
};

template <class Shader>
void Canvas::fillRect(const AffineTransform& localToWorld, const Rect& local, const BlendFunc& blend,
                      Shader&& shade) {
    if (local.size.width <= 0.f || local.size.height <= 0.f) return;
    const AffineTransform toPixel = pixelFromWorld().concat(localToWorld);
    AffineTransform toLocal;
    if (!toPixel.invert(toLocal)) return;
    const PixelBox box = boundsOf(toPixel, local);
    if (box.empty()) return;
    const float minX = local.origin.x, maxX = local.origin.x + local.size.width;
    const float minY = local.origin.y, maxY = local.origin.y + local.size.height;
    Rgba colour;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const Point p = toLocal.apply(Point(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            if (p.x < minX || p.x >= maxX || p.y < minY || p.y >= maxY) continue;
            if (shade(p, colour)) blendPixel(x, y, colour, blend);
        }
    }
}

}  // namespace engine
