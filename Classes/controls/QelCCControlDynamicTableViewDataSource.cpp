/*
 * Keeps the rows of a list as ready-built nodes and serves them to a table view by index. A row
 * starts as a content node read from a scene file, which insertRow wraps in a table-view row,
 * links back to that row and retains in m_cells. Rows leave through removeCellAtIndex or giveUp,
 * which hand that reference to the autorelease pool. The proxy sizes have to be stored before
 * addCellAtIndex is used, because it sizes and places the content with them.
 */
#include "controls/QelCCControlDynamicTableViewDataSource.h"

#include <algorithm>

#include "controls/QelTableView.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "screens/ZelvaroScreen.h"
#include "screens/ZelvaroTableCell.h"
#include "utils/GameUtils.h"

namespace {

void logRowNotBuilt(const std::string& file) {
    engine::logPrint(engine::LogPriority::Error, "QelCCControlDynamicTableViewDataSource",
                     "row not built: cannot read '%s'", file.c_str());
}

}  // namespace

QelCCControlDynamicTableViewDataSource::~QelCCControlDynamicTableViewDataSource() {
    // Rows are autoreleased, not deleted, so they can outlive this object until the pool is
    // drained.
    deleteAllCells();
    giveUp(m_cells2);
}

engine::Size QelCCControlDynamicTableViewDataSource::tableCellSizeForIndex(engine::TableView* table,
                                                                           unsigned idx) {
    return engine::TableViewDataSource::tableCellSizeForIndex(table, idx);
}

engine::Size QelCCControlDynamicTableViewDataSource::cellSizeForTable(engine::TableView* table) {
    auto* view = dynamic_cast<QelTableView*>(table);
    // The cast also gives null for a null table, so that case ends in the zero size too.
    if (view == nullptr || view->getCellTemplate() == nullptr) return {};
    // The size comes from the view's row template; the stored m_cellSize is used only to lay out
    // content.
    return view->getCellTemplate()->getContentSize();
}

engine::TableViewCell* QelCCControlDynamicTableViewDataSource::tableCellAtIndex(engine::TableView*,
                                                                                unsigned idx) {
    return getCell(idx);
}

unsigned QelCCControlDynamicTableViewDataSource::numberOfCellsInTableView(engine::TableView*) {
    return getCellCount();
}

engine::Node* QelCCControlDynamicTableViewDataSource::readCellNode(const std::string& file) {
    engine::Node* content = Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(file.c_str());
    if (content == nullptr) return nullptr;
    // The tag lets other code find the content among the row's children.
    content->setTag(CELL_CONTENT_NODE_TAG);
    if (auto* cell = dynamic_cast<ZelvaroTableCell*>(content)) {
        // The owner is whichever screen is current at the time of reading; it is null when that is
        // not a ZelvaroScreen.
        auto* current = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
        cell->setOwnerScreen(dynamic_cast<ZelvaroScreen*>(current));
    }
    return content;
}

void QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(
    const engine::Size& tableSize, const engine::Size& cellSize) {
    // Only stores the sizes; rows already listed keep their layout.
    m_tableSize = tableSize;
    m_cellSize = cellSize;
}

void QelCCControlDynamicTableViewDataSource::initWithTableProxyAndProxyCellSizes(
    const engine::Size& tableSize, const engine::Size& cellSize, const std::string& otherFile,
    const std::string& firstFile) {
    initWithTableProxyAndProxyCellSizes(tableSize, cellSize);
    const std::string files[] = {firstFile, otherFile, otherFile, otherFile};
    for (const std::string& file : files) {
        // The count is read again on every pass, so an unreadable file leaves no gap: if firstFile
        // fails, the three others take indices 0 to 2. These rows keep the size and position from
        // their file, as the proxy sizes are applied only in addCellAtIndex.
        if (engine::Node* content = readCellNode(file)) {
            (void)insertRow(getCellCount(), content);
        } else {
            logRowNotBuilt(file);
        }
    }
}

void QelCCControlDynamicTableViewDataSource::initWithTableProxySize(const engine::Size&) {}

engine::TableViewCell* QelCCControlDynamicTableViewDataSource::addCellAtIndex(unsigned index,
                                                                              const std::string& file) {
    engine::Node* content = readCellNode(file);
    if (content == nullptr) {
        logRowNotBuilt(file);
        return nullptr;
    }
    // Done before the row is listed, so the table view never gets it with the file's own layout.
    updateCellPositionForTableProxySizes(content, m_tableSize, m_cellSize);
    return insertRow(index, content);
}

engine::TableViewCell* QelCCControlDynamicTableViewDataSource::appendCell(const std::string& file) {
    // The current count is one past the last index, which makes the insertion an append.
    return addCellAtIndex(getCellCount(), file);
}

engine::TableViewCell* QelCCControlDynamicTableViewDataSource::insertRow(unsigned index,
                                                                         engine::Node* content) {
    engine::TableViewCell* row = engine::TableViewCell::create();
    row->addChild(content);
    // The link back lets the content reach its row, for example to look up its index with
    // getIndex.
    if (auto* cell = dynamic_cast<ZelvaroTableCell*>(content)) cell->setTableViewCell(row);
    // This is the list's own reference, since create returns an autoreleased row;
    // removeCellAtIndex and giveUp give it back.
    row->retain();
    // The clamp keeps the iterator valid: with 4 rows, index 9 becomes 4 and appends, while index
    // 1 moves rows 1 to 3 up by one.
    m_cells.insert(m_cells.begin() + std::min<size_t>(index, m_cells.size()), row);
    return row;
}

void QelCCControlDynamicTableViewDataSource::removeCellAtIndex(unsigned index) {
    if (index >= m_cells.size()) return;
    // The pointer is copied first because the erase removes it from the list. Later rows then move
    // down by one, so indices taken earlier no longer fit.
    engine::TableViewCell* row = m_cells[index];
    m_cells.erase(m_cells.begin() + index);
    // At the end of the frame: the caller (often a tap handler on this row) still uses it.
    row->autorelease();
}

int QelCCControlDynamicTableViewDataSource::getIndex(const engine::TableViewCell* row) const {
    auto it = std::find(m_cells.begin(), m_cells.end(), row);
    // Compares pointers only, so a null or already removed row simply gives -1.
    return it == m_cells.end() ? -1 : static_cast<int>(it - m_cells.begin());
}

void QelCCControlDynamicTableViewDataSource::deleteAllCells() {
    giveUp(m_cells);
}

void QelCCControlDynamicTableViewDataSource::giveUp(std::vector<engine::TableViewCell*>& rows) {
    std::vector<engine::TableViewCell*> leaving;
    // After the swap the member list is already empty, and the loop walks a local copy.
    leaving.swap(rows);
    for (engine::TableViewCell* row : leaving) row->autorelease();
}

void QelCCControlDynamicTableViewDataSource::updateCellPositionForTableProxySizes(
    engine::Node* content, const engine::Size& tableSize, const engine::Size& cellSize) {
    if (content == nullptr) return;
    content->setContentSize(cellSize);
    // Centres across the table's width but within the row's own height: a table 640 wide with
    // cells 100 high gives (320, 50).
    content->setPosition(engine::Point(tableSize.width * 0.5f, cellSize.height * 0.5f));
}

engine::TableViewCell* QelCCControlDynamicTableViewDataSource::getCell(unsigned index) const {
    // Null past the end also covers an empty list, and tableCellAtIndex passes that null on to the
    // table view.
    return index < m_cells.size() ? m_cells[index] : nullptr;
}
