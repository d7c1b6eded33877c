#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// The watcher of the invitation form: a tapped form row gets the tap as its own touch begin.
class DynamicTableDelegatePlayerInvite : public QelCCControlDynamicTableViewDelegate {
  public:
    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
};
