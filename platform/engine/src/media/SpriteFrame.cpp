/*
 * Describes a picture within a texture: rectangle, rotation, offset and size before trimming. A
 * frame can be made from a file name alone, and the texture is then fetched from the cache on the
 * first getTexture call.
 */
#include "engine/SpriteFrame.h"

#include "engine/Director.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    // Without trimming data the original size is that of the rectangle.
    return create(textureFile, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
    SpriteFrame* frame = makeAutoreleased<SpriteFrame>();
    frame->m_textureFile = textureFile;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize) {
    // The file name is kept beside the texture, so getTexture can look it up again.
    SpriteFrame* frame =
        create(texture ? texture->getFileName() : std::string(), rect, rotated, offset, originalSize);
    frame->m_texture = texture;
    return frame;
}

Texture2D* SpriteFrame::getTexture() {
    // A failed load leaves the texture empty, so the next call tries again.
    if (!m_texture && !m_textureFile.empty())
        m_texture = TextureCache::getInstance()->addImage(m_textureFile);
    return m_texture.get();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    m_texture = texture;
}

Rect SpriteFrame::getRectInPixels() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    // The rectangle is held in points: a width of 10 at scale 2 gives 20 pixels.
    return {m_rect.origin * scale, m_rect.size * scale};
}

}  // namespace engine
