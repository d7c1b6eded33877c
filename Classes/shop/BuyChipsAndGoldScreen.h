#pragma once

#include <string>
#include <vector>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "shop/PurchaseButton.h"

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine
class BuyChipsButtonLayout;

/// The chips-and-gold store ("BuyChipsAndGoldScreen.ccbi"): the platform store's offers in a chips
/// tab and a gold tab of six buttons each, read once when the popup is loaded. A purchase is
/// started by the buttons and settled by the platform; the popup stays open.
class BuyChipsAndGoldScreen : public ZelvaroPopup,
                              public engine::SelectorResolver,
                              public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr int kZOrder = 199;
    static constexpr const char* kSceneFile = "BuyChipsAndGoldScreen.ccbi";

    BuyChipsAndGoldScreen() : ZelvaroPopup(popupType::BuyChipsAndGold) {}

    /// Reads the platform's offers and fills both tabs, largest amount first.
    void setupButtons();
    void showChipsMenu();
    void showGoldMenu();
    void handleButtonTapped(engine::Ref* sender, unsigned event);
    /// Closes the popup: through the table screen when it is the parent.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    using ZelvaroScreen::menuItemTapped;
    void menuItemTapped(engine::Ref* sender);

    /// Whether offer a sorts before offer b: its amount is larger.
    static bool compareOfferAmounts(const PurchaseButton::purchaseButtonSettings& a,
                                    const PurchaseButton::purchaseButtonSettings& b);
    /// The amount in a description: the leading digits of the text between its first and second
    /// '-' (of all of it without a '-'), 0 without digits, held to the int range.
    static int offerAmount(const std::string& description);

    bool init() override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    engine::ControlButton* getButtonClose() const { return m_buttonClose; }
    engine::ControlButton* getButtonChips() const { return m_buttonChips; }
    engine::ControlButton* getButtonGold() const { return m_buttonGold; }
    BuyChipsButtonLayout* getChipsLayout() const { return m_chipsLayout; }
    BuyChipsButtonLayout* getGoldLayout() const { return m_goldLayout; }
    engine::Sprite* getContentBackground() const { return m_contentBackground; }
    engine::Sprite* getHeaderSprite() const { return m_headerSprite; }
    engine::LabelTTF* getHeaderLabel() const { return m_headerLabel; }

  protected:
    ~BuyChipsAndGoldScreen() override = default;

  private:
    /// Scales the background and the header to the window and places the header above it.
    void layoutToWindow();
    /// The first of the close, chips and gold buttons under the touch; null when none.
    engine::ControlButton* buttonAtTouch(engine::Touch* touch) const;

    engine::ControlButton* m_buttonClose = nullptr;
    engine::ControlButton* m_buttonChips = nullptr;
    engine::ControlButton* m_buttonGold = nullptr;
    BuyChipsButtonLayout* m_goldLayout = nullptr;
    BuyChipsButtonLayout* m_chipsLayout = nullptr;
    engine::LayerColor* m_contentLayer = nullptr;
    engine::Sprite* m_contentBackground = nullptr;
    engine::Sprite* m_headerSprite = nullptr;
    engine::LabelTTF* m_headerLabel = nullptr;
};

class BuyChipsAndGoldScreenLoader
    : public ZelvaroPopupLoader<BuyChipsAndGoldScreenLoader, BuyChipsAndGoldScreen> {};
