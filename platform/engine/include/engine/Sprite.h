#pragma once

#include <string>

#include "engine/Animation.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

class SpriteFrame;
class Texture2D;

/// A node showing a rectangle of a texture. Headless: it keeps what a screen can observe (its
/// texture and the file it came from, the rectangle, flips, blend function, colour and opacity)
/// and reports each draw to an active render texture.
class Sprite : public Node, public SpriteFrameDisplay {
  public:
    Sprite() = default;
    /// A sprite without a texture.
    [[nodiscard]] static Sprite* create();
    /// From a picture file, resolved through the search paths; null when it cannot be loaded.
    [[nodiscard]] static Sprite* create(const std::string& file);
    [[nodiscard]] static Sprite* create(const std::string& file, const Rect& rect);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// From the sprite-frame cache; null (and a log line) when no frame has the name.
    [[nodiscard]] static Sprite* createWithSpriteFrameName(const std::string& name);

    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithFile(const std::string& file);
    [[nodiscard]] virtual bool initWithFile(const std::string& file, const Rect& rect);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& name);

    /// Shows another texture; the rectangle stays (a sprite that had none takes the whole texture).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    /// The file name of the texture as it was asked for (the sheet's picture for frames); empty
    /// without a texture.
    std::string getTextureName() const;
    /// The sprite-frame cache name of the frame shown last (empty when none).
    const std::string& getSpriteFrameName() const { return m_frameName; }

    /// The part of the texture shown, in points; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    /// As above, rotated in the texture, and with the untrimmed size as the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    /// The offset of a trimmed frame's centre (from its frame).
    const Point& getOffsetPosition() const { return m_offsetPosition; }

    /// Shows the frame: its texture and rectangle, its untrimmed size as the content size.
    virtual void setDisplayFrame(SpriteFrame* frame);
    /// A new frame of the current texture and rectangle.
    SpriteFrame* displayFrame();
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip) { m_flipX = flip; }
    bool isFlipX() const { return m_flipX; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    /// The batch node drawing this sprite, if any (set when added to one).
    void setBatchNode(Node* batchNode) { m_batchNode = batchNode; }
    Node* getBatchNode() const { return m_batchNode; }

    /// Reports the draw to the active render texture, if any.
    void draw() override;

    // SpriteFrameDisplay, for Animate.
    void showAnimationFrame(Ref* frame) override;
    Ref* currentAnimationFrame() const override;

  protected:
    ~Sprite() override;

  private:
    RefPtr<Texture2D> m_texture;
    RefPtr<SpriteFrame> m_frame;  // the frame shown last, for Animate's restore
    std::string m_frameName;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc;
    Node* m_batchNode = nullptr;
};

}  // namespace engine
