#pragma once

#include <vector>

#include "controls/QelCCControlDynamicTableViewDataSource.h"

class AvatarShopCellCategoryItemDetail;
class AvatarShopCellCategoryItemDetailDelegate;
class RestShopItemList;

/// The item list of the avatar shop: every row of a sub-category's items is built up front; the
/// list shows all of them or only the player's own, as the shop's choice says at each row count.
class DynamicTableDataSourceAvatarShopCellCategoryItemDetail : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kRowFile = "TableViewCellAvatarShopCategoryItemDetail.ccbi";

    using QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes;
    /// One row per item id, in list order; each row holds its own copy of the item.
    void initWithTableProxyAndProxyCellSizes(AvatarShopCellCategoryItemDetailDelegate* delegate,
                                             const engine::Size& tableSize, const engine::Size& cellSize,
                                             RestShopItemList* list);
    /// The own rows from all rows: items of status 0 or 13, or owned according to the shop model.
    void updateOwnedItemsCellList();
    /// Marks each shown row worn exactly when the shop model wears its item.
    void updatePosessionStatii();
    /// The first shown row of that item id; null when none.
    AvatarShopCellCategoryItemDetail* getCellFromItemId(int id) const;
    /// Whether the avatar shop is current and shows only own items.
    static bool getShowOnlyBoughtItems();
    static bool isShopItemWithIdInCellList(const std::vector<engine::TableViewCell*>& rows, int id);

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    const std::vector<engine::TableViewCell*>& getAllRows() const { return m_allRows; }
    const std::vector<engine::TableViewCell*>& getOwnRows() const { return m_ownRows; }
    const std::vector<engine::TableViewCell*>& getShownRows() const { return m_shownRows; }

  private:
    static AvatarShopCellCategoryItemDetail* contentOf(engine::TableViewCell* row);
    void chooseShownRows();

    AvatarShopCellCategoryItemDetailDelegate* m_delegate = nullptr;
    // Rows are held by the base; these lists only point at them.
    std::vector<engine::TableViewCell*> m_allRows;
    std::vector<engine::TableViewCell*> m_ownRows;
    std::vector<engine::TableViewCell*> m_shownRows;
};
