#pragma once

#include <map>
#include <string>

#include "engine/Control.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"

namespace engine {

/// A push button: a title label over a nine-slice background, both chosen per state (a state
/// without its own title, colour, label or background uses the normal state's). A touch that
/// began on the button and ends inside it sends TouchUpInside; one that ends outside sends
/// TouchUpOutside. Its touches begin only while it is enabled and visible.
class ControlButton : public Control {
  public:
    ControlButton() = default;
    ENGINE_CREATE_FUNC(ControlButton)
    /// Pending release.
    [[nodiscard]] static ControlButton* create(Node* label, Scale9Sprite* background);
    [[nodiscard]] static ControlButton* create(const std::string& title, const std::string& fontName,
                                               float fontSize);
    [[nodiscard]] static ControlButton* create(Scale9Sprite* background);

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background);

    void setTitleForState(const std::string& title, controlState::type state);
    std::string getTitleForState(controlState::type state) const;
    void setTitleColorForState(const Color3B& color, controlState::type state);
    Color3B getTitleColorForState(controlState::type state) const;
    /// The label shown in `state` (a LabelTTF takes the state's title and colour).
    void setTitleLabelForState(Node* label, controlState::type state);
    Node* getTitleLabelForState(controlState::type state) const;
    void setTitleTTFForState(const std::string& fontName, controlState::type state);
    std::string getTitleTTFForState(controlState::type state) const;
    void setTitleTTFSizeForState(float size, controlState::type state);
    float getTitleTTFSizeForState(controlState::type state) const;
    void setBackgroundSpriteForState(Scale9Sprite* sprite, controlState::type state);
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, controlState::type state);
    Scale9Sprite* getBackgroundSpriteForState(controlState::type state) const;

    /// What the button shows now.
    const std::string& getCurrentTitle() const { return m_currentTitle; }
    const Color3B& getCurrentTitleColor() const { return m_currentTitleColor; }
    Node* getTitleLabel() const { return m_titleLabel; }
    Scale9Sprite* getBackgroundSprite() const { return m_backgroundSprite; }

    /// A non-zero preferred size is the button's size; otherwise the background's (or the title's
    /// plus the margins, when the background adjusts to the title).
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return m_adjustBackgroundImage; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    void setMargins(int marginH, int marginV);
    bool isPushed() const { return m_isPushed; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    void needsLayout() override;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

  protected:
    ~ControlButton() override = default;

  private:
    template <class V>
    static const V* forState(const std::map<unsigned, V>& map, controlState::type state);

    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color3B> m_titleColors;
    std::map<unsigned, RefPtr<Node>> m_titleLabels;
    std::map<unsigned, RefPtr<Scale9Sprite>> m_backgrounds;
    Node* m_titleLabel = nullptr;  // the child shown now
    Scale9Sprite* m_backgroundSprite = nullptr;
    std::string m_currentTitle;
    Color3B m_currentTitleColor;
    Size m_preferredSize;
    bool m_adjustBackgroundImage = true;
    bool m_zoomOnTouchDown = true;
    bool m_isPushed = false;
    bool m_layingOut = false;
    int m_marginH = 24;
    int m_marginV = 12;
};

}  // namespace engine
