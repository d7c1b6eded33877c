/*
 * Drives a loaded table screen and checks what its labels, side pots, rebuy control, chat bubbles
 * and message boxes show after a direct call, a frame or a server reply. The tests change the
 * table model, the session or the fixture's clock, then read the node; several updates appear only
 * after a frame has run, so the frame calls are part of what is checked. Server answers are handed
 * to the REST client by the test, with no network behind it. The gift tests replace the game
 * logic's listeners with a recording screen and compare the text lines it collects.
 */
#include "TableScreenFixture.h"

#include "FakeTableScreen.h"
#include "chat/ChatManager.h"
#include "chat/XMPPItemNotify.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/LabelTTF.h"
#include "qelkit/TTFLabelAuto.h"
#include "screens/ZelvaroPopup.h"

namespace tabletest {
namespace {

class TableLabelsTest : public TableScreenTest {};

TEST_F(TableLabelsTest, ThePotFollowsTheBetsEachFrameAndTheTablesPotWhenAsked) {
    // Setting the total leaves the label at "0" until the next frame writes "1,500". updatePot()
    // further down needs no frame: it takes the 2500 from the table model and shows it at once.
    screen->setBetsTotal(1500);
    EXPECT_EQ(screen->getLabel_pot()->getString(), "0");
    frame();
    EXPECT_EQ(screen->getLabel_pot()->getString(), "1,500");
    table()->bettingStructure.pot = 2500;
    screen->updatePot();
    EXPECT_EQ(screen->getLabel_pot()->getString(), "2,500");
    screen->setPotVisibility(false);
    EXPECT_FALSE(screen->getLabel_pot()->isVisible());
}

TEST_F(TableLabelsTest, SidePotsShowTogetherOnceASecondExists) {
    // The first value is written to its label, but its sprite stays hidden until a second value
    // arrives; then both sprites appear in one step.
    screen->setNextSidePotValue(300);
    EXPECT_EQ(screen->getLabel_side_pot_one()->getString(), "300");
    EXPECT_FALSE(screen->getSprite_side_pot_one()->isVisible());
    screen->setNextSidePotValue(120);
    EXPECT_EQ(screen->getLabel_side_pot_two()->getString(), "120");
    EXPECT_TRUE(screen->getSprite_side_pot_one()->isVisible());
    EXPECT_TRUE(screen->getSprite_side_pot_two()->isVisible());
    // A third value finds no label of its own: 300 and 120 stay as they are, yet the count goes to
    // 3. The reset brings it back to 0 and hides the sprites again.
    screen->setNextSidePotValue(50);
    EXPECT_EQ(screen->getLabel_side_pot_one()->getString(), "300");
    EXPECT_EQ(screen->getLabel_side_pot_two()->getString(), "120");
    EXPECT_EQ(screen->getSidePotCount(), 3);
    screen->resetSidePots();
    EXPECT_EQ(screen->getSidePotCount(), 0);
    EXPECT_FALSE(screen->getSprite_side_pot_two()->isVisible());
}

TEST_F(TableLabelsTest, TheRebuyPeriodEndsTheRebuyAtThisTable) {
    table()->tourneySettings.isTourney = true;
    table()->tourneySettings.started = true;
    table()->tourneySettings.rebuyPeriod = 600;
    // The period counts from this moment on the fixture's clock, 1,000,000. At 1,000,600 the rebuy
    // is still offered, so the last second belongs to the period; at 1,000,601 the sprite is
    // hidden and buyInAllowed turns false.
    table()->tourneySettings.settingsReceivedAtSeconds = static_cast<std::int64_t>(now);
    SessionValues::sharedSessionValues()->seatIndex = 0;
    now += 600;
    frame();
    EXPECT_TRUE(screen->getSprite_rebuy()->isVisible());
    EXPECT_TRUE(table()->bettingStructure.buyInAllowed);
    now += 1;
    frame();
    EXPECT_FALSE(screen->getSprite_rebuy()->isVisible());
    EXPECT_FALSE(table()->bettingStructure.buyInAllowed);
    // Tapping where the hidden control was must not open the add-chips popup, which would be found
    // by its tag among the screen's children.
    tap(screen->getSprite_rebuy());
    EXPECT_EQ(standIn(kAddChipsPopup), nullptr);
}

TEST_F(TableLabelsTest, TheHandIdAndTheInfoLine) {
    screen->updateHandID(123456);
    EXPECT_EQ(screen->getHandIdLabel()->getString(), "Hand ID: 123456");
    // Unlike the hand ID, which is readable straight after its call, this text reaches the info
    // label with the next frame.
    screen->setDynamicText("Two pair");
    EXPECT_NE(screen->getInfoLabel()->getString(), "Two pair");
    frame();
    EXPECT_EQ(screen->getInfoLabel()->getString(), "Two pair");
}

TEST_F(TableLabelsTest, ChatLinesShowAtTheSeatOnlyWithChatSwitchedOn) {
    BasePlayer* ana = seatPlayer(4, 500, 1000);
    // The option is off when the line is added and when the frame runs, and no bubble is created
    // for the seat.
    engine::UserDefault::getInstance().setBoolForKey("options_chat", false);
    ChatManager::sharedChatManager()->addMessageToHistory(ana, "ana", "hello");
    frame();
    EXPECT_EQ(seat(4)->getChatBubble(), nullptr);
    engine::UserDefault::getInstance().setBoolForKey("options_chat", true);
    // A line without a player belongs to no seat. It is added ahead of ana's line to show that it
    // neither stops nor replaces her bubble.
    ChatManager::sharedChatManager()->addMessageToHistory(nullptr, "someone", "hello");
    ChatManager::sharedChatManager()->addMessageToHistory(ana, "ana", "hello");
    frame();
    ASSERT_NE(seat(4)->getChatBubble(), nullptr);
    // The bubble's label ends in a space after the message, so the comparison includes it.
    EXPECT_EQ(seat(4)->getChatBubble()->getLabel()->getString(), "hello ");
}

TEST_F(TableLabelsTest, UserRepliesAboutTheUserReachTheSession) {
    // Serial 700 is the fixture's user, so this name enters the session. The reply for 500
    // describes another player and must leave the name alone.
    replyGet(getType::UserInfo, R"({"id":700,"username":"me"})");
    EXPECT_EQ(SessionValues::sharedSessionValues()->userName, "me");
    replyGet(getType::UserInfo, R"({"id":500,"username":"ana"})");
    EXPECT_EQ(SessionValues::sharedSessionValues()->userName, "me");
}

/// Records the gifts the game logic reports.
class GiftRecorder : public GameEventHandler {
  public:
    // Keeps a bare pointer, so the vector has to outlive the recorder.
    explicit GiftRecorder(std::vector<std::string>* log) : m_log(log) {}
    // Writes giver, receiver and item id as one line, such as "500>600 0".
    void playerGaveGift(BasePlayer* from, BasePlayer* to, RestStructDefinition::ShopItem item) override {
        m_log->push_back(std::to_string(from->getSerial()) + ">" + std::to_string(to->getSerial()) + " " +
                         std::to_string(item.id));
    }

  private:
    std::vector<std::string>* m_log;
};

// Supplies a recorder as its event handler, so that game logic initialised with this screen
// reports gifts into its own vector.
class GiftScreen : public zelvaro::test::FakeTableScreen {
  public:
    GameEventHandler* createTableButtonsStateEventHandler() override { return new GiftRecorder(&gifts); }
    std::vector<std::string> gifts;
};

class TableGiftsTest : public TableScreenTest {
  public:
    void SetUp() override {
        TableScreenTest::SetUp();
        // The game logic's listeners taken from a screen that records the gifts.
        logic->removeEventHandler();
        (void)logic->initWithTableScreen(&recorder);
        // Serials 500, 600 and 800 are seated; the tests use 999 as a serial that is missing from
        // the table.
        seatPlayer(4, 500, 1000);
        seatPlayer(5, 600, 1000);
        seatPlayer(6, 800, 1000);
    }
    void TearDown() override {
        // The recording screen's listeners go while frames still run, as a screen's shutdown does.
        logic->removeEventHandler();
        // Runs before the base TearDown, because that releases the game logic used here.
        frames(2);
        TableScreenTest::TearDown();
    }
    static void notify(int item, int sender, int receiver) {
        XMPPItemNotify* message = XMPPItemNotify::create();
        message->body.item.id = item;
        message->body.sender = sender;
        message->body.receiver = receiver;
        XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(message,
                                                                                   xmppType::ItemNotify);
    }
    GiftScreen recorder;
};

// Six notifications arrive before a frame runs and two gifts come out: the three equal ones from
// 500 to 600 count once, 500 to 800 counts once, and the last two are dropped. The trailing 0 is
// the id of the shop item given to the handler, not the 7 from the packet.
TEST_F(TableGiftsTest, NotificationsOfOneFrameAreShownTogetherOnTheNextWithoutRepeats) {
    notify(7, 500, 600);
    notify(7, 500, 600);
    notify(7, 500, 600);
    notify(7, 500, 800);
    notify(7, 500, 999);  // not at the table
    notify(7, 0, 600);    // names nobody
    frames(3);
    EXPECT_EQ(recorder.gifts, (std::vector<std::string>{"500>600 0", "500>800 0"}));
    EXPECT_TRUE(screen->getGiftQueue().empty());
}

/// The gifts popup as far as the screen sees it: a popup of its type.
class GiftsPopupStandIn : public ZelvaroPopup {
  public:
    GiftsPopupStandIn() : ZelvaroPopup(popupType::TableGifts) {}
};

TEST_F(TableGiftsTest, ASuccessfulPurchaseClosesTheGiftsPopup) {
    // The popup is both listed in the configuration, where it can be found by type, and added to
    // the screen, so that closing it shows as a lost parent.
    engine::RefPtr<GiftsPopupStandIn> popup(engine::createWithInit<GiftsPopupStandIn>());
    ASSERT_NE(popup, nullptr);
    (void)Zelvaro::GameConfiguration::sharedGameConfiguration()->addPopup(popup.get());
    screen->addChild(popup.get());
    screen->handleBoughtGift(600, RestStructDefinition::ShopItem{});
    replyPost(postType::GiveItem, R"({"code":200})");
    EXPECT_TRUE(framesUntil([&popup] { return popup->getParent() == nullptr; }, 60)) << "closed";
    // Gives up the test's own reference, so that nothing here keeps the popup alive when the list
    // is checked.
    popup = nullptr;
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TableGifts),
              nullptr);
}

TEST_F(TableGiftsTest, APurchaseClosesTheGiftsPopupOrShowsTheServersMessage) {
    screen->handleBoughtGift(600, RestStructDefinition::ShopItem{});
    ASSERT_EQ(rest->getPostQueue().size(), 1u);
    EXPECT_NE(rest->getPostQueue().back().url.find("user/giveItem"), std::string::npos);
    replyPost(postType::GiveItem, R"({"code":500,"message":"no money"})");
    EXPECT_NE(findText(screen, "no money"), nullptr) << "the server's message in a box";
    // This purchase uses a path of its own, so the newest queued request is checked again.
    screen->handleBoughtGiftForTable(RestStructDefinition::ShopItem{});
    EXPECT_NE(rest->getPostQueue().back().url.find("user/giveItemToTable/0"), std::string::npos);
}

TEST_F(TableScreenTest, AFailedJoinShowsTheReasonOnTheScreenShownNow) {
    screen->handleJoinTableFailed(nullptr, "table full");
    frames(2);
    // The search starts at the running scene and not at the table screen, since the message
    // belongs to whatever is being shown.
    EXPECT_NE(findText(engine::Director::getInstance()->getRunningScene(), "table full"), nullptr);
}

}  // namespace
}  // namespace tabletest
