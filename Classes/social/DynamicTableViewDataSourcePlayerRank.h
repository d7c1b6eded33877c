#pragma once

#include <string>

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "social/FriendsAndGiftsScreenPacketHandler.h"

class CollapseableCellHeader;
class TableViewCellPlayerRank;

/// The friends ranking: one row per friend of the session, numbered from 1; first by chips, highest
/// first, and after each rebuild in the server's order. Without friends one placeholder row. Names,
/// chips and avatars arrive one user-info reply at a time. Main thread.
class DynamicTableViewDataSourcePlayerRank : public QelCCControlDynamicTableViewDataSource,
                                             public FriendsAndGiftsScreenPacketHandler {
  public:
    static constexpr const char* kRowFile = "TableViewCellPlayerRank.ccbi";
    static constexpr const char* kPlaceholderFile = "TableViewCellCollapseableCellHeader.ccbi";

    DynamicTableViewDataSourcePlayerRank() = default;
    ~DynamicTableViewDataSourcePlayerRank() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    using QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes;
    /// Stores the sizes and builds the first rows, by chips.
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                             const engine::Size& cellSize) override;
    [[nodiscard]] engine::TableViewCell* addCellAtIndex(unsigned index, const std::string& file) override;
    /// Rebuilds the rows in the session's order (or the placeholder alone).
    void reinitialize() override;
    void handleRestUserPacket(RestUser* user) override;

    void removeCellAtIndex(unsigned index);
    void deleteAllCells();
    TableViewCellPlayerRank* cellWithPlayerID(unsigned playerId) const;
    CollapseableCellHeader* getPlaceholder() const { return m_placeholder; }

  private:
    /// A row for the friend, numbered `position`, appended.
    TableViewCellPlayerRank* appendFriendRow(int playerId, unsigned position);
    void showPlaceholder(bool localisedTitle);

    CollapseableCellHeader* m_placeholder = nullptr;  // content of a listed row, or null
};
