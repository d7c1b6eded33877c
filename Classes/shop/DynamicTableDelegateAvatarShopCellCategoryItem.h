#pragma once

#include "controls/QelCCControlDynamicTableViewDelegate.h"

class AvatarShopCellCategoryItem;

/// Watches the avatar shop's sub-category list: a tapped row goes on to the shop.
class DynamicTableDelegateAvatarShopCellCategoryItem : public QelCCControlDynamicTableViewDelegate {
  public:
    /// Every row unmarked at full opacity, then the given one marked at half.
    void exclusivelyHighlightCell(QelTableView* table, AvatarShopCellCategoryItem* cell);
    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
};
