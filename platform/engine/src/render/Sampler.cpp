/*
 * Limits the sampling box to the picture, so -5..300 on a width of 256 becomes 0..256; an inverted
 * side collapses to zero length.
 */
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

}  // namespace engine
