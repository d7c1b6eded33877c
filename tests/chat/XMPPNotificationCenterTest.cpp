/*
 * Follows a chat notification from the parser to its observers. Text handed to parseXMPP becomes
 * an object posted to the shared centre under a kind; the centre holds it until frame() runs and
 * then passes it to whoever observes that kind. The fixture's recorder is such an observer and
 * keeps names and objects in order of arrival. A test must therefore observe before the frame in
 * which it expects a delivery, and can look at the recorder only after that frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ChatTestSupport.h"
#include "chat/ParseXMPP.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPMoneyUpdate.h"
#include "chat/XMPPNotificationCenter.h"
#include "chat/XMPPRewardMessage.h"

namespace {

using namespace chattest;

// Counts its own destruction, to see when the centre lets go of a posted object.
class Probe : public engine::Ref {
  public:
    // The counter is held by reference, so it has to outlive the probe. Being atomic, it counts
    // correctly whichever thread drops the last reference.
    explicit Probe(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~Probe() override { ++m_destroyed; }

  private:
    std::atomic<int>& m_destroyed;
};

class XMPPNotificationCenterTest : public ::testing::Test {
  protected:
    void SetUp() override { prepareEngine(); }
    void TearDown() override {
        recorder->leave();
        frame();
    }
    engine::RefPtr<XMPPRecorder> recorder = XMPPRecorder::make();
};

}  // namespace

TEST_F(XMPPNotificationCenterTest, NamesAreXMPPFollowedByTheKind) {
    EXPECT_EQ(buildXmppTypeString(xmppType::FriendshipSuccess), "XMPP0");
    EXPECT_EQ(buildXmppTypeString(xmppType::JoinMe), "XMPP7");
    EXPECT_EQ(buildXmppTypeString(xmppType::TableChat), "XMPP8");
}

// Six texts go in and four notifications come out: a money update without chips and a chat line
// with two fields instead of three post nothing. Order is kept across kinds, hence 3, 8, 7, 8.
TEST_F(XMPPNotificationCenterTest, ReadersOnAnotherThreadReachObserversOnTheMainThreadInOrder) {
    recorder->observeAll();
    std::thread reader([] {
        parseXMPP::parseXMPPMessage(R"({"type":"money_update","content":{"chips":10}})");
        parseXMPP::parseXMPPMessage(R"({"type":"money_update","content":{"diamonds":1}})");  // dropped
        parseXMPP::parseChatMessage("42%ace%7", "first");
        parseXMPP::parseXMPPMessage(R"({"type":"joinMe","content":{"table":3}})");
        parseXMPP::parseChatMessage("42%ace", "dropped");
        parseXMPP::parseChatMessage("42%ace%7", "second");
    });
    // Joining first means that all posts have been made, so an empty recorder shows that delivery
    // waits for the frame and not that the reader was slow.
    reader.join();
    EXPECT_TRUE(recorder->names.empty()) << "nothing is delivered before the next frame";
    frame();
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"XMPP3", "XMPP8", "XMPP7", "XMPP8"}));
    EXPECT_TRUE(recorder->allOnMainThread);
    // Entry 1 belongs to the first XMPP8 delivery, which is what makes the unchecked cast to the
    // chat class valid.
    EXPECT_EQ(static_cast<XMPPChatMessage*>(recorder->objects[1].get())->body.text, "first");
    EXPECT_EQ(recorder->last<XMPPChatMessage>()->body.text, "second");
}

TEST_F(XMPPNotificationCenterTest, PostedObjectsAreReleasedAfterDeliveryUnlessRetained) {
    std::atomic<int> destroyed{0};
    auto* centre = XMPPNotificationCenter::sharedNotificationCenter();
    // The post takes over the reference that new created: the test releases nothing, yet the probe
    // is gone after one frame.
    centre->postNotificationPacket(new Probe(destroyed), xmppType::Reward);  // nobody observes
    frame();
    EXPECT_EQ(destroyed, 1);

    recorder->observe(xmppType::Reward);  // keeps what it receives
    centre->postNotificationPacket(new Probe(destroyed), xmppType::Reward);
    frame();
    // Still 1, because the recorder's list holds the second probe. Clearing the list drops the
    // last reference and brings the count to 2.
    EXPECT_EQ(destroyed, 1);
    recorder->objects.clear();
    EXPECT_EQ(destroyed, 2);

    centre->postNotificationPacket(nullptr, xmppType::Reward);
    frame();
    EXPECT_EQ(recorder->names.size(), 1u) << "a null object posts nothing";
}

TEST_F(XMPPNotificationCenterTest, RemovedObserversHearNothingMore) {
    recorder->observe(xmppType::MoneyUpdate);
    recorder->observe(xmppType::TableChat);
    // Removal goes by observer and kind together, so the same recorder still hears TableChat.
    XMPPNotificationCenter::sharedNotificationCenter()->removeObserverForPacket(recorder.get(),
                                                                                xmppType::MoneyUpdate);
    parseXMPP::parseXMPPMessage(R"({"type":"money_update","content":{"chips":10}})");
    parseXMPP::parseChatMessage("1%a%2", "still here");
    frame();
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"XMPP8"}));
}

TEST_F(XMPPNotificationCenterTest, TypedObserversGetTheMessageClassOfTheirKind) {
    auto* centre = XMPPNotificationCenter::sharedNotificationCenter();
    std::vector<std::string> seen;
    // The kind given as template argument goes with the callback's parameter type, so the callback
    // needs no cast of its own.
    centre->observe<xmppType::JoinMe>(recorder.get(), [&](XMPPJoinMesMessage* message) {
        seen.push_back("join " + message->body.buddyname + " at " + std::to_string(message->body.table));
    });
    centre->observe<xmppType::TableChat>(
        recorder.get(), [&](XMPPChatMessage* line) { seen.push_back("line " + line->body.text); });
    std::thread reader([] {
        parseXMPP::parseXMPPMessage(R"({"type":"joinMe","content":{"table":3,"buddyname":"ana"}})");
        parseXMPP::parseChatMessage("42%ace%7", "gg");
    });
    reader.join();
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"join ana at 3", "line gg"}));
}

TEST_F(XMPPNotificationCenterTest, ATypedObserverIsNotHandedAnObjectOfAnotherClass) {
    std::atomic<int> destroyed{0};
    int rewards = 0;
    auto* centre = XMPPNotificationCenter::sharedNotificationCenter();
    // The kind matches but a Probe is no XMPPRewardMessage, so the callback has to be skipped
    // instead of receiving a wrongly typed pointer.
    centre->observe<xmppType::Reward>(recorder.get(), [&](XMPPRewardMessage*) { ++rewards; });
    centre->postNotificationPacket(new Probe(destroyed), xmppType::Reward);
    frame();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(destroyed, 1) << "released all the same";
}
