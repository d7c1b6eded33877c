/*
 * Opens the chip and gold store through the table screen and follows it from a doubled request to
 * its removal, once by the close button and once by the back key. The screen's popup pointer is
 * cleared at once, while the node leaves the child list only some frames later, so the two are
 * checked apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TableScreenFixture.h"
#include "engine/ControlButton.h"
#include "engine/FileUtils.h"
#include "shop/BuyChipsAndGoldScreen.h"

namespace {

/// The real table screen with the package's store, not the table tests' stand-in.
class StoreAtTheTable : public tabletest::TableScreenTest {
  protected:
    void SetUp() override {
        TableScreenTest::SetUp();
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        // Comes after the base SetUp so that a fixture path present by then is dropped; the other
        // paths keep their order.
        std::erase(paths, std::string(std::getenv("ZELVARO_SOURCE_DIR")) + "/tests/fixtures/table");
        files.setSearchPaths(paths);
    }
    std::vector<BuyChipsAndGoldScreen*> stores() const {
        std::vector<BuyChipsAndGoldScreen*> found;
        // Looks at direct children only, where the table screen puts its store.
        for (engine::Node* child : screen->getChildren())
            if (auto* store = dynamic_cast<BuyChipsAndGoldScreen*>(child)) found.push_back(store);
        return found;
    }
};

TEST_F(StoreAtTheTable, AskedTwiceOpensOneStoreThatClosesThroughTheTableScreen) {
    screen->showBuyChipsAndGoldPopup();
    screen->showBuyChipsAndGoldPopup();
    frames(2);
    ASSERT_EQ(stores().size(), 1u);
    BuyChipsAndGoldScreen* store = stores().front();
    EXPECT_EQ(screen->getBuyChipsPopup(), store);
    EXPECT_EQ(store->getZOrder(), BuyChipsAndGoldScreen::kZOrder);
    tap(store->getButtonClose());
    EXPECT_EQ(screen->getBuyChipsPopup(), nullptr);  // forgotten at once
    ASSERT_TRUE(framesUntil([&] { return stores().empty(); }, 30));
    // Forgotten, so it opens again, and the back key closes it the same way.
    screen->showBuyChipsAndGoldPopup();
    frames(2);
    ASSERT_EQ(stores().size(), 1u);
    pressBack();
    EXPECT_EQ(screen->getBuyChipsPopup(), nullptr);
    ASSERT_TRUE(framesUntil([&] { return stores().empty(); }, 30));
}

}  // namespace
