/*
 * Builds an invitation form as a list of rows and gathers what was typed into them. Initialization
 * adds the three starting rows in display order, more can be inserted through `addCellAtIndex`,
 * and `getNamesEmailMap` reads the edit boxes when asked. The message delegate has to be set
 * before initialization, because it is handed over only while the starting rows are built.
 */
#include "social/DynamicTableDataSourcePlayerInvite.h"

#include "engine/EditBox.h"
#include "engine/TableViewCell.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellInviteNameMail.h"
#include "social/SocialUi.h"

DynamicTableDataSourcePlayerInvite::~DynamicTableDataSourcePlayerInvite() {
    SocialUi::giveUpAllRows(*this);
    m_namesEmail.clear();
}

engine::Size DynamicTableDataSourcePlayerInvite::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

void DynamicTableDataSourcePlayerInvite::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                             const engine::Size& cellSize) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    for (const char* file : {kNameMailFile, kAddRecipientFile, kMessageFile}) {
        engine::TableViewCell* row = addCellAtIndex(getCellCount(), file);
        if (row == nullptr) continue;
        // The cast singles out the message row; the two other kinds fail it and get no delegate.
        if (auto* message = dynamic_cast<PlayerCellInviteMessage*>(row->getChildByTag(CELL_CONTENT_NODE_TAG)))
            message->setPlayerCellInviteMessageDelegate(m_messageDelegate);
    }
}

engine::TableViewCell* DynamicTableDataSourcePlayerInvite::addCellAtIndex(unsigned index,
                                                                          const std::string& file) {
    engine::Node* content = readCellNode(file);
    // Null tells the caller that the scene could not be read and that the list is unchanged.
    if (content == nullptr) return nullptr;
    return insertRow(index, content);
}

void DynamicTableDataSourcePlayerInvite::removeCellAtIndex(unsigned index) {
    SocialUi::giveUpRow(*this, index);
}

std::map<std::string, std::string> DynamicTableDataSourcePlayerInvite::getNamesEmailMap() {
    // Starts afresh on each call, so rows removed or edited since the last one leave no old
    // entries.
    m_namesEmail.clear();
    for (unsigned i = 0; i < getCellCount(); ++i) {
        // Add and message rows fail this cast and are passed over, wherever they stand in the
        // list.
        auto* row = dynamic_cast<PlayerCellInviteNameMail*>(getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
        if (row == nullptr || row->getTextFieldMail() == nullptr) continue;
        const std::string& email = row->getTextFieldMail()->getText();
        if (email.empty()) continue;
        const std::string name = row->getTextFieldName() != nullptr ? row->getTextFieldName()->getText() : "";
        // `emplace` keeps an existing key: two rows named "Ann" with different addresses yield
        // only the upper one. Rows without a name share the empty key in the same way.
        m_namesEmail.emplace(name, email);
    }
    return m_namesEmail;
}
