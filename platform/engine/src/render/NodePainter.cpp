/*
 * Draws one node onto the canvas by choosing a painter for its type and giving Canvas::fillRect a
 * shader that computes the colour at each local point. Sprites sample their texture, gradients mix
 * two colours, and text is laid down glyph by glyph from the glyph cache. A progress timer is its
 * sprite painted through a mask. The node's displayed colour, opacity and blend function travel
 * together as a Tint, and colours reach the canvas premultiplied. Children are not visited here;
 * each call paints just the node it is given.
 */
#include "NodePainter.h"

#include <cmath>
#include <numbers>

#include "Sampler.h"
#include "engine/Director.h"
#include "engine/FontMetrics.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/ProgressTimer.h"
#include "engine/RichTextLabel.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// Premultiplies the colour: a channel of 255 at opacity 51 gives 0.2, with an alpha of 0.2.
Rgba tinted(const Color3B& colour, std::uint8_t opacity) {
    const float a = opacity / 255.f;
    return {colour.r / 255.f * a, colour.g / 255.f * a, colour.b / 255.f * a, a};
}

// The product of two premultiplied colours is again premultiplied, so tints can be chained without
// dividing by alpha.
Rgba times(const Rgba& c, const Rgba& t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

/// Coverage of a glyph bitmap at a continuous position, bilinear, transparent outside.
float coverageAt(const GlyphBitmap& g, float x, float y) {
    // Texel centres lie at halves: x = 0.5 reads column 0 alone, while x = 1.0 mixes columns 0 and
    // 1 equally.
    const float fx = x - 0.5f, fy = y - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float tx = fx - x0f, ty = fy - y0f;
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    const auto at = [&](int cx, int cy) -> float {
        // Counting as 0 beyond the edge makes the outline fade out instead of repeating the border
        // texels.
        if (cx < 0 || cy < 0 || cx >= g.width || cy >= g.height) return 0.f;
        return g.coverage[static_cast<std::size_t>(cy) * g.width + cx] / 255.f;
    };
    return (at(x0, y0) * (1.f - tx) + at(x0 + 1, y0) * tx) * (1.f - ty) +
           (at(x0, y0 + 1) * (1.f - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
}

float contentScale() {
    const float s = Director::getInstance()->getContentScaleFactor();
    // Callers divide by this, so a factor that is not positive is replaced by 1.
    return s > 0.f ? s : 1.f;
}

}  // namespace

/// The part of a progress timer's sprite that shows.
struct ProgressMask {
    // Chooses the test in shows(): the rectangle when true, otherwise the centre, sweep and
    // direction.
    bool bar = true;
    Rect barRect;
    Point centre;
    float sweep = 0.f;  // radians, from twelve o'clock
    bool reverse = false;

    bool shows(const Point& p) const {
        if (bar) return barRect.containsPoint(p);
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        // With x passed first, the angle starts at twelve o'clock and grows clockwise: a point
        // straight to the right gives pi/2. Negating dx mirrors this for the reverse direction.
        float angle = std::atan2(reverse ? -dx : dx, dy);
        // atan2 gives negative angles for the left half; nine o'clock goes from -pi/2 to 3pi/2, so
        // the angle runs through a full turn.
        if (angle < 0.f) angle += 2.f * std::numbers::pi_v<float>;
        return angle < sweep;
    }
};

NodePainter::NodePainter(Canvas& canvas, TexturePixels& pixels, GlyphCache& glyphs)
    : m_canvas(canvas), m_pixels(pixels), m_glyphs(glyphs) {}

void NodePainter::paint(Node* node, const AffineTransform& world) {
    // Nodes that are neither a Sprite nor a LayerColor keep the default blend function.
    Tint tint{node->getDisplayedColor(), node->getDisplayedOpacity(), BlendFunc{}};
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        tint.blend = sprite->getBlendFunc();
    else if (auto* layer = dynamic_cast<LayerColor*>(node))
        tint.blend = layer->getBlendFunc();
    paint(node, world, tint);
}

void NodePainter::paint(Node* node, const AffineTransform& world, const Tint& tint) {
    // The first matching cast wins, so a class derived from another in this chain has to be tested
    // before its base. A node of none of these types draws nothing.
    if (auto* label = dynamic_cast<LabelTTF*>(node))
        paintLabel(label, world, tint);
    else if (auto* sprite = dynamic_cast<Sprite*>(node))
        paintSprite(sprite, world, tint, nullptr);
    else if (auto* gradient = dynamic_cast<LayerGradient*>(node))
        paintGradient(gradient, world, tint);
    else if (auto* layer = dynamic_cast<LayerColor*>(node))
        paintLayerColor(layer, world, tint);
    else if (auto* timer = dynamic_cast<ProgressTimer*>(node))
        paintProgress(timer, world);
    else if (auto* rich = dynamic_cast<RichTextLabel*>(node))
        paintRichText(rich, world, tint);
}

void NodePainter::paintSprite(Sprite* sprite, const AffineTransform& world, const Tint& tint,
                              const ProgressMask* mask) {
    Texture2D* texture = sprite->getTexture();
    const RenderImage* image = m_pixels.get(texture);
    if (!image) return;
    const Size texturePoints = texture->getContentSize();
    // Picture pixels per point, taken from the width and used for both axes: a picture 200 pixels
    // wide that measures 100 points gives 2.
    const float ppt =
        texturePoints.width > 0.f ? static_cast<float>(image->width()) / texturePoints.width : 1.f;
    const Rect& r = sprite->getTextureRect();
    const bool rotated = sprite->isTextureRectRotated();
    const bool flipX = sprite->isFlipX(), flipY = sprite->isFlipY();
    const Size& cs = sprite->getContentSize();
    Point offset = sprite->getOffsetPosition();
    // The frame's offset from the centre is mirrored with the picture. In a content width of 100,
    // a frame of 60 with offset 10 starts at 30, and at 10 when flipped.
    if (flipX) offset.x = -offset.x;
    if (flipY) offset.y = -offset.y;
    const Rect quad((cs.width - r.size.width) / 2.f + offset.x, (cs.height - r.size.height) / 2.f + offset.y,
                    r.size.width, r.size.height);
    // Texture space runs from the picture's top-left corner; a rotated frame lies a quarter turn
    // clockwise in its sheet, so it covers height x width there.
    const float left = r.origin.x * ppt, top = r.origin.y * ppt;
    const float w = r.size.width * ppt, h = r.size.height * ppt;
    // The small margin stops rounding noise from adding a neighbouring texel: a left edge of
    // 9.9999 still gives 10, and a right edge of 20.0001 still gives 20. For a rotated frame,
    // width and height change places.
    const PixelBox box{static_cast<int>(std::floor(left + 1e-3f)), static_cast<int>(std::floor(top + 1e-3f)),
                       static_cast<int>(std::ceil(left + (rotated ? h : w) - 1e-3f)),
                       static_cast<int>(std::ceil(top + (rotated ? w : h) - 1e-3f))};
    const Sampler sampler(*image, box);
    const Rgba t = tinted(tint.color, tint.opacity);
    // An empty quad would give infinity here, but fillRect returns before the shader uses it.
    const float invWidth = 1.f / quad.size.width, invHeight = 1.f / quad.size.height;
    m_canvas.fillRect(world, quad, tint.blend, [&](const Point& p, Rgba& out) {
        if (mask && !mask->shows(p)) return false;
        // Fractions across the quad, with v running upwards from its bottom edge.
        float u = (p.x - quad.origin.x) * invWidth, v = (p.y - quad.origin.y) * invHeight;
        if (flipX) u = 1.f - u;
        if (flipY) v = 1.f - v;
        // In a rotated frame the picture's left edge lies along the top of the sheet area and its
        // bottom edge along the left, so v moves across the sheet and u moves down it. Otherwise v
        // is only turned over, because texture rows start at the top.
        const Rgba c = rotated ? sampler.sample(left + v * h, top + u * w)
                               : sampler.sample(left + u * w, top + (1.f - v) * h);
        out = times(c, t);
        // The colour channels are tested as well as alpha, because a pixel with zero alpha can
        // still add light under premultiplied blending.
        return out.a > 0.f || out.r > 0.f || out.g > 0.f || out.b > 0.f;
    });
}

void NodePainter::paintLayerColor(LayerColor* layer, const AffineTransform& world, const Tint& tint) {
    const Rgba c = tinted(tint.color, tint.opacity);
    const Size& cs = layer->getContentSize();
    m_canvas.fillRect(world, Rect(Point(), cs), tint.blend, [&](const Point&, Rgba& out) {
        out = c;
        return true;
    });
}

void NodePainter::paintGradient(LayerGradient* layer, const AffineTransform& world, const Tint& tint) {
    const Point& vector = layer->getVector();
    const float length = std::hypot(vector.x, vector.y);
    // A zero vector gives no direction to normalise, so nothing is drawn.
    if (length == 0.f) return;
    const float c = std::numbers::sqrt2_v<float>;
    Point u(vector.x / length, vector.y / length);
    if (layer->isCompressedInterpolation()) {
        // Stretches the direction so that the weights reach from 1 to 0 inside the layer. For (0,
        // 1) it becomes (0, 1.414), giving 1 at the bottom and 0 at the top; unstretched, the
        // weights would only run from about 0.85 to 0.15.
        const float h2 = 1.f / (std::fabs(u.x) + std::fabs(u.y));
        u = Point(u.x * h2 * c, u.y * h2 * c);
    }
    const float opacity = tint.opacity / 255.f;
    const Color3B& sc = tint.color;
    const Color3B& ec = layer->getEndColor();
    // The layer's own start and end opacities are scaled by the displayed opacity, so fading the
    // node fades both ends.
    const float sa = layer->getStartOpacity() / 255.f * opacity,
                ea = layer->getEndOpacity() / 255.f * opacity;
    const Size& cs = layer->getContentSize();
    m_canvas.fillRect(world, Rect(Point(), cs), tint.blend, [&](const Point& p, Rgba& out) {
        // The weight of the start colour: 1 where the vector starts, 0 where it ends.
        const float x = 2.f * p.x / cs.width - 1.f, y = 2.f * p.y / cs.height - 1.f;
        const float s = std::clamp((c - u.x * x - u.y * y) / (2.f * c), 0.f, 1.f);
        // Mixes the plain colours: 200 and 100 at a weight of 0.25 give 125 / 255. The
        // multiplication by alpha follows afterwards.
        const auto mix = [&](std::uint8_t a, std::uint8_t b) { return (b + (a - b) * s) / 255.f; };
        const float alpha = ea + (sa - ea) * s;
        out = {mix(sc.r, ec.r) * alpha, mix(sc.g, ec.g) * alpha, mix(sc.b, ec.b) * alpha, alpha};
        return true;
    });
}

void NodePainter::paintLabel(LabelTTF* label, const AffineTransform& world, const Tint& tint) {
    const TextLayout::Result& layout = label->getLayout();
    if (layout.lines.empty()) return;
    const double csf = contentScale();
    const std::string& font = label->getFontFile();
    const double points = label->getFontSize();
    // The layout is measured in pixels and drawing is done in points: a line of 40 pixels at a
    // content scale of 2 is 20 points high.
    const double lineHeight = layout.lineHeightInPixels / csf;
    const double blockHeight = lineHeight * static_cast<double>(layout.lines.size());
    const Size& cs = label->getContentSize();
    // The upper edge of the text block, with y pointing up. For a content height of 100 and a
    // block of 40 it is 100 for top alignment, 70 for centre and 40 for bottom.
    double top = cs.height;
    if (label->getVerticalAlignment() == VerticalTextAlignment::Center)
        top = cs.height - (cs.height - blockHeight) / 2.0;
    else if (label->getVerticalAlignment() == VerticalTextAlignment::Bottom)
        top = blockHeight;
    const double ascender = m_glyphs.ascender(font, points);
    const Color3B& fill = label->getFontFillColor();
    const Rgba colour =
        times(tinted(tint.color, tint.opacity), Rgba{fill.r / 255.f, fill.g / 255.f, fill.b / 255.f, 1.f});
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLayout::Line& line = layout.lines[i];
        const double width = line.widthInPixels / csf;
        double x = 0.0;
        if (label->getHorizontalAlignment() == TextAlignment::Center)
            x = (cs.width - width) / 2.0;
        else if (label->getHorizontalAlignment() == TextAlignment::Right)
            x = cs.width - width;
        // With top 100, a line height of 20 and an ascender of 15, the first baseline is at 85 and
        // the second at 65.
        const double baseline = top - static_cast<double>(i) * lineHeight - ascender;
        paintLine(world, line.text, font, points, csf,
                  Point(static_cast<float>(x), static_cast<float>(baseline)), colour, tint.blend);
    }
}

void NodePainter::paintRichText(RichTextLabel* label, const AffineTransform& world, const Tint& tint) {
    FontMetrics& metrics = FontMetrics::getInstance();
    const Rgba base = tinted(tint.color, tint.opacity);
    for (const RichTextLabel::Run& run : label->getRuns()) {
        const double size = run.fontSize;
        // Each run sits on the bottom of its line's box with its own face's line height.
        const double baseline = run.area.origin.y + metrics.lineHeight(run.fontFile, size) -
                                m_glyphs.ascender(run.fontFile, size);
        const Rgba colour =
            times(base, Rgba{run.color.r / 255.f, run.color.g / 255.f, run.color.b / 255.f, 1.f});
        // Runs already carry their positions and their sizes in points, so the advances are
        // measured at 1 layout pixel per point.
        paintLine(world, Utf8::decode(run.text), run.fontFile, size, 1.0,
                  Point(run.area.origin.x, static_cast<float>(baseline)), colour, tint.blend);
    }
}

void NodePainter::paintProgress(ProgressTimer* timer, const AffineTransform& world) {
    Sprite* sprite = timer->getSprite();
    if (!sprite) return;
    ProgressMask mask;
    if (timer->getType() == ProgressTimer::Type::Bar) {
        mask.barRect = timer->getVisibleBarRect();
    } else {
        const Size& cs = timer->getContentSize();
        mask.bar = false;
        // The midpoint is a fraction of the timer's content size; (0.5, 0.5) is its centre.
        mask.centre = Point(timer->getMidpoint().x * cs.width, timer->getMidpoint().y * cs.height);
        // 25 percent becomes pi/2, a quarter turn. At 0 percent the sweep is 0 and no point passes
        // the test.
        mask.sweep = timer->getPercentage() / 100.f * 2.f * std::numbers::pi_v<float>;
        mask.reverse = timer->isReverseDirection();
    }
    // The tint is built from the inner sprite, not from the timer, so the sprite's displayed
    // colour, opacity and blend function apply.
    const Tint tint{sprite->getDisplayedColor(), sprite->getDisplayedOpacity(), sprite->getBlendFunc()};
    // The sprite is drawn with the timer's transform, so the mask and the sprite's quad share the
    // same local points.
    paintSprite(sprite, world, tint, &mask);
}

void NodePainter::paintLine(const AffineTransform& world, std::u32string_view text,
                            const std::string& fontPath, double fontPoints, double layoutPixelsPerPoint,
                            Point pen, const Rgba& colour, const BlendFunc& blend) {
    // Glyphs are rasterised at the size they appear on the picture, then placed in local points.
    const double worldScale =
        std::sqrt(std::fabs(static_cast<double>(world.a) * world.d - static_cast<double>(world.b) * world.c));
    // Picture pixels per local point. The world part is the square root of the determinant's size,
    // an average of both axes: a stretch of 4 by 1 counts as 2, and rotation does not change it.
    const double k = m_canvas.getScale() * worldScale;
    // Written as negated comparisons so that a NaN also ends up here.
    if (!(k > 0.0) || !(fontPoints > 0.0)) return;
    FontMetrics& metrics = FontMetrics::getInstance();
    const double layoutSize = fontPoints * layoutPixelsPerPoint;
    double penX = pen.x;
    for (char32_t cp : text) {
        // Control characters get no bitmap, but their advance is still added below.
        const GlyphBitmap* g = cp >= 0x20 ? m_glyphs.glyph(fontPath, fontPoints * k, cp) : nullptr;
        if (g && g->width > 0 && g->height > 0) {
            // Bitmap measures are pixels, so they are divided by k. With k = 2, a glyph 12 pixels
            // high whose top is 10 above the baseline starts 1 point below it.
            const double x0 = penX + g->left / k, y0 = pen.y + (g->top - g->height) / k;
            const Rect quad(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(g->width / k),
                            static_cast<float>(g->height / k));
            const double gx = penX, gy = pen.y;
            m_canvas.fillRect(world, quad, blend, [&](const Point& p, Rgba& out) {
                // Maps the local point back into bitmap pixels. The vertical term is subtracted
                // from `top` because bitmap rows run downwards: the quad's upper edge gives 0, its
                // lower edge the bitmap's height.
                const float bx = static_cast<float>((p.x - gx) * k - g->left);
                const float by = static_cast<float>(g->top - (p.y - gy) * k);
                const float cov = coverageAt(*g, bx, by);
                if (cov <= 0.f) return false;
                out = {colour.r * cov, colour.g * cov, colour.b * cov, colour.a * cov};
                return true;
            });
        }
        // The advance is measured at the layout's size and not at the raster size, so line widths
        // agree with the layout at whatever scale the text is drawn.
        penX += metrics.advance(fontPath, layoutSize, cp) / layoutPixelsPerPoint;
    }
}

}  // namespace engine
