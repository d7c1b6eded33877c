#pragma once

#include <map>
#include <string>

#include "controls/QelCCControlDynamicTableViewDataSource.h"

class PlayerCellInviteMessageDelegate;

/// The invitation form as a list: name-and-address rows, the row that adds another, and the
/// message row. Rows keep the placement of their scene files. Main thread.
class DynamicTableDataSourcePlayerInvite : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kNameMailFile = "TableViewCellPlayerInviteNameMail.ccbi";
    static constexpr const char* kAddRecipientFile = "TableViewCellPlayerInviteAddRecipient.ccbi";
    static constexpr const char* kMessageFile = "TableViewCellPlayerInviteMessage.ccbi";

    DynamicTableDataSourcePlayerInvite() = default;
    ~DynamicTableDataSourcePlayerInvite() override;

    /// A row is as tall as its size node.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    using QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes;
    /// Stores the sizes and builds a name-and-address row, the add row and the message row.
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                             const engine::Size& cellSize) override;
    [[nodiscard]] engine::TableViewCell* addCellAtIndex(unsigned index, const std::string& file) override;
    /// Cleans the row up and takes it off the list; the list's reference goes at the end of the frame.
    void removeCellAtIndex(unsigned index);

    /// Name to address of every row with an address, the first row of a name winning.
    std::map<std::string, std::string> getNamesEmailMap();

    PlayerCellInviteMessageDelegate* getPlayerCellInviteMessageDelegate() const { return m_messageDelegate; }
    void setPlayerCellInviteMessageDelegate(PlayerCellInviteMessageDelegate* delegate) {
        m_messageDelegate = delegate;
    }

  private:
    PlayerCellInviteMessageDelegate* m_messageDelegate = nullptr;
    std::map<std::string, std::string> m_namesEmail;
};
