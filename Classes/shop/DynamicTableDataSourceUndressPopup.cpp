/*
 * Lists the worn items that can be taken off, below a first row that stands for all of them.
 * Initialisation sets up the base and then builds the rows; reinitialize can be called again to
 * match a changed wardrobe. The remove delegate is handed to rows as they are built, so it must be
 * set before the build: setting it later does not reach existing rows.
 */
#include "shop/DynamicTableDataSourceUndressPopup.h"

#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "frame/BuildSettings.h"
#include "qelkit/Loca.h"
#include "rest/RestImage.h"
#include "rest/RestPicturePath.h"
#include "shop/ShopItemManager.h"
#include "shop/TableViewCellRemoveItem.h"

namespace {

TableViewCellRemoveItem* contentOf(engine::TableViewCell* row) {
    return row ? dynamic_cast<TableViewCellRemoveItem*>(row->getChildByTag(CELL_CONTENT_NODE_TAG)) : nullptr;
}

}  // namespace

void DynamicTableDataSourceUndressPopup::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                             const engine::Size& cellSize) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    reinitialize();
}

void DynamicTableDataSourceUndressPopup::reinitialize() {
    // Each build starts from an empty list, so repeated calls do not duplicate rows.
    deleteAllCells();
    if (TableViewCellRemoveItem* all = contentOf(appendCell(kRowFile))) {
        // This row has no shop item; its special id is what tells it apart from the item rows.
        all->setItemId(TableViewCellRemoveItem::kRemoveAllId);
        if (all->getLabelName())
            all->getLabelName()->setString(qelkit::Loca::getLocalizedString("_remove all items_"));
        if (all->getItemImage()) all->getItemImage()->setVisible(false);
        all->setRemoveItemDelegate(m_removeDelegate);
    }
    const std::string site = BuildSettings::sharedBuildSettings().getPictureHost();
    for (const auto& [id, item] : ShopItemManager::sharedShopItemManager()->getWardrobe()) {
        if (!item || !item->undressable) continue;
        TableViewCellRemoveItem* row = contentOf(appendCell(kRowFile));
        if (!row) continue;
        row->setShopItem(item);
        row->setItemId(item->id);
        if (row->getLabelName()) row->getLabelName()->setString(item->name);
        // A picture path that is not accepted starts no load, but the row still appears with its
        // name and can be used.
        if (row->getItemImage() && RestPicturePath::isAcceptedUrlPath(item->picture))
            row->getItemImage()->loadImageAtURL(site, item->picture, false);
        row->setRemoveItemDelegate(m_removeDelegate);
    }
}

void DynamicTableDataSourceUndressPopup::deleteCell(engine::TableViewCell* row) {
    // The index is kept signed until it has been tested, because a negative value cast to unsigned
    // would become a huge index.
    const int index = getIndex(row);
    if (index >= 0) removeCellAtIndex(static_cast<unsigned>(index));
}

engine::Size DynamicTableDataSourceUndressPopup::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    engine::TableViewCell* row = getCell(idx);
    engine::Node* content = row ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    engine::Node* size = content ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    return size ? size->getContentSize() : getCellSize();
}
