#pragma once

#include "controls/QelCCControlDynamicTableViewDataSource.h"

struct ConsumableCategory;

/// The sub-category list of the avatar shop: one row per sub-category of a level-1 category.
class DynamicTableDataSourceAvatarShopCellCategoryItem : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kRowFile = "TableViewCellAvatarShopCategoryItem.ccbi";

    /// Appends one row per sub-category of the category, in name order.
    void switchToCategory(ConsumableCategory* category);
    /// The size of the row content's size node.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
};
