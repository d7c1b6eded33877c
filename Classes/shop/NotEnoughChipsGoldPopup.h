#pragma once

#include "engine/LayerLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// Shown by the avatar shop when a save is refused for lack of chips or gold
/// ("NotEnoughChipsGoldPopup.ccbi"): two ways into the chips-and-gold store and a close sprite.
/// It claims every touch while shown. Not in the popup stack, so the back key passes it by.
class NotEnoughChipsGoldPopup : public ZelvaroPopup,
                                public engine::SelectorResolver,
                                public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -19000;
    static constexpr const char* kSceneFile = "NotEnoughChipsGoldPopup.ccbi";
    static constexpr const char* kStoreFile = "BuyChipsAndGoldScreen.ccbi";

    NotEnoughChipsGoldPopup() = default;

    bool init() override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    void handleButtonTapped(engine::Ref* sender, unsigned event);
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;

    engine::Sprite* getCloseSprite() const { return m_closeSprite; }
    engine::ControlButton* getButtonBuyChips() const { return m_buttonBuyChips; }
    engine::ControlButton* getButtonBuyGold() const { return m_buttonBuyGold; }

  protected:
    ~NotEnoughChipsGoldPopup() override = default;

  private:
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::ControlButton* m_buttonBuyChips = nullptr;
    engine::ControlButton* m_buttonBuyGold = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
};

/// Creates the popup plainly: unlike the other popup loaders it does not enter the popup stack.
class NotEnoughChipsGoldPopupLoader : public engine::LayerLoader {
  public:
    static NotEnoughChipsGoldPopupLoader* loader() {
        return engine::makeAutoreleased<NotEnoughChipsGoldPopupLoader>();
    }

  protected:
    engine::Node* createNode(engine::Node*, engine::SceneReader*) override {
        return engine::createWithInit<NotEnoughChipsGoldPopup>();
    }
};
