#include <algorithm>

#include "TableScreenFixture.h"
#include "table/TableWaitNextHandPopup.h"

namespace tabletest {
namespace {

/// The table screen with the package's own popups: the stand-ins leave the search path once
/// "Table.ccbi" is shown.
class TableScreenWiringTest : public TableScreenTest {
  protected:
    void SetUp() override {
        TableScreenTest::SetUp();
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        std::erase(paths, m_standIns);
        files.setSearchPaths(paths);
    }
    template <class Popup>
    Popup* childOf() const {
        for (engine::Node* child : screen->getChildren())
            if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
        return nullptr;
    }
};

TEST_F(TableScreenWiringTest, TheWaitPopupClosesThroughTheScreenAndCanBeShownAgain) {
    screen->showWaitForNextHandPopup();
    frames(2);
    auto* first = childOf<TableWaitNextHandPopup>();
    ASSERT_NE(first, nullptr);
    first->retain();
    tapAt(centreOf(screen));
    EXPECT_TRUE(framesUntil([this] { return childOf<TableWaitNextHandPopup>() == nullptr; }, 120));
    first->release();

    screen->showWaitForNextHandPopup();
    frames(2);
    EXPECT_NE(childOf<TableWaitNextHandPopup>(), nullptr);
}

}  // namespace
}  // namespace tabletest
