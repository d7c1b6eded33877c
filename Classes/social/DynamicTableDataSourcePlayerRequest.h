/*
 * Supplies the table rows for a player's pending friend requests, and holds the delegates that
 * rows of each kind report to. A screen sets the three delegates, then hands the source to a table
 * view; from then on it calls `reinitialize` and reloads the view whenever a new pending list has
 * come in. User-info replies enter one at a time through `handleRestUserPacket`. Rows can also be
 * taken out singly, and in that case too the view has to be reloaded afterwards.
 */
#pragma once

#include <string>

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "social/FriendsAndGiftsScreenPacketHandler.h"

class PlayerCellRequest;
class PlayerCellRequestDelegate;
class PlayerCellRequestMailDateDelegate;
class PlayerCellSendRequest;
class PlayerCellSendRequestDelegate;

/// The friend requests in three sections (received, sent, invitations by mail), each under its
/// header and with a placeholder row when empty, rebuilt as a whole from the session's pending
/// lists. Main thread.
class DynamicTableDataSourcePlayerRequest : public QelCCControlDynamicTableViewDataSource,
                                            public FriendsAndGiftsScreenPacketHandler {
  public:
    static constexpr const char* kHeaderFile = "TableViewCellSectionHeader.ccbi";
    static constexpr const char* kPlaceholderFile = "TableViewCellCollapseableCellHeader.ccbi";
    static constexpr const char* kReceivedFile = "TableViewCellPlayerRequest.ccbi";
    static constexpr const char* kSentFile = "TableViewCellPlayerSendRequest.ccbi";
    static constexpr const char* kMailFile = "TableViewCellPlayerRequestMailDateReminder.ccbi";

    DynamicTableDataSourcePlayerRequest() = default;
    ~DynamicTableDataSourcePlayerRequest() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    [[nodiscard]] engine::TableViewCell* addCellAtIndex(unsigned index, const std::string& file) override;
    void reinitialize() override;

    // The delegate is kept as a plain pointer and may be null, its value until a setter is called.
    // Whoever sets it must keep the delegate alive for as long as the source may hand it out, or
    // set null first. The same holds for the other two delegates.
    virtual PlayerCellRequestDelegate* getPlayerCellRequestDelegate() const { return m_requestDelegate; }
    virtual void setPlayerCellRequestDelegate(PlayerCellRequestDelegate* delegate) {
        m_requestDelegate = delegate;
    }
    virtual PlayerCellSendRequestDelegate* getPlayerCellSendRequestDelegate() const { return m_sendDelegate; }
    virtual void setPlayerCellSendRequestDelegate(PlayerCellSendRequestDelegate* delegate) {
        m_sendDelegate = delegate;
    }
    virtual PlayerCellRequestMailDateDelegate* getPlayerCellRequestMailDateDelegate() const {
        return m_mailDelegate;
    }
    virtual void setPlayerCellRequestMailDateDelegate(PlayerCellRequestMailDateDelegate* delegate) {
        m_mailDelegate = delegate;
    }
    void handleRestUserPacket(RestUser* user) override;

    // Takes an index, not a row, and an index is good only until the next insertion or removal.
    // Look it up right before the call.
    void removeCellAtIndex(unsigned index);
    void deleteAllCells();
    PlayerCellRequest* cellPlayerRequestWithPlayerID(int playerId) const;
    PlayerCellSendRequest* cellPlayerSendRequestWithPlayerID(int playerId) const;

  private:
    void appendHeader(const char* titleKey);
    void appendPlaceholder(const char* titleKey);
    void appendReceived();
    void appendSent();
    void appendInvitations();

    PlayerCellRequestDelegate* m_requestDelegate = nullptr;
    PlayerCellSendRequestDelegate* m_sendDelegate = nullptr;
    PlayerCellRequestMailDateDelegate* m_mailDelegate = nullptr;
};
