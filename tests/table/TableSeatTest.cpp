/*
 * Checks what a table seat draws and what a tap on it leads to. The SeatVisualTest cases change
 * the shared table and session values, a seated player or the seat itself, then compare the seat's
 * nodes with the expected look. Values given to the seat's setters reach its labels on the next
 * frame, so those cases call frame() before they read a label, while updateData() and
 * updateVisual() are checked right after the call. The SeatTapTest cases tap a seat's nodes or
 * call the screen's handlers and look at the popups, user info requests and packets that follow.
 */
#include "TableScreenFixture.h"

#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "qelkit/TTFLabelAuto.h"
#include "table/ChatBubble.h"

namespace tabletest {
namespace {

class SeatVisualTest : public TableScreenTest {
  public:
    static std::string text(engine::LabelTTF* label) { return label->getString(); }
};

struct DisplayCase {
    const char* name;
    bool tourney;
    // 255 stands for a user without a seat; 2 in the table below puts the user on another seat
    // than the tested seat 5.
    std::uint8_t userSeat;
    bool guest;
    bool sitHere, invite;
};

TEST_F(SeatVisualTest, AnEmptySeatShowsWhatTheUserCanDoThere) {
    const DisplayCase cases[] = {
        {"tourney", true, 255, false, false, false},
        {"no seat", false, 255, false, true, false},
        {"seated guest", false, 2, true, false, false},
        {"seated user", false, 2, false, false, true},
    };
    // Table and session are shared objects, so each row sets all three inputs; otherwise a row
    // would inherit values from the row before. For example, "seated user" has to take back the
    // guest flag that "seated guest" set.
    for (const DisplayCase& c : cases) {
        table()->tourneySettings.isTourney = c.tourney;
        SessionValues::sharedSessionValues()->seatIndex = c.userSeat;
        SessionValues::sharedSessionValues()->isGuest = c.guest;
        seat(5)->updateData(false);
        EXPECT_EQ(seat(5)->getSitHereSprite()->isVisible(), c.sitHere) << c.name;
        EXPECT_EQ(seat(5)->getInvitePlayerSprite()->isVisible(), c.invite) << c.name;
        EXPECT_FALSE(seat(5)->getRestImageAvatar()->isVisible()) << c.name;
        // The box of an empty seat is transparent, and the test asks for its opacity, not its
        // visibility: SeatTapTest taps this same node on an empty seat.
        EXPECT_EQ(seat(5)->getSpriteAvatarBox()->getOpacity(), 0) << c.name;
        EXPECT_FALSE(seat(5)->getLabelChips()->isVisible()) << c.name;
    }
}

TEST_F(SeatVisualTest, ASeatedPlayerGetsPictureRecordAndStatistics) {
    seatPlayer(4, 500, 1000);
    seat(4)->updateData(true);
    EXPECT_TRUE(seat(4)->getRestImageAvatar()->isVisible());
    EXPECT_EQ(seat(4)->getSpriteAvatarBox()->getOpacity(), 255);
    EXPECT_TRUE(seat(4)->getLabelChips()->isVisible());
    EXPECT_TRUE(seat(4)->getContainerBet()->isVisible());
    // Stops the test here when no picture was requested, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(pictures.empty());
    EXPECT_NE(pictures.back().find("/images/avatar/thumbs/500.png?PHPSESSID="), std::string::npos)
        << pictures.back();
    std::vector<std::string> urls;
    for (const auto& get : rest->getGetQueue()) urls.push_back(get.url);
    // With fewer than two requests the unsigned size() - 2 would wrap round to a huge index, so
    // this has to be a fatal check. Requests queued earlier are tolerated: just the last two are
    // compared, info before statistics.
    ASSERT_GE(urls.size(), 2u);
    EXPECT_NE(urls[urls.size() - 2].find("user/info/500"), std::string::npos);
    EXPECT_NE(urls.back().find("user/stats/500"), std::string::npos);
}

TEST_F(SeatVisualTest, UserRepliesNameTheirSeatAndAFailureNamesEveryWaitingSeatPlayer) {
    BasePlayer* ana = seatPlayer(4, 500, 1000);
    BasePlayer* bob = seatPlayer(6, 600, 1000);
    replyGet(getType::UserInfo, R"({"id":500,"username":"ana","booster_xp":true})");
    EXPECT_EQ(ana->getName(), "ana");
    EXPECT_EQ(seat(4)->getLabelName()->getString(), "ana");
    EXPECT_EQ(seat(4)->getId(), 500u);
    // Until its own user's reply arrives, a seat's id is its key: 6 here, although the player on
    // it is user 600. Seat 4 has moved from its key to 500.
    EXPECT_EQ(seat(6)->getId(), 6u) << "a reply about another user changes nothing";
    replyGet(getType::UserStats, R"({"user_id":500,"hand_played":12})");
    EXPECT_EQ(ana->stats.hand_played, 12);
    // This reply carries no user id, so it cannot be matched to one seat. Seat 6 still waits for
    // its user info and falls back to "Player"; seat 4 has had its answer and keeps "ana".
    replyGet(getType::UserInfo, R"({"code":404,"message":"not found"})");
    EXPECT_EQ(bob->getName(), "Player");
    EXPECT_EQ(seat(6)->getLabelName()->getString(), "Player");
    EXPECT_EQ(ana->getName(), "ana") << "ana's seat no longer waits";
}

TEST_F(SeatVisualTest, LongNamesAreCutAtACharacterAndAWinnerShowsTheWord) {
    // The limit counts bytes, not characters. The third name has 6 + 2 + 3 = 11 bytes; byte 7 is
    // the first half of the two-byte character, so the cut moves back to 6 bytes and no broken
    // UTF-8 is shown. The escape \xbc ends at the "x", which is no hex digit; a digit or a letter
    // from a to f there would be read as part of it.
    const std::pair<const char*, const char*> names[] = {
        {"abcdefghij", "abcdefghij"},        // 10 bytes stay
        {"abcdefghijk", "abcdefg..."},       // 11 bytes are cut to 7
        {"abcdef\xc3\xbcxyz", "abcdef..."},  // the cut would split the "ü"
    };
    for (const auto& [name, shown] : names) {
        seat(2)->setName(name);
        frame();
        EXPECT_EQ(seat(2)->getLabelName()->getString(), shown) << name;
    }
    seat(2)->setShowWinner(true);
    // The name is set after the winner mark to show that a later name does not replace the word.
    seat(2)->setName("ana");
    frame();
    EXPECT_EQ(seat(2)->getLabelName()->getString(), "Winner!");
}

TEST_F(SeatVisualTest, MoneyKeepsItsLowBitsAndBetsAreWrittenOncePerFrame) {
    seatPlayer(1, 500, 0);
    // Bit 32 is lost and the low 32 bits, 5, remain. The next amount, 2 to the power of 31, must
    // appear as a positive number, which a signed 32-bit value could not hold.
    seat(1)->setMoney((1ull << 32) + 5);
    frame();
    EXPECT_EQ(text(seat(1)->getLabelChips()), "5");
    seat(1)->setMoney(1ull << 31);
    frame();
    EXPECT_EQ(text(seat(1)->getLabelChips()), "2,147,483,648");
    seat(1)->setBet(10);
    seat(1)->setBet(20);
    seat(1)->setBet(1500);
    // Before the frame the bets have merely marked the seat as dirty. The frame then writes the
    // last one, 1500, and clears the flags.
    EXPECT_NE(seat(1)->getDirtyFlags() & PlayerVisualWrapper::DirtyBet, 0);
    frame();
    EXPECT_EQ(text(seat(1)->getLabelBet()), "1,500");
    EXPECT_EQ(seat(1)->getDirtyFlags(), 0);
}

TEST_F(SeatVisualTest, TheBubbleGoesToTheCornerAwayFromTheCentreInsideTheScreen) {
    // Keys 2 (lower left), 3 (upper left), 6 (upper right), 7 (lower right).
    const std::pair<int, engine::Point> corners[] = {{2, {-1, -1}}, {3, {-1, 1}}, {6, {1, 1}}, {7, {1, -1}}};
    auto* bubble = ChatBubble::create("hello", 2.f);
    ASSERT_NE(bubble, nullptr);
    const engine::Size b = bubble->getBackground()->getContentSize();
    const engine::Size screenSize = screen->getChatLayer()->getContentSize();
    // A corner's signs pick the side of the avatar box, with y pointing up: seat 2 with {-1, -1}
    // takes the lower left corner, half a box away from the box's position on both axes.
    for (const auto& [key, corner] : corners) {
        engine::Sprite* box = seat(key)->getSpriteAvatarBox();
        const engine::Size s = box->getContentSize();
        engine::Point want = box->getParent()->convertToWorldSpace(engine::Point(
            box->getPositionX() + corner.x * s.width / 2, box->getPositionY() + corner.y * s.height / 2));
        // Half a bubble is kept free at both edges, as the position is the bubble's centre. A
        // bubble 200 wide on a screen 1000 wide may have x from 100 to 900. std::clamp needs the
        // lower bound not to exceed the upper one, so the bubble must fit the screen.
        want.x = std::clamp(want.x, b.width / 2, screenSize.width - b.width / 2);
        want.y = std::clamp(want.y, b.height / 2, screenSize.height - b.height / 2);
        EXPECT_EQ(seat(key)->getChatBubblePosition(bubble), want) << key;
    }
    // Seat 2 sits at the left edge: its bubble is moved inwards.
    EXPECT_GT(seat(2)->getChatBubblePosition(bubble).x,
              seat(2)->getSpriteAvatarBox()->getPositionX() -
                  seat(2)->getSpriteAvatarBox()->getContentSize().width / 2);
}

TEST_F(SeatVisualTest, FoldedAndSatOutPlayersAreDimmed) {
    BasePlayer* ana = seatPlayer(4, 500, 1000);
    seat(4)->updateVisual();
    EXPECT_EQ(seat(4)->getRestImageAvatar()->getOpacity(), 255);
    ana->handStatus = BasePlayer::kFolded;
    seat(4)->updateVisual();
    EXPECT_EQ(seat(4)->getRestImageAvatar()->getOpacity(), 128);
    // Back in the hand, so that the dimming checked next can come from outOfHand alone.
    ana->handStatus = BasePlayer::kInHand;
    ana->outOfHand = true;
    seat(4)->updateVisual();
    EXPECT_EQ(seat(4)->getRestImageAvatar()->getOpacity(), 128);
}

TEST_F(SeatVisualTest, MiniCardsShowForPlayersInTheHandDimmedWhenFolded) {
    BasePlayer* ana = seatPlayer(4, 500, 1000);
    ana->handStatus = BasePlayer::kFolded;
    seat(4)->showCards();
    frame();
    EXPECT_TRUE(seat(4)->getSpriteCardLeftMini()->isVisible());
    EXPECT_EQ(seat(4)->getSpriteCardRightMini()->getOpacity(), 128);
    // The hand status is still kFolded, so this flag by itself turns dimmed cards into hidden
    // ones.
    ana->outOfHand = true;
    seat(4)->showCards();
    frame();
    EXPECT_FALSE(seat(4)->getSpriteCardLeftMini()->isVisible());
    EXPECT_FALSE(seat(4)->getSpriteCardRightMini()->isVisible());
}

TEST_F(SeatVisualTest, ChatLinesGoIntoOneBubbleUntilItFadesThenANewOne) {
    seatPlayer(4, 500, 1000);
    seat(4)->showChatMessage("hi");
    frame();
    ChatBubble* first = seat(4)->getChatBubble();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), screen->getChatLayer());
    EXPECT_FLOAT_EQ(first->getCountdown(), 2.f) << "it counts from its first frame on stage";
    runFor(1.5f);
    seat(4)->showChatMessage("there");
    frame();
    EXPECT_EQ(seat(4)->getChatBubble(), first);
    EXPECT_EQ(first->getLabel()->getString(), "hi there ");
    // About 1.5 + 1.2 = 2.7 seconds have now passed since the bubble's first frame, more than its
    // 2. The second line therefore did not restart the countdown; a restart would leave about 0.8.
    runFor(1.2f);
    EXPECT_LT(first->getCountdown(), 0.f) << "faded";
    seat(4)->showChatMessage("again");
    frame();
    ChatBubble* second = seat(4)->getChatBubble();
    ASSERT_NE(second, nullptr);
    // The old bubble has left the layer by now, so its address is compared and nothing is read
    // through it.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getParent(), screen->getChatLayer());
    EXPECT_EQ(second->getLabel()->getString(), "again ");
    EXPECT_EQ(screen->getChatLayer()->getChildrenCount(), 1u) << "the faded bubble went";
}

// Taps go to the seat's own nodes; where a case needs the handler's answer, it calls the screen's
// handler directly.
class SeatTapTest : public TableScreenTest {
  public:
    void tapAvatar(int key) { tap(seat(key)->getSpriteAvatarBox()); }
    void tapGift(int key) { tap(seat(key)->getSpriteGift()); }
};

TEST_F(SeatTapTest, AnEmptySeatSeatsTheUnseatedUserAfterTheMoneyCheck) {
    tapAvatar(5);
    EXPECT_EQ(userInfoRequests, std::vector<int>{static_cast<int>(kUser)});
    EXPECT_EQ(sent(), std::vector<unsigned>{packetType::Seat});
}

TEST_F(SeatTapTest, AnEmptySeatInvitesForASeatedUserAndNothingForAGuest) {
    // Seat 0 is a real seat, so the user counts as seated. The guest flag is then the one thing
    // that differs between the refused and the accepted invitation.
    SessionValues::sharedSessionValues()->seatIndex = 0;
    SessionValues::sharedSessionValues()->isGuest = true;
    EXPECT_FALSE(screen->handleButtonPushedForDetails(seat(5)));
    EXPECT_EQ(standIn(kInvitePopup), nullptr);
    SessionValues::sharedSessionValues()->isGuest = false;
    tapAvatar(5);
    EXPECT_NE(standIn(kInvitePopup), nullptr);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SeatTapTest, AnOccupiedSeatIsActedOnAndAGiftTapOpensTheGiftsAbove) {
    seatPlayer(4, 500, 1000);
    EXPECT_TRUE(screen->handleButtonPushedForDetails(seat(4)));
    EXPECT_TRUE(sent().empty());
    tapGift(4);
    engine::Node* gifts = standIn(kGiftsPopup);
    ASSERT_NE(gifts, nullptr);
    EXPECT_EQ(gifts->getZOrder(), TableScreen::kGiftsPopupZOrder);
    // Takes the popup away first, so that the refusal below has no open popup as another
    // explanation.
    gifts->removeFromParent();
    EXPECT_FALSE(screen->handleButtonPushedForGift(seat(5))) << "an empty seat has no gift button";
}

TEST_F(SeatTapTest, NoSeatTapWhileThePanelIsOutOrAPopupIsRegistered) {
    seatPlayer(4, 500, 1000);
    seatUser(1000)->onTurn = true;
    setLook(playerButtonType::Raise, playerButtonVisualState::Active);
    tap(button(playerButtonType::Raise));
    ASSERT_TRUE(screen->isSliderShown());
    EXPECT_FALSE(screen->handleButtonPushedForDetails(seat(4)));
    EXPECT_FALSE(screen->handleButtonPushedForGift(seat(4)));
    // Closes the panel again, so that the refusals below come from the registered popup. They
    // cover an occupied seat, 4, and an empty one, 5.
    screen->cancelRaiseSlider();
    (void)Zelvaro::GameConfiguration::sharedGameConfiguration()->addPopup(&listedPopup);
    EXPECT_FALSE(screen->handleButtonPushedForDetails(seat(4)));
    EXPECT_FALSE(screen->handleButtonPushedForGift(seat(4)));
    EXPECT_FALSE(screen->handleButtonPushedForDetails(seat(5)));
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace tabletest
