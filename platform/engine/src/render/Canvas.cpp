/*
 * Does the pixel arithmetic behind Canvas: the world-to-pixel transform, the scissor box, the
 * pixel bounds of a transformed rectangle, and blending with arbitrary factors. fillRect in the
 * header takes its box from boundsOf and sends each shaded pixel to blendPixel, which calls
 * blendGeneral when the blend is not the normal one. Colours are premultiplied throughout.
 */
#include "Canvas.h"

namespace engine {

namespace {

// The values are those of OpenGL's blend factors, so a BlendFunc holding GL constants works
// unchanged.
constexpr unsigned kZero = 0, kOne = 1, kSrcColor = 0x300, kOneMinusSrcColor = 0x301, kSrcAlpha = 0x302,
                   kOneMinusSrcAlpha = 0x303, kDstAlpha = 0x304, kOneMinusDstAlpha = 0x305, kDstColor = 0x306,
                   kOneMinusDstColor = 0x307;

// Colours are premultiplied, so a source factor of GL_SRC_ALPHA would apply alpha twice: it is
// read as GL_ONE. (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) and (ONE, ONE_MINUS_SRC_ALPHA) are both normal
// alpha blending; (ONE, ONE) and (SRC_ALPHA, ONE) are additive.
Rgba factor(unsigned f, const Rgba& src, const Rgba& dst, bool forSource) {
    switch (f) {
        case kZero:
            return {0.f, 0.f, 0.f, 0.f};
        case kOne:
            return {1.f, 1.f, 1.f, 1.f};
        case kSrcColor:
            return src;
        case kOneMinusSrcColor:
            return {1.f - src.r, 1.f - src.g, 1.f - src.b, 1.f - src.a};
        case kSrcAlpha:
            if (forSource) return {1.f, 1.f, 1.f, 1.f};
            return {src.a, src.a, src.a, src.a};
        case kOneMinusSrcAlpha:
            return {1.f - src.a, 1.f - src.a, 1.f - src.a, 1.f - src.a};
        case kDstAlpha:
            return {dst.a, dst.a, dst.a, dst.a};
        case kOneMinusDstAlpha:
            return {1.f - dst.a, 1.f - dst.a, 1.f - dst.a, 1.f - dst.a};
        case kDstColor:
            return dst;
        case kOneMinusDstColor:
            return {1.f - dst.r, 1.f - dst.g, 1.f - dst.b, 1.f - dst.a};
        // An unknown factor acts as in normal blending: ONE for the source, ONE_MINUS_SRC_ALPHA
        // for the destination.
        default:
            return forSource ? Rgba{1.f, 1.f, 1.f, 1.f}
                             : Rgba{1.f - src.a, 1.f - src.a, 1.f - src.a, 1.f - src.a};
    }
}

}  // namespace

Canvas::Canvas(RenderImage& image, float scale)
    : m_image(image),
      m_scale(scale),
      m_clip{0, 0, static_cast<int>(image.width()), static_cast<int>(image.height())} {}

AffineTransform Canvas::pixelFromWorld() const {
    // World y points up and pixel rows run down, hence the negative scale and the shift by the
    // height. With scale 2 and a height of 100, the world point (10, 5) lands on pixel position
    // (20, 90).
    return AffineTransform{m_scale, 0.f, 0.f, -m_scale, 0.f, static_cast<float>(m_image.height())};
}

void Canvas::clipToWorldRect(const Rect& world) {
    const PixelBox box = boundsOf(pixelFromWorld(), world);
    // A rectangle wholly outside the current box leaves the edges crossed or equal, which
    // PixelBox::empty() reports.
    m_clip.x0 = std::max(m_clip.x0, box.x0);
    m_clip.y0 = std::max(m_clip.y0, box.y0);
    m_clip.x1 = std::min(m_clip.x1, box.x1);
    m_clip.y1 = std::min(m_clip.y1, box.y1);
}

PixelBox Canvas::boundsOf(const AffineTransform& toPixel, const Rect& local) const {
    const float x0 = local.origin.x, y0 = local.origin.y;
    const float x1 = x0 + local.size.width, y1 = y0 + local.size.height;
    // Four corners are needed because under a rotation any of them may be the outermost.
    const Point corners[] = {toPixel.apply({x0, y0}), toPixel.apply({x1, y0}), toPixel.apply({x0, y1}),
                             toPixel.apply({x1, y1})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Pixels whose centre lies inside: from round(min) up to round(max).
    PixelBox box;
    // Lower edges are cut at -1 and upper edges at 1e6 before the conversion to int. A minimum of
    // 2.3 gives column 2, whose centre 2.5 is inside; a minimum of 2.6 gives column 3.
    box.x0 = std::max(m_clip.x0, static_cast<int>(std::floor(std::max(minX, -1.f) + 0.5f)));
    box.y0 = std::max(m_clip.y0, static_cast<int>(std::floor(std::max(minY, -1.f) + 0.5f)));
    box.x1 = std::min(m_clip.x1, static_cast<int>(std::floor(std::min(maxX, 1.e6f) + 0.5f)));
    box.y1 = std::min(m_clip.y1, static_cast<int>(std::floor(std::min(maxY, 1.e6f) + 0.5f)));
    return box;
}

void Canvas::blendGeneral(std::uint8_t* p, const Rgba& src, const BlendFunc& blend) {
    // The old pixel is read in full before the first byte is written, since a factor may need the
    // destination's alpha.
    const Rgba dst{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    const Rgba sf = factor(blend.src, src, dst, true);
    const Rgba df = factor(blend.dst, src, dst, false);
    // With (ONE, ONE), a source of 0.6 over a byte of 51 gives 0.6 + 0.2 = 0.8, stored as 204.
    // Sums above 1 are clamped by toByte.
    p[0] = toByte(src.r * sf.r + dst.r * df.r);
    p[1] = toByte(src.g * sf.g + dst.g * df.g);
    p[2] = toByte(src.b * sf.b + dst.b * df.b);
    p[3] = toByte(src.a * sf.a + dst.a * df.a);
}

}  // namespace engine
