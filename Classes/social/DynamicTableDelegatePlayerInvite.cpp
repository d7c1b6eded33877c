/*
 * Passes a tap on a table row to the form control inside it, found by the content tag. The control
 * gets the original touch with a null event, so its touch handler must not rely on the event.
 */
#include "social/DynamicTableDelegatePlayerInvite.h"

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "engine/TableViewCell.h"
#include "social/PlayerCellInviteAddRecipient.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellInviteNameMail.h"

void DynamicTableDelegatePlayerInvite::handleTableCellTouched(QelTableView*, engine::TableViewCell* row,
                                                              engine::Touch* touch) {
    if (row == nullptr) return;
    engine::Node* content = row->getChildByTag(CELL_CONTENT_NODE_TAG);
    // At most one branch runs; content of another class, or none, leaves the tap without effect.
    if (auto* message = dynamic_cast<PlayerCellInviteMessage*>(content))
        (void)message->ccTouchBegan(touch, nullptr);
    else if (auto* nameMail = dynamic_cast<PlayerCellInviteNameMail*>(content))
        (void)nameMail->ccTouchBegan(touch, nullptr);
    else if (auto* add = dynamic_cast<PlayerCellInviteAddRecipient*>(content))
        (void)add->ccTouchBegan(touch, nullptr);
}
