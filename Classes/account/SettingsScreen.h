#pragma once

#include <memory>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine
class DynamicTableDelegateSettingsScreen;

/// The settings: one list in five sections (account, push notifications, options, information,
/// legal), built once when the scene file is read ("SettingsScreen.ccbi"). A tapped row is handed
/// to the row, unless a popup runs over the screen. Pushed by the lobby; back pops it. Main thread.
class SettingsScreen : public ZelvaroScreen,
                       public engine::MemberVariableAssigner,
                       public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -2;

    SettingsScreen();

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    /// Builds the list on the proxy, replacing one built before, and fits the background to it.
    void setupTable();

    using ZelvaroScreen::handleTapOnCellOfTable;
    /// Row content handed over by the list itself has no row content of its own: ignored.
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;
    /// Hands the tap to the row content under the node (a list row); nothing without one.
    void handleTapOnCellOfTable(engine::Node* row, QelTableView* table);

    QelTableView* getTableView() const { return m_tableView; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~SettingsScreen() override;

  private:
    void fitBackgroundToList();

    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonBack = nullptr;
    engine::LayerColor* m_proxyTableView = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteBgHead = nullptr;
    QelTableView* m_tableView = nullptr;  // child of the proxy
    std::unique_ptr<DynamicTableDelegateSettingsScreen> m_delegate;
};

class SettingsScreenLoader : public ZelvaroScreenLoader<SettingsScreenLoader, SettingsScreen> {};
