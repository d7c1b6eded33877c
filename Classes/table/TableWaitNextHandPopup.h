#pragma once

#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// "TableWaitNextHandPopup.ccbi": tells a player seated while a hand runs without them that they
/// are dealt in with the next hand. The message names the player; any touch closes it through the
/// table screen and reaches nothing behind it. Main thread.
class TableWaitNextHandPopup : public ZelvaroPopup,
                               public engine::MemberVariableAssigner,
                               public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -13000;

    TableWaitNextHandPopup() : ZelvaroPopup(popupType::TableWaitNextHand) {
        setScreenName("TableWaitNextHandPopup");
    }
    bool init() override;

    /// Stores the text and writes it into the description on the next frame.
    void scheduleLabelDescriptionUpdate(const std::string& text);
    void scheduledUpdate(float dt = 0.f);
    const std::string& getDescription() const { return m_description; }

    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch*, engine::Event*) override {}
    void ccTouchEnded(engine::Touch*, engine::Event*) override {}

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~TableWaitNextHandPopup() override = default;

  private:
    /// Through the parent when it is the table screen.
    void askToClose();

    std::string m_description;
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
};

class TableWaitNextHandPopupLoader
    : public ZelvaroPopupLoader<TableWaitNextHandPopupLoader, TableWaitNextHandPopup> {};
