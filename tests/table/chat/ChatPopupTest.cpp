/*
 * Drives the chat popup through real taps, drags and platform calls and checks what comes out:
 * sent lines, the input text, the history rows and the calls to the Android bridge. Text from the
 * platform arrives through a Java entry and takes effect on a later frame, so tests run a frame
 * between reporting and reading. The chat manager, the game configuration and the platform entries
 * are shared by the whole process, so the fixtures set them up afresh and put them back. The
 * second fixture adds the bridge and the text input opener to that cleanup.
 */
#include <optional>

#include "../TableTestSupport.h"
#include "AndroidGameCallback.h"
#include "EntryBinding.h"
#include "PlatformEntries.h"
#include "PlatformEntryReceiver.h"
#include "app/GameApplication.h"
#include "chat/ChatManager.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/ScrollView.h"
#include "engine/TableViewCell.h"
#include "standin/JvmTestHost.h"
#include "table/ChatPopup.h"
#include "table/DynamicTableDataSourceChatPopup.h"

namespace tablepopupstest {
namespace {

using standin::JvmTestHost;

class ChatPopupTest : public TableTest {
  protected:
    // The entries have to be bound before a test can report text through them. The history is
    // emptied first, so row counts start from zero whatever ran before.
    void SetUp() override {
        TableTest::SetUp();
        ASSERT_TRUE(zelvaro::test::entriesBound());
        Zelvaro::PlatformEntryReceiver::install();
        ChatManager::sharedChatManager()->cleanup(true, false);
        // Sent lines end up in `sentLines` instead of going to a server. The lambda holds this
        // fixture, which is why TearDown takes the sender away again.
        ChatManager::sharedChatManager()->setSender(
            [this](const std::string& text) { sentLines.push_back(text); });
        table = showTable();
        ASSERT_NE(table, nullptr);
    }
    // The handler and the sender are cleared before the base TearDown, so nothing that happens
    // while the table goes can call into this fixture.
    void TearDown() override {
        Zelvaro::PlatformEntries::setHandler(nullptr);
        ChatManager::sharedChatManager()->setSender(nullptr);
        ChatManager::sharedChatManager()->cleanup(true, false);
        TableTest::TearDown();
    }
    ChatPopup* openChat() { return open<ChatPopup>(table, "ChatPopup.ccbi"); }
    static ChatPopup* openPopup() {
        return dynamic_cast<ChatPopup*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::Chat));
    }
    /// The platform's text input reports the text from a thread of its own, as on the device.
    static void reportFromPlatform(const std::string& text) {
        // An ASSERT that fails here leaves this helper alone; the calling test runs on and fails
        // at its own checks.
        ASSERT_TRUE(JvmTestHost::callEntry("handleChatMessageUpdate", "(Ljava/lang/String;Z)Z",
                                           JvmTestHost::string(std::optional<std::string>(text)), true));
    }
    static void addLines(int count, const std::string& text = "hi") {
        for (int i = 0; i < count; ++i)
            ChatManager::sharedChatManager()->addMessageToHistory(nullptr, "P" + std::to_string(i), text);
    }
    // Asks the data source rather than the view, so the count shows what the list would be built
    // from at this moment.
    static unsigned rows(ChatPopup* popup) {
        return popup->getTableView()->getDataSource()->numberOfCellsInTableView(popup->getTableView());
    }
    static std::string title(ChatPopup* popup) { return popup->getCloseButton()->getCurrentTitle(); }

    std::vector<std::string> sentLines;
    FixtureTableScreen* table = nullptr;
};

TEST_F(ChatPopupTest, TheButtonClosesAnEmptyInputFromItsOwnTapAndSendsOtherwise) {
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(title(popup), loc("_close_"));
    EXPECT_EQ(popup->getZOrder(), 180);
    tap(popup->getCloseButton());
    frame();
    EXPECT_EQ(openPopup(), nullptr);

    popup = openChat();
    ASSERT_NE(popup, nullptr);
    reportFromPlatform("a");
    EXPECT_EQ(popup->getText(), "") << "the text is set on the main thread";
    frame();
    EXPECT_EQ(popup->getText(), "a");
    EXPECT_EQ(title(popup), loc("_send_"));

    // Without a seated local player the text stays and nothing is sent.
    tap(popup->getCloseButton());
    EXPECT_TRUE(sentLines.empty());
    EXPECT_EQ(popup->getText(), "a");
    // Serial 700 at seat 3 seats the local player. It is the one thing that changed since the tap
    // above, which kept the text and sent nothing.
    Table::sharedTable()->getPlayerAtSeat(3)->setSerial(700);
    tap(popup->getCloseButton());
    EXPECT_EQ(sentLines, std::vector<std::string>{"a"});
    EXPECT_EQ(popup->getText(), "");
    EXPECT_EQ(title(popup), loc("_close_"));
    // Sending leaves the popup open, ready for the next line; closing takes a tap with the input
    // empty.
    EXPECT_NE(openPopup(), nullptr);
}

TEST_F(ChatPopupTest, TheCancelMarkEmptiesTheInput) {
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    popup->setText("hello");
    tap(findMember(popup, "ccb_button_cancel"));
    EXPECT_EQ(popup->getText(), "");
    EXPECT_EQ(title(popup), loc("_close_"));
}

TEST_F(ChatPopupTest, ATextWithNoChatWindowOpenIsDropped) {
    reportFromPlatform("nobody listens");
    // These frames give the reported text its chance to be delivered while no popup exists. The
    // popup opened next must start empty, which shows the text was not kept for it.
    frames(2);
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    frame();
    EXPECT_EQ(popup->getText(), "");
}

TEST_F(ChatPopupTest, TheHistoryShowsEveryLineNewestAtTheBottomAndANewLineOneFrameLater) {
    addLines(30);
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    frame();
    EXPECT_EQ(rows(popup), 30u);
    // An offset equal to the maximum means the list is scrolled to its end, where the newest row
    // is.
    EXPECT_EQ(popup->getTableView()->getContentOffset(), popup->getTableView()->getMaxContainerOffset());

    ChatManager::sharedChatManager()->addMessageToHistory(nullptr, "Zoe", "last line\n\n");
    // The history already holds 31 lines here, but the list takes the new one over on the next
    // frame.
    EXPECT_EQ(rows(popup), 30u);
    frame();
    ASSERT_EQ(rows(popup), 31u);
    EXPECT_EQ(popup->getTableView()->getContentOffset(), popup->getTableView()->getMaxContainerOffset());
    // Rows run from oldest to newest and count from 0, so the 31st line is at index 30.
    engine::TableViewCell* newest =
        popup->getTableView()->getDataSource()->tableCellAtIndex(popup->getTableView(), 30);
    // The row joins name and text with a colon, and the line breaks at the end of the message have
    // given way to a space, so they add no empty lines to the row.
    EXPECT_NE(findText(newest, "Zoe: last line "), nullptr);
}

TEST_F(ChatPopupTest, AShortHistoryStaysAtTheBottomOfTheListAfterADrag) {
    addLines(2);
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    frame();
    QelTableView* list = popup->getTableView();
    EXPECT_EQ(list->getContentOffset().y, 0.f);
    const engine::Point from = centreOf(list);
    auto* touches = engine::TouchDispatcher::getInstance();
    // The drag is spread over several frames, as a finger's would be. The time after the release
    // lets the list settle before its offset is read again.
    touches->injectTouchBegan(1, from);
    frame();
    touches->injectTouchMoved(1, from + engine::Point(0.f, -40.f));
    frame();
    touches->injectTouchEnded(1, from + engine::Point(0.f, -40.f));
    runFor(0.3f);
    EXPECT_EQ(list->getContentOffset().y, 0.f);
}

TEST_F(ChatPopupTest, ALongLineWrapsAndItsRowGrowsByWholeLines) {
    ChatManager::sharedChatManager()->addMessageToHistory(nullptr, "A", "short");
    std::string words;
    for (int i = 0; i < 120; ++i) words += "word ";
    ChatManager::sharedChatManager()->addMessageToHistory(nullptr, "B", words);
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    QelTableView* list = popup->getTableView();
    // A row's height is its text plus this margin, which is taken off so that only whole text
    // lines are compared. With lines of 20 and a margin of 2, five lines make a row of 102: 102 /
    // 22 is no whole number, but 100 / 20 is 5.
    const float margin = 2.f * engine::Director::getInstance()->getContentScaleFactor();
    const float one = list->getDataSource()->tableCellSizeForIndex(list, 0).height - margin;
    const float many = list->getDataSource()->tableCellSizeForIndex(list, 1).height - margin;
    ASSERT_GT(one, 0.f);
    // Two lines already give a ratio of 2, so a value above 1.5 proves the text wrapped at all;
    // the check below proves the growth came in whole lines.
    EXPECT_GT(many, one * 1.5f);
    EXPECT_FLOAT_EQ(many / one, std::round(many / one));
}

TEST_F(ChatPopupTest, ATapOnAQuickChatPhrasePutsItIntoTheInputAndADragDoesNot) {
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    auto* strip = dynamic_cast<engine::ScrollView*>(findMember(popup, "scrollview_buttons"));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->getContainer()->getChildren().size(), 6u);
    // The buttons stand in the strip in the order of their phrase index, which the taps below rely
    // on.
    for (unsigned index = 0; index < 6; ++index) {
        auto* button = dynamic_cast<engine::ControlButton*>(strip->getContainer()->getChildren()[index]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getCurrentTitle(),
                  ChatManager::sharedChatManager()->getChatMessageForChatButton(index));
    }
    engine::Node* second = strip->getContainer()->getChildren()[1];
    tap(second);
    EXPECT_EQ(popup->getText(), ChatManager::sharedChatManager()->getChatMessageForChatButton(1));
    // The phrase from the tap has to go first, or the empty text expected after the drag would
    // prove nothing.
    popup->setText("");
    const engine::Point at = centreOf(strip->getContainer()->getChildren()[0]);
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, at);
    frame();
    // The finger moves 30 to the left and is released there, so the touch counts as scrolling the
    // strip and not as a tap on the phrase it began on.
    touches->injectTouchMoved(1, at + engine::Point(-30.f, 0.f));
    frame();
    touches->injectTouchEnded(1, at + engine::Point(-30.f, 0.f));
    frame();
    EXPECT_EQ(popup->getText(), "");
}

/// The Android bridge, with its send-button calls recorded before they go on to it.
class RecordingAndroidBridge : public Zelvaro::AndroidGameCallback {
  public:
    std::vector<std::string> calls;
    void addChatPopupSendButtonWithRect(const engine::Rect& rect) override {
        // The rectangle is kept as text, made with `std::to_string`; an expected value must be
        // built the same way to match digit for digit.
        calls.push_back("add " + std::to_string(rect.origin.x) + " " + std::to_string(rect.origin.y) + " " +
                        std::to_string(rect.size.width) + " " + std::to_string(rect.size.height));
        AndroidGameCallback::addChatPopupSendButtonWithRect(rect);
    }
    void removeChatPopupSendButton() override {
        calls.push_back("remove");
        AndroidGameCallback::removeChatPopupSendButton();
    }
};

class ChatPopupBridgeTest : public ChatPopupTest {
  protected:
    // The callback and the opener are process-wide, so the next test would inherit them if they
    // stayed set.
    void TearDown() override {
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        ChatPopup::setTextInputOpener(nullptr);
        ChatPopupTest::TearDown();
    }
};

TEST_F(ChatPopupBridgeTest, TheNativeSendButtonIsAskedOverTheButtonAndRemovedOnExitWithoutAJavaCall) {
    auto bridge = engine::RefPtr<RecordingAndroidBridge>::adopt(new RecordingAndroidBridge());
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(bridge.get());
    // The host keeps the calls of earlier steps too, so the test compares counts before and after
    // instead of expecting zero.
    const std::size_t javaCalls = JvmTestHost::calls().size();
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    const engine::Rect box = popup->getCloseButton()->boundingBox();
    ASSERT_GT(box.size.width, 0.f);
    const std::vector<std::string> placed = {
        "add " + std::to_string(box.origin.x) + " " + std::to_string(box.origin.y) + " " +
        std::to_string(box.size.width) + " " + std::to_string(box.size.height)};
    EXPECT_EQ(bridge->calls, placed);
    // The scene file's button stays the one in use: its own tap closes the empty input.
    tap(popup->getCloseButton());
    frame();
    EXPECT_EQ(openPopup(), nullptr);
    // One add on opening and one remove on closing, in that order; a repeated call would show as
    // an extra entry.
    EXPECT_EQ(bridge->calls, (std::vector<std::string>{placed[0], "remove"}));
    // On Android both calls are empty: the Java side hears of neither.
    EXPECT_EQ(JvmTestHost::calls().size(), javaCalls);
}

TEST_F(ChatPopupBridgeTest, ATapOnTheInputOpensThePlatformsTextInputWithTheTextThroughTheAndroidBridge) {
    GameApplication::installBridge();
    ChatPopup* popup = openChat();
    ASSERT_NE(popup, nullptr);
    // The `%s` shows that the text is handed over as it is and is never used as a format.
    popup->setText("gg %s");
    const std::size_t before = JvmTestHost::calls("showAutoCompleteTextView").size();
    tap(popup->getEditBox());
    auto opened = JvmTestHost::calls("showAutoCompleteTextView");
    ASSERT_EQ(opened.size(), before + 1);
    ASSERT_EQ(opened.back().args.size(), 1u);
    EXPECT_EQ(opened.back().args[0], std::optional<std::string>("gg %s"));
    // Without the bridge the tap opens nothing.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
    tap(popup->getEditBox());
    EXPECT_EQ(JvmTestHost::calls("showAutoCompleteTextView").size(), before + 1);
}

}  // namespace
}  // namespace tablepopupstest
