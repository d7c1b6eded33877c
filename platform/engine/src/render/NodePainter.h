#pragma once

#include <string>
#include <string_view>

#include "Canvas.h"
#include "GlyphCache.h"
#include "TexturePixels.h"
#include "engine/Geometry.h"

namespace engine {

class LabelTTF;
class LayerColor;
class LayerGradient;
class Node;
class ProgressTimer;
class RichTextLabel;
class Sprite;
struct ProgressMask;

/// What a node draws tinted with: its displayed colour and opacity and its blend function, or the
/// values a render target recorded.
struct Tint {
    Color3B color;
    std::uint8_t opacity = 255;
    BlendFunc blend;
};

/// Draws one node's own content (not its children) onto a canvas, by the node's type.
class NodePainter {
  public:
    NodePainter(Canvas& canvas, TexturePixels& pixels, GlyphCache& glyphs);

    /// The node's content with its own tint.
    void paint(Node* node, const AffineTransform& world);
    /// The node's content with a tint given from outside (a render target's record).
    void paint(Node* node, const AffineTransform& world, const Tint& tint);

  private:
    /// The sprite's rectangle of its texture; with a mask only where the mask shows.
    void paintSprite(Sprite* sprite, const AffineTransform& world, const Tint& tint,
                     const ProgressMask* mask);
    void paintLayerColor(LayerColor* layer, const AffineTransform& world, const Tint& tint);
    void paintGradient(LayerGradient* layer, const AffineTransform& world, const Tint& tint);
    void paintLabel(LabelTTF* label, const AffineTransform& world, const Tint& tint);
    void paintRichText(RichTextLabel* label, const AffineTransform& world, const Tint& tint);
    void paintProgress(ProgressTimer* timer, const AffineTransform& world);
    /// One line of text from `pen` (its baseline's left end, in local points): advances as the
    /// labels measure them at `layoutPixelSize`, `layoutPixelsPerPoint` layout pixels a point.
    void paintLine(const AffineTransform& world, std::u32string_view text, const std::string& fontPath,
                   double fontPoints, double layoutPixelsPerPoint, Point pen, const Rgba& colour,
                   const BlendFunc& blend);

    Canvas& m_canvas;
    TexturePixels& m_pixels;
    GlyphCache& m_glyphs;
};

}  // namespace engine
