#pragma once

#include "controls/QelCCProgressTimer.h"
#include "engine/Control.h"
#include "engine/LabelTTF.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

/// A horizontal bar showing a value between 0 and a maximum (100 unless changed): the bar picture
/// fills from the left in 0.5 s whenever the value changes; the optional right cap travels with the
/// fill edge. The bar holds one reference on its current bar sprite and one on its fill; the other
/// parts are its children. Main thread.
class QelCCControlProgressBar : public engine::Control {
  public:
    static constexpr float kFillSeconds = 0.5f;
    static constexpr float kDefaultMaximum = 100.f;

    /// Pending release, with empty parts; null when it cannot be initialised.
    [[nodiscard]] static QelCCControlProgressBar* create();
    /// Without caps; null when either sprite is missing.
    [[nodiscard]] static QelCCControlProgressBar* caplessStatusBar(engine::Sprite* background,
                                                                   engine::Sprite* bar);
    /// With caps and an empty label, showing the value 0; null when a sprite is missing.
    [[nodiscard]] static QelCCControlProgressBar* statusBarWithCaps(engine::Sprite* background,
                                                                    engine::Sprite* bar,
                                                                    engine::Sprite* leftCap,
                                                                    engine::Sprite* rightCap);

    virtual float getValue() const { return m_value; }
    virtual float getMaximumValue() const { return m_maximumValue; }
    virtual void setMaximumValue(float maximum) { m_maximumValue = maximum; }
    [[nodiscard]] virtual bool initWithBackgoundAndBar(engine::Sprite* background, engine::Sprite* bar);
    [[nodiscard]] virtual bool initWithSprites(engine::Sprite* background, engine::Sprite* bar,
                                               engine::Sprite* leftCap, engine::Sprite* rightCap,
                                               engine::LabelTTF* label);
    [[nodiscard]] bool init() override;
    void update(float dt) override;

    /// Ignores values below 0, above the maximum or not finite; otherwise animates the fill from
    /// the previous value's percentage to this one's.
    void setProgressValue(float value);
    float getProgressValue() const { return m_value; }
    engine::LabelTTF* getDescriptionLabel() const { return m_label; }
    void setDesciptionLabelString(const char* text) { (void)text; }

    engine::Sprite* getBar() const { return m_bar.get(); }
    QelCCProgressTimer* getFill() const { return m_fill.get(); }
    engine::Sprite* getBackground() const { return m_background; }
    engine::Sprite* getLeftCap() const { return m_leftCap; }
    engine::Sprite* getRightCap() const { return m_rightCap; }

  protected:
    QelCCControlProgressBar() = default;
    ~QelCCControlProgressBar() override = default;

  private:
    /// Value as a percentage of the maximum; 0 without a positive maximum.
    float percentageOf(float value) const;
    void stopFillUpdate();

    float m_value = 0.f;
    float m_maximumValue = kDefaultMaximum;
    engine::Sprite* m_background = nullptr;
    engine::RefPtr<engine::Sprite> m_bar;
    engine::Sprite* m_leftCap = nullptr;
    engine::Sprite* m_rightCap = nullptr;
    engine::LabelTTF* m_label = nullptr;
    engine::RefPtr<QelCCProgressTimer> m_fill;
    float m_previousValue = 0.f;
    float m_capPosition = 0.f;
};
