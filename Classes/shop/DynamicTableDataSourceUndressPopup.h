#pragma once

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "social/FriendsAndGiftsScreenPacketHandler.h"

class TableViewCellRemoveItemDelegate;

/// The undress list: the row that takes everything off, then one row per worn item that may be
/// taken off, in ascending item id, as the wardrobe was when the list was built.
class DynamicTableDataSourceUndressPopup : public QelCCControlDynamicTableViewDataSource,
                                           public FriendsAndGiftsScreenPacketHandler {
  public:
    static constexpr const char* kRowFile = "TableViewCellRemoveItem.ccbi";

    using QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes;
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                             const engine::Size& cellSize) override;
    void reinitialize() override;
    /// Takes that row off the list; nothing when it is not listed.
    void deleteCell(engine::TableViewCell* row) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    void setRemoveItemCellDelegate(TableViewCellRemoveItemDelegate* delegate) { m_removeDelegate = delegate; }
    TableViewCellRemoveItemDelegate* getRemoveItemCellDelegate() const { return m_removeDelegate; }

    void handleRestUserPacket(RestUser*) override {}

  private:
    TableViewCellRemoveItemDelegate* m_removeDelegate = nullptr;
};
