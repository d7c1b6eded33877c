#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// The settings list's delegate: a touched row goes to the settings screen, which hands it to the
/// row. Every other list event is ignored. No state.
class DynamicTableDelegateSettingsScreen : public QelCCControlDynamicTableViewDelegate {
  public:
    /// Only when the row has row content and the current screen is the settings screen.
    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
};
