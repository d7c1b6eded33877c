#pragma once

#include <string>
#include <vector>

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "records/RestStructDefinition.h"

class PlayerCellSendChipsShort;

/// One list of the send-chips picker: a row of its row file per player given, in the given order.
/// Main thread.
class DynamicTableDataSourceSendChips : public QelCCControlDynamicTableViewDataSource {
  public:
    explicit DynamicTableDataSourceSendChips(std::string rowFile) : m_rowFile(std::move(rowFile)) {}
    ~DynamicTableDataSourceSendChips() override;

    /// The players the next `reinitialize` lists.
    void setPlayers(std::vector<RestStructDefinition::Friend> players) { m_players = std::move(players); }
    const std::vector<RestStructDefinition::Friend>& getPlayers() const { return m_players; }

    /// A row is as tall as its size node.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    /// Rebuilds every row from the players given.
    void reinitialize() override;
    /// The row content at the index, or null.
    PlayerCellSendChipsShort* rowAt(unsigned index) const;

  private:
    std::string m_rowFile;
    std::vector<RestStructDefinition::Friend> m_players;
};
