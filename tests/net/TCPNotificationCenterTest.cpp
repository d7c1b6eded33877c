/*
 * Checks how received packets get from the I/O side to observers on the main thread. receive()
 * hands a payload to the packet factory, which builds the packet and posts it; observers are
 * called when the next frame runs. The tests therefore register first, receive next, run a frame
 * and then look at the results. They also cover typed observers, duplicate registration, removal,
 * objects of the wrong class and the release of packets after delivery. The notification centre is
 * shared between tests, so observers have to be removed at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FrameLoop.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "frame/GameNodeActionDistributor.h"
#include "net/PacketMembers.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPPacketFactory.h"

namespace {

// Builds binary payloads from numbers. Zero bytes are kept, which a plain string literal would cut
// off at the first one.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Receives packets as their own classes, through members and through callables.
class Listener : public engine::Ref {
  public:
    std::vector<std::string> log;

    void receivedSerial(PacketOf<packetType::Serial>* packet) {
        log.push_back("serial " + std::to_string(packet->get<packetMember::Serial::kUserId>()));
    }
    void receivedState(PacketOf<packetType::State>* packet) {
        log.push_back("state " + packet->text<packetMember::State::kPhase>());
    }
};

class TCPNotificationCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zelvaro::test::ensureRunningScene();
        // Posted packets are run by this queue during a frame, so it must be in place before a
        // test receives anything.
        GameNodeActionDistributor::installAsMainThreadQueue();
        zelvaro::test::runFrame();
    }
    void TearDown() override {
        // Removal comes before the frame: packets still queued are then delivered to nobody. This
        // matters because some observers are lambdas that refer to locals of a test that has
        // already returned.
        centre->removeAllObservers(listener.get());
        zelvaro::test::runFrame();
    }
    // What the reader does with a received frame.
    static void receive(packetType::type type, const std::string& payload) {
        TCPPacketFactory::sharedTCPPacketFactory()->createPacketForTypeOnNotification(
            type, payload.data(), static_cast<unsigned>(payload.size()));
    }

    TCPNotificationCenter* centre = TCPNotificationCenter::sharedNotificationCenter();
    engine::RefPtr<Listener> listener = engine::RefPtr<Listener>::adopt(new Listener());
};

TEST_F(TCPNotificationCenterTest, TypedObserversGetTheirPacketClassFromTheIOThreadInArrivalOrder) {
    Listener* l = listener.get();
    centre->observe<packetType::Serial>(l, &Listener::receivedSerial);
    centre->observe<packetType::State>(l, &Listener::receivedState);
    std::thread io([] {
        receive(packetType::State, bytes({0, 0, 0, 1, 0, 0, 0, 2, 0, 4}) + "flop");
        receive(packetType::Serial, bytes({0, 0, 1, 0}));
        receive(packetType::State, bytes({0, 0, 0, 1, 0, 0, 0, 2, 0, 5}) + "river");
    });
    // After the join all three packets have been posted, so the empty log proves that delivery
    // waits for a frame and not for the thread.
    io.join();
    EXPECT_TRUE(l->log.empty());
    zelvaro::test::runFrame();
    // Arrival order holds across types as well, with the serial between the two states. Its bytes
    // 0, 0, 1, 0 read as 256, high byte first.
    EXPECT_EQ(l->log, (std::vector<std::string>{"state flop", "serial 256", "state river"}));
}

TEST_F(TCPNotificationCenterTest, TheTableAndListTypesArriveAsTheClassesThatAddTheirOperations) {
    Listener* l = listener.get();
    std::vector<PacketPokerTableList::tableBettingStructure> choices;
    centre->observe<packetType::TableList>(
        l, [&](PacketPokerTableList* list) { list->createPacketListFromStructs(choices); });
    unsigned long long bigBlind = 0, unused = 0;
    centre->observe<packetType::Table>(
        l, [&](PacketPokerTable* table) { table->parseBettingStructure(unused, bigBlind, unused, unused); });
    // The payload comes from the packet class itself, so the test does not repeat the table layout
    // by hand.
    PacketPokerTable built(packetType::Table);
    built.get<packetMember::Table::kTableId>() = 9;
    ASSERT_TRUE(built.setText<packetMember::Table::kBettingStructure>("5-10_100-1000"));
    ASSERT_TRUE(built.createMessageFromStruct());
    // Drops the three header bytes, a type and a two-byte length, because receive() takes the bare
    // payload.
    const std::string table(built.getRawBytes() + 3, built.getLength() - 3);
    receive(packetType::Table, table);
    // Inside a list the table carries its header again: type 73, a high length byte of 0 and the
    // low byte. This holds for sizes below 256, hence the check that follows.
    const std::string item = bytes({73, 0, static_cast<int>(table.size())}) + table;
    ASSERT_LT(table.size(), 256u);
    // A two-byte count of 1, the item, and eight zero bytes after the items.
    receive(packetType::TableList, bytes({0, 1}) + item + bytes({0, 0, 0, 0, 0, 0, 0, 0}));
    zelvaro::test::runFrame();
    // From "5-10_100-1000" the table yields a big blind of 10, and the list yields a minimum
    // buy-in of 100.
    EXPECT_EQ(bigBlind, 10u);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].minBuyIn, 100u);
    EXPECT_EQ(choices[0].table->get<packetMember::Table::kTableId>(), 9u);
}

TEST_F(TCPNotificationCenterTest, TypedAndPlainObserversShareTheRulesOfTheCentre) {
    Listener* l = listener.get();
    engine::RefPtr<Listener> other = engine::RefPtr<Listener>::adopt(new Listener());
    std::vector<std::string> order;
    centre->addObserver(
        other.get(), [&](engine::Ref*) { order.push_back("plain"); },
        TCPNotificationCenter::packetNotificationName(packetType::Serial), nullptr);
    centre->observe<packetType::Serial>(l, [&](PacketOf<packetType::Serial>*) { order.push_back("typed"); });
    // The same listener and type as the line before, so this registration is ignored and "twice"
    // is never logged.
    centre->observe<packetType::Serial>(l, [&](PacketOf<packetType::Serial>*) { order.push_back("twice"); });
    receive(packetType::Serial, bytes({0, 0, 0, 1}));
    zelvaro::test::runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "typed"}))
        << "registration order; a second one ignored";

    // Removes the typed observer of this listener; the plain one of the other listener stays and
    // logs once more.
    centre->removeObserverForPacket(l, packetType::Serial);
    receive(packetType::Serial, bytes({0, 0, 0, 1}));
    zelvaro::test::runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "typed", "plain"}));
    // TearDown removes the observers of the fixture's listener but does not know this one, whose
    // lambda refers to the local order.
    centre->removeAllObservers(other.get());
}

TEST_F(TCPNotificationCenterTest, AnObjectOfAnotherClassIsNotHandedToATypedObserver) {
    Listener* l = listener.get();
    centre->observe<packetType::Serial>(l, &Listener::receivedSerial);
    engine::LogCapture log;
    // A packet of another layout posted under the serial's name.
    auto* wrong = TCPPacketFactory::sharedTCPPacketFactory()->createEmptyPacketOfType(packetType::State);
    // The name promises a Serial but the object is a State. The centre compares the class before
    // the call, so the handler never sees a packet it would misread.
    centre->postOnMainThread(TCPNotificationCenter::packetNotificationName(packetType::Serial), wrong);
    zelvaro::test::runFrame();
    EXPECT_TRUE(l->log.empty());
    EXPECT_TRUE(log.contains("Packet6: object of another class, not delivered"));
}

TEST_F(TCPNotificationCenterTest, APacketIsReleasedAfterItsObserversUnlessOneKeptIt) {
    engine::RefPtr<TCPBasePacket> kept;
    // Assigning to kept takes a reference of its own, which lets the packet outlive the delivery.
    centre->observe<packetType::Serial>(listener.get(),
                                        [&](PacketOf<packetType::Serial>* packet) { kept = packet; });
    receive(packetType::Serial, bytes({0, 0, 0, 1}));
    zelvaro::test::runFrame();
    ASSERT_TRUE(kept);
    // A count of 1 means that kept is the last holder and that the centre has let go of its
    // reference.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

}  // namespace
