/*
 * Builds one row per distinct shop item and then filters by switching between lists of row
 * pointers, without rebuilding rows. Initialisation fills m_allRows, derives m_ownRows from it and
 * picks one of the two as m_shownRows. Each row count repeats that pick, and the row, size and
 * lookup methods all read m_shownRows, so an index is valid for the list chosen at the latest
 * count.
 */
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItemDetail.h"

#include <memory>

#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "records/RestShopItemList.h"
#include "shop/AvatarShopCellCategoryItemDetail.h"
#include "shop/AvatarShopCellCategoryItemDetailDelegate.h"
#include "shop/AvatarShopScreen.h"
#include "shop/ShopItemManager.h"

AvatarShopCellCategoryItemDetail* DynamicTableDataSourceAvatarShopCellCategoryItemDetail::contentOf(
    engine::TableViewCell* row) {
    return row ? dynamic_cast<AvatarShopCellCategoryItemDetail*>(row->getChildByTag(CELL_CONTENT_NODE_TAG))
               : nullptr;
}

bool DynamicTableDataSourceAvatarShopCellCategoryItemDetail::isShopItemWithIdInCellList(
    const std::vector<engine::TableViewCell*>& rows, int id) {
    // Compares the ids stored in the row contents, so a row takes part only once setId has run on
    // it.
    for (engine::TableViewCell* row : rows)
        if (auto* cell = contentOf(row); cell && static_cast<int>(cell->getId()) == id) return true;
    return false;
}

void DynamicTableDataSourceAvatarShopCellCategoryItemDetail::initWithTableProxyAndProxyCellSizes(
    AvatarShopCellCategoryItemDetailDelegate* delegate, const engine::Size& tableSize,
    const engine::Size& cellSize, RestShopItemList* list) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    m_delegate = delegate;
    std::vector<engine::TableViewCell*> built;
    if (list) {
        for (const auto& item : list->items) {
            // Tested before appendCell, so a repeated id creates no row: ids 7, 9, 7 give two
            // rows, and the first 7 supplies the data.
            if (isShopItemWithIdInCellList(built, item.id)) continue;
            engine::TableViewCell* row = appendCell(kRowFile);
            AvatarShopCellCategoryItemDetail* cell = contentOf(row);
            // A row without the expected content stays out of the built list, so it is neither
            // counted nor shown.
            if (!cell) continue;
            cell->setItemCellDelegate(delegate);
            cell->setConsumableItem(std::make_unique<ConsumableItem>(item));
            cell->setId(static_cast<unsigned>(item.id));
            cell->updateLabels();
            built.push_back(row);
        }
    }
    m_allRows = built;
    // The order matters: the own rows are drawn from m_allRows, and the shown rows are copied from
    // one of those two lists.
    updateOwnedItemsCellList();
    chooseShownRows();
}

void DynamicTableDataSourceAvatarShopCellCategoryItemDetail::updateOwnedItemsCellList() {
    m_ownRows.clear();
    ShopItemManager* model = ShopItemManager::sharedShopItemManager();
    for (engine::TableViewCell* row : m_allRows) {
        AvatarShopCellCategoryItemDetail* cell = contentOf(row);
        if (!cell || !cell->getConsumableItem() || isShopItemWithIdInCellList(m_ownRows, cell->getId()))
            continue;
        const auto& item = *cell->getConsumableItem()->item;
        // Status 0 or 13 is enough on its own; the shop model is asked only for other values. This
        // changes m_ownRows alone, so an own-items view picks up the result at the next row count.
        if (item.status == 13 || item.status == 0 || model->getItemIsOwned(static_cast<unsigned>(item.id))) {
            cell->setOwnedStatus(1);
            m_ownRows.push_back(row);
        }
    }
}

void DynamicTableDataSourceAvatarShopCellCategoryItemDetail::updatePosessionStatii() {
    ShopItemManager* model = ShopItemManager::sharedShopItemManager();
    // Rows filtered out at this moment keep their earlier mark, so the marks need refreshing after
    // the list switches from own items to all.
    for (engine::TableViewCell* row : m_shownRows)
        if (AvatarShopCellCategoryItemDetail* cell = contentOf(row))
            cell->setIsChosen(model->getItemIsDressed(cell->getId()));
}

AvatarShopCellCategoryItemDetail* DynamicTableDataSourceAvatarShopCellCategoryItemDetail::getCellFromItemId(
    int id) const {
    for (engine::TableViewCell* row : m_shownRows)
        if (AvatarShopCellCategoryItemDetail* cell = contentOf(row);
            cell && static_cast<int>(cell->getId()) == id)
            return cell;
    return nullptr;
}

bool DynamicTableDataSourceAvatarShopCellCategoryItemDetail::getShowOnlyBoughtItems() {
    auto* shop = dynamic_cast<AvatarShopScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    // When another kind of screen is current, the cast gives null and the result is false, so all
    // rows are shown.
    return shop && !shop->getAllItemsShown();
}

void DynamicTableDataSourceAvatarShopCellCategoryItemDetail::chooseShownRows() {
    m_shownRows = getShowOnlyBoughtItems() ? m_ownRows : m_allRows;
}

unsigned DynamicTableDataSourceAvatarShopCellCategoryItemDetail::numberOfCellsInTableView(
    engine::TableView*) {
    // The choice is refreshed here, before the table asks for rows by index, so the count and the
    // rows come from the same list.
    chooseShownRows();
    return static_cast<unsigned>(m_shownRows.size());
}

engine::TableViewCell* DynamicTableDataSourceAvatarShopCellCategoryItemDetail::tableCellAtIndex(
    engine::TableView*, unsigned idx) {
    if (idx >= m_shownRows.size()) return nullptr;
    engine::TableViewCell* row = m_shownRows[idx];
    // The delegate is told every time a row is requested, not just when it is built, so its
    // handler must cope with repeated calls for the same cell.
    if (AvatarShopCellCategoryItemDetail* cell = contentOf(row); cell && m_delegate)
        m_delegate->handleItemDetailCellReloaded(cell);
    return row;
}

engine::Size DynamicTableDataSourceAvatarShopCellCategoryItemDetail::tableCellSizeForIndex(engine::TableView*,
                                                                                           unsigned idx) {
    engine::Node* content =
        idx < m_shownRows.size() ? m_shownRows[idx]->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    engine::Node* size = content ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    return size ? size->getContentSize() : engine::Size(100.f, 100.f);
}
