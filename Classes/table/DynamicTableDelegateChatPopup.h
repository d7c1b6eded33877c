#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// The chat window's list delegate: a tap on a line has no effect.
class DynamicTableDelegateChatPopup : public QelCCControlDynamicTableViewDelegate {
  public:
    void handleTableCellTouched(QelTableView*, engine::TableViewCell*, engine::Touch*) override {}
    void callbackTapOnTableAndCell(QelTableView*, engine::TableViewCell*) override {}
    void callbackTapOnTableAndCell(engine::Touch*, QelTableView*, engine::TableViewCell*) override {}
};
