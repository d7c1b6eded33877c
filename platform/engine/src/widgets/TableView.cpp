/*
 * Shows a list of rows in a scroll view while keeping cells just for the rows in sight. Row sizes
 * from the data source become a table of start positions, which gives the content size and maps
 * offsets to rows and back. Each scroll reaches layoutCells(), which moves cells that left the
 * view to a reuse queue and asks the data source for the missing ones. Used cells stay sorted by
 * index, and m_layingOut blocks nested layouts. Positions must be rebuilt before the content size,
 * and both before cells are placed, as reloadData() does.
 */
#include "engine/TableView.h"

#include <algorithm>

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
    TableView* table = new TableView();
    if (!table->initWithViewSize(size, container)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    // The data source is set after initialisation, and the positions must exist before
    // updateContentSize(), which reads the total from them and lays out the first cells.
    table->setDataSource(dataSource);
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

bool TableView::initWithViewSize(const Size& size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container)) return false;
    setDirection(Direction::Vertical);
    return true;
}

void TableView::setTableViewDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    // Row positions are the same in both orders; just their mapping to y differs. With no cells
    // placed there is nothing to move, and later layouts read the new order.
    if (!m_cellsUsed.empty()) reloadData();
}

// Stores where each row starts, plus a final entry for the total length. Rows of 40, 60 and 50
// give {0, 40, 100, 150}; no rows give {0}. The row count is therefore the size less one.
void TableView::updateCellPositions() {
    const unsigned n = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    m_positions.assign(n + 1, 0.f);
    float at = 0.f;
    for (unsigned i = 0; i < n; ++i) {
        m_positions[i] = at;
        const Size s = m_dataSource->tableCellSizeForIndex(this, i);
        // A negative size counts as 0, which keeps the positions in ascending order as the binary
        // search requires.
        at += std::max(0.f, isVertical() ? s.height : s.width);
    }
    m_positions[n] = at;
}

void TableView::updateContentSize() {
    const float total = m_positions.empty() ? 0.f : m_positions.back();
    const Size view = getViewSize();
    // Setting the size and the offset can both end in onScrolled(); the flag turns those calls
    // into no-ops.
    m_layingOut = true;  // one layout after the offset is settled
    if (isVertical()) {
        ScrollView::setContentSize(Size(view.width, total));
        setContentOffset(Point(0.f, getMinContainerOffset().y));  // the top of the list
    } else {
        ScrollView::setContentSize(Size(total, view.height));
        setContentOffset(Point(0.f, 0.f));
    }
    m_layingOut = false;
    layoutCells();
}

// Returns the row containing a distance along the list, clamped to the ends. With starts 0, 40 and
// 100, a distance of 40 gives row 1, -5 gives row 0 and 500 gives row 2. An empty list gives
// kInvalidIndex.
unsigned TableView::rawIndexFromOffset(float along) const {
    const unsigned n = m_positions.empty() ? 0 : static_cast<unsigned>(m_positions.size() - 1);
    if (n == 0) return TableViewCell::kInvalidIndex;
    // The last row start at or before `along`; binary search keeps variable heights cheap.
    auto it = std::upper_bound(m_positions.begin(), m_positions.begin() + n, along);
    if (it == m_positions.begin()) return 0;
    return std::min(n - 1, static_cast<unsigned>(it - m_positions.begin() - 1));
}

unsigned TableView::indexFromOffset(Point offset) const {
    float along = isVertical() ? offset.y : offset.x;
    // Container y grows upwards while top-down rows count from the top, so the distance is
    // flipped. In content 150 high, y = 130 becomes 20, which is in the first row.
    if (isVertical() && m_fillOrder == VerticalFillOrder::TopDown)
        along = getContainer()->getContentSize().height - along;
    return rawIndexFromOffset(along);
}

Point TableView::offsetFromIndex(unsigned idx) const {
    if (idx + 1 >= m_positions.size()) return {};
    if (!isVertical()) return {m_positions[idx], 0.f};
    // A cell is placed by its bottom-left corner, so top-down order needs the row's end and not
    // its start. For a first row of 40 in content 150 high, y is 150 - 40 = 110.
    if (m_fillOrder == VerticalFillOrder::TopDown)
        return {0.f, getContainer()->getContentSize().height - m_positions[idx + 1]};
    return {0.f, m_positions[idx]};
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (const auto& cell : m_cellsUsed)
        if (cell->getIdx() == idx) return cell.get();
    return nullptr;
}

std::vector<TableViewCell*> TableView::getCellsInSight() const {
    std::vector<TableViewCell*> cells;
    for (const auto& cell : m_cellsUsed) cells.push_back(cell.get());
    return cells;
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFreed.empty()) return nullptr;
    RefPtr<TableViewCell> cell = m_cellsFreed.front();
    m_cellsFreed.erase(m_cellsFreed.begin());
    // The queue's reference is gone once this method returns; the extra retain with autorelease
    // keeps the cell alive until the data source hands it back and placeCell() takes hold of it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

// Takes a cell off the screen and queues it for reuse. The delegate is called first, while the
// cell is still in the used list and not yet reset. The local reference keeps the cell alive when
// the list drops its own, and the search of the queue prevents queuing it twice.
void TableView::moveCellOutOfSight(TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    std::erase_if(m_cellsUsed, [&](const auto& c) { return c.get() == cell; });
    if (std::none_of(m_cellsFreed.begin(), m_cellsFreed.end(),
                     [&](const auto& c) { return c.get() == cell; }))
        m_cellsFreed.push_back(keep);
    if (m_touchedCell == cell) m_touchedCell = nullptr;
    cell->reset();
    // No clean-up: a data source that keeps its rows gets them back with their actions intact.
    if (cell->getParent() == getContainer()) cell->removeFromParentAndCleanup(false);
}

void TableView::placeCell(TableViewCell* cell, unsigned idx) {
    RefPtr<TableViewCell> keep(cell);
    // The same row object may come back for another index, or from the reuse queue.
    std::erase_if(m_cellsUsed, [&](const auto& c) { return c.get() == cell; });
    std::erase_if(m_cellsFreed, [&](const auto& c) { return c.get() == cell; });
    cell->setIdx(idx);
    cell->setAnchorPoint(Point());
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    auto at = std::lower_bound(m_cellsUsed.begin(), m_cellsUsed.end(), idx,
                               [](const RefPtr<TableViewCell>& c, unsigned i) { return c->getIdx() < i; });
    m_cellsUsed.insert(at, keep);
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (!m_dataSource || idx + 1 >= m_positions.size()) return;
    // The data source is asked before the old cell is recycled, so dequeueCell() cannot hand that
    // same cell back for this row. If the source returns the object already shown, it is merely
    // placed again.
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    if (TableViewCell* old = cellAtIndex(idx); old && old != cell) moveCellOutOfSight(old);
    if (cell) placeCell(cell, idx);
}

void TableView::insertCellAtIndex(unsigned idx) {
    (void)idx;
    // Positions of every later row change; a reload that keeps the offset is the simple, exact way.
    const Point offset = getContentOffset();
    // The data source must already reflect the change, because the reload reads the count and
    // sizes from it. The reload also jumps to the top, hence the saved offset.
    reloadData();
    setContentOffset(offset);
}

void TableView::removeCellAtIndex(unsigned idx) {
    insertCellAtIndex(idx);
}

void TableView::reloadData() {
    // The loop runs over a copy because moveCellOutOfSight() erases from m_cellsUsed.
    for (const auto& cell : std::vector<RefPtr<TableViewCell>>(m_cellsUsed)) moveCellOutOfSight(cell.get());
    m_cellsUsed.clear();
    m_touchedCell = nullptr;
    updateCellPositions();
    updateContentSize();
}

void TableView::onScrolled() {
    layoutCells();
}

void TableView::layoutCells() {
    if (m_layingOut || !m_dataSource || !getContainer()) return;
    m_layingOut = true;
    const unsigned n = m_positions.empty() ? 0 : static_cast<unsigned>(m_positions.size() - 1);
    if (n == 0) {
        for (const auto& cell : std::vector<RefPtr<TableViewCell>>(m_cellsUsed))
            moveCellOutOfSight(cell.get());
        m_layingOut = false;
        return;
    }
    // Rows are laid out in unscaled container units, so view distances are divided by the scale;
    // the fallback of 1 rules out division by zero.
    const float scale = getContainer()->getScale() > 0.f ? getContainer()->getScale() : 1.f;
    const Point offset = getContentOffset();
    const Size view = getViewSize();
    const Size content = getContainer()->getContentSize();
    float from, to;  // the visible stretch along the scroll axis, in row coordinates
    if (isVertical()) {
        const float bottom = -offset.y / scale, top = (-offset.y + view.height) / scale;
        // With content 150, view 100 and offset -50, bottom is 50 and top is 150, so the top-down
        // stretch runs from 0 to 100.
        if (m_fillOrder == VerticalFillOrder::TopDown) {
            from = content.height - top;
            to = content.height - bottom;
        } else {
            from = bottom;
            to = top;
        }
    } else {
        from = -offset.x / scale;
        to = (-offset.x + view.width) / scale;
    }
    const float total = m_positions[n];
    // While the content is pulled past an end, the stretch reaches outside the list; clamping
    // keeps the row lookup on real rows.
    from = std::clamp(from, 0.f, total);
    to = std::clamp(to, 0.f, total);
    const unsigned first = rawIndexFromOffset(from);
    // A row that only touches the far edge is not in sight.
    unsigned last = rawIndexFromOffset(to);
    // With starts 0, 40 and 100 and a stretch ending at 100, the lookup gives row 2, which begins
    // right at the edge, so last drops to 1.
    if (last > first && m_positions[last] >= to) --last;

    // Cells leaving the view are recycled before missing rows are requested, so the data source
    // can reuse them in this same pass.
    for (const auto& cell : std::vector<RefPtr<TableViewCell>>(m_cellsUsed)) {
        const unsigned idx = cell->getIdx();
        if (idx < first || idx > last || idx >= n) moveCellOutOfSight(cell.get());
    }
    for (unsigned idx = first; idx <= last && idx < n; ++idx)
        if (!cellAtIndex(idx)) updateCellAtIndex(idx);
    m_layingOut = false;
}

bool TableView::ccTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::ccTouchBegan(touch, event)) return false;
    m_touchedCell = nullptr;
    const Point local = getContainer()->convertTouchToNodeSpace(touch);
    const Size content = getContainer()->getContentSize();
    // The row lookup clamps to the nearest row, so without this test a touch on blank space beside
    // short content would pick an end row.
    if (Rect(Point(), content).containsPoint(local)) {
        const unsigned idx = indexFromOffset(local);
        if (TableViewCell* cell = cellAtIndex(idx)) {
            m_touchedCell = cell;
            if (m_tableDelegate) m_tableDelegate->tableCellHighlight(this, cell);
        }
    }
    return true;
}

void TableView::ccTouchMoved(Touch* touch, Event* event) {
    // The base class goes first because it sets the moved flag and scrolls. If that scroll
    // recycles the touched cell, moveCellOutOfSight() has already cleared m_touchedCell.
    ScrollView::ccTouchMoved(touch, event);
    if (m_touchedCell && isTouchMoved()) {
        TableViewCell* cell = m_touchedCell;
        m_touchedCell = nullptr;
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, cell);
    }
}

void TableView::ccTouchEnded(Touch* touch, Event* event) {
    if (TableViewCell* cell = m_touchedCell) {
        // Holds the cell through both callbacks, since a delegate that reloads the table may drop
        // the other references.
        RefPtr<TableViewCell> keep(cell);
        m_touchedCell = nullptr;
        if (m_tableDelegate) {
            m_tableDelegate->tableCellUnhighlight(this, cell);
            // A touch counts as a tap on the cell when it did not move and was released inside the
            // view.
            if (getViewRect().containsPoint(touch->getLocation()))
                m_tableDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::ccTouchEnded(touch, event);
}

void TableView::ccTouchCancelled(Touch* touch, Event* event) {
    if (TableViewCell* cell = m_touchedCell) {
        m_touchedCell = nullptr;
        if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, cell);
    }
    ScrollView::ccTouchCancelled(touch, event);
}

void TableView::onExit() {
    m_touchedCell = nullptr;
    ScrollView::onExit();
}

}  // namespace engine
