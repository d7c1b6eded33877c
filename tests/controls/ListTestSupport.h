/*
 * Puts touchable lists on a running screen and records who hears of a tap. The fixture runs a
 * scene whose screen must become the configuration's current screen; its helpers then build a
 * filled data source, hang a list below a screen or popup and work out the world point at which to
 * tap a row. The screen and popup classes count each kind of call apart, so a test taps once and
 * reads from the counters which route the tap took.
 */
#pragma once

#include <functional>
#include <string>

#include "ScreenTest.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelCCControlDynamicTableViewDelegate.h"
#include "controls/QelTableView.h"
#include "engine/Scene.h"
#include "engine/TableViewCell.h"
#include "screens/ZelvaroPopup.h"
#include "screens/ZelvaroScreen.h"
#include "screens/ZelvaroTableCell.h"

namespace liststest {

// Six whole rows of 30 fit (180 of 200), so a list of up to six rows needs no scrolling to show
// them.
inline const engine::Size kTableSize(440.f, 200.f);
inline const engine::Size kRowSize(440.f, 30.f);
inline constexpr const char* kRowFile = "TableViewCellSectionHeader.ccbi";

/// A screen that hosts lists and counts the taps it is told of.
class ListScreen : public ZelvaroScreen, public QelCCControlDynamicTableViewDelegate {
  public:
    // Overriding one overload hides the base's others of that name, so the using line below brings
    // them back.
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override {
        ++taps;
        // Counted before the hook runs, as the hook may remove the row or its popup. An empty hook
        // is skipped because calling an empty std::function throws.
        if (onTap) onTap(cell, table);
    }
    using ZelvaroScreen::handleTapOnCellOfTable;
    void handleTableCellTouched(QelTableView*, engine::TableViewCell*, engine::Touch*) override { ++touched; }
    int taps = 0;
    int touched = 0;
    std::function<void(ZelvaroTableCell*, QelTableView*)> onTap;
};

/// A popup that hosts a list (as its delegate) and counts what it hears.
class ListPopup : public ZelvaroPopup, public QelCCControlDynamicTableViewDelegate {
  public:
    void handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) override { ++broadcasts; }
    using ZelvaroPopup::handleTapOnCellOfTable;
    void handleTableCellTouched(QelTableView*, engine::TableViewCell*, engine::Touch*) override {
        ++touched;
        if (onTouched) onTouched();
    }
    void callbackTapOnTableAndCell(engine::Touch*, QelTableView*, engine::TableViewCell*) override {
        ++touchCallbacks;
    }
    using QelCCControlDynamicTableViewDelegate::callbackTapOnTableAndCell;
    int broadcasts = 0;
    int touched = 0;
    int touchCallbacks = 0;
    std::function<void()> onTouched;
};

/// A plain data source that counts its destructions.
class CountingDataSource : public QelCCControlDynamicTableViewDataSource {
  public:
    // The counter must outlive the source, since the destructor still writes through this pointer.
    explicit CountingDataSource(int* destroyed) : m_destroyed(destroyed) {}
    ~CountingDataSource() override { ++*m_destroyed; }

  private:
    int* m_destroyed;
};

class ListTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The screen joins the scene before the first frame, because frames drain the autorelease
        // pool and a node without an owner would go with it.
        screen = engine::createWithInit<ListScreen>();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(framesUntil([this] { return screen->isRunning(); }, 10));
        ASSERT_EQ(configuration()->getCurrentScreen(), screen);
    }

    static Zelvaro::GameConfiguration* configuration() {
        return Zelvaro::GameConfiguration::sharedGameConfiguration();
    }

    /// A data source of `rows` rows of kRowFile, sized for kTableSize and kRowSize.
    template <class Source = QelCCControlDynamicTableViewDataSource, class... Args>
    static Source* makeSource(unsigned rows, Args&&... args) {
        // A plain allocation: a list made from it deletes it unless told not to; without a list
        // the caller must.
        auto* source = new Source(std::forward<Args>(args)...);
        source->initWithTableProxyAndProxyCellSizes(kTableSize, kRowSize);
        // EXPECT instead of ASSERT, as ASSERT returns without a value and will not compile in a
        // function that returns a pointer.
        for (unsigned i = 0; i < rows; ++i) EXPECT_NE(source->appendCell(kRowFile), nullptr);
        return source;
    }

    /// A list of rows kRowSize high in `parent`, at its origin.
    static QelTableView* addList(engine::Node* parent, engine::TableViewDataSource* source,
                                 QelCCControlDynamicTableViewDelegate* delegate) {
        // The row height comes from this node; a list created without it reports a row size of
        // zero.
        engine::Node* rowProxy = engine::Node::create();
        rowProxy->setContentSize(kRowSize);
        QelTableView* table = QelTableView::create(source, kTableSize, delegate, rowProxy);
        EXPECT_NE(table, nullptr);
        parent->addChild(table);
        table->setPosition(engine::Point());
        frame();
        return table;
    }

    /// The middle of the row shown at `idx`, in world points.
    static engine::Point rowCentre(QelTableView* table, unsigned idx) {
        engine::TableViewCell* row = table->cellAtIndex(idx);
        EXPECT_NE(row, nullptr) << "row " << idx << " not in sight";
        // A missing row has already failed the test; the origin returned here only avoids a call
        // through null.
        if (row == nullptr) return {};
        return row->convertToWorldSpace(engine::Point(kRowSize.width * 0.5f, kRowSize.height * 0.5f));
    }

    /// A popup on the screen, registered as the loaders register popups.
    ListPopup* addPopup() {
        auto* popup = engine::createWithInit<ListPopup>();
        EXPECT_TRUE(configuration()->addPopup(popup));
        // The order of 10 draws the popup above children added with the default order.
        screen->addChild(popup, 10);
        frame();
        return popup;
    }

    ListScreen* screen = nullptr;
};

}  // namespace liststest
