#pragma once

namespace engine {
class Touch;
}
class CCBProxySprite;

/// The listener of a proxy sprite: told when the sprite is tapped.
class CCBProxySpriteDelegate {
  public:
    virtual ~CCBProxySpriteDelegate() = default;
    virtual void handleTapOnCCCBProxySprite(CCBProxySprite* sprite, engine::Touch* touch) {
        (void)sprite;
        (void)touch;
    }
};
