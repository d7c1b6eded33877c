#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// "HandRankingsScreen.ccbi": the poker hands in rank order, a picture with one localised caption
/// per rank. A popup added to the screen that shows it (the settings, the table's pause menu); it
/// takes every touch while shown and closes through its back sprite, a control of its file or the
/// back key. Main thread.
class HandRankingsScreen : public ZelvaroPopup,
                           public engine::SelectorResolver,
                           public engine::MemberVariableAssigner,
                           public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr int kZOrder = 195;

    HandRankingsScreen() : ZelvaroPopup(popupType::HandRankings) { setScreenName("HandRankingsScreen"); }

    /// Asks the parent screen to close the popup.
    void handleButtonTapped(engine::Ref* sender, unsigned event);
    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }

    void onExit() override;
    void registerWithTouchDispatcher() override;
    /// Claims every touch; one on the back sprite also closes the popup.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~HandRankingsScreen() override = default;

  private:
    void askParentToClose();

    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_buttonBack = nullptr;
    engine::LabelTTF* m_labelRoyalFlush = nullptr;
    engine::LabelTTF* m_labelStraightFlush = nullptr;
    engine::LabelTTF* m_labelFourKind = nullptr;
    engine::LabelTTF* m_labelFullHouse = nullptr;
    engine::LabelTTF* m_labelStraight = nullptr;
    engine::LabelTTF* m_labelStreet = nullptr;
    engine::LabelTTF* m_labelThreeKind = nullptr;
    engine::LabelTTF* m_labelTwoPair = nullptr;
    engine::LabelTTF* m_labelPair = nullptr;
    engine::LabelTTF* m_labelHighest = nullptr;
};

class HandRankingsScreenLoader : public ZelvaroPopupLoader<HandRankingsScreenLoader, HandRankingsScreen> {};
