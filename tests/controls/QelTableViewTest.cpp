/*
 * Checks a list view, its data source and the route of a tap from a row to the screen, the
 * delegate and the popups. Its fixtures are aliases of ListTest, so a current screen is running
 * before each test starts. One group builds, finds and removes rows and settles who deletes the
 * source; another looks at touch registration, row size, fading and hit testing; the last taps
 * rows and compares counters. The two closing tests change the list or popup from inside a handler
 * and drain the autorelease pool at once, so that nothing released stays alive by chance while the
 * tap is still being handled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ListTestSupport.h"
#include "controls/CellSectionHeader.h"
#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/TouchDispatcher.h"

namespace liststest {
namespace {

// Reads the rows through the public getters, so one comparison covers both their number and their
// order.
std::vector<engine::TableViewCell*> rowsOf(const QelCCControlDynamicTableViewDataSource& source) {
    std::vector<engine::TableViewCell*> rows;
    for (unsigned i = 0; i < source.getCellCount(); ++i) rows.push_back(source.getCell(i));
    return rows;
}

using DataSourceTest = ListTest;

TEST_F(DataSourceTest, RowsAreInsertedAppendedFoundAndRemovedByPosition) {
    QelCCControlDynamicTableViewDataSource source;
    source.initWithTableProxyAndProxyCellSizes(kTableSize, kRowSize);
    engine::TableViewCell* first = source.appendCell(kRowFile);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(source.getIndex(first), 0);
    engine::TableViewCell* second = source.appendCell(kRowFile);
    // Inserting at 0 moves the others up by one: first goes from 0 to 1 and second from 1 to 2.
    engine::TableViewCell* front = source.addCellAtIndex(0, kRowFile);
    EXPECT_EQ(rowsOf(source), (std::vector<engine::TableViewCell*>{front, first, second}));
    engine::TableViewCell* fourth = source.appendCell(kRowFile);
    EXPECT_EQ(source.getIndex(fourth), 3);
    engine::TableViewCell* appended = source.addCellAtIndex(99, kRowFile);
    EXPECT_EQ(source.getCell(4), appended) << "past the end appends";

    EXPECT_EQ(source.getIndex(second), 2);
    // Takes out second; fourth moves from 3 to 2 and the row appended last from 4 to 3.
    source.removeCellAtIndex(2);
    EXPECT_EQ(source.getIndex(second), -1);
    EXPECT_EQ(source.getCellCount(), 4u);
    EXPECT_EQ(source.getCell(2), fourth);
    // With four rows the last index is 3, so 4 is the first one past the end.
    source.removeCellAtIndex(4);
    EXPECT_EQ(source.getCellCount(), 4u) << "past the end removes nothing";
    EXPECT_EQ(source.getIndex(nullptr), -1);
}

TEST_F(DataSourceTest, ARowHoldsItsContentTaggedSizedPlacedAndOwnedByTheCurrentScreen) {
    QelCCControlDynamicTableViewDataSource source;
    source.initWithTableProxyAndProxyCellSizes(kTableSize, kRowSize);
    engine::TableViewCell* row = source.appendCell(kRowFile);
    ASSERT_NE(row, nullptr);
    // The cast gives null both for a missing child and for one of another type, so the assertion
    // below covers the two.
    auto* content = dynamic_cast<CellSectionHeader*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getOwnerScreen(), screen);
    EXPECT_EQ(content->getTableViewCell(), row);
    EXPECT_EQ(content->getContentSize(), kRowSize);
    // Half of 440 x 30: the content is placed at the row's centre.
    EXPECT_EQ(content->getPosition(), engine::Point(220.f, 15.f));
    EXPECT_NE(content->getChildByTag(CELL_SIZE_NODE_TAG), nullptr) << "the row file's size node";
}

TEST_F(DataSourceTest, RowsReadWhileAPopupIsOpenAreOwnedByTheCurrentScreen) {
    // The popup is opened first to show that it does not become the owner of rows read while it is
    // up.
    addPopup();
    QelCCControlDynamicTableViewDataSource source;
    auto* content =
        dynamic_cast<ZelvaroTableCell*>(source.appendCell(kRowFile)->getChildByTag(CELL_CONTENT_NODE_TAG));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getOwnerScreen(), screen);
}

TEST_F(DataSourceTest, ARowWhoseFileCannotBeReadIsNotBuilt) {
    QelCCControlDynamicTableViewDataSource source;
    (void)source.appendCell(kRowFile);
    // Capturing starts after the good row was read, so the lines recorded belong to the failing
    // read.
    engine::LogCapture log;
    EXPECT_EQ(source.addCellAtIndex(0, "NoSuchRow.ccbi"), nullptr);
    EXPECT_EQ(source.getCellCount(), 1u);
    std::vector<std::string> ours;
    // Other parts may log the same failure under their own tags; the source itself must report it
    // exactly once and name the file.
    for (const auto& line : log.lines())
        if (line.tag == "QelCCControlDynamicTableViewDataSource") ours.push_back(line.text);
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_NE(ours[0].find("NoSuchRow.ccbi"), std::string::npos) << ours[0];
}

TEST_F(DataSourceTest, TheFourRowInitialisationAppendsTheRowsItCouldRead) {
    struct Case {
        const char* other;
        const char* first;
        unsigned rows;
    };
    // The first file fills one row and the other file three: with only the first unreadable 3 rows
    // remain, with only the other unreadable 1. A failed row is left out and leaves no gap.
    for (const Case& c : {Case{kRowFile, kRowFile, 4}, Case{kRowFile, "NoSuchRow.ccbi", 3},
                          Case{"NoSuchRow.ccbi", kRowFile, 1}, Case{"NoSuchRow.ccbi", "NoSuchRow.ccbi", 0}}) {
        QelCCControlDynamicTableViewDataSource source;
        source.initWithTableProxyAndProxyCellSizes(kTableSize, kRowSize, c.other, c.first);
        EXPECT_EQ(source.getCellCount(), c.rows) << c.other << " / " << c.first;
        EXPECT_EQ(source.getTableSize(), kTableSize);
        EXPECT_EQ(source.getCellSize(), kRowSize);
    }
}

TEST_F(DataSourceTest, DeleteAllCellsLeavesNoRowsAndTheListShowsNone) {
    auto* source = makeSource(3);
    QelTableView* table = addList(screen, source, screen);
    ASSERT_EQ(table->getCellsInSight().size(), 3u);
    engine::TableViewCell* row = source->getCell(0);
    source->deleteAllCells();
    EXPECT_EQ(source->getCellCount(), 0u);
    // The row has left the source by now, so its pointer serves only as a value to look up.
    EXPECT_EQ(source->getIndex(row), -1);
    // The list takes its rows from the source again here; the frames after it would bring out any
    // use of a deleted row.
    table->reloadData();
    EXPECT_TRUE(table->getCellsInSight().empty());
    frames(2);
}

// Both a screen and a data source: its life is ruled by its reference count, so a view must not
// delete it as it does a plain source.
class ScreenSource : public ListScreen, public QelCCControlDynamicTableViewDataSource {};

TEST_F(DataSourceTest, TheViewDeletesOnlyAPlainDataSourceItOwns) {
    int destroyed = 0;
    {
        engine::RefPtr<QelTableView> table(
            QelTableView::create(makeSource<CountingDataSource>(2, &destroyed), kTableSize, screen));
        EXPECT_TRUE(table->getOwnsDataSource());
    }
    // The view came from create(), so the pool may hold the last reference; only after draining is
    // the view, and with it the source, gone.
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(destroyed, 1) << "an owned data source goes with its view";

    auto* kept = makeSource<CountingDataSource>(2, &destroyed);
    {
        engine::RefPtr<QelTableView> table(QelTableView::create(kept, kTableSize, screen));
        table->setOwnsDataSource(false);
    }
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(destroyed, 1) << "a kept data source stays";
    EXPECT_EQ(kept->getCellCount(), 2u);
    // The view gave up ownership, so the test has to delete the source itself.
    delete kept;

    engine::RefPtr<ScreenSource> own(engine::createWithInit<ScreenSource>());
    own->initWithTableProxyAndProxyCellSizes(kTableSize, kRowSize);
    (void)own->appendCell(kRowFile);
    { engine::RefPtr<QelTableView> table(QelTableView::create(own.get(), kTableSize, own.get())); }
    engine::AutoreleasePool::shared().drain();
    // The ownership flag was left at its default here, so the view itself has to tell such a
    // source from a plain one. Reading the row count shows the object is still alive.
    EXPECT_EQ(own->getCellCount(), 1u) << "a screen that is its own data source outlives its view";
}

using TableViewTest = ListTest;

TEST_F(TableViewTest, RegistersAtMinus9UnlessSetAndAgainWhenGivenAPriorityWhileRunning) {
    auto* touches = engine::TouchDispatcher::getInstance();
    QelTableView* plain = addList(screen, makeSource(1), screen);
    EXPECT_EQ(touches->getPriority(plain, 1), -9);

    engine::Node* rowProxy = engine::Node::create();
    rowProxy->setContentSize(kRowSize);
    // Built by hand because addList() puts the list on stage at once, whereas here the priority
    // must be set before the list starts to run.
    QelTableView* chat = QelTableView::create(makeSource(1), kTableSize, screen, rowProxy);
    chat->setTouchPriority(-20011);
    screen->addChild(chat);
    frame();
    EXPECT_EQ(touches->getPriority(chat, 1), -20011);

    // This list is already registered, so the new priority must replace the old entry and not wait
    // for the next time the list enters a scene.
    plain->setTouchPriority(-30);
    frame();
    EXPECT_EQ(touches->getPriority(plain, 1), -30);
    plain->removeFromParentAndCleanup(true);
    frame();
    // An entry left behind would have the dispatcher call a list that is no longer there.
    EXPECT_FALSE(touches->isRegistered(plain));
}

class BehindProbe : public engine::TargetedTouchDelegate {
  public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        // Declining the touch means the probe counts its start and gets none of the later events.
        return false;
    }
    int began = 0;
};

TEST_F(TableViewTest, ATapOnTheListStillReachesAHandlerBehindIt) {
    QelTableView* table = addList(screen, makeSource(3), screen);
    BehindProbe probe;
    // Lower numbers are asked first, so one more than the list's priority places the probe
    // directly behind it.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(
        &probe, QelTableView::kDefaultTouchPriority + 1, false);
    tapAt(rowCentre(table, 0));
    // The probe lives on the stack and must be off the dispatcher before the test returns.
    engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(probe.began, 1) << "the list does not swallow";
}

TEST_F(TableViewTest, TheRowTemplateGivesTheRowHeightAndAViewWithoutOneHasNone) {
    QelTableView* table = addList(screen, makeSource(3), screen);
    ASSERT_NE(table->getCellTemplate(), nullptr);
    EXPECT_EQ(table->getCellTemplate()->getContentSize(), engine::Size(kTableSize.width, kRowSize.height));
    // Three rows of 30 make 90: the container follows the rows and is not stretched to the view's
    // 200.
    EXPECT_EQ(table->getContainer()->getContentSize().height, 3 * kRowSize.height);

    engine::RefPtr<QelTableView> bare(QelTableView::create(makeSource(3), kTableSize, screen));
    EXPECT_EQ(bare->getCellTemplate(), nullptr);
    EXPECT_EQ(bare->getDataSource()->cellSizeForTable(bare.get()), engine::Size());
}

class FadingRow : public ZelvaroTableCell {
  public:
    // Records the request without starting an action, so the test can compare the exact values at
    // once.
    void fadeTo(unsigned opacity, float seconds) override { fades.push_back({opacity, seconds}); }
    std::vector<std::pair<unsigned, float>> fades;
};

class FadingSource : public QelCCControlDynamicTableViewDataSource {
  public:
    // Supplies rows without reading a file; the name passed in is ignored.
    engine::Node* readCellNode(const std::string&) override {
        auto* row = engine::createWithInit<FadingRow>();
        // Content is looked up by this tag, so a row made by hand must carry it like one read from
        // a file.
        row->setTag(CELL_CONTENT_NODE_TAG);
        rows.push_back(row);
        return row;
    }
    // Plain pointers for inspection only; they are valid as long as the source keeps its rows.
    std::vector<FadingRow*> rows;
};

TEST_F(TableViewTest, SetCellsOpacityFadesEveryRowWhateverTheFlag) {
    auto* source = makeSource<FadingSource>(3);
    QelTableView* table = addList(screen, source, screen);
    table->setCellsOpacity(128.f, true);
    table->setCellsOpacity(128.f, false);
    // Asserted before the loop, which would pass without checking anything if no row had been
    // made.
    ASSERT_EQ(source->rows.size(), 3u);
    // Two calls, two equal entries: the flag changes neither the opacity nor the 0.25 s.
    for (FadingRow* row : source->rows)
        EXPECT_EQ(row->fades, (std::vector<std::pair<unsigned, float>>{{128u, 0.25f}, {128u, 0.25f}}));
}

TEST_F(TableViewTest, IsTappedTestsTheViewsOwnBox) {
    QelTableView* table = addList(screen, makeSource(1), screen);
    // The box now runs from (20, 40) to (460, 240). The lower left corner counts as inside, x = 19
    // is one point to its left and y = 241 one above the top.
    table->setPosition(engine::Point(20.f, 40.f));
    // Within this test the lambda hides the fixture's tapAt(), so no touch is sent through the
    // dispatcher.
    auto tapAt = [table](float x, float y) {
        engine::RefPtr<engine::Touch> touch(engine::makeAutoreleased<engine::Touch>());
        touch->setTouchInfoInWorld(1, engine::Point(x, y));
        return table->isTapped(touch.get());
    };
    EXPECT_TRUE(tapAt(20.f, 40.f));
    EXPECT_TRUE(tapAt(459.f, 239.f));
    EXPECT_FALSE(tapAt(19.f, 40.f));
    EXPECT_FALSE(tapAt(100.f, 241.f));
}

using TapRoutingTest = ListTest;

TEST_F(TapRoutingTest, AListWhoseDelegateIsTheCurrentScreenReportsOnce) {
    QelTableView* table = addList(screen, makeSource(3), screen);
    tapAt(rowCentre(table, 1));
    // Screen and delegate are the same object here, yet the tap is counted once; with a popup as
    // delegate the screen counts two.
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(screen->touched, 1);
}

TEST_F(TapRoutingTest, AListInAPopupReportsTwiceToTheScreenOnceToTheDelegateAndToEveryPopup) {
    ListPopup* popup = addPopup();
    ListPopup* other = addPopup();
    QelTableView* table = addList(popup, makeSource(3), popup);
    tapAt(rowCentre(table, 0));
    EXPECT_EQ(screen->taps, 2);
    EXPECT_EQ(popup->touched, 1);
    EXPECT_EQ(popup->touchCallbacks, 1);
    EXPECT_EQ(popup->broadcasts, 1);
    // The second popup hosts no list but still gets the broadcast, while the delegate call goes
    // only to the popup that owns the tapped list.
    EXPECT_EQ(other->broadcasts, 1);
    EXPECT_EQ(other->touched, 0);
}

TEST_F(TapRoutingTest, AMovedTouchReportsNothing) {
    ListPopup* popup = addPopup();
    QelTableView* table = addList(popup, makeSource(6), popup);
    const engine::Point start = rowCentre(table, 2);
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, start);
    frame();
    // 40 points are more than a row's height of 30, so the finger ends over another row than the
    // one it started on. A frame after each step lets the list handle it before the next.
    touches->injectTouchMoved(1, start + engine::Point(0.f, 40.f));
    frame();
    touches->injectTouchEnded(1, start + engine::Point(0.f, 40.f));
    frame();
    EXPECT_EQ(screen->taps, 0);
    EXPECT_EQ(popup->touched, 0);
    EXPECT_EQ(popup->broadcasts, 0);
}

TEST_F(TapRoutingTest, WithNoCurrentScreenOnlyTheDelegateHearsIt) {
    ListPopup* popup = addPopup();
    QelTableView* table = addList(popup, makeSource(3), popup);
    // Cleared only after popup and list are in place, so that the tap alone runs without a current
    // screen. The screen object stays in the scene and its counter can still be read.
    configuration()->setCurrentScreenSilently(nullptr);
    tapAt(rowCentre(table, 0));
    EXPECT_EQ(screen->taps, 0);
    EXPECT_EQ(popup->touched, 1);
    EXPECT_EQ(popup->broadcasts, 1) << "the delegate's own callback still tells the popups";
}

TEST_F(TapRoutingTest, AHandlerThatRemovesTheTappedRowIsSafe) {
    auto* source = makeSource(3);
    QelTableView* table = addList(screen, source, screen);
    screen->onTap = [source](ZelvaroTableCell* cell, QelTableView* list) {
        // Goes from the tapped content to its row and from there to the position. A row not found
        // gives -1, which the cast turns into a huge index, and removing past the end does
        // nothing.
        source->removeCellAtIndex(static_cast<unsigned>(source->getIndex(cell->getTableViewCell())));
        list->reloadData();
        // Draining here, inside the tap, gives up the pool's references at once, so the list has
        // to hold the row itself if it still needs it after the handler.
        engine::AutoreleasePool::shared().drain();
    };
    tapAt(rowCentre(table, 1));
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(source->getCellCount(), 2u);
    frames(2);
}

TEST_F(TapRoutingTest, AHandlerThatClosesThePopupMidChainIsSafe) {
    ListPopup* popup = addPopup();
    QelTableView* table = addList(popup, makeSource(3), popup);
    // The hook runs in the delegate call, with the popup broadcast and a report to the screen
    // belonging to the same tap.
    popup->onTouched = [popup] {
        popup->remove();
        engine::AutoreleasePool::shared().drain();
    };
    tapAt(rowCentre(table, 0));
    // Still two reports, as with a popup that stays open. From here on the test reads only the
    // screen and the configuration, because popup and table may be gone.
    EXPECT_EQ(screen->taps, 2);
    EXPECT_EQ(configuration()->getPopupsVisibleCount(), 0u);
    frames(2);
}

}  // namespace
}  // namespace liststest
