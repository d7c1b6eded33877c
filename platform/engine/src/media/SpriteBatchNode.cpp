/*
 * Groups sprites under one texture. Children that are sprites are told which batch they belong to
 * when they are added, and lose that link when removeChild takes them out. Other nodes are
 * accepted as plain children.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    SpriteBatchNode* node = new SpriteBatchNode();
    if (!node->initWithFile(file, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    SpriteBatchNode* node = new SpriteBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    // A picture that cannot be loaded arrives as null and is refused by initWithTexture.
    return initWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture || !Node::init()) return false;
    m_texture = texture;
    m_capacity = capacity == 0 ? kDefaultCapacity : capacity;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(this);
    // The child is counted once it is in: at capacity 29, the 30th child raises it to 30 * 4 / 3 +
    // 1 = 41.
    Node::addChild(child, zOrder, tag);
    // Like a vector, the batch grows past its capacity rather than refusing a sprite.
    if (getChildrenCount() > m_capacity) m_capacity = static_cast<unsigned>(getChildrenCount() * 4 / 3 + 1);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // The link is cut before the removal, which may destroy the child. A sprite linked to another
    // batch keeps its link.
    if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getBatchNode() == this)
        sprite->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

}  // namespace engine
