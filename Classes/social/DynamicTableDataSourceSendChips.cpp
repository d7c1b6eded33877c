/*
 * Fills a table with one cell per player by reading the same row file again and again.
 * `setPlayers` only stores the list; rows change when `reinitialize` runs, and `rowAt` then
 * reaches their contents.
 */
#include "social/DynamicTableDataSourceSendChips.h"

#include "engine/TableViewCell.h"
#include "social/PlayerCellSendChipsShort.h"
#include "social/SocialUi.h"

DynamicTableDataSourceSendChips::~DynamicTableDataSourceSendChips() {
    SocialUi::giveUpAllRows(*this);
}

engine::Size DynamicTableDataSourceSendChips::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

void DynamicTableDataSourceSendChips::reinitialize() {
    // Rows are appended below at the current count, so old ones left here would stay in front of
    // the new.
    SocialUi::giveUpAllRows(*this);
    for (const auto& player : m_players) {
        engine::Node* content = readCellNode(m_rowFile);
        auto* cell = dynamic_cast<PlayerCellSendChipsShort*>(content);
        // Content of another class adds no row, so the table can hold fewer rows than there are
        // players.
        if (cell == nullptr) continue;
        cell->setPlayer(player);
        cell->scheduledUpdate();
        (void)insertRow(getCellCount(), content);
    }
}

PlayerCellSendChipsShort* DynamicTableDataSourceSendChips::rowAt(unsigned index) const {
    engine::TableViewCell* row = getCell(index);
    return row != nullptr ? dynamic_cast<PlayerCellSendChipsShort*>(row->getChildByTag(CELL_CONTENT_NODE_TAG))
                          : nullptr;
}
