#pragma once

#include "engine/ScrollViewDelegate.h"

namespace engine {

class TableView;
class TableViewCell;

/// Hears of taps and highlights on a TableView's rows, and of its scrolling.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    /// A touch began on a row, stayed unmoved and ended inside the table view.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    /// The row scrolled out of sight (or the table reloads) and goes to the reuse queue.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

}  // namespace engine
