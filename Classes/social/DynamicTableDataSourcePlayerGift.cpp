/*
 * Fills a list with a fixed number of identical rows read from one scene file, and gives them up
 * again on destruction.
 */
#include "social/DynamicTableDataSourcePlayerGift.h"

#include "social/SocialUi.h"

DynamicTableDataSourcePlayerGift::~DynamicTableDataSourcePlayerGift() {
    SocialUi::giveUpAllRows(*this);
}

engine::Size DynamicTableDataSourcePlayerGift::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    return SocialUi::rowSize(*this, idx);
}

void DynamicTableDataSourcePlayerGift::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                           const engine::Size& cellSize) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    // Appends at the current end. A row whose scene can't be read is skipped, so the list may hold
    // fewer than `kRowCount` rows.
    for (unsigned i = 0; i < kRowCount; ++i)
        if (engine::Node* content = readCellNode(kRowFile)) (void)insertRow(getCellCount(), content);
}
