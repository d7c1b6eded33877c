/*
 * Checks how a screen turns placeholder nodes into table views: the table becomes a child of the
 * proxy, takes its view size from the proxy's scaled bounding box and its content width from the
 * unscaled size. Adding a table is covered both without and with a row proxy, and in both cases
 * the screen ends up as callback target and delegate. The proxies are drawn at half scale, so
 * mixing up the two sizes shows as a wrong number.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"

namespace liststest {
namespace {

// Records the sizes the screen hands over, so the test can tell both the value and that the call
// came exactly once.
class ProxySizeSource : public QelCCControlDynamicTableViewDataSource {
  public:
    void initWithTableProxySize(const engine::Size& size) override { proxySizes.push_back(size); }
    std::vector<engine::Size> proxySizes;
};

class ScreenTableViewTest : public ListTest {
  protected:
    /// A proxy of 300 x 200 drawn at scale 0.5, so its bounding box (150 x 100) differs from its size.
    engine::Node* addProxy(float width, float height) {
        engine::Node* proxy = engine::Node::create();
        proxy->setContentSize(engine::Size(width, height));
        proxy->setScale(0.5f);
        screen->addChild(proxy);
        return proxy;
    }
};

TEST_F(ScreenTableViewTest, AListOverAProxyIsTaggedSizedPlacedAndReportsToTheScreen) {
    engine::Node* proxy = addProxy(300.f, 200.f);
    auto* source = new ProxySizeSource();
    QelTableView* table =
        screen->addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(proxy, source, screen);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(source->proxySizes, (std::vector<engine::Size>{engine::Size(300.f, 200.f)}));
    EXPECT_EQ(table->getParent(), proxy);
    EXPECT_EQ(table->getZOrder(), ZelvaroScreen::kTableViewZOrder);
    EXPECT_EQ(table->getTag(), ZelvaroScreen::kTableViewTag);
    EXPECT_EQ(proxy->getChildByTag(456), table);
    EXPECT_EQ(table->getZOrder(), 3);
    EXPECT_EQ(table->getViewSize(), engine::Size(150.f, 100.f));
    // The content keeps the proxy's own width of 300, while the view above is 300 * 0.5 = 150
    // wide.
    EXPECT_EQ(table->getContentSize().width, 300.f);
    EXPECT_EQ(table->getPosition(), engine::Point());
    EXPECT_EQ(source->getCallbackTarget(), screen);
    EXPECT_EQ(table->getQelDelegate(), screen);
    EXPECT_EQ(table->getCellTemplate(), nullptr);
}

TEST_F(ScreenTableViewTest, AListWithARowProxyHidesItTakesItsHeightAndSizesTheDataSourceOnRequest) {
    // Fresh proxies in each round keep the lookup by parent and tag unambiguous. The flag affects
    // the data source sizes checked at the end; the other expectations hold for both values.
    for (bool buildRows : {true, false}) {
        engine::Node* tableProxy = addProxy(400.f, 240.f);
        engine::Node* rowProxy = addProxy(400.f, 60.f);
        auto* source = new QelCCControlDynamicTableViewDataSource();
        QelTableView* table =
            screen->addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
                tableProxy, rowProxy, source, screen, buildRows);
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(rowProxy->isVisible());
        EXPECT_EQ(table->getParent(), tableProxy);
        EXPECT_EQ(table->getZOrder(), 3);
        EXPECT_EQ(table->getTag(), 456);
        EXPECT_EQ(table->getViewSize(), engine::Size(200.f, 120.f));
        ASSERT_NE(table->getCellTemplate(), nullptr);
        // The template has the row proxy's unscaled height of 60, but the data source below is
        // given the scaled 60 * 0.5 = 30. The width is 400 * 0.5 = 200 in both.
        EXPECT_EQ(table->getCellTemplate()->getContentSize(), engine::Size(200.f, 60.f));
        EXPECT_EQ(table->getContentSize().width, 400.f);
        EXPECT_EQ(table->getPosition(), engine::Point());
        EXPECT_EQ(source->getCallbackTarget(), screen);
        EXPECT_EQ(source->getTableSize(), buildRows ? engine::Size(200.f, 120.f) : engine::Size());
        EXPECT_EQ(source->getCellSize(), buildRows ? engine::Size(200.f, 30.f) : engine::Size());
    }
}

TEST_F(ScreenTableViewTest, CleanupRemovesTheListAndIgnoresNull) {
    engine::Node* proxy = addProxy(300.f, 200.f);
    QelTableView* table = screen->addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        proxy, new QelCCControlDynamicTableViewDataSource(), screen);
    ASSERT_NE(table, nullptr);
    screen->cleanupTableView(table);
    EXPECT_EQ(proxy->getChildByTag(456), nullptr);
    screen->cleanupTableView(nullptr);
    // Without a proxy there is no parent to attach to, so the result is null and no table is made.
    EXPECT_EQ(screen->addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(nullptr, nullptr,
                                                                                            screen),
              nullptr);
}

}  // namespace
}  // namespace liststest
