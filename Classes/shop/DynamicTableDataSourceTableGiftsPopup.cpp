/*
 * Fills the gift list with rows that each hold two gifts, an upper and a lower one. A rebuild
 * drops the old rows, reads the model's gifts in pairs and wires each new cell to the delegate.
 * When the table later requests a row, the callback target is notified if it is the gifts popup.
 */
#include "shop/DynamicTableDataSourceTableGiftsPopup.h"

#include "engine/TableViewCell.h"
#include "records/RestShopItemList.h"
#include "shop/ShopItemManager.h"
#include "shop/TableGiftsPopup.h"
#include "shop/TableGiftsPopupCell.h"

TableGiftsPopupCell* DynamicTableDataSourceTableGiftsPopup::contentOf(engine::TableViewCell* row) {
    return row ? dynamic_cast<TableGiftsPopupCell*>(row->getChildByTag(CELL_CONTENT_NODE_TAG)) : nullptr;
}

void DynamicTableDataSourceTableGiftsPopup::updateDatasource(TableGiftsPopupCellDelegate* delegate) {
    // Clearing comes before the null check, so a model without gifts empties the list instead of
    // leaving old rows in place.
    deleteAllCells();
    RestShopItemList* gifts = ShopItemManager::sharedShopItemManager()->getTableGifts();
    if (gifts == nullptr) return;
    const auto& items = gifts->items;
    // Testing i + 1 keeps items[i + 1] in range. Five gifts give the pairs 0-1 and 2-3, and index
    // 4 is left out; an empty list ends at once, where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        // Each column stays where its file puts it in its row: the base's centring is for rows
        // as wide as the list.
        engine::Node* content = readCellNode(kRowFile);
        auto* cell = dynamic_cast<TableGiftsPopupCell*>(content);
        // The content is checked before it is inserted, so a failed read adds no blank row.
        if (cell == nullptr) continue;
        (void)insertRow(getCellCount(), content);
        cell->setCellDelegate(delegate);
        cell->setupUpperGift(items[i]);
        cell->setupLowerGift(items[i + 1]);
    }
}

void DynamicTableDataSourceTableGiftsPopup::deselectAllGifts() {
    for (unsigned i = 0; i < getCellCount(); ++i)
        if (TableGiftsPopupCell* cell = contentOf(getCell(i))) cell->deselectAll();
}

engine::Size DynamicTableDataSourceTableGiftsPopup::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    engine::TableViewCell* row = getCell(idx);
    engine::Node* content = row ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    engine::Node* size = content ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    // Falls back to the list's common cell size when the row, its content or its size node is
    // absent.
    return size ? size->getContentSize() : getCellSize();
}

engine::TableViewCell* DynamicTableDataSourceTableGiftsPopup::tableCellAtIndex(engine::TableView*,
                                                                               unsigned idx) {
    engine::TableViewCell* row = getCell(idx);
    if (auto* popup = dynamic_cast<TableGiftsPopup*>(getCallbackTarget()); popup && row)
        popup->handleCellReloaded(row);
    return row;
}
