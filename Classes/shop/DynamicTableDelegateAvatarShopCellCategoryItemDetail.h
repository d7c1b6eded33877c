#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

/// Watches the avatar shop's item list; the rows and the shop handle the taps themselves.
class DynamicTableDelegateAvatarShopCellCategoryItemDetail : public QelCCControlDynamicTableViewDelegate {
  public:
    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
};
