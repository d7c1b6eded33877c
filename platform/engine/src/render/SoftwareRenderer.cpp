/*
 * Draws a node tree into a RenderImage on the CPU. The public render calls size and fill a
 * picture, then renderInto wraps it in a Canvas and hands the root to Impl::walk, which recurses
 * with accumulated transforms and lets NodePainter draw a node's own content. Impl keeps texture
 * pixels and glyphs between calls, and a render target's picture goes into the same pixel store,
 * from which its sprite is then drawn.
 */
#include "engine/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Canvas.h"
#include "GlyphCache.h"
#include "NodePainter.h"
#include "TexturePixels.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TransitionScene.h"

namespace engine {

class SoftwareRenderer::Impl {
  public:
    /// Draws the subtree in the engine's visit order: children with z < 0, the node, the others.
    void walk(Canvas& canvas, Node* node, const AffineTransform& parentWorld);
    /// Draws what a render target recorded into its own picture, which its texture then shows.
    void renderTarget(RenderTexture* target);

    TexturePixels pixels;
    GlyphCache glyphs;
};

void SoftwareRenderer::Impl::walk(Canvas& canvas, Node* node, const AffineTransform& parentWorld) {
    if (!node || !node->isVisible()) return;
    // Both scenes are drawn from the identity transform, the outgoing one underneath; the
    // transition node's own transform, clip and content are not used.
    if (auto* transition = dynamic_cast<TransitionScene*>(node)) {
        if (transition->getOutScene()) walk(canvas, transition->getOutScene(), AffineTransform::identity());
        walk(canvas, transition->getInScene(), AffineTransform::identity());
        return;
    }
    const AffineTransform world = parentWorld.concat(node->nodeToParentTransform());
    const PixelBox saved = canvas.getClip();
    Rect clip;
    if (node->getClipRectInWorld(clip)) canvas.clipToWorldRect(clip);
    const std::vector<Node*> children = node->getChildren();
    std::size_t i = 0;
    // Stops at the first child with z >= 0, so the list must have its negative z children first;
    // one further back would be drawn above the node.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) walk(canvas, children[i], world);
    NodePainter(canvas, pixels, glyphs).paint(node, world);
    for (; i < children.size(); ++i) walk(canvas, children[i], world);
    if (auto* target = dynamic_cast<RenderTexture*>(node)) {
        // Has to come before the sprite's walk, which needs the fresh picture stored under the
        // texture's key.
        renderTarget(target);
        walk(canvas, target->getSprite(), world);
    }
    canvas.setClip(saved);
}

void SoftwareRenderer::Impl::renderTarget(RenderTexture* target) {
    Texture2D* texture = target->getTexture();
    if (!texture || target->getContentSize().width <= 0.f) return;
    RenderImage image(texture->getPixelsWide(), texture->getPixelsHigh());
    const Color4F& c = target->getClearColor();
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    // Colour is multiplied by alpha because the picture is premultiplied: red 1 at alpha 0.5
    // stores 128, 0, 0, 128.
    image.fill(Color4B{byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a)});
    Canvas canvas(image, static_cast<float>(texture->getPixelsWide()) / target->getContentSize().width);
    NodePainter painter(canvas, pixels, glyphs);
    for (const RenderTexture::DrawRecord& record : target->getDrawRecords()) {
        Node* node = record.node.get();
        // Drawn where it was when recorded: its world transform moved to the recorded anchor.
        AffineTransform world = node->nodeToWorldTransform();
        // Only the position comes from the record; rotation and scale are the node's current ones.
        // With the anchor now at (10, 20) and recorded at (30, 50), the translation grows by (20,
        // 30).
        const Point now = world.apply(node->getAnchorPointInPoints());
        world.tx += record.worldPosition.x - now.x;
        world.ty += record.worldPosition.y - now.y;
        painter.paint(node, world, Tint{record.color, record.opacity, record.blend});
    }
    // GL targets keep their first row at the bottom; the target's sprite flips it back.
    image.flipRows();
    pixels.put(texture->getKey(), std::move(image));
}

SoftwareRenderer::SoftwareRenderer(float scale)
    : m_scale(scale > 0.01f ? scale : 0.01f), m_impl(std::make_unique<Impl>()) {}

SoftwareRenderer::~SoftwareRenderer() = default;

Size SoftwareRenderer::getImageSize() const {
    const Size win = Director::getInstance()->getWinSize();
    return Size(std::round(win.width * m_scale), std::round(win.height * m_scale));
}

RenderImage SoftwareRenderer::renderRunningScene() {
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) return RenderImage();
    const Size size = getImageSize();
    RenderImage image(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    image.fill(Color4B{0, 0, 0, 255});
    renderInto(director->getRunningScene(), image);
    if (director->getNotificationNode()) renderInto(director->getNotificationNode(), image);
    return image;
}

// `background` is stored as given, so a translucent one must already be premultiplied.
RenderImage SoftwareRenderer::render(Node* root, const Color4B& background) {
    const Size size = getImageSize();
    RenderImage image(static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    image.fill(background);
    renderInto(root, image);
    return image;
}

void SoftwareRenderer::renderInto(Node* root, RenderImage& image) {
    if (!root || image.empty()) return;
    Canvas canvas(image, m_scale);
    // Starting from the parent's world transform puts a root taken from inside a scene where it
    // stands there.
    const AffineTransform parent =
        root->getParent() ? root->getParent()->nodeToWorldTransform() : AffineTransform::identity();
    m_impl->walk(canvas, root, parent);
}

// Glyphs stay cached; file textures are decoded again on their next use and render targets refill
// on their next walk.
void SoftwareRenderer::clearCaches() {
    m_impl->pixels.clear();
}

}  // namespace engine
