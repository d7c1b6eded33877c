/*
 * Shows friend requests received, friend requests sent and email invitations as three sections of
 * one list. `reinitialize` drops all rows and rebuilds the sections in that order from the
 * session's lists, each as a header followed by its entries or by one placeholder when it has
 * none. Request rows start with an id and a number only; building them also asks the server for
 * the player's data, and `handleRestUserPacket` writes the name into the matching rows. Delegates
 * are handed to the rows as they are built.
 */
#include "social/DynamicTableDataSourcePlayerRequest.h"

#include "controls/CellSectionHeader.h"
#include "controls/CollapseableCellHeader.h"
#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "rest/RestCommunication.h"
#include "social/PlayerCellRequest.h"
#include "social/PlayerCellRequestMailDate.h"
#include "social/PlayerCellSendRequest.h"
#include "social/SocialUi.h"

namespace {

// Lets callers chain it to `addCellAtIndex`: a row that could not be made gives null here, and the
// `dynamic_cast` that follows passes null on.
engine::Node* contentOf(engine::TableViewCell* row) {
    return row != nullptr ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
}

// Runs the cell's `scheduledUpdate` once on a coming frame. Both kinds of request row use it,
// which have the method in common but are handled here as separate types. The schedule sits on the
// cell, so the captured pointer is used only by the cell's own timer.
template <class Cell>
void scheduleUpdate(Cell* cell) {
    cell->scheduleOnce([cell](float) { cell->scheduledUpdate(); }, "scheduledUpdate", 0.f);
}

}  // namespace

DynamicTableDataSourcePlayerRequest::~DynamicTableDataSourcePlayerRequest() {
    // During destruction this resolves to this class's version, even if a subclass has its own.
    deleteAllCells();
}

engine::Size DynamicTableDataSourcePlayerRequest::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

// Passes straight to the base, as do the next two methods; only the size by index is decided in
// this class.
engine::Size DynamicTableDataSourcePlayerRequest::cellSizeForTable(engine::TableView* table) {
    return QelCCControlDynamicTableViewDataSource::cellSizeForTable(table);
}

engine::TableViewCell* DynamicTableDataSourcePlayerRequest::tableCellAtIndex(engine::TableView* table,
                                                                             unsigned idx) {
    return QelCCControlDynamicTableViewDataSource::tableCellAtIndex(table, idx);
}

unsigned DynamicTableDataSourcePlayerRequest::numberOfCellsInTableView(engine::TableView* table) {
    return QelCCControlDynamicTableViewDataSource::numberOfCellsInTableView(table);
}

engine::TableViewCell* DynamicTableDataSourcePlayerRequest::addCellAtIndex(unsigned index,
                                                                           const std::string& file) {
    engine::TableViewCell* row = QelCCControlDynamicTableViewDataSource::addCellAtIndex(index, file);
    // Places the content for the sizes stored in the list, so rows inserted later are laid out
    // like those from `reinitialize`.
    updateCellPositionForTableProxySizes(contentOf(row), getTableSize(), getCellSize());
    return row;
}

// With no requests received, two sent and no invitations, the list gets header, placeholder,
// header, two rows, header, placeholder: seven rows. The order of the calls is the order on
// screen, because each one appends at the end.
void DynamicTableDataSourcePlayerRequest::reinitialize() {
    deleteAllCells();
    appendHeader("_your friends requests_");
    appendReceived();
    appendHeader("_your requested friendships_");
    appendSent();
    appendHeader("_email invitations_");
    appendInvitations();
}

void DynamicTableDataSourcePlayerRequest::appendHeader(const char* titleKey) {
    auto* header = dynamic_cast<CellSectionHeader*>(contentOf(addCellAtIndex(getCellCount(), kHeaderFile)));
    // A header whose scene lacks the label still takes its place in the list, just without a
    // translated title.
    if (header != nullptr && header->getLabelHeader() != nullptr)
        header->getLabelHeader()->setString(qelkit::Loca::getLocalizedString(titleKey));
}

// Stands in for a section's entries, so that an empty section shows a text rather than a header
// alone.
void DynamicTableDataSourcePlayerRequest::appendPlaceholder(const char* titleKey) {
    auto* placeholder =
        dynamic_cast<CollapseableCellHeader*>(contentOf(addCellAtIndex(getCellCount(), kPlaceholderFile)));
    if (placeholder != nullptr && placeholder->getLabel_title() != nullptr)
        placeholder->getLabel_title()->setString(qelkit::Loca::getLocalizedString(titleKey));
}

void DynamicTableDataSourcePlayerRequest::appendReceived() {
    // A copy, so the loop below stays valid if the session's list changes while rows are built and
    // player data is requested.
    const auto received = SessionValues::sharedSessionValues()->pendingFriendsIn;
    if (received.empty()) {
        appendPlaceholder("_no requests_");
        return;
    }
    int counter = 0;
    for (const auto& entry : received) {
        auto* cell =
            dynamic_cast<PlayerCellRequest*>(contentOf(addCellAtIndex(getCellCount(), kReceivedFile)));
        // Skips only the setup of this entry; the loop goes on with the next one.
        if (cell == nullptr) continue;
        cell->setPlayerCellRequestDelegate(m_requestDelegate);
        // This id is what a later user packet is matched against in
        // `cellPlayerRequestWithPlayerID`.
        cell->setPlayerID(entry.user_id);
        // Counts up only for rows that were set up, so the numbers shown run from 1 without gaps.
        cell->setLabelCounter(++counter);
        (void)RestCommunication::sharedRestCommunication()->getInfo(entry.user_id);
        scheduleUpdate(cell);
    }
}

// Mirrors `appendReceived` for the other direction, with its own row type, delegate and numbering,
// which starts again at 1.
void DynamicTableDataSourcePlayerRequest::appendSent() {
    const auto sent = SessionValues::sharedSessionValues()->pendingFriendsOut;
    if (sent.empty()) {
        appendPlaceholder("_no send requests_");
        return;
    }
    int counter = 0;
    for (const auto& entry : sent) {
        auto* cell =
            dynamic_cast<PlayerCellSendRequest*>(contentOf(addCellAtIndex(getCellCount(), kSentFile)));
        if (cell == nullptr) continue;
        cell->setPlayerID(entry.user_id);
        cell->setPlayerCellSendRequestDelegate(m_sendDelegate);
        cell->setLabelCounter(++counter);
        (void)RestCommunication::sharedRestCommunication()->getInfo(entry.user_id);
        scheduleUpdate(cell);
    }
}

void DynamicTableDataSourcePlayerRequest::appendInvitations() {
    const auto invited = SessionValues::sharedSessionValues()->invitedFriends;
    if (invited.empty()) {
        appendPlaceholder("_no send mail requests_");
        return;
    }
    // Invited people are known by email address here, not by player id, so these rows are neither
    // numbered nor completed by a user packet. The entry's own id identifies the invitation.
    for (const auto& entry : invited) {
        auto* cell =
            dynamic_cast<PlayerCellRequestMailDate*>(contentOf(addCellAtIndex(getCellCount(), kMailFile)));
        if (cell == nullptr) continue;
        cell->setInviteEmailDate(entry.email, entry.modified);
        cell->setInviteID(entry.id);
        cell->setPlayerCellRequestMailDateDelegate(m_mailDelegate);
    }
}

void DynamicTableDataSourcePlayerRequest::handleRestUserPacket(RestUser* user) {
    if (user == nullptr) return;
    recordUserInfo(user);
    // Both kinds of row are searched, since a player may appear in either section or in both; the
    // second search must not depend on the first.
    if (PlayerCellRequest* cell = cellPlayerRequestWithPlayerID(user->user.id)) {
        cell->setNameText(user->user.username);
        // Scheduled again because the update requested when the row was built may have run before
        // the name was known.
        scheduleUpdate(cell);
    }
    if (PlayerCellSendRequest* cell = cellPlayerSendRequestWithPlayerID(user->user.id)) {
        cell->setNameText(user->user.username);
        scheduleUpdate(cell);
    }
}

void DynamicTableDataSourcePlayerRequest::removeCellAtIndex(unsigned index) {
    SocialUi::giveUpRow(*this, index);
}

void DynamicTableDataSourcePlayerRequest::deleteAllCells() {
    // Also used by the destructor and at the start of each rebuild, so all three ways of emptying
    // the list clean up alike.
    SocialUi::giveUpAllRows(*this);
}

PlayerCellRequest* DynamicTableDataSourcePlayerRequest::cellPlayerRequestWithPlayerID(int playerId) const {
    for (unsigned i = 0; i < getCellCount(); ++i) {
        // Headers, placeholders and the other kinds of row fail the cast, so they may stand
        // anywhere between the requests.
        auto* cell = dynamic_cast<PlayerCellRequest*>(contentOf(getCell(i)));
        if (cell != nullptr && cell->getID() == playerId) return cell;
    }
    return nullptr;
}

// Separate from the search above because a sent request has its own cell type; the same player id
// can match one row in each. Null means no such row, for instance before the list is built.
PlayerCellSendRequest* DynamicTableDataSourcePlayerRequest::cellPlayerSendRequestWithPlayerID(
    int playerId) const {
    for (unsigned i = 0; i < getCellCount(); ++i) {
        auto* cell = dynamic_cast<PlayerCellSendRequest*>(contentOf(getCell(i)));
        if (cell != nullptr && cell->getID() == playerId) return cell;
    }
    return nullptr;
}
