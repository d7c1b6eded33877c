#pragma once

#include <vector>

#include "engine/ScrollView.h"
#include "engine/TableViewCell.h"
#include "engine/TableViewDataSource.h"
#include "engine/TableViewDelegate.h"

namespace engine {

/// A scroll view of rows from a data source, of the same or varying sizes, one column
/// (vertical) or one row (horizontal). Only rows in sight are in the container; rows that leave
/// it go to a reuse queue (dequeueCell). A data source may return the same row objects again
/// after a reload or a scroll: a row already in the container is not added twice, and rows are
/// moved out without clean-up, so their actions and timers survive.
///
/// Taps: the row under a touch is found when it begins (and highlighted), dropped when the touch
/// moves, and on an end inside the table view it is unhighlighted and reported with
/// tableCellTouched. The table view does not swallow touches.
class TableView : public ScrollView {
  public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    TableView() = default;
    /// Pending release. Neither the data source nor the delegate is owned.
    [[nodiscard]] static TableView* create(TableViewDataSource* dataSource, const Size& size,
                                           Node* container = nullptr);
    [[nodiscard]] bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setTableViewDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableViewDelegate() const { return m_tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    /// Asks the data source again for the count, the sizes and the rows in sight.
    void reloadData();
    /// The row shown at `idx`, or null when it is not in sight.
    TableViewCell* cellAtIndex(unsigned idx) const;
    /// A row from the reuse queue, or null. It stays alive until the end of the frame.
    TableViewCell* dequeueCell();
    /// Asks for row `idx` again.
    void updateCellAtIndex(unsigned idx);
    /// The data source gained or lost row `idx`: rows, sizes and positions are read again and the
    /// content offset is kept.
    void insertCellAtIndex(unsigned idx);
    void removeCellAtIndex(unsigned idx);

    /// The row whose area holds `offset` (in container space along the scroll axis), clamped to
    /// the rows; kInvalidIndex without rows.
    unsigned indexFromOffset(Point offset) const;
    /// The lower-left corner of row `idx` in the container.
    Point offsetFromIndex(unsigned idx) const;
    /// The row being touched, or null.
    TableViewCell* getTouchedCell() const { return m_touchedCell; }
    std::vector<TableViewCell*> getCellsInSight() const;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

  protected:
    ~TableView() override = default;
    void onScrolled() override;

  private:
    bool isVertical() const { return getDirection() != Direction::Horizontal; }
    void updateCellPositions();
    void updateContentSize();
    void placeCell(TableViewCell* cell, unsigned idx);
    void moveCellOutOfSight(TableViewCell* cell);
    void layoutCells();
    unsigned rawIndexFromOffset(float along) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::TopDown;
    std::vector<float> m_positions;                  // start of each row along the axis, plus the end
    std::vector<RefPtr<TableViewCell>> m_cellsUsed;  // in sight, in the container
    std::vector<RefPtr<TableViewCell>> m_cellsFreed;
    TableViewCell* m_touchedCell = nullptr;
    bool m_layingOut = false;
};

}  // namespace engine
