#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// The watcher of the gifts tab: its rows act through their own buttons, so every report is ignored.
class DynamicTableDelegatePlayerGift : public QelCCControlDynamicTableViewDelegate {
  public:
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void handleTableCellTouched(QelTableView*, engine::TableViewCell*, engine::Touch*) override {}
    void tableCellHighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellWillRecycle(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
};
