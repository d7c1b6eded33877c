/*
 * Stretches a picture by cutting it into nine child sprites: corners keep their size, edges
 * stretch along one axis and the centre along both. The file and frame factories lead to
 * initWithSpriteFrame, which stores frame and insets, cuts the patches and then sets the size.
 * Cutting and placing both rely on effectiveInsets, so they agree on where the cuts lie. Each
 * rebuild of the patches must be followed by setContentSize, which places them.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// Runs the given init on a new object. A failed init releases the object and returns null;
// otherwise the result is autoreleased, and a caller that wants to keep it must retain it.
template <class F>
Scale9Sprite* make(F&& init) {
    Scale9Sprite* s = new Scale9Sprite();
    if (!init(s)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return createWithInit<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    // The empty rectangle makes initWithFile use the whole texture.
    return make([&](Scale9Sprite* s) { return s->initWithFile(file, Rect(), capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        logPrint(LogPriority::Error, "engine", "sprite frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    // A rectangle of zero size stands for the whole texture, whatever its origin.
    Rect r = rect.size == Size() ? Rect(Point(), texture->getContentSize()) : rect;
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, r), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // init comes last in the condition, so a missing frame or texture fails before the node is set
    // up.
    if (!frame || !frame->getTexture() || !init()) return false;
    m_capInsets = capInsets;
    m_frame = frame;
    m_originalSize = frame->getOriginalSize();
    // Insets, frame and original size must be in place by now, because buildPatches reads all
    // three.
    buildPatches();
    setContentSize(m_originalSize);
    return true;
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    // The size is remembered so that a stretched sprite keeps it under the new frame; a sprite
    // with no size yet takes that of the frame.
    const Size size = getContentSize();
    m_frame = frame;
    m_originalSize = frame->getOriginalSize();
    buildPatches();
    setContentSize(size == Size() ? m_originalSize : size);
    return true;
}

std::string Scale9Sprite::getTextureName() const {
    return m_frame && m_frame->getTexture() ? m_frame->getTexture()->getFileName() : std::string();
}

// Gives the centre rectangle, measured from the top left of the picture. Insets without a positive
// width and height fall back to thirds: a 90 x 60 picture gets {30, 20, 30, 20}.
Rect Scale9Sprite::effectiveInsets() const {
    const float w = m_originalSize.width, h = m_originalSize.height;
    if (m_capInsets.size.width <= 0.f || m_capInsets.size.height <= 0.f)
        return {w / 3.f, h / 3.f, w / 3.f, h / 3.f};
    // Insets reaching past the picture are cut to it.
    float x = std::clamp(m_capInsets.origin.x, 0.f, w);
    float y = std::clamp(m_capInsets.origin.y, 0.f, h);
    // On a picture 100 wide, an inset at x 80 with width 40 is cut to 20, which leaves a right
    // column of width 0.
    return {x, y, std::min(m_capInsets.size.width, w - x), std::min(m_capInsets.size.height, h - y)};
}

void Scale9Sprite::buildPatches() {
    // The old patches go first, since the new ones take the same tags 0 to 8.
    for (Sprite*& patch : m_patches) {
        if (patch) removeChild(patch, true);
        patch = nullptr;
    }
    if (!m_frame) return;
    const Rect in = effectiveInsets();
    const Rect base = m_frame->getRect();
    // The three columns add up to the picture's width: for a width of 100 and an inset at x 20
    // with width 50, they start at 0, 20 and 70 and are 20, 50 and 30 wide.
    const float colX[3] = {0.f, in.origin.x, in.origin.x + in.size.width};
    const float colW[3] = {in.origin.x, in.size.width, m_originalSize.width - in.origin.x - in.size.width};
    const float rowY[3] = {0.f, in.origin.y, in.origin.y + in.size.height};  // from the top
    const float rowH[3] = {in.origin.y, in.size.height, m_originalSize.height - in.origin.y - in.size.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The cuts are relative to the picture, so the frame's own place in the texture is
            // added.
            Rect r(base.origin.x + colX[col], base.origin.y + rowY[row], colW[col], rowH[row]);
            Sprite* patch = Sprite::createWithTexture(m_frame->getTexture(), r);
            // With the anchor at the lower left, layoutPatches can position each patch by its
            // corner.
            patch->setAnchorPoint(Point());
            addChild(patch, 0, row * 3 + col);
            m_patches[row * 3 + col] = patch;
        }
    }
}

void Scale9Sprite::layoutPatches() {
    // The size may be set before there are patches. buildPatches fills all nine slots, so looking
    // at the first is enough.
    if (!m_patches[0]) return;
    const Rect in = effectiveInsets();
    const Size size = getContentSize();
    const float left = in.origin.x, top = in.origin.y;
    const float right = m_originalSize.width - left - in.size.width;
    const float bottom = m_originalSize.height - top - in.size.height;
    // The centre gets what the fixed columns leave. With left 20, right 30 and a size of 200 it is
    // 150 wide, and an inset of 50 is scaled by 3. At size 40 it shrinks to 0, while the outer
    // columns keep their 20 and 30.
    const float centreW = std::max(0.f, size.width - left - right);
    const float centreH = std::max(0.f, size.height - top - bottom);
    const float x[3] = {0.f, left, left + centreW};
    // With bottom 30, centre 150 and top 20 the rows sit at 180, 30 and 0, so the top row ends at
    // 200.
    const float y[3] = {bottom + centreH, bottom, 0.f};  // rows from the top, positions upwards
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Sprite* patch = m_patches[row * 3 + col];
            patch->setPosition(Point(x[col], y[row]));
            // An inset cut down to nothing has no width to divide by, so its patch is scaled to 0.
            patch->setScaleX(col == 1 ? (in.size.width > 0.f ? centreW / in.size.width : 0.f) : 1.f);
            patch->setScaleY(row == 1 ? (in.size.height > 0.f ? centreH / in.size.height : 0.f) : 1.f);
        }
    }
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    layoutPatches();
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    setContentSize(size);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
    const Size size = getContentSize();
    buildPatches();
    // The size itself is unchanged; setting it again places the new patches.
    setContentSize(size);
}

void Scale9Sprite::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    for (Sprite* patch : m_patches)
        if (patch) patch->setOpacity(opacity);
}

void Scale9Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    for (Sprite* patch : m_patches)
        if (patch) patch->setColor(color);
}

// Row 0 is the top row. Indices outside 0 to 2 give null.
Sprite* Scale9Sprite::getPatch(int row, int column) const {
    if (row < 0 || row > 2 || column < 0 || column > 2) return nullptr;
    return m_patches[row * 3 + column];
}

}  // namespace engine
