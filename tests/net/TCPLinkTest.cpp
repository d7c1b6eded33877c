/*
 * Exercises the game-server link from end to end over loopback: greeting, framing, reconnects,
 * disconnects and the order of outgoing messages. The server sends bytes in chosen pieces, the
 * link turns them into packets and notifications, and the recorder keeps the names and objects
 * that reach the main thread while frames run. Packet types have to be registered with
 * observePacket before their bytes are sent. In the other direction, the tests read whole frames
 * at the server and compare their types or bytes.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "LoopbackProbe.h"
#include "engine/Log.h"
#include "net/Packet.h"
#include "net/PacketMembers.h"
#include "net/TCPCommunication.h"

namespace nettest {
namespace {

using Fixture = gameserver::GameServerFixture;

class TCPLinkTest : public LinkTest {
  protected:
    // Adds one packet type to what the recorder keeps. The name is built from the type number, so
    // Ping, type 5, is recorded as "Packet5".
    void observePacket(packetType::type type) {
        recorder->observe(*centre(), TCPNotificationCenter::packetNotificationName(type));
    }
};

TEST_F(TCPLinkTest, GreetingSplitAcrossReadsIsAnsweredAndPosted) {
    connect();
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    // The numbers are offsets to cut at, giving pieces of 1, 4 and 6 bytes and then the rest. The
    // link must gather them before it compares and answers.
    ASSERT_TRUE(server.sendSplit(Fixture::kGreeting, {1, 5, 11}));
    ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    ASSERT_TRUE(waitUntil([&] { return recorder->count(TCPNotificationCenter::kConnectNotification) == 1; }));
}

TEST_F(TCPLinkTest, GreetingAndFramesInOneReadAreAllHandled) {
    observePacket(packetType::Serial);
    observePacket(packetType::Ping);
    observePacket(packetType::Unknown);
    connect();
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    // Sent in one call, so that bytes after the greeting can land in the same read and must not be
    // dropped. Type 200 has no packet class of its own and is delivered as Unknown, under the name
    // "Packet0".
    ASSERT_TRUE(server.send(std::string(Fixture::kGreeting) + Fixture::frame(6, bytes({0, 0, 0, 7})) +
                            Fixture::frame(5) + Fixture::frame(200, "xyz")));
    ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    // Four names: the connect notification and three packets. The indexes used below follow this
    // order, with the serial at 1 and the unknown packet at 3.
    ASSERT_TRUE(waitUntil([&] { return recorder->names.size() == 4; }));
    EXPECT_EQ(recorder->names,
              (std::vector<std::string>{"TCPConnectNotification", "Packet6", "Packet5", "Packet0"}));
    auto* serial = dynamic_cast<PacketOf<packetType::Serial>*>(recorder->objects[1].get());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->get<packetMember::Serial::kUserId>(), 7u);
    auto* unknown = dynamic_cast<TCPBasePacket*>(recorder->objects[3].get());
    ASSERT_NE(unknown, nullptr);
    // An unknown packet carries its payload unparsed, here the three bytes "xyz".
    EXPECT_EQ(std::string(unknown->getRawBytes(), unknown->getLength()), "xyz");
    // The observer's copy is the only reference left: the centre released its own.
    EXPECT_EQ(unknown->getReferenceCount(), 1u);
}

TEST_F(TCPLinkTest, AFrameSplitAtEveryByteArrivesWhole) {
    observePacket(packetType::State);
    connectAndGreet();
    // The payload is two four-byte numbers, 1 and 2, then a two-byte text length of 4 and the text
    // itself.
    const std::string state = Fixture::frame(58, bytes({0, 0, 0, 1, 0, 0, 0, 2, 0, 4}) + "flop");
    std::vector<size_t> cuts;
    // A frame of n bytes gets the cuts 1 to n - 1 and so goes out one byte at a time, header
    // included.
    for (size_t i = 1; i < state.size(); ++i) cuts.push_back(i);
    ASSERT_TRUE(server.sendSplit(state, cuts, 2ms));
    ASSERT_TRUE(waitUntil([&] { return recorder->count("Packet58") == 1; }));
    auto* p = dynamic_cast<PacketOf<packetType::State>*>(recorder->objects.back().get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text<packetMember::State::kPhase>(), "flop");
}

TEST_F(TCPLinkTest, TheLargestFrameArrivesOverManyReads) {
    observePacket(packetType::Type1);
    connectAndGreet();
    // The text takes a two-byte length, 0xFFFD or 65533, so the payload is 65533 + 2 = 65535
    // bytes, the most that a 16-bit length can express.
    const std::string text(65533, 'q');
    ASSERT_TRUE(server.send(Fixture::frame(1, bytes({0xFF, 0xFD}) + text) + Fixture::frame(5)));
    ASSERT_TRUE(waitUntil([&] { return recorder->count("Packet1") == 1; }));
    auto* p = dynamic_cast<PacketOf<packetType::Type1>*>(recorder->objects.back().get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLength(), 65535u);
    EXPECT_EQ(p->text<0>(), text);
}

TEST_F(TCPLinkTest, WrongGreetingEndsTheConnectionWithALogLineAndReconnects) {
    engine::LogCapture log;
    connect();
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    ASSERT_TRUE(server.send("HTTP/1.1 400"));
    ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
    EXPECT_TRUE(log.contains("unexpected game-server greeting"));
    // The link comes back by itself after the bad greeting; the test makes no second connect()
    // call.
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    EXPECT_EQ(server.acceptedCount(), 2);
    EXPECT_EQ(server.unread(), "");  // nothing was answered on the bad connection either
}

TEST_F(TCPLinkTest, ServerCloseIsReportedAndTheLinkReconnectsWithACleanStream) {
    observePacket(packetType::Seats);
    connectAndGreet();
    // A partial frame, then the server goes away.
    ASSERT_TRUE(server.send(Fixture::frame(50, bytes({2, 0, 0, 0, 7})).substr(0, 5)));
    server.closeClient();
    ASSERT_TRUE(
        waitUntil([&] { return recorder->count(TCPNotificationCenter::kDisconnectNotification) == 1; }));
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    ASSERT_TRUE(server.sendGreeting());
    ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    // A count of 2, the serials 7 and 9, then four more bytes. Had the five bytes of the cut-off
    // frame survived the reconnect, this frame would be read from the wrong position.
    ASSERT_TRUE(server.send(Fixture::frame(50, bytes({2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 1}))));
    ASSERT_TRUE(waitUntil([&] { return recorder->count("Packet50") == 1; }));
    auto* seats = dynamic_cast<PacketOf<packetType::Seats>*>(recorder->objects.back().get());
    ASSERT_NE(seats, nullptr);
    EXPECT_EQ(seats->items<packetMember::Seats::kSerials>(), (std::vector<unsigned>{7, 9}));
    // One connect notification for each of the two greeted connections.
    EXPECT_EQ(recorder->count(TCPNotificationCenter::kConnectNotification), 2);
}

TEST_F(TCPLinkTest, SeventhFailedRestartAsksTheScreenForTheNoConnectionPopup) {
    server.refuseConnections();
    connect();
    // Attempt 0 to 5 fail; the restart after the sixth failure is the seventh.
    ASSERT_TRUE(waitUntil([&] { return handler()->getAttemptCount() >= 7; }, 10000ms));
    ASSERT_TRUE(waitUntil([&] { return screen->showRequests == 1; }));
    // These are lower bounds, because attempts go on while the test waits. A failed attempt posts
    // both a failed-connect and a disconnect notification.
    EXPECT_GE(recorder->count(TCPNotificationCenter::kFailedConnectNotification), 6);
    EXPECT_GE(recorder->count(TCPNotificationCenter::kDisconnectNotification), 6);
    EXPECT_TRUE(handler()->isWanted());
    // The server comes back: the link gets through and the counter starts again.
    ASSERT_TRUE(server.acceptAgain());
    ASSERT_TRUE(server.acceptClient(10000ms, idle));
    // No greeting has been sent here, so isConnected() reports the open TCP connection and does
    // not wait for the greeting.
    ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
    // -1 is the value after a successful connect, so that the next run of attempts counts from 0
    // again.
    EXPECT_EQ(handler()->getRetryCounter(), -1);
}

// Between the two, no other socket may take the port (the link's own end of a connect included),
// or the server could not come back on it.
TEST_F(TCPLinkTest, AServerThatRefusesConnectionsKeepsItsPortUntilItAcceptsAgain) {
    using zelvaro::test::LoopbackProbe;
    server.refuseConnections();
    EXPECT_TRUE(LoopbackProbe::connectIsRefused(server.port()));
    EXPECT_TRUE(LoopbackProbe::portIsHeld(server.port()));
    ASSERT_TRUE(server.acceptAgain());
    connect();
    ASSERT_TRUE(server.acceptClient(10000ms, idle));
}

TEST_F(TCPLinkTest, ConnectToTheOpenHostAndPortOnlyPostsConnect) {
    connectAndGreet();
    ASSERT_TRUE(waitUntil([&] { return recorder->count(TCPNotificationCenter::kConnectNotification) == 1; }));
    // Same host and port with another server id: the open socket is kept, and the caller still
    // gets a connect notification to act on.
    connect(12);
    ASSERT_TRUE(waitUntil([&] { return recorder->count(TCPNotificationCenter::kConnectNotification) == 2; }));
    EXPECT_EQ(server.acceptedCount(), 1);
    EXPECT_TRUE(server.clientConnected());

    // Another port of the same host is another server.
    Fixture other;
    ASSERT_TRUE(other.start());
    // Calls the handler directly, since connect() goes to the test's own server. The accept at the
    // new port and the close at the old one show the link moving over.
    handler()->connnectTo(Fixture::host(), other.port(), 12, TCPConnectionHandler::CashGame);
    ASSERT_TRUE(other.acceptClient(5000ms, idle));
    ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
}

TEST_F(TCPLinkTest, NoServerIdMeansNoAttempt) {
    const unsigned before = handler()->getAttemptCount();
    // 0 stands for no server id, and the request is dropped before it becomes wanted or counts as
    // an attempt.
    connect(0);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(handler()->isWanted());
    EXPECT_EQ(handler()->getAttemptCount(), before);
    EXPECT_EQ(server.acceptedCount(), 0);
}

TEST_F(TCPLinkTest, DisconnectStopsReconnecting) {
    connectAndGreet();
    TCPCommunication::sharedTCPCommunication()->disconnect();
    ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
    ASSERT_TRUE(waitUntil([] { return !handler()->isWanted(); }));
    // Taken once the link is no longer wanted, so that any later rise would be a reconnect.
    const unsigned attempts = handler()->getAttemptCount();
    // Twenty rounds of at least 5 ms leave 100 ms or more for an unwanted attempt to show up.
    for (int i = 0; i < 20; ++i) {
        frame();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(handler()->getAttemptCount(), attempts);
    EXPECT_EQ(recorder->count(TCPNotificationCenter::kFailedConnectNotification), 0);
}

TEST_F(TCPLinkTest, DisconnectDuringARunOfFailedAttemptsEndsIt) {
    server.refuseConnections();
    const unsigned before = handler()->getAttemptCount();
    connect();
    // Two attempts past the start mean that at least one has failed and the link is retrying when
    // the disconnect comes.
    ASSERT_TRUE(waitUntil([&] { return handler()->getAttemptCount() >= before + 2; }));
    handler()->publicDisconnect();
    ASSERT_TRUE(waitUntil([] { return !handler()->isWanted(); }));
    // Lets notifications that were already on their way reach the recorder before the counts to
    // compare with are taken.
    for (int i = 0; i < 5; ++i) frame();
    const unsigned attempts = handler()->getAttemptCount();
    const int failures = recorder->count(TCPNotificationCenter::kFailedConnectNotification);
    for (int i = 0; i < 20; ++i) {
        frame();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(handler()->getAttemptCount(), attempts);
    EXPECT_EQ(recorder->count(TCPNotificationCenter::kFailedConnectNotification), failures);
}

TEST_F(TCPLinkTest, KeptMessageIsNeverTheGreetingAnswerAPingAuthOrRole) {
    auto* writer = TCPWriter::sharedTCPWriter();
    auto* communication = TCPCommunication::sharedTCPCommunication();
    SessionValues::sharedSessionValues()->authKey = "k";
    connectAndOpenSession();
    // The greeting has been answered by now, and that answer must not count as a message to
    // resend.
    EXPECT_FALSE(writer->getKeptMessage().has_value());
    communication->sendFold();
    communication->sendAuth();
    communication->sendSetRole("PLAY");
    communication->sendPing();
    // The frames in the order sent: fold 57, auth 25, role 125 and ping 5.
    for (int type : {57, 25, 125, 5}) expectNextType(type);
    ASSERT_TRUE(writer->getKeptMessage().has_value());
    // The first byte of a message is its type. It is still the fold, although three messages were
    // written after it. The cast keeps types above 127 positive where char is signed.
    EXPECT_EQ(static_cast<unsigned char>((*writer->getKeptMessage())[0]), 57);
}

TEST_F(TCPLinkTest, ResendWithNothingKeptWritesNothing) {
    connectAndOpenSession();
    TCPCommunication::sharedTCPCommunication()->resendLastMessage();
    // Serves as a marker: if this is the first frame the server reads, the resend before it wrote
    // nothing, and no timed wait for silence is needed.
    TCPCommunication::sharedTCPCommunication()->sendQuit();
    auto written = server.expectFrame(5000ms, idle);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, Fixture::frame(7));
}

TEST_F(TCPLinkTest, ManyFramesFromBothThreadsAreWrittenOnceInOrder) {
    connectAndOpenSession();
    auto* communication = TCPCommunication::sharedTCPCommunication();
    // The main thread queues while the I/O thread completes writes.
    for (unsigned i = 0; i < 200; ++i) communication->sendRaise(i);
    for (unsigned i = 0; i < 200; ++i) {
        auto written = server.expectFrame(5000ms, idle, true);
        ASSERT_TRUE(written.has_value());
        ASSERT_EQ(written->size(), 15u);
        // The last of the 15 bytes is the low byte of the amount, so 199 ends in 0xC7. Amounts 0
        // to 199 all fit in one byte, so a lost, repeated or swapped frame shows up as a mismatch.
        EXPECT_EQ(static_cast<unsigned char>((*written)[14]), i & 0xFF);
    }
}

}  // namespace
}  // namespace nettest
