// The gifts tab: two placeholder rows with the player's own avatar, every button saying the same.
#include "SocialTestSupport.h"
#include "rest/RestImage.h"
#include "social/DynamicTableDataSourcePlayerGift.h"
#include "social/PlayerCellGift.h"

using namespace socialtest;

namespace {

// Drives the gifts tab by taps: the test switches tabs, walks the rows of the gift data source
// and, for both buttons of a row, expects a box and dismisses it before the next tap. The avatar's
// address is checked per row, its download once at the end.
class GiftsTabTest : public SocialTest {};

TEST_F(GiftsTabTest, TwoRowsWithTheOwnAvatarAndEveryButtonSaysComingSoon) {
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_NE(screen, nullptr);
    tap(screen->getTabButton(FriendsAndGiftsTab::Gifts));
    ASSERT_EQ(screen->getCurrentTab(), FriendsAndGiftsTab::Gifts);
    const auto rows = contents(screen->getGiftDataSource());
    ASSERT_EQ(rows.size(), 2u);
    for (engine::Node* content : rows) {
        auto* gift = dynamic_cast<PlayerCellGift*>(content);
        ASSERT_NE(gift, nullptr);
        ASSERT_NE(gift->getPicture(), nullptr);
        EXPECT_NE(gift->getPicture()->getUrl().find("/images/avatar/thumbs/1001.png?PHPSESSID=session-1001"),
                  std::string::npos);
        for (engine::ControlButton* button : {gift->getAcceptButton(), gift->getRemoveButton()}) {
            ASSERT_TRUE(button->isRunning());
            tap(button);
            ASSERT_TRUE(framesUntil([] { return lastBox() != nullptr; }, 5));
            EXPECT_EQ(lastBox()->getTitle(), "Information");
            EXPECT_EQ(lastBox()->getText(), "coming soon...");
            EXPECT_EQ(boxes().size(), 1u);
            // A tap near the corner closes the box. Without it the next button would not start
            // from an empty list, and its count of one would prove nothing.
            tapAt(engine::Point(5.f, 5.f));
            runFor(0.5f);
            EXPECT_TRUE(boxes().empty());
        }
    }
    // The address on the picture does not show that anything was fetched, so the recorded request
    // is awaited too.
    ASSERT_TRUE(pumpUntil([&] { return pathRequested("/images/avatar/thumbs/1001.png"); }));
}

}  // namespace
