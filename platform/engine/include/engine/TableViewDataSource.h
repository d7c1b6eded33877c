#pragma once

#include "engine/Geometry.h"

namespace engine {

class TableView;
class TableViewCell;

/// What a TableView asks for its rows. Not owned by the table view.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    /// The size of row `idx`; the default is cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    /// The size of every row, when all are alike.
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size();
    }
    /// The row to show at `idx` (below numberOfCellsInTableView). It may be a row returned before.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

}  // namespace engine
