/*
 * Keeps a single category row highlighted and forwards row taps to the registered callback. A tap
 * does not change the highlight here; that happens only when exclusivelyHighlightCell is called.
 */
#include "shop/DynamicTableDelegateAvatarShopCellCategoryItem.h"

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "shop/AvatarShopCellCategoryItem.h"

void DynamicTableDelegateAvatarShopCellCategoryItem::exclusivelyHighlightCell(
    QelTableView* table, AvatarShopCellCategoryItem* cell) {
    auto* source =
        table ? dynamic_cast<QelCCControlDynamicTableViewDataSource*>(table->getDataSource()) : nullptr;
    if (source) {
        // All rows are reset first because the chosen cell is normally among them; resetting
        // afterwards would undo its highlight.
        for (unsigned i = 0; i < source->getCellCount(); ++i) {
            auto* other = dynamic_cast<AvatarShopCellCategoryItem*>(
                source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
            if (!other) continue;
            other->setIsSelected(false);
            if (other->getSpriteCellBG()) other->getSpriteCellBG()->setOpacity(255);
        }
    }
    // A null cell stops here with every row reset, which clears the selection. Otherwise the
    // chosen background drops from opacity 255 to 128.
    if (!cell) return;
    if (cell->getSpriteCellBG()) cell->getSpriteCellBG()->setOpacity(128);
    cell->setIsSelected(true);
}

void DynamicTableDelegateAvatarShopCellCategoryItem::handleTableCellTouched(QelTableView* table,
                                                                            engine::TableViewCell* row,
                                                                            engine::Touch*) {
    callbackTapOnTableAndCell(table, row);
}
