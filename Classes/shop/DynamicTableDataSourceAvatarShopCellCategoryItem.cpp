/*
 * Turns the sub-categories of one category into table rows, each with a title and a pointer to its
 * sub-category. Rows are added to those already present, so filling the list twice without
 * clearing it shows both sets.
 */
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItem.h"

#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "shop/AvatarShopCellCategoryItem.h"
#include "shop/ConsumableCategory.h"

void DynamicTableDataSourceAvatarShopCellCategoryItem::switchToCategory(ConsumableCategory* category) {
    if (!category) return;
    for (auto& [name, sub] : category->subCategories) {
        engine::TableViewCell* row = appendCell(kRowFile);
        if (!row) continue;
        auto* cell = dynamic_cast<AvatarShopCellCategoryItem*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
        if (!cell) continue;
        if (cell->getLabelTitle()) cell->getLabelTitle()->setString(sub->category.lvl2);
        // The row gets a borrowed pointer: the category's map keeps ownership, so the category
        // must stay alive while rows use it.
        cell->setConsumableSubCategory(sub.get());
    }
}

engine::Size DynamicTableDataSourceAvatarShopCellCategoryItem::tableCellSizeForIndex(engine::TableView*,
                                                                                     unsigned idx) {
    engine::TableViewCell* row = getCell(idx);
    engine::Node* content = row ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    engine::Node* size = content ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    return size ? size->getContentSize() : engine::Size(100.f, 100.f);
}
