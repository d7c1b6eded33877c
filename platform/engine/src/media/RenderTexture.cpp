/*
 * Collects what sprites draw as a list of records. Between begin and end a target lies on a stack
 * shared by all render textures, and Sprite::draw hands its state to the topmost one. Targets can
 * therefore be nested, but must be ended in the reverse order of their begin calls. The target's
 * own sprite, made over an empty texture, is what visit shows.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Director.h"
#include "engine/GLState.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {
std::vector<RenderTexture*>& activeTargets() {
    static std::vector<RenderTexture*> targets;
    return targets;
}
}  // namespace

RenderTexture::~RenderTexture() {
    // The stack holds plain pointers, so a target destroyed between begin and end must leave it,
    // or getActive would return a dead object.
    std::erase(activeTargets(), this);
}

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(width, height)) {
        rt->release();
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (width <= 0 || height <= 0 || !Node::init()) return false;
    static unsigned serial = 0;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The texture is sized in pixels and fractions are cut: 101 points at scale 1.5 give 151.
    const auto pw = static_cast<unsigned>(static_cast<float>(width) * scale);
    const auto ph = static_cast<unsigned>(static_cast<float>(height) * scale);
    Texture2D* texture = Texture2D::createEmpty(pw, ph, "RenderTexture#" + std::to_string(++serial));
    m_sprite = Sprite::createWithTexture(texture);
    // createEmpty returns a reference that belongs to the caller; it is given up once the sprite
    // has had its chance to take its own.
    texture->release();
    if (!m_sprite) return false;
    m_sprite->setFlipY(true);
    m_sprite->setBlendFunc(BlendFunc{1, 0x0303});
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

Texture2D* RenderTexture::getTexture() const {
    return m_sprite ? m_sprite->getTexture() : nullptr;
}

void RenderTexture::begin() {
    GLState::getInstance().pushMatrix();
    m_drawing = true;
    activeTargets().push_back(this);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // begin alone keeps the records of earlier passes; dropping them here starts a new picture.
    m_records.clear();
    m_clearColor = {r, g, b, a};
}

void RenderTexture::end() {
    auto& targets = activeTargets();
    // With A begun and then B, A.end() changes nothing until B.end() has run.
    if (targets.empty() || targets.back() != this) return;
    targets.pop_back();
    m_drawing = false;
    GLState::getInstance().popMatrix();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    m_records.clear();
    m_clearColor = {r, g, b, a};
}

RenderTexture* RenderTexture::getActive() {
    auto& targets = activeTargets();
    return targets.empty() ? nullptr : targets.back();
}

void RenderTexture::record(Node* node, const Color3B& color, std::uint8_t opacity, const BlendFunc& blend) {
    DrawRecord r;
    r.node = node;
    // Position, colour and opacity are copied now, so moving the node afterwards does not alter
    // the record. The node must not be null.
    r.position = node->getPosition();
    r.worldPosition = node->convertToWorldSpace(node->getAnchorPointInPoints());
    r.color = color;
    r.opacity = opacity;
    r.blend = blend;
    m_records.push_back(std::move(r));
}

void RenderTexture::visit() {
    // The target shows its picture through its sprite, like any node shows its children.
    if (!isVisible()) return;
    Node::visit();
    // The sprite was not added as a child, so Node::visit does not reach it.
    if (m_sprite) m_sprite->visit();
}

}  // namespace engine
