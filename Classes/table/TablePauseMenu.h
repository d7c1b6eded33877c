#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class Sprite;
}  // namespace engine

/// "TablePauseMenu.ccbi": the menu the table's back control and the back key open: close, stand
/// up, back to the lobby (on a tourney table: unregister, or leave the running tourney) and the
/// hand rankings. Its controls are set from the table and the session when it is built and act
/// 0.2 s after their tap. Main thread.
class TablePauseMenu : public ZelvaroPopup,
                       public engine::MemberVariableAssigner,
                       public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -1024;
    static constexpr float kActionDelay = 0.2f;

    TablePauseMenu() : ZelvaroPopup(popupType::TablePauseMenu) { setScreenName("TablePauseMenu"); }
    bool init() override;

    void standUp();
    void gotoLobby();
    void unregisterTourney();
    void tourneyQuit();
    void showHandRanking();
    /// The back key removes the menu at once.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }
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
    ~TablePauseMenu() override = default;

  private:
    void after(void (TablePauseMenu::*action)(), const char* key);

    engine::Sprite* m_spriteBg = nullptr;
    engine::ControlButton* m_buttonCloseMenu = nullptr;
    engine::ControlButton* m_buttonStandUp = nullptr;
    engine::ControlButton* m_buttonToLobby = nullptr;
    engine::ControlButton* m_buttonHandRanking = nullptr;
};

class TablePauseMenuLoader : public ZelvaroPopupLoader<TablePauseMenuLoader, TablePauseMenu> {};
