#pragma once

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "engine/RenderImage.h"

namespace engine {

/// Bilinear reads of a premultiplied picture, kept inside one rectangle of it so that a frame of
/// a sheet never picks up its neighbours.
class Sampler {
  public:
    /// `box` in pixels of `image`.
    Sampler(const RenderImage& image, const PixelBox& box);
    /// The colour at a continuous pixel position (pixel centres at +0.5).
    Rgba sample(float u, float v) const {
        if (m_box.empty()) return {};
        const float fx = u - 0.5f, fy = v - 0.5f;
        const float x0f = std::floor(fx), y0f = std::floor(fy);
        const float tx = fx - x0f, ty = fy - y0f;
        const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
        const float wa = (1.f - tx) * (1.f - ty), wb = tx * (1.f - ty), wc = (1.f - tx) * ty, wd = tx * ty;
        if (x0 >= m_box.x0 && y0 >= m_box.y0 && x0 + 1 < m_box.x1 && y0 + 1 < m_box.y1) {
            // Inside the box: the four texels without clamping.
            const std::size_t stride = static_cast<std::size_t>(m_image.width()) * 4;
            const std::uint8_t* p =
                m_image.data() + static_cast<std::size_t>(y0) * stride + static_cast<std::size_t>(x0) * 4;
            const std::uint8_t* q = p + stride;
            constexpr float k = 1.f / 255.f;
            const auto mix = [&](int i) {
                return (p[i] * wa + p[i + 4] * wb + q[i] * wc + q[i + 4] * wd) * k;
            };
            return {mix(0), mix(1), mix(2), mix(3)};
        }
        const Rgba a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
        return {a.r * wa + b.r * wb + c.r * wc + d.r * wd, a.g * wa + b.g * wb + c.g * wc + d.g * wd,
                a.b * wa + b.b * wb + c.b * wc + d.b * wd, a.a * wa + b.a * wb + c.a * wc + d.a * wd};
    }

  private:
    Rgba texel(int x, int y) const {
        x = std::clamp(x, m_box.x0, m_box.x1 - 1);
        y = std::clamp(y, m_box.y0, m_box.y1 - 1);
        const std::uint8_t* p = m_image.data() + (static_cast<std::size_t>(y) * m_image.width() + x) * 4;
        constexpr float k = 1.f / 255.f;
        return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
    }

    const RenderImage& m_image;
    PixelBox m_box;
};

}  // namespace engine
