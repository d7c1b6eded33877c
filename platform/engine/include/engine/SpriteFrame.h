#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D;

/// A rectangle of a texture as a sprite shows it: the rectangle (in points), whether it is stored
/// rotated in the sheet, the offset of its trimmed centre and its untrimmed size.
class SpriteFrame : public Ref {
  public:
    SpriteFrame() = default;
    /// Pending release. The texture is loaded from `textureFile` through the texture cache when
    /// first needed.
    [[nodiscard]] static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    [[nodiscard]] static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                                             const Point& offset, const Size& originalSize);
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                        const Point& offset, const Size& originalSize);

    /// The texture, loaded on first use; null when the file cannot be loaded.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFile() const { return m_textureFile; }

    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    Rect getRectInPixels() const;
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

    /// The name the frame is known by in the sprite-frame cache (empty for frames made directly).
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

  protected:
    ~SpriteFrame() override;

  private:
    RefPtr<Texture2D> m_texture;
    std::string m_textureFile;
    std::string m_name;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace engine
