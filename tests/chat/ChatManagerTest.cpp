/*
 * Checks the chat history, its delegates, sending and the quick phrases. Lines enter the history
 * and reach the delegates through addMessageToHistory, while sendChatMessage just passes text to
 * the sender that the fixture installs, which collects it in a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/ChatManager.h"

namespace {

class RecordingDelegate : public ChatDelegate {
  public:
    std::vector<SChatMessage> received;
    // Stores a copy, so the message can be checked after the call has returned.
    void onAddMessage(const SChatMessage& message) override { received.push_back(message); }
};

class ChatManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager.setSender([this](const std::string& text) { sent.push_back(text); });
    }
    ChatManager manager;
    std::vector<std::string> sent;
    BasePlayer* const player = reinterpret_cast<BasePlayer*>(0x1000);  // never dereferenced
};

}  // namespace

TEST_F(ChatManagerTest, TrailingLineFeedsAreStrippedOthersStay) {
    manager.addMessageToHistory(player, "ace", "hi\nthere\n\n");
    // A text made up of line feeds becomes empty but still takes a place in the history, and a
    // line without a player is accepted.
    manager.addMessageToHistory(nullptr, "bob", "\n");
    const auto history = manager.getHistory(0);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].player, player);
    EXPECT_EQ(history[0].name, "ace");
    EXPECT_EQ(history[0].text, "hi\nthere");
    EXPECT_EQ(history[1].text, "");
}

TEST_F(ChatManagerTest, DelegatesAreToldOnceEachInRegistrationOrder) {
    std::vector<std::string> order;
    struct Named : ChatDelegate {
        std::vector<std::string>* order;
        std::string name;
        void onAddMessage(const SChatMessage& m) override { order->push_back(name + ":" + m.text); }
    } first, second;
    first.order = second.order = &order;
    first.name = "first";
    second.name = "second";
    manager.addDelegate(&first);
    manager.addDelegate(&second);
    // Adding a delegate again must neither call it twice nor move it behind the second one.
    manager.addDelegate(&first);
    manager.addMessageToHistory(player, "ace", "gg");
    EXPECT_EQ(order, (std::vector<std::string>{"first:gg", "second:gg"}));

    manager.removeDelegate(&first);
    manager.removeDelegate(&first);  // absent: nothing
    manager.addMessageToHistory(player, "ace", "nh");
    EXPECT_EQ(order.back(), "second:nh");
    // Two entries from "gg" and one from "nh".
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(ChatManagerTest, HistoryCountsAndCleanup) {
    EXPECT_TRUE(manager.getHistory(0).empty());
    RecordingDelegate delegate;
    manager.addDelegate(&delegate);
    for (const char* text : {"1", "2", "3", "4", "5"}) manager.addMessageToHistory(player, "ace", text);
    // A positive count gives the newest lines, still oldest first. Counts above the size, as well
    // as 0 and negative ones, give the whole history.
    const auto lastTwo = manager.getHistory(2);
    ASSERT_EQ(lastTwo.size(), 2u);
    EXPECT_EQ(lastTwo[0].text, "4");
    EXPECT_EQ(lastTwo[1].text, "5");
    EXPECT_EQ(manager.getHistory(9).size(), 5u);
    EXPECT_EQ(manager.getHistory(-1).size(), 5u);

    // The first flag empties the history and leaves the delegates, so the delegate still gets "6"
    // as its sixth message.
    manager.cleanup(true, false);
    EXPECT_TRUE(manager.getHistory(0).empty());
    manager.addMessageToHistory(player, "ace", "6");
    EXPECT_EQ(delegate.received.size(), 6u);
    // The second flag drops the delegates and leaves the history: "6" and "7" are both there at
    // the end, but "7" was not reported.
    manager.cleanup(false, true);
    manager.addMessageToHistory(player, "ace", "7");
    EXPECT_EQ(delegate.received.size(), 6u);
    EXPECT_EQ(manager.getHistory(0).size(), 2u);
}

TEST_F(ChatManagerTest, SendingAddsNothingUntilTheRoomSendsTheLineBack) {
    manager.sendChatMessage("\\o/ gl");
    EXPECT_EQ(sent, (std::vector<std::string>{"\\o/ gl"}));
    EXPECT_TRUE(manager.getHistory(0).empty());
}

TEST_F(ChatManagerTest, QuickChatPhrases) {
    EXPECT_EQ(manager.getChatButtonCount(), 6u);
    EXPECT_EQ(manager.getChatMessageForChatButton(0), "_chatbutton goodhand_");
    EXPECT_EQ(manager.getChatMessageForChatButton(5), "_chatbutton gotcha_");
    // Buttons run from 0 to 5; an index past the end gives an empty string.
    EXPECT_EQ(manager.getChatMessageForChatButton(6), "");
    // Until a localizer is set the phrase key itself is returned. Setting one later takes effect
    // at the next look-up.
    manager.setLocalizer([](const std::string& key) { return "[" + key + "]"; });
    EXPECT_EQ(manager.getChatMessageForChatButton(1), "[_chatbutton wellplayed_]");
}
