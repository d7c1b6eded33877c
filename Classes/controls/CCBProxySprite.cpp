/*
 * Makes sprites that listen for touches only between onEnter and onExit and pass a hit on to a
 * delegate. The create functions store the delegate, priority and swallow flag, and onEnter later
 * registers with those values. A touch then runs through ccTouchBegan into callbackWithTouch,
 * whose result tells the dispatcher whether it was claimed.
 */
#include "controls/CCBProxySprite.h"

#include "controls/CCBProxySpriteDelegate.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

CCBProxySprite* CCBProxySprite::create(engine::Texture2D* texture, CCBProxySpriteDelegate* delegate,
                                       int priority, bool swallows) {
    auto* sprite = new CCBProxySprite();
    if (texture == nullptr || !sprite->initWithTexture(texture)) {
        // The object still holds only its creation reference here, so this release destroys the
        // half-made sprite.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    sprite->setUp(delegate, priority, swallows);
    return sprite;
}

CCBProxySprite* CCBProxySprite::create(const std::string& file, CCBProxySpriteDelegate* delegate,
                                       int priority, bool swallows) {
    auto* sprite = new CCBProxySprite();
    if (!sprite->initWithFile(file)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    sprite->setUp(delegate, priority, swallows);
    return sprite;
}

void CCBProxySprite::setUp(CCBProxySpriteDelegate* delegate, int priority, bool swallows) {
    // The delegate is a plain pointer that is not retained, so it must outlive the sprite or be
    // cleared with setDelegate(nullptr).
    m_delegate = delegate;
    m_touchPriority = priority;
    m_swallows = swallows;
}

bool CCBProxySprite::callbackWithTouch(engine::Touch* touch) {
    if (m_delegate != nullptr && touch != nullptr) {
        const engine::Point local = convertTouchToNodeSpace(touch);
        const engine::Size drawn = boundingBox().size;
        if (engine::Rect(0.f, 0.f, drawn.width, drawn.height).containsPoint(local)) {
            // The delegate hears of the tap as the touch begins, not when the finger lifts.
            m_delegate->handleTapOnCCCBProxySprite(this, touch);
            return true;
        }
    }
    engine::logPrint(
        engine::LogPriority::Debug, "CCBProxySprite",
        "...touch not claimed, passing on to targeted touch delegates with less priority (higher "
        "numbers)");
    return false;
}

bool CCBProxySprite::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    return callbackWithTouch(touch);
}

void CCBProxySprite::onEnter() {
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, m_touchPriority, m_swallows);
}

void CCBProxySprite::onExit() {
    engine::Sprite::onExit();
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
}
