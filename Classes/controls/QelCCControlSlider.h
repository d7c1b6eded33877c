#pragma once

#include <string>

#include "controls/QelCCControlSliderDelegate.h"
#include "engine/Control.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace engine {
class SpriteFrame;
class Touch;
}  // namespace engine

/// The app's horizontal slider: a background track, a progress sprite filled from the left edge to
/// the thumb, and a thumb the player drags. Every value change goes to the delegate only (with the
/// slider's own tag); control targets are never called. It takes touches one by one at its layer's
/// touch priority (kDefaultTouchPriority unless set) without swallowing them. Main thread.
class QelCCControlSlider : public engine::Control {
  public:
    static constexpr int kDefaultTouchPriority = -2048;
    static constexpr int kThumbTag = 431;

    /// The three app pictures; null when the control cannot be initialised.
    [[nodiscard]] static QelCCControlSlider* create();
    [[nodiscard]] static QelCCControlSlider* create(QelCCControlSliderDelegate* delegate,
                                                    engine::Sprite* backgroundSprite,
                                                    engine::Sprite* progressSprite,
                                                    engine::Sprite* thumbSprite, unsigned tag);
    [[nodiscard]] static QelCCControlSlider* create(QelCCControlSliderDelegate* delegate,
                                                    const std::string& backgroundFile,
                                                    const std::string& progressFile,
                                                    const std::string& thumbFile, unsigned tag);

    [[nodiscard]] bool init() override;

    virtual float getValue() const { return m_value; }
    /// Clamped to [minimum, maximum], laid out and reported; a value that is not finite is ignored.
    virtual void setValue(float value);
    virtual void setEndValue(float value);
    virtual float getMinimumValue() const { return m_minimumValue; }
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() const { return m_maximumValue; }
    virtual void setMaximumValue(float value);
    virtual bool getAllowThumbOverlap() const { return m_allowThumbOverlap; }
    virtual void setAllowThumbOverlap(bool allow) { m_allowThumbOverlap = allow; }
    virtual float getMinimumAllowedValue() const { return m_minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return m_maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    virtual engine::Sprite* getThumbSprite() const { return m_thumbSprite.get(); }
    virtual void setThumbSprite(engine::Sprite* sprite) { m_thumbSprite = sprite; }
    virtual engine::Sprite* getProgressSprite() const { return m_progressSprite.get(); }
    virtual void setProgressSprite(engine::Sprite* sprite) { m_progressSprite = sprite; }
    virtual engine::Sprite* getBackgroundSprite() const { return m_backgroundSprite.get(); }
    virtual void setBackgroundSprite(engine::Sprite* sprite) { m_backgroundSprite = sprite; }
    /// False when a sprite is missing or the control cannot be initialised.
    [[nodiscard]] virtual bool initWithSprites(engine::Sprite* background, engine::Sprite* progress,
                                               engine::Sprite* thumb);

    QelCCControlSliderDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(QelCCControlSliderDelegate* delegate) { m_delegate = delegate; }
    bool isDragging() const { return m_dragging; }
    float getGrabOffset() const { return m_grabOffset; }

    void exchangeBackgroundSprite(engine::Sprite* sprite);
    void exchangeProgressSprite(engine::Sprite* sprite);
    void exchangeThumbSprite(engine::Sprite* sprite);
    void exchangeBackgroundSpriteFrame(engine::SpriteFrame* frame);
    void exchangeProgressSpriteFrame(engine::SpriteFrame* frame);
    void exchangeThumbSpriteFrame(engine::SpriteFrame* frame);

    /// Whether the touch lies within the node's bounding-box size, in the node's space.
    bool isNodeTapped(engine::Touch* touch, engine::Node* node) const;
    /// The same with the size enlarged by `factor`, starting a quarter of it before the origin.
    bool isNodeTapped(engine::Touch* touch, engine::Node* node, float factor) const;
    engine::Point locationFromTouch(engine::Touch* touch) const;
    /// The value a location gives, within the allowed bounds (the minimum wins when they cross).
    float valueForLocation(const engine::Point& location) const;

    void setContentSize(const engine::Size& size) override;
    void setEnabled(bool enabled) override;
    void needsLayout() override;
    void addTargetWithActionForControlEvents(engine::Ref* target, engine::SEL_CCControlHandler action,
                                             unsigned events) override;
    bool isTouchInside(engine::Touch* touch) const override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  protected:
    QelCCControlSlider() = default;
    ~QelCCControlSlider() override = default;

  private:
    [[nodiscard]] bool initSuper();
    void sliderBegan(const engine::Point& location);
    void sliderMoved(engine::Point location);
    void sliderEnded();
    void exchange(engine::RefPtr<engine::Sprite>& slot, engine::Sprite* sprite, int zOrder);

    float m_value = 0.5f;
    float m_minimumValue = 0.f;
    float m_maximumValue = 1.f;
    float m_grabOffset = 0.f;
    bool m_dragging = false;
    bool m_allowThumbOverlap = false;
    float m_minimumAllowedValue = 0.f;
    float m_maximumAllowedValue = 1.f;
    engine::RefPtr<engine::Sprite> m_thumbSprite;
    engine::RefPtr<engine::Sprite> m_progressSprite;
    engine::RefPtr<engine::Sprite> m_backgroundSprite;
    QelCCControlSliderDelegate* m_delegate = nullptr;
};
