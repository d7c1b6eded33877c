/*
 * Lists the session's friends as rows and completes them as user data comes in. `reinitialize`
 * creates each row with only its player id and online state; `handleRestUserPacket` later finds
 * the row by that id and adds name, chips and picture. A packet for a player without a row is
 * still recorded but changes nothing on screen.
 */
#include "social/DynamicTableDataSourcePlayerInvitePopup.h"

#include "engine/TableViewCell.h"
#include "frame/SessionValues.h"
#include "social/SocialUi.h"
#include "social/TableViewCellPlayerInvitePopup.h"

DynamicTableDataSourcePlayerInvitePopup::~DynamicTableDataSourcePlayerInvitePopup() {
    SocialUi::giveUpAllRows(*this);
}

engine::Size DynamicTableDataSourcePlayerInvitePopup::tableCellSizeForIndex(engine::TableView*,
                                                                            unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

void DynamicTableDataSourcePlayerInvitePopup::reinitialize() {
    // The old rows go first; otherwise each rebuild would append the friends once more.
    SocialUi::giveUpAllRows(*this);
    auto* session = SessionValues::sharedSessionValues();
    // Works on a copy, so a change to the session's list while rows are being built can't disturb
    // the loop.
    const std::vector<RestStructDefinition::Friend> friends = session->friends;
    for (const auto& entry : friends) {
        // The session's user id has another type, hence the cast. For user 7 the entry with id 7
        // gets no row.
        if (entry.id == static_cast<int>(session->userId)) continue;
        engine::Node* content = readCellNode(kRowFile);
        auto* cell = dynamic_cast<TableViewCellPlayerInvitePopup*>(content);
        if (cell == nullptr) continue;
        cell->setPlayerId(entry.id);
        // Only the exact text "online" counts; any other status shows the friend as offline.
        cell->setOnline(entry.status == "online");
        (void)insertRow(getCellCount(), content);
    }
}

void DynamicTableDataSourcePlayerInvitePopup::handleRestUserPacket(RestUser* user) {
    if (user == nullptr) return;
    // Recorded before the row is looked up, so the data is kept even when no row matches.
    recordUserInfo(user);
    TableViewCellPlayerInvitePopup* cell = cellWithPlayerID(user->user.id);
    if (cell == nullptr) return;
    cell->setNameText(user->user.username);
    cell->setChipsText(user->user.chips);
    cell->setPicture(SocialUi::avatarThumbnailBase(), SocialUi::avatarThumbnailPath(user->user.id));
    // A delay of 0 runs the update once on a coming frame, after the new texts and picture are
    // set. The lambda holds a bare pointer, which works because the schedule belongs to the cell
    // itself.
    cell->scheduleOnce([cell](float) { cell->scheduledUpdate(); }, "scheduledUpdate", 0.f);
}

TableViewCellPlayerInvitePopup* DynamicTableDataSourcePlayerInvitePopup::cellWithPlayerID(
    int playerId) const {
    // Searches from the top and returns the first match, or null. Rows are compared by content
    // node, since the list's own cell is just a wrapper around it.
    for (unsigned i = 0; i < getCellCount(); ++i) {
        auto* cell =
            dynamic_cast<TableViewCellPlayerInvitePopup*>(getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
        if (cell != nullptr && cell->getPlayerId() == playerId) return cell;
    }
    return nullptr;
}
