#include "social/DynamicTableDataSourcePlayerGift.h"

#include "social/SocialUi.h"

DynamicTableDataSourcePlayerGift::~DynamicTableDataSourcePlayerGift() {
    SocialUi::giveUpAllRows(*this);
}

void DynamicTableDataSourcePlayerGift::initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                                           const engine::Size& cellSize) {
    QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    for (unsigned i = 0; i < kRowCount; ++i)
        if (engine::Node* content = readCellNode(kRowFile)) (void)insertRow(getCellCount(), content);
}
