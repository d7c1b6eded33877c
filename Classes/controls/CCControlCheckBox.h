#pragma once

#include <string>

#include "engine/Control.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

/// A check box with a label: it starts from a bool of the key-value store (true when absent) and
/// toggles on a tap that ends inside it, sending the value-changed event. The owner stores the
/// state. Main thread.
class CCControlCheckBox : public engine::Control {
  public:
    static constexpr int kHorizontalMargin = 16;
    static constexpr int kVerticalMargin = 12;
    static constexpr float kImageLabelGap = 10.f;

    /// Null when a part is missing or the control cannot be initialised.
    [[nodiscard]] static CCControlCheckBox* create(engine::Sprite* checkedImage,
                                                   engine::Sprite* uncheckedImage,
                                                   engine::Scale9Sprite* background, engine::LabelTTF* label,
                                                   const std::string& settingsKey);
    [[nodiscard]] static CCControlCheckBox* create(const std::string& checkedFile,
                                                   const std::string& uncheckedFile,
                                                   const std::string& backgroundFile,
                                                   const engine::Rect& backgroundInsets,
                                                   const std::string& text, const std::string& fontName,
                                                   float fontSize, const std::string& settingsKey);

    virtual bool getIsChecked() const { return m_checked; }
    virtual void setIsChecked(bool checked);
    virtual int getVerticalMargin() const { return m_verticalMargin; }
    virtual int getHorizontalOrigin() const { return m_horizontalMargin; }
    virtual void setMargins(int horizontal, int vertical);
    [[nodiscard]] virtual bool initWithSprites(engine::Sprite* checkedImage, engine::Sprite* uncheckedImage,
                                               engine::Scale9Sprite* background, engine::LabelTTF* label,
                                               const std::string& settingsKey);
    /// The owner stores the state under the settings key.
    virtual void saveValue() {}

    void needsLayout() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* getCheckedImage() const { return m_checkedImage; }
    engine::Sprite* getUncheckedImage() const { return m_uncheckedImage; }
    engine::Scale9Sprite* getBackground() const { return m_background; }
    engine::LabelTTF* getLabel() const { return m_label; }
    const std::string& getSettingsKey() const { return m_settingsKey; }

  protected:
    CCControlCheckBox() = default;
    ~CCControlCheckBox() override = default;

  private:
    bool m_checked = false;
    int m_verticalMargin = 0;
    int m_horizontalMargin = 0;
    engine::Sprite* m_checkedImage = nullptr;
    engine::Sprite* m_uncheckedImage = nullptr;
    engine::Scale9Sprite* m_background = nullptr;
    engine::LabelTTF* m_label = nullptr;
    std::string m_settingsKey;
    // Not set by any operation; 1.0 so that a box made by `create` is visible at all.
    float m_marginScale = 1.f;
    float m_imageScale = 1.f;
};
