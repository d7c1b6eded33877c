#pragma once

#include <string>

#include "controls/QelCCControlDynamicTableViewDataSource.h"

/// The chat window's rows: one per line of the table's chat history ("name: text"), oldest first,
/// each built from "TableViewCellChatMessage.ccbi" and rebuilt whole when a line arrives.
class DynamicTableDataSourceChatPopup : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kRowFile = "TableViewCellChatMessage.ccbi";

    void initWithTableProxySize(const engine::Size& size) override;
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                             const engine::Size& cellSize) override;
    void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize, const engine::Size& cellSize,
                                             const std::string& otherFile,
                                             const std::string& firstFile) override;
    /// The size of the row's size node (tag 124 inside its content, tag 123).
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    /// Drops every row and builds them again from the whole history.
    void updateDatasource();

  private:
    void buildRows();

    std::string m_rowFile = kRowFile;
};
