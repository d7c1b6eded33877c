#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

class Sprite;
class Texture2D;

/// An off-screen target. Headless: between begin() and end() every sprite drawn (visited) is
/// recorded with its position, colour, opacity and blend function instead of being rasterised.
/// The result is shown through its sprite, which holds the target's texture (flipped vertically,
/// as GL targets are upside down). Main thread only.
class RenderTexture : public Node {
  public:
    struct DrawRecord {
        RefPtr<Node> node;
        Point position;       ///< the node's position when drawn
        Point worldPosition;  ///< its anchor point in world space when drawn
        Color3B color;
        std::uint8_t opacity = 255;
        BlendFunc blend;
    };

    RenderTexture() = default;
    /// A target of width x height points (pixels: times the content scale factor, cut to whole
    /// numbers). Pending release; null for an empty size.
    [[nodiscard]] static RenderTexture* create(int width, int height);
    [[nodiscard]] bool initWithWidthAndHeight(int width, int height);

    /// Starts recording; targets nest (the innermost records).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    /// Forgets what was drawn.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_drawing; }

    Sprite* getSprite() const { return m_sprite.get(); }
    Texture2D* getTexture() const;
    const std::vector<DrawRecord>& getDrawRecords() const { return m_records; }
    const Color4F& getClearColor() const { return m_clearColor; }

    /// The target drawing now, or null. Sprites report to it from draw().
    static RenderTexture* getActive();
    void record(Node* node, const Color3B& color, std::uint8_t opacity, const BlendFunc& blend);

    void visit() override;

  protected:
    ~RenderTexture() override;

  private:
    RefPtr<Sprite> m_sprite;
    std::vector<DrawRecord> m_records;
    Color4F m_clearColor{0.f, 0.f, 0.f, 0.f};
    bool m_drawing = false;
};

}  // namespace engine
