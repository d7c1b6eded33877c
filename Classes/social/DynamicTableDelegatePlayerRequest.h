#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// The watcher of the friend requests: its rows act through their own buttons, so every report is ignored.
class DynamicTableDelegatePlayerRequest : public QelCCControlDynamicTableViewDelegate {
  public:
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void handleTableCellTouched(QelTableView*, engine::TableViewCell*, engine::Touch*) override {}
    void tableCellHighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellWillRecycle(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
};
