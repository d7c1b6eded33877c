/*
 * Turns the table's chat history into list rows. Each init overload first lets the base class set
 * up its sizes and then builds the rows through buildRows, while updateDatasource repeats that
 * build from scratch. Row heights come from the size node that ChatPopupCell::setMessage
 * stretched, so a row's text has to be set before its size is asked for.
 */
#include "table/DynamicTableDataSourceChatPopup.h"

#include "chat/ChatManager.h"
#include "engine/TableViewCell.h"
#include "table/ChatPopupCell.h"

void DynamicTableDataSourceChatPopup::initWithTableProxySize(const engine::Size& size) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxySize(size);
    buildRows();
}

void DynamicTableDataSourceChatPopup::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                          const engine::Size& cellSize) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    buildRows();
}

void DynamicTableDataSourceChatPopup::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                          const engine::Size& cellSize,
                                                                          const std::string& otherFile,
                                                                          const std::string& /*firstFile*/) {
    // Calls the base version by name, since this class's own two-size overload would already build
    // rows from the previous row file.
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    if (!otherFile.empty()) m_rowFile = otherFile;
    buildRows();
}

engine::Size DynamicTableDataSourceChatPopup::tableCellSizeForIndex(engine::TableView* /*table*/,
                                                                    unsigned idx) {
    engine::TableViewCell* row = getCell(idx);
    engine::Node* content = row != nullptr ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    // A row without content or size node, or a missing row, counts as zero size.
    engine::Node* size = content != nullptr ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    return size != nullptr ? size->getContentSize() : engine::Size();
}

void DynamicTableDataSourceChatPopup::updateDatasource() {
    // buildRows only appends, so without this the old lines would appear twice.
    deleteAllCells();
    buildRows();
}

void DynamicTableDataSourceChatPopup::buildRows() {
    for (const SChatMessage& line : ChatManager::sharedChatManager()->getHistory(0)) {
        engine::TableViewCell* row = appendCell(m_rowFile);
        if (row == nullptr) continue;
        if (auto* cell = dynamic_cast<ChatPopupCell*>(row->getChildByTag(CELL_CONTENT_NODE_TAG)))
            cell->setMessage(line.name + ": " + line.text);
    }
}
