/*
 * Builds and updates the rows of a friends ranking from the session's friend list. The first build
 * happens while the table sizes are set, later ones through `reinitialize`, and both append
 * numbered rows that carry little more than a player ID. `handleRestUserPacket` later finds a row
 * by that ID and fills in name, chips and avatar. The placeholder pointer refers to content inside
 * a listed row, so each path that drops rows clears it first.
 */
#include "social/DynamicTableViewDataSourcePlayerRank.h"

#include <algorithm>

#include "controls/CollapseableCellHeader.h"
#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "social/SocialUi.h"
#include "social/TableViewCellPlayerRank.h"

namespace {

// Accepts a null row, so callers can pass the result of a lookup straight in and test only the
// content.
engine::Node* contentOf(engine::TableViewCell* row) {
    return row != nullptr ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
}

}  // namespace

DynamicTableViewDataSourcePlayerRank::~DynamicTableViewDataSourcePlayerRank() {
    deleteAllCells();
}

engine::Size DynamicTableViewDataSourcePlayerRank::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

engine::Size DynamicTableViewDataSourcePlayerRank::cellSizeForTable(engine::TableView* table) {
    return QelCCControlDynamicTableViewDataSource::cellSizeForTable(table);
}

engine::TableViewCell* DynamicTableViewDataSourcePlayerRank::tableCellAtIndex(engine::TableView* table,
                                                                              unsigned idx) {
    return QelCCControlDynamicTableViewDataSource::tableCellAtIndex(table, idx);
}

unsigned DynamicTableViewDataSourcePlayerRank::numberOfCellsInTableView(engine::TableView* table) {
    return QelCCControlDynamicTableViewDataSource::numberOfCellsInTableView(table);
}

void DynamicTableViewDataSourcePlayerRank::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                               const engine::Size& cellSize) {
    // The base call comes first because `addCellAtIndex` reads the table and cell sizes back for
    // each row appended below.
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    // Sorting works on a copy, which leaves the session's own order untouched for `reinitialize`.
    std::vector<RestStructDefinition::Friend> friends = SessionValues::sharedSessionValues()->friends;
    if (friends.empty()) {
        showPlaceholder(false);
        return;
    }
    // Equal chips keep their session order: friends A, B and C with 50, 90 and 50 chips become B,
    // A, C, numbered 1, 2, 3.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const auto& a, const auto& b) { return a.chips > b.chips; });
    unsigned position = 0;
    for (const auto& entry : friends) (void)appendFriendRow(entry.id, ++position);
}

engine::TableViewCell* DynamicTableViewDataSourcePlayerRank::addCellAtIndex(unsigned index,
                                                                            const std::string& file) {
    engine::TableViewCell* row = QelCCControlDynamicTableViewDataSource::addCellAtIndex(index, file);
    // Fits the fresh content to the stored sizes. Since this sits in the override, friend rows and
    // placeholders both get it.
    updateCellPositionForTableProxySizes(contentOf(row), getTableSize(), getCellSize());
    return row;
}

void DynamicTableViewDataSourcePlayerRank::reinitialize() {
    const std::vector<RestStructDefinition::Friend> friends = SessionValues::sharedSessionValues()->friends;
    deleteAllCells();
    if (friends.empty()) {
        showPlaceholder(true);
        return;
    }
    unsigned position = 0;
    // No sorting here, so the number on a row is the friend's place in the session list. The
    // online mark is also set on this path alone; the first build leaves it as the cell has it.
    for (const auto& entry : friends) {
        if (TableViewCellPlayerRank* cell = appendFriendRow(entry.id, ++position))
            cell->setOnline(entry.status == "online");
    }
}

TableViewCellPlayerRank* DynamicTableViewDataSourcePlayerRank::appendFriendRow(int playerId,
                                                                               unsigned position) {
    // Passing the current count as index puts the row at the end.
    engine::TableViewCell* row = addCellAtIndex(getCellCount(), kRowFile);
    auto* cell = dynamic_cast<TableViewCellPlayerRank*>(contentOf(row));
    if (cell == nullptr) return nullptr;
    cell->setPlayerID(static_cast<unsigned>(playerId));
    cell->setCounterText(std::to_string(position));
    return cell;
}

void DynamicTableViewDataSourcePlayerRank::showPlaceholder(bool localisedTitle) {
    // Each rebuild reads a placeholder of its own: the old one went with the rows.
    engine::TableViewCell* row = addCellAtIndex(getCellCount(), kPlaceholderFile);
    // Stays null when the file holds another class; the title is then left alone, but the row
    // remains.
    m_placeholder = dynamic_cast<CollapseableCellHeader*>(contentOf(row));
    if (localisedTitle && m_placeholder != nullptr && m_placeholder->getLabel_title() != nullptr)
        m_placeholder->getLabel_title()->setString(qelkit::Loca::getLocalizedString("_no friends found_"));
}

void DynamicTableViewDataSourcePlayerRank::handleRestUserPacket(RestUser* user) {
    if (user == nullptr) return;
    // Recorded before the row lookup, so the reply counts even for a player without a row here.
    recordUserInfo(user);
    // `appendFriendRow` casts the ID in the same way, so both sides of the comparison in
    // `cellWithPlayerID` match.
    TableViewCellPlayerRank* cell = cellWithPlayerID(static_cast<unsigned>(user->user.id));
    if (cell == nullptr) return;
    cell->setNameText(user->user.username);
    cell->setChipsText(user->user.chips);
    cell->setAvatar(SocialUi::avatarThumbnailBase(), SocialUi::avatarThumbnailPath(user->user.id));
    // Zero delay moves the update to a later scheduler pass, after the name, chips and avatar
    // above are set.
    cell->scheduleOnce([cell](float) { cell->scheduledUpdate(); }, "scheduledUpdate", 0.f);
}

void DynamicTableViewDataSourcePlayerRank::removeCellAtIndex(unsigned index) {
    // Compared while the row still exists; after `giveUpRow` the pointer could refer to freed
    // content.
    if (contentOf(getCell(index)) == m_placeholder) m_placeholder = nullptr;
    SocialUi::giveUpRow(*this, index);
}

void DynamicTableViewDataSourcePlayerRank::deleteAllCells() {
    m_placeholder = nullptr;
    SocialUi::giveUpAllRows(*this);
}

// Walks the rows in order and returns the first match. A placeholder fails the cast and is
// skipped.
TableViewCellPlayerRank* DynamicTableViewDataSourcePlayerRank::cellWithPlayerID(unsigned playerId) const {
    for (unsigned i = 0; i < getCellCount(); ++i) {
        auto* cell = dynamic_cast<TableViewCellPlayerRank*>(contentOf(getCell(i)));
        if (cell != nullptr && cell->getPlayerID() == playerId) return cell;
    }
    return nullptr;
}
