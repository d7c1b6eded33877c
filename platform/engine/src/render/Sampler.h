#pragma once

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
    Rgba sample(float u, float v) const;

  private:
    Rgba texel(int x, int y) const;

    const RenderImage& m_image;
    PixelBox m_box;
};

}  // namespace engine
