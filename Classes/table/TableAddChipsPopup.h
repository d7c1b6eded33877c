#pragma once

#include <cstdint>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine
class QelCCControlSlider;

/// "TableAddChipsPopup.ccbi": how many chips the player brings to the table (first buy-in, rebuy
/// or tourney rebuy), chosen with one slider from the table's minimum buy-in up to the lesser of
/// the balance and the maximum buy-in. A second control leads to the chips store. The table
/// screen opens it and closes it. Main thread.
class TableAddChipsPopup : public ZelvaroPopup,
                           public engine::MemberVariableAssigner,
                           public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -13001;

    TableAddChipsPopup() : ZelvaroPopup(popupType::TableAddChips) { setScreenName("TableAddChipsPopup"); }
    bool init() override;

    void addChipsTapped(engine::Ref* sender, unsigned event);
    void buyChipsTapped(engine::Ref* sender, unsigned event);
    void handleSliderUpdate(unsigned tag, float value) override;
    /// The table screen closes the popup.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

    virtual engine::LabelTTF* getLabelHeader() const { return m_labelHeader; }
    virtual void setLabelHeader(engine::LabelTTF* label) { m_labelHeader = label; }

    /// The amount at slider value v for the table's limits and the balance, as sent.
    static std::int32_t amountFor(float value, std::uint32_t minimum, std::uint32_t maximum,
                                  std::int32_t balance);
    /// The amount at the slider's value now.
    std::int32_t currentAmount() const;
    std::int32_t getBalance() const { return m_balance; }
    /// Whether the balance covers the table's minimum buy-in.
    bool balanceReachesMinimum() const;
    QelCCControlSlider* getSlider() const { return m_slider; }

    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void setupSlider();
    void setupButtons() {}
    void setupLabels();
    void updateLabels();

  protected:
    ~TableAddChipsPopup() override = default;

  private:
    void readBalance();
    /// Through the table screen holding it; nothing over another screen.
    void closeThroughTableScreen();
    std::uint32_t cap() const;

    QelCCControlSlider* m_slider = nullptr;
    std::int32_t m_balance = 0;
    bool m_added = false;

    engine::ControlButton* m_buttonBuyChips = nullptr;
    engine::ControlButton* m_buttonAddChips = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::LabelTTF* m_labelMinValue = nullptr;
    engine::LabelTTF* m_labelMin = nullptr;
    engine::LabelTTF* m_labelMaxValue = nullptr;
    engine::LabelTTF* m_labelMax = nullptr;
    engine::LabelTTF* m_labelBalance = nullptr;
    engine::LabelTTF* m_labelAmount = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteDescription = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
    engine::Sprite* m_sliderTrackFull = nullptr;
    engine::Sprite* m_sliderTrack = nullptr;
    engine::Sprite* m_sliderKnob = nullptr;
    engine::Sprite* m_sliderMarker = nullptr;
};

class TableAddChipsPopupLoader : public ZelvaroPopupLoader<TableAddChipsPopupLoader, TableAddChipsPopup> {};
