#pragma once

#include <string>

#include "engine/LayerLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// One offer of the chips-and-gold store ("PurchaseButton.ccbi"): caption, price, an optional old
/// price with its sale badge and crossing line. A touch-down on its background starts the purchase
/// through the platform bridge. It is part of a store tab and never becomes the current screen.
class PurchaseButton : public ZelvaroScreen,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr const char* kSceneFile = "PurchaseButton.ccbi";

    /// One offer's five strings, in the platform's order.
    struct purchaseButtonSettings {
        std::string description;
        std::string name;
        std::string localizedPrice;
        std::string optionalLocalizedOldPrice;
        std::string purchaseIdentifier;
    };

    PurchaseButton() = default;

    /// Shows the offer; hides the button and answers false when it has no price.
    bool setButtonSettings(const purchaseButtonSettings& settings);
    const purchaseButtonSettings& getButtonSettings() const { return m_settings; }

    bool init() override;
    /// The layer's own entry: a part of the store is never the current screen.
    void onEnter() override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    void handleMenuItemTapped(engine::Ref* sender);
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* getSaleSprite() const { return m_saleSprite; }
    engine::LabelTTF* getOldPriceLabel() const { return m_oldPriceLabel; }
    engine::LabelTTF* getNewPriceLabel() const { return m_newPriceLabel; }
    engine::LabelTTF* getDescriptionLabel() const { return m_descriptionLabel; }
    engine::Sprite* getCrossingSprite() const { return m_crossingSprite; }
    engine::Sprite* getBackgroundSprite() const { return m_backgroundSprite; }

  protected:
    ~PurchaseButton() override = default;

  private:
    /// Shown, and so is every node up to the tab that holds it.
    bool isShownInItsTab() const;

    purchaseButtonSettings m_settings;
    engine::Sprite* m_saleSprite = nullptr;
    engine::LabelTTF* m_oldPriceLabel = nullptr;
    engine::LabelTTF* m_newPriceLabel = nullptr;
    engine::LabelTTF* m_descriptionLabel = nullptr;
    engine::Sprite* m_crossingSprite = nullptr;
    engine::Sprite* m_backgroundSprite = nullptr;
};

/// Creates the button plainly: it neither enters the popup stack nor becomes the current screen.
class PurchaseButtonLoader : public engine::LayerLoader {
  public:
    static PurchaseButtonLoader* loader() { return engine::makeAutoreleased<PurchaseButtonLoader>(); }

  protected:
    engine::Node* createNode(engine::Node*, engine::SceneReader*) override {
        return engine::createWithInit<PurchaseButton>();
    }
};
