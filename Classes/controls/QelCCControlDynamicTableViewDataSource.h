#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/TableViewDataSource.h"

namespace engine {
class Node;
class TableView;
class TableViewCell;
}  // namespace engine
class ZelvaroScreen;

/// Content nodes of list rows carry this tag inside their table-view row.
constexpr int CELL_CONTENT_NODE_TAG = 123;
/// A content node's child with this tag is the row's size node.
constexpr int CELL_SIZE_NODE_TAG = 124;

/// The rows of one list, built up front from row scene files, so a row keeps its state while it
/// scrolls out of view. It holds one reference on every listed row. A plain data source is deleted
/// by the `QelTableView` it is given to (see `QelTableView::setOwnsDataSource`). Main thread.
class QelCCControlDynamicTableViewDataSource : public engine::TableViewDataSource {
  public:
    QelCCControlDynamicTableViewDataSource() = default;
    QelCCControlDynamicTableViewDataSource(const QelCCControlDynamicTableViewDataSource&) = delete;
    QelCCControlDynamicTableViewDataSource& operator=(const QelCCControlDynamicTableViewDataSource&) = delete;
    ~QelCCControlDynamicTableViewDataSource() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    /// The content size of the table view's row template; (0, 0) without one.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    /// Reads a row's content node, tagged CELL_CONTENT_NODE_TAG and owned by the current screen;
    /// null when the file cannot be read.
    [[nodiscard]] virtual engine::Node* readCellNode(const std::string& file);
    virtual void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                     const engine::Size& cellSize);
    /// Stores the sizes and appends a row of `firstFile` and three of `otherFile`, each one that
    /// could be read (a line is logged for each that could not).
    virtual void initWithTableProxyAndProxyCellSizes(const engine::Size& tableSize,
                                                     const engine::Size& cellSize,
                                                     const std::string& otherFile,
                                                     const std::string& firstFile);
    virtual void initWithTableProxySize(const engine::Size& size);
    /// Builds a row of `file` and inserts it at `index` (at or past the end: appends). Null, with
    /// nothing inserted and one line logged, when the file cannot be read.
    [[nodiscard]] virtual engine::TableViewCell* addCellAtIndex(unsigned index, const std::string& file);
    virtual ZelvaroScreen* getCallbackTarget() const { return m_callbackTarget; }
    virtual void setCallbackTarget(ZelvaroScreen* screen) { m_callbackTarget = screen; }
    virtual void reinitialize() {}
    virtual void deleteCell(engine::TableViewCell* row) { (void)row; }

    /// `addCellAtIndex` at the end.
    [[nodiscard]] engine::TableViewCell* appendCell(const std::string& file);
    /// Takes the row out of the list; the caller reloads the table view. Past the end: nothing.
    void removeCellAtIndex(unsigned index);
    /// The row's position in the list, or -1.
    int getIndex(const engine::TableViewCell* row) const;
    /// Gives up every listed row (each goes at the end of the frame unless the table view holds
    /// it) and empties the list.
    void deleteAllCells();
    void updateCellPositionForTableProxySizes(engine::Node* content, const engine::Size& tableSize,
                                              const engine::Size& cellSize);

    const engine::Size& getTableSize() const { return m_tableSize; }
    const engine::Size& getCellSize() const { return m_cellSize; }
    unsigned getCellCount() const { return static_cast<unsigned>(m_cells.size()); }
    /// The listed row at `index`, or null.
    engine::TableViewCell* getCell(unsigned index) const;

  protected:
    /// A new row holding `content`; the row is listed at `index` (clamped to the end).
    engine::TableViewCell* insertRow(unsigned index, engine::Node* content);
    engine::Size m_firstSize;
    std::vector<engine::TableViewCell*> m_cells2;  // not used by the base; released with it

  private:
    static void giveUp(std::vector<engine::TableViewCell*>& rows);

    engine::Size m_tableSize;
    engine::Size m_cellSize;
    ZelvaroScreen* m_callbackTarget = nullptr;
    std::vector<engine::TableViewCell*> m_cells;  // each retained
};
