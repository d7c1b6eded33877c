#include "Sampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

Sampler::Sampler(const RenderImage& image, const PixelBox& box) : m_image(image), m_box(box) {
    m_box.x0 = std::clamp(m_box.x0, 0, static_cast<int>(image.width()));
    m_box.y0 = std::clamp(m_box.y0, 0, static_cast<int>(image.height()));
    m_box.x1 = std::clamp(m_box.x1, m_box.x0, static_cast<int>(image.width()));
    m_box.y1 = std::clamp(m_box.y1, m_box.y0, static_cast<int>(image.height()));
}

Rgba Sampler::texel(int x, int y) const {
    x = std::clamp(x, m_box.x0, m_box.x1 - 1);
    y = std::clamp(y, m_box.y0, m_box.y1 - 1);
    const std::uint8_t* p = m_image.data() + (static_cast<std::size_t>(y) * m_image.width() + x) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

Rgba Sampler::sample(float u, float v) const {
    if (m_box.empty()) return {};
    const float fx = u - 0.5f, fy = v - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    const Rgba a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
    const auto mix = [&](float p, float q, float r, float s) {
        return (p * (1.f - tx) + q * tx) * (1.f - ty) + (r * (1.f - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

}  // namespace engine
