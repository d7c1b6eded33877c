#pragma once

#include "controls/QelCCControlDynamicTableViewDataSource.h"

/// The gifts tab: always the same two placeholder rows. Main thread.
class DynamicTableDataSourcePlayerGift : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kRowFile = "TableViewCellPlayerGift.ccbi";
    static constexpr unsigned kRowCount = 2;

    DynamicTableDataSourcePlayerGift() = default;
    ~DynamicTableDataSourcePlayerGift() override;

    /// A row is as tall as its size node.
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    using QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes;
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                             const engine::Size& cellSize) override;
};
