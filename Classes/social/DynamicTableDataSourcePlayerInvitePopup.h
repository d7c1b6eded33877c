#pragma once

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "social/FriendsAndGiftsScreenPacketHandler.h"

class TableViewCellPlayerInvitePopup;

/// The friends of the invite-to-table popup, in the server's order, the player himself left out.
/// Main thread.
class DynamicTableDataSourcePlayerInvitePopup : public QelCCControlDynamicTableViewDataSource,
                                                public FriendsAndGiftsScreenPacketHandler {
  public:
    static constexpr const char* kRowFile = "TableViewCellPlayerInvitePopup.ccbi";

    DynamicTableDataSourcePlayerInvitePopup() = default;
    ~DynamicTableDataSourcePlayerInvitePopup() override;

    /// A row is as tall as its size node.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    /// Rebuilds every row from the session's friends.
    void reinitialize() override;
    void handleRestUserPacket(RestUser* user) override;
    TableViewCellPlayerInvitePopup* cellWithPlayerID(int playerId) const;
};
