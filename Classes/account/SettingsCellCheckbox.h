#pragma once

#include <string>

#include "account/SettingsCell.h"
#include "controls/ZelvaroTableCellLoader.h"

namespace engine {
class Sprite;
}

/// A settings row bound to a stored switch of the key-value store: a tap flips it, stores it and
/// sends the push tags again (which carry the daily-bonus switch). Main thread.
class SettingsCellCheckbox : public SettingsCell {
  public:
    bool getIsChecked() const { return m_isChecked; }
    void setIsChecked(bool checked) { m_isChecked = checked; }
    const std::string& getSettingsKey() const { return m_settingsKey; }
    void setSettingsKey(const std::string& key) { m_settingsKey = key; }

    /// Keeps the key, reads its switch (`defaultValue` when never stored) and shows the tick
    /// exactly when it is on.
    void getStateFromUserDefaults(const std::string& key, bool defaultValue);
    /// Flips the switch, stores it (the store is not flushed here) and sends the push tags.
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;

    engine::Sprite* getTick() const { return m_checkboxSelected; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;

  protected:
    ~SettingsCellCheckbox() override = default;

  private:
    void showTick();

    bool m_isChecked = false;
    std::string m_settingsKey;
    engine::Sprite* m_checkboxSelected = nullptr;
    engine::Sprite* m_checkbox = nullptr;
};

class SettingsCellCheckboxLoader
    : public ZelvaroTableCellLoader<SettingsCellCheckboxLoader, SettingsCellCheckbox> {};
