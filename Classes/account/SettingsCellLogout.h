#pragma once

#include "account/SettingsCell.h"
#include "controls/ZelvaroTableCellLoader.h"

namespace engine {
class ControlButton;
}

/// The settings row of the logout: its button forgets the stored login and the session, tells
/// the server, restarts the game-server link, logs out of the social network and starts over on
/// a new start prompt. A tap on the row itself does nothing. Main thread.
class SettingsCellLogout : public SettingsCell {
  public:
    static constexpr const char* kStartScreenFile = "StartScreenPrompt.ccbi";

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;

    engine::ControlButton* getLogoutButton() const { return m_buttonLogout; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;

  protected:
    ~SettingsCellLogout() override = default;

  private:
    /// Empties the remembered login and the session keys and makes that durable.
    static void forgetStoredLogin();

    engine::ControlButton* m_buttonLogout = nullptr;
};

class SettingsCellLogoutLoader : public ZelvaroTableCellLoader<SettingsCellLogoutLoader, SettingsCellLogout> {
};
