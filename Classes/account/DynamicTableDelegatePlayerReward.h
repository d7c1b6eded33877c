#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// The watcher of the rewards list: the rows take no action, so every report is ignored.
class DynamicTableDelegatePlayerReward : public QelCCControlDynamicTableViewDelegate {
  public:
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void handleTableCellTouched(QelTableView*, engine::TableViewCell*, engine::Touch*) override {}
    void tableCellHighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellWillRecycle(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
};
