#pragma once

#include <array>

#include "engine/LayerLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroScreen.h"
#include "shop/PurchaseButton.h"

/// One tab of the chips-and-gold store ("BuyChipsButtonLayout.ccbi"): six purchase buttons, bound
/// in the order 1 to 6. It takes no touches and never becomes the current screen.
class BuyChipsButtonLayout : public ZelvaroScreen,
                             public engine::SelectorResolver,
                             public engine::MemberVariableAssigner {
  public:
    static constexpr int kButtonCount = 6;
    static constexpr const char* kSceneFile = "BuyChipsButtonLayout.ccbi";
    static constexpr const char* kButtonMemberPrefix = "ccb_purchase_proxy_button";
    using Settings = std::array<PurchaseButton::purchaseButtonSettings, kButtonCount>;

    BuyChipsButtonLayout() = default;

    /// Button i shows record i.
    void setupButtons(const Settings& settings);
    /// Button 1 to 6; null for another number or a button that was not bound.
    PurchaseButton* getButton(int number) const;

    /// The layer's own entry: a part of the store is never the current screen.
    void onEnter() override;
    void registerWithTouchDispatcher() override {}
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return false; }
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    void handleMenuItemTapped(engine::Ref* sender);

  protected:
    ~BuyChipsButtonLayout() override = default;

  private:
    std::array<PurchaseButton*, kButtonCount> m_buttons{};
    /// Advanced by every member offered: the n-th offer may only be button n.
    int m_memberCounter = -1;
};

/// Creates the tab plainly: it neither enters the popup stack nor becomes the current screen.
class BuyChipsButtonLayoutLoader : public engine::LayerLoader {
  public:
    static BuyChipsButtonLayoutLoader* loader() {
        return engine::makeAutoreleased<BuyChipsButtonLayoutLoader>();
    }

  protected:
    engine::Node* createNode(engine::Node*, engine::SceneReader*) override {
        return engine::createWithInit<BuyChipsButtonLayout>();
    }
};
