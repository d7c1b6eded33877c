#pragma once

#include "engine/TableViewDelegate.h"

namespace engine {
class ScrollView;
class TableView;
class TableViewCell;
class Touch;
}  // namespace engine
class QelTableView;

/// What a list tells its watcher; a screen or popup that hosts a list is often its own delegate.
/// Main thread.
class QelCCControlDynamicTableViewDelegate : public engine::TableViewDelegate {
  public:
    ~QelCCControlDynamicTableViewDelegate() override = default;

    void scrollViewDidScroll(engine::ScrollView* view) override { (void)view; }
    void scrollViewDidZoom(engine::ScrollView* view) override { (void)view; }
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* row) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* row) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* row) override;
    void tableCellWillRecycle(engine::TableView* table, engine::TableViewCell* row) override;

    /// Every tap on a row of the list.
    virtual void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                        engine::Touch* touch);
    /// Tells the current screen and every registered popup of the tap on the row's content.
    virtual void callbackTapOnTableAndCell(QelTableView* table, engine::TableViewCell* row);
    virtual void callbackTapOnTableAndCell(engine::Touch* touch, QelTableView* table,
                                           engine::TableViewCell* row);
};
