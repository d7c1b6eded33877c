/*
 * Shows a rectangle of a texture as a node. The file and texture initialisers meet in the
 * initWithTexture that takes a rotation flag, while sprite frames go on through setDisplayFrame,
 * which adds name, offset and untrimmed size. All changes of the rectangle pass through the longer
 * setTextureRect, which also sets the content size. Drawing means handing the current state to the
 * active RenderTexture.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createWithInit<Sprite>();
}

// Like the other factories here, returns null after a failed init and otherwise an autoreleased
// sprite, which the caller must retain to keep.
Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    if (!s->initWithFile(file)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = new Sprite();
    if (!s->initWithFile(file, rect)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = new Sprite();
    if (!s->initWithTexture(texture)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* s = new Sprite();
    if (!s->initWithSpriteFrameName(name)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    // The empty rectangle lets a later setTexture take in the whole new texture.
    setTextureRect(Rect());
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(Point(), size));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_texture = texture;
    // The content size is that of the rectangle for now; a trimmed frame corrects it afterwards in
    // setDisplayFrame.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // Must follow initWithTexture, which would otherwise overwrite the frame's original size with
    // the trimmed one.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        logPrint(LogPriority::Error, "engine", "sprite frame \"%s\" not found", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the same texture again leaves the rectangle alone.
    if (texture == m_texture.get()) return;
    m_texture = texture;
    // A rectangle already chosen survives the change of texture, so pictures with the same layout
    // can be swapped.
    if (texture && m_rect.size == Size()) setTextureRect(Rect(Point(), texture->getContentSize()));
}

std::string Sprite::getTextureName() const {
    return m_texture ? m_texture->getFileName() : std::string();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The rectangle says what is shown, the untrimmed size how much room the node takes: a 100 x 100
// picture trimmed to 60 x 80 still measures 100 x 100.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
}

// A null frame keeps the present picture. The frame is also stored, for currentAnimationFrame to
// return.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
    m_frameName = frame->getName();
    m_offsetPosition = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != m_texture.get()) m_texture = texture;
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Builds a new frame from the present state on each call, so its pointer never equals the frame
// that was set. Use isFrameDisplayed to compare.
SpriteFrame* Sprite::displayFrame() {
    return SpriteFrame::createWithTexture(m_texture.get(), m_rect, m_rectRotated, m_offsetPosition,
                                          getContentSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Only rectangle and texture are compared; name, offset, rotation and original size may
    // differ.
    return frame && frame->getRect() == m_rect && frame->getTexture() == m_texture.get();
}

void Sprite::draw() {
    // Without an active target nothing is recorded. The displayed colour and opacity are passed,
    // not the sprite's own settings.
    if (RenderTexture* target = RenderTexture::getActive())
        target->record(this, getDisplayedColor(), getDisplayedOpacity(), m_blendFunc);
}

void Sprite::showAnimationFrame(Ref* frame) {
    // Null and objects of another type are ignored, and the picture stays.
    if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setDisplayFrame(f);
}

Ref* Sprite::currentAnimationFrame() const {
    // The last frame set, even if setTexture or setTextureRect has changed the picture since.
    return m_frame.get();
}

}  // namespace engine
