#pragma once

#include "controls/QelCCControlDynamicTableViewDataSource.h"

class TableGiftsPopupCell;
class TableGiftsPopupCellDelegate;

/// The gifts popup's list: one row per two table gifts of the shop model, in the model's order (an
/// odd last gift gets no row). Asking for a row lets the popup load that row's pictures.
class DynamicTableDataSourceTableGiftsPopup : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kRowFile = "TableViewCellGift.ccbi";

    /// Rebuilds the rows from the shop model's table gifts; fewer than two leave the list empty.
    void updateDatasource(TableGiftsPopupCellDelegate* delegate);
    void deselectAllGifts();
    /// The row's content, or null.
    static TableGiftsPopupCell* contentOf(engine::TableViewCell* row);

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
};
