#pragma once

#include <string>

#include "engine/Sprite.h"
#include "engine/TargetedTouchDelegate.h"

namespace engine {
class Texture2D;
}
class CCBProxySpriteDelegate;

/// A sprite that claims touches at a chosen priority while on stage and reports a tap inside it to
/// its delegate. Visibility is not tested, so an invisible one makes a tap area. Main thread.
class CCBProxySprite : public engine::Sprite, public engine::TargetedTouchDelegate {
  public:
    /// Pending release; null when the sprite cannot be initialised.
    [[nodiscard]] static CCBProxySprite* create(engine::Texture2D* texture, CCBProxySpriteDelegate* delegate,
                                                int priority, bool swallows);
    [[nodiscard]] static CCBProxySprite* create(const std::string& file, CCBProxySpriteDelegate* delegate,
                                                int priority, bool swallows);

    CCBProxySpriteDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(CCBProxySpriteDelegate* delegate) { m_delegate = delegate; }
    bool getSwallows() const { return m_swallows; }
    int getTouchPriority() const { return m_touchPriority; }

    /// Whether the touch was claimed: a delegate is set and the touch lies in (0, 0, drawn width,
    /// drawn height) of the sprite's own space; then the delegate has been told.
    [[nodiscard]] virtual bool callbackWithTouch(engine::Touch* touch);
    [[nodiscard]] bool spriteTouchedFor(engine::Touch* touch) { return callbackWithTouch(touch); }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

  protected:
    CCBProxySprite() = default;
    ~CCBProxySprite() override = default;

  private:
    void setUp(CCBProxySpriteDelegate* delegate, int priority, bool swallows);

    CCBProxySpriteDelegate* m_delegate = nullptr;
    bool m_swallows = false;
    int m_touchPriority = 0;
};
