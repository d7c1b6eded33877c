/*
 * Checks layout, scrolling, touches and clipping of tables and of the scroll view beneath them.
 * Content is laid out from the top of a container whose y axis points up, so the offset at the top
 * of a long list is view height minus content height and rises to 0 at the bottom. The data source
 * keeps its rows and counts the table's calls, which lets the tests spot duplicates, lost rows and
 * false reports. Touches are injected and a frame is run before the results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputTestSupport.h"
#include "engine/GLState.h"
#include "engine/IntervalActions.h"
#include "engine/TableView.h"

using namespace engine;
using enginetest::StageTest;

namespace {

// Rows built up front and handed out again on every request, as the app's lists do; heights vary.
class KeptRows : public TableViewDataSource, public TableViewDelegate {
  public:
    // The parameter has the member's name and has been moved from by the time the body runs, so
    // the loop must read this->heights to get the right count.
    explicit KeptRows(std::vector<float> heights) : heights(std::move(heights)) {
        for (std::size_t i = 0; i < this->heights.size(); ++i) rows.emplace_back(TableViewCell::create());
    }
    Size tableCellSizeForIndex(TableView*, unsigned idx) override { return {100.f, heights[idx]}; }
    TableViewCell* tableCellAtIndex(TableView*, unsigned idx) override {
        ++asked;
        return rows[idx].get();
    }
    unsigned numberOfCellsInTableView(TableView*) override { return static_cast<unsigned>(rows.size()); }
    // Found by pointer, not by the index stored in the cell, so the report does not depend on the
    // table's own numbering.
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(indexOf(cell)); }
    void tableCellHighlight(TableView*, TableViewCell*) override { ++highlights; }
    void tableCellUnhighlight(TableView*, TableViewCell*) override { ++unhighlights; }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }
    // Gives -1 for a cell that is not one of these rows.
    int indexOf(TableViewCell* cell) const {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].get() == cell) return static_cast<int>(i);
        return -1;
    }

    std::vector<float> heights;
    // Holding a reference here keeps a row alive while it is out of the container.
    std::vector<RefPtr<TableViewCell>> rows;
    std::vector<int> touched;
    int asked = 0, highlights = 0, unhighlights = 0, recycled = 0;
};

class Tables : public StageTest {
  protected:
    // A 100 x 100 view at (0, 0).
    TableView* addTable(KeptRows& rows) {
        TableView* table = TableView::create(&rows, Size(100.f, 100.f));
        table->setTableViewDelegate(&rows);
        table->setPosition(Point());
        scene->addChild(table);
        return table;
    }
    // Counts how often the cell is among the children: 1 when in sight, 0 when scrolled out, and 2
    // if it had been added again without being removed.
    static int childCount(TableView* table, TableViewCell* cell) {
        int n = 0;
        for (Node* child : table->getContainer()->getChildren()) n += child == cell;
        return n;
    }
};

TEST_F(Tables, TopDownLayoutAndIndexFromOffsetWithVariableHeights) {
    KeptRows rows({30.f, 50.f, 20.f, 60.f, 40.f});  // 200 in all
    TableView* table = addTable(rows);
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(100.f, 200.f));
    EXPECT_EQ(table->getContentOffset(), Point(0.f, -100.f));  // the top of the list shows
    // The offset is the row's lower edge, the content height less all heights down to and
    // including that row: 200 - 30 = 170, and for row 3 200 - 160 = 40.
    EXPECT_EQ(table->offsetFromIndex(0), Point(0.f, 170.f));
    EXPECT_EQ(table->offsetFromIndex(3), Point(0.f, 40.f));
    // Container y 175 is in row 0 (170..200), 125 in row 1 (120..170), 0 in row 4.
    EXPECT_EQ(table->indexFromOffset(Point(0.f, 175.f)), 0u);
    EXPECT_EQ(table->indexFromOffset(Point(0.f, 125.f)), 1u);
    EXPECT_EQ(table->indexFromOffset(Point(0.f, 0.f)), 4u);
    // In sight: 100..200 of the container, rows 0, 1 and 2 (100..120).
    std::vector<TableViewCell*> sight = table->getCellsInSight();
    // Stops the test here if the count is wrong, as the lines below index into the vector.
    ASSERT_EQ(sight.size(), 3u);
    EXPECT_EQ(sight[0], rows.rows[0].get());
    EXPECT_EQ(sight[2], rows.rows[2].get());
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
}

TEST_F(Tables, RowsComeBackWithoutDuplicatesOrCleanUp) {
    KeptRows rows({40.f, 40.f, 40.f, 40.f, 40.f});
    TableView* table = addTable(rows);
    TableViewCell* first = rows.rows[0].get();
    // An endless action serves as a probe: a removal with clean-up would stop it.
    first->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));

    // The source hands back cells that are already in the container, so a reload must not leave
    // them there twice.
    table->reloadData();
    table->reloadData();
    EXPECT_EQ(childCount(table, first), 1);
    EXPECT_EQ(table->cellAtIndex(0), first);

    // At offset 0 the view shows 0..100 of the container, while row 0 lies at 160..200.
    table->setContentOffset(Point(0.f, 0.f));  // the bottom: row 0 leaves
    EXPECT_EQ(childCount(table, first), 0);
    EXPECT_EQ(table->cellAtIndex(4), rows.rows[4].get());
    // The minimum is 100 - 200 = -100, the offset at which the top of the list shows.
    table->setContentOffset(table->getMinContainerOffset());  // and back to the top
    EXPECT_EQ(childCount(table, first), 1);
    EXPECT_EQ(first->numberOfRunningActions(), 1u);  // not cleaned up on the way
    std::size_t total = table->getContainer()->getChildrenCount();
    EXPECT_EQ(total, table->getCellsInSight().size());
    EXPECT_GT(rows.recycled, 0);
    // Counting the action is not enough; the rotation must also advance once the row is back.
    frames(2);
    EXPECT_NE(first->getRotation(), 0.f);
}

TEST_F(Tables, UnmovedTapIsReportedOnceAndAMovedOneNot) {
    KeptRows rows({40.f, 40.f, 40.f, 40.f, 40.f});
    TableView* table = addTable(rows);
    auto* touches = TouchDispatcher::getInstance();
    // Row 0 spans world y 60..100, row 1 20..60.
    tap(1, {50.f, 70.f});
    EXPECT_EQ(rows.touched, (std::vector<int>{0}));
    EXPECT_EQ(rows.highlights, 1);
    EXPECT_EQ(rows.unhighlights, 1);

    // Starts on row 1 and moves up by 15 points, enough to turn the tap into a drag.
    touches->injectTouchBegan(2, {50.f, 30.f});
    touches->injectTouchMoved(2, {50.f, 45.f});
    touches->injectTouchEnded(2, {50.f, 45.f});
    frames(1);
    EXPECT_EQ(rows.touched, (std::vector<int>{0}));  // the drag reported nothing
    EXPECT_EQ(rows.unhighlights, 2);                 // dropped at the move
    EXPECT_TRUE(table->getContentOffset().y <= 0.f);

    // A touch outside the view is not claimed at all.
    tap(3, {300.f, 300.f});
    // One highlight from the tap and one from the drag; the tap at (300, 300) added none.
    EXPECT_EQ(rows.highlights, 2);
    // An end outside the view (no move reported in between) unhighlights without a report.
    touches->injectTouchBegan(4, {50.f, 70.f});
    touches->injectTouchEnded(4, {300.f, 70.f});
    frames(1);
    EXPECT_EQ(rows.touched.size(), 1u);
    // The counts run on through the test: one from the tap, one from the drag and one from this
    // release.
    EXPECT_EQ(rows.unhighlights, 3);
}

TEST_F(Tables, DragScrollsWithinRangeAndClipsToTheView) {
    KeptRows rows({40.f, 40.f, 40.f, 40.f, 40.f});
    TableView* table = addTable(rows);
    // Without bouncing, a drag stops at the end of the range, which is what the second move
    // checks.
    table->setBounceable(false);
    auto* touches = TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, {50.f, 50.f});
    touches->injectTouchMoved(1, {50.f, 80.f});  // drag the content up by 30
    frames(1);
    // The content follows the finger: up by 30 takes the offset from -100 to -70.
    EXPECT_EQ(table->getContentOffset(), Point(0.f, -70.f));
    // Another 320 points up would give 250, but the largest offset for long content is 0.
    touches->injectTouchMoved(1, {50.f, 400.f});  // far past the end: held at the range
    touches->injectTouchEnded(1, {50.f, 400.f});
    frames(1);
    EXPECT_EQ(table->getContentOffset(), Point(0.f, 0.f));

    table->setContentOffsetInDuration(Point(0.f, -100.f), 0.1f);
    frames(10);
    EXPECT_EQ(table->getContentOffset(), Point(0.f, -100.f));
    // The animation must have ended by now as well as reached its target.
    EXPECT_FALSE(table->isAnimating());

    // Cleared first, so that the events and the scissor rectangle read below come from this visit.
    GLState::getInstance().reset();
    table->visit();
    EXPECT_FALSE(GLState::getInstance().isScissorEnabled());  // enabled for the visit only
    ASSERT_FALSE(GLState::getInstance().getEvents().empty());
    EXPECT_EQ(GLState::getInstance().getScissorRect(), Rect(0.f, 0.f, 100.f, 100.f));
}

}  // namespace

namespace {

class ScrollWatcher : public ScrollViewDelegate {
  public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    void scrollViewDidZoom(ScrollView*) override { ++zoomed; }
    int scrolled = 0, zoomed = 0;
};

// A drag may pull the content out of range, and the release animates it back. The range comes from
// the sizes: 100 - 300 = -200 for the minimum, and 0 for the maximum.
TEST_F(Tables, BouncingContentSpringsBackAfterRelease) {
    ScrollView* view = ScrollView::create(Size(100.f, 100.f));
    view->setContentSize(Size(100.f, 300.f));
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContentOffset(view->getMinContainerOffset());
    ScrollWatcher watcher;
    // Set after the starting offset, so that the first positioning is not counted.
    view->setDelegate(&watcher);
    scene->addChild(view);
    EXPECT_EQ(view->getMinContainerOffset(), Point(0.f, -200.f));
    EXPECT_EQ(view->getMaxContainerOffset(), Point(0.f, 0.f));

    auto* touches = TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, {50.f, 50.f});
    touches->injectTouchMoved(1, {80.f, 20.f});  // down by 30, past the start; x is ignored
    frames(1);
    // -200 less the 30 points dragged. Being out of range is allowed while the finger is down, and
    // x stays 0 as the view is vertical.
    EXPECT_EQ(view->getContentOffset(), Point(0.f, -230.f));
    EXPECT_TRUE(view->isDragging());
    touches->injectTouchEnded(1, {80.f, 20.f});
    frames(1);
    // One frame after the release the content is still on its way; the next twelve must bring it
    // to the limit.
    EXPECT_TRUE(view->isAnimating());
    frames(12);
    EXPECT_EQ(view->getContentOffset(), Point(0.f, -200.f));
    EXPECT_GE(watcher.scrolled, 3);
    view->setZoomScale(2.f);
    EXPECT_EQ(watcher.zoomed, 1);
    // The range uses the zoomed size of 200 x 600: 100 - 200 = -100 and 100 - 600 = -500.
    EXPECT_EQ(view->getMinContainerOffset(), Point(-100.f, -500.f));

    // An invisible view claims nothing.
    view->setVisible(false);
    touches->injectTouchBegan(2, {50.f, 50.f});
    frames(1);
    EXPECT_FALSE(view->isDragging());
}

// Content shorter than the view has one resting place. By default that is against the top, 100 -
// 40 = 60, and when anchored it is 0; the drag by 40 points must end there again.
TEST_F(Tables, BottomAnchoredShortContentSitsAtTheBottomAfterEveryRelocation) {
    for (bool anchored : {false, true}) {
        SCOPED_TRACE(anchored ? "anchored" : "default");
        ScrollView* view = ScrollView::create(Size(100.f, 100.f));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setBottomAnchored(anchored);
        scene->addChild(view);
        // Two rows' worth of content in a view of 100: the in-range offset is positive.
        view->setContentSize(Size(100.f, 40.f));
        const float rest = anchored ? 0.f : 60.f;
        EXPECT_EQ(view->getContentOffset(), Point(0.f, rest));
        auto* touches = TouchDispatcher::getInstance();
        touches->injectTouchBegan(1, {50.f, 50.f});
        touches->injectTouchMoved(1, {50.f, 90.f});
        touches->injectTouchEnded(1, {50.f, 90.f});
        frames(15);
        EXPECT_EQ(view->getContentOffset(), Point(0.f, rest));
        // Long content keeps its ordinary range: negative offsets are not touched.
        view->setContentSize(Size(100.f, 300.f));
        // Within -200..0, so the offset stays as set whether the view is anchored or not.
        view->setContentOffset(Point(0.f, -120.f));
        EXPECT_EQ(view->getContentOffset(), Point(0.f, -120.f));
        // Taken out of the scene so that the view of the next round gets its touches alone.
        view->removeFromParentAndCleanup(true);
    }
}

}  // namespace
