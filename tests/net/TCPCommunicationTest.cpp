/*
 * Drives the client's senders against a test server and compares what arrives there. A table pairs
 * each sender call with its complete frame, computed from the call's arguments and the session
 * values stored in SetUp(). The other tests look at the stages of a connection: the greeting is
 * answered first, the auth packet may follow, and frames queued earlier wait until the role packet
 * has gone out. They also cover the choice of server and the refusal of oversized text. Session,
 * communication and writer are reached through shared accessors, so session values have to be in
 * place before a sender is called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LinkTestSupport.h"
#include "engine/Log.h"
#include "net/TCPCommunication.h"

namespace nettest {
namespace {

// The name labels a failure, send makes the call, and frame is the expected result including its
// three header bytes.
struct SenderCase {
    const char* name;
    std::function<void(TCPCommunication&)> send;
    std::string frame;
};

// Session: user 7, table 42 (0x2A), tourney 9, seat 3, auth key "k3y".
std::vector<SenderCase> senderCases() {
    // These are the session's user, table and tourney ids as big-endian u32, the form in which
    // they appear inside the payloads.
    const std::string u7 = bytes({0, 0, 0, 7}), t42 = bytes({0, 0, 0, 0x2A}), r9 = bytes({0, 0, 0, 9});
    // Adds the type byte and payload length, so those rows spell out just the payload.
    auto f = [](int type, const std::string& payload) {
        return gameserver::GameServerFixture::frame(type, payload);
    };
    // The top byte needs no mask because the shift leaves at most 255. 500 becomes 0, 0, 1, 0xF4.
    auto u32 = [](unsigned v) {
        return bytes({int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
    };
    // A text is a two-byte count followed by its characters, so "hi" becomes 0, 2, 'h', 'i'.
    auto text = [](const std::string& s) { return bytes({int(s.size() >> 8), int(s.size() & 255)}) + s; };
    using C = TCPCommunication&;
    // Some rows are easy to misread. sendPlayerInfo writes its third argument before its second.
    // sendSeat turns -1 into the byte 0xFF, while sendPlayerLeave takes seat 3 from the session.
    // sendTableJoin and sendTourneyRegister use the id passed in, but sendTourneyUnregister uses
    // the session's tourney. sendTourneyStart puts the tourney before the table and
    // sendTourneyRebuy the other way round. sendTablePicker has a u32 of 0 after the user id that
    // comes from none of its arguments. Ping, fold, table select and set role are written as plain
    // bytes, independent of the helpers.
    return {
        {"sendPing", [](C c) { c.sendPing(); }, bytes({0x05, 0, 0})},
        {"sendQuit", [](C c) { c.sendQuit(); }, f(7, "")},
        {"sendLogin", [](C c) { c.sendLogin("ab", "c"); }, f(10, text("ab") + text("c"))},
        {"sendAuth", [](C c) { c.sendAuth(); }, f(25, text("k3y"))},
        {"sendFold", [](C c) { c.sendFold(); }, bytes({0x39, 0, 8, 0, 0, 0, 7, 0, 0, 0, 0x2A})},
        {"sendCheck", [](C c) { c.sendCheck(); }, f(65, u7 + t42)},
        {"sendCall", [](C c) { c.sendCall(); }, f(68, u7 + t42)},
        {"sendRaise", [](C c) { c.sendRaise(500); }, f(69, u7 + t42 + u32(500))},
        {"sendTableJoin", [](C c) { c.sendTableJoin(77); }, f(71, u7 + u32(77))},
        {"sendTableSelect", [](C c) { c.sendTableSelect("filter"); },
         bytes({0x48, 0, 8, 0, 6, 0x66, 0x69, 0x6C, 0x74, 0x65, 0x72})},
        {"sendSit", [](C c) { c.sendSit(); }, f(75, u7 + t42)},
        {"sendSeat", [](C c) { c.sendSeat(-1); }, f(79, u7 + t42 + bytes({0xFF}))},
        {"sendPlayerLeave", [](C c) { c.sendPlayerLeave(); }, f(81, u7 + t42 + bytes({3}))},
        {"sendSitOut", [](C c) { c.sendSitOut(); }, f(82, u7 + t42)},
        {"sendTableQuit", [](C c) { c.sendTableQuit(); }, f(83, u7 + t42)},
        {"sendBuyIn", [](C c) { c.sendBuyIn(4000); }, f(84, u7 + t42 + u32(4000))},
        {"sendRebuy", [](C c) { c.sendRebuy(1); }, f(85, u7 + t42 + u32(1))},
        {"sendChat", [](C c) { c.sendChat("hi"); }, f(86, u7 + t42 + text("hi"))},
        {"sendPlayerInfo", [](C c) { c.sendPlayerInfo("a", "bb", "ccc"); },
         f(87, u7 + t42 + text("a") + text("ccc") + text("bb"))},
        {"sendHandSelect", [](C c) { c.sendHandSelect("h", 5, 2); }, f(89, text("h") + u32(5) + bytes({2}))},
        {"sendHandSelectAll", [](C c) { c.sendHandSelectAll("all"); }, f(91, text("all"))},
        {"sendGetUserInfo", [](C c) { c.sendGetUserInfo(12); }, f(93, u32(12))},
        {"sendAnte", [](C c) { c.sendAnte(3); }, f(94, u7 + t42 + u32(3))},
        {"sendBlind", [](C c) { c.sendBlind(1, 2); }, f(95, u7 + t42 + u32(1) + u32(2))},
        {"sendWaitBigBlind", [](C c) { c.sendWaitBigBlind(); }, f(96, u7 + t42)},
        {"sendAutoBlindAnte", [](C c) { c.sendAutoBlindAnte(); }, f(97, u7 + t42)},
        {"sendNoAutoBlindAnte", [](C c) { c.sendNoAutoBlindAnte(); }, f(98, u7 + t42)},
        {"sendLookCards", [](C c) { c.sendLookCards(); }, f(106, u7 + t42)},
        {"sendTableRequestPlayersList", [](C c) { c.sendTableRequestPlayersList(); }, f(107, u7 + t42)},
        {"sendGetPersonalInfo", [](C c) { c.sendGetPersonalInfo(0xFFFFFFFF); }, f(110, u32(0xFFFFFFFF))},
        {"sendTourneySelect", [](C c) { c.sendTourneySelect("sng"); }, f(111, text("sng"))},
        {"sendTourneyRequestPlayersList", [](C c) { c.sendTourneyRequestPlayersList(5); },
         f(115, u7 + u32(5))},
        {"sendTourneyRegister", [](C c) { c.sendTourneyRegister(6); }, f(116, u7 + u32(6))},
        {"sendTourneyUnregister", [](C c) { c.sendTourneyUnregister(); }, f(117, u7 + r9)},
        {"sendGetPlayerInfo", [](C c) { c.sendGetPlayerInfo(); }, f(123, "")},
        {"sendSetRole", [](C c) { c.sendSetRole("PLAY"); },
         bytes({0x7D, 0, 0x0A, 0, 0, 0, 7, 0, 4, 0x50, 0x4C, 0x41, 0x59})},
        {"sendReadyToPlay", [](C c) { c.sendReadyToPlay(); }, f(126, u7 + t42)},
        {"sendProcessingHand", [](C c) { c.sendProcessingHand(); }, f(127, u7 + t42)},
        {"sendAutoMuck", [](C c) { c.sendAutoMuck(200); }, f(129, u7 + t42 + bytes({200}))},
        {"sendMuckAccept", [](C c) { c.sendMuckAccept(); }, f(130, u7 + t42)},
        {"sendMuckDeny", [](C c) { c.sendMuckDeny(); }, f(131, u7 + t42)},
        {"sendCahsIn", [](C c) { c.sendCahsIn("a", "b", "c", 4, 5); },
         f(132, u7 + text("a") + text("b") + text("c") + u32(4) + u32(5))},
        {"sendGetPlayerImage", [](C c) { c.sendGetPlayerImage(8); }, f(139, u32(8))},
        {"sendPokerExplain(true)", [](C c) { c.sendPokerExplain(true); }, f(142, u32(1))},
        {"sendPokerExplain(false)", [](C c) { c.sendPokerExplain(false); }, f(142, u32(0))},
        {"sendGetTourneyManager", [](C c) { c.sendGetTourneyManager(3); }, f(148, u32(3))},
        {"sendPokerAutoPlay(true)", [](C c) { c.sendPokerAutoPlay(true); }, f(150, u7 + t42 + bytes({1}))},
        {"sendPokerAutoPlay(false)", [](C c) { c.sendPokerAutoPlay(false); }, f(150, u7 + t42 + bytes({0}))},
        {"sendSetLocale", [](C c) { c.sendSetLocale("de"); }, f(153, u7 + t42 + text("de"))},
        {"sendTourneyStart", [](C c) { c.sendTourneyStart(); }, f(156, u7 + r9 + t42)},
        {"sendGetTourneyPlayerStats", [](C c) { c.sendGetTourneyPlayerStats(7, 9); }, f(157, u7 + r9)},
        {"sendTourneyCancel", [](C c) { c.sendTourneyCancel(); }, f(159, u7 + r9)},
        {"sendTourneyRebuy", [](C c) { c.sendTourneyRebuy(); }, f(162, u7 + t42 + r9)},
        {"sendTablePicker", [](C c) { c.sendTablePicker(2, 3, "x", "yz", true); },
         f(165, u7 + u32(0) + u32(2) + u32(3) + text("x") + text("yz") + bytes({1}))},
    };
}

class TCPCommunicationTest : public LinkTest {
  protected:
    // The base set-up runs first, so whatever it stores in these members is replaced here. The ids
    // all differ, which makes a frame with swapped members fail the comparison.
    void SetUp() override {
        LinkTest::SetUp();
        auto* session = SessionValues::sharedSessionValues();
        session->userId = 7;
        session->currentTableId = 42;
        session->currentTourneyId = 9;
        session->seatIndex = 3;
        session->authKey = "k3y";
    }
};

TEST_F(TCPCommunicationTest, EverySenderWritesItsExactFrame) {
    // One session serves all rows, so each frame has to be read before the next sender runs.
    connectAndOpenSession();
    auto* communication = TCPCommunication::sharedTCPCommunication();
    for (const SenderCase& c : senderCases()) {
        SCOPED_TRACE(c.name);
        c.send(*communication);
        auto written = server.expectFrame(5000ms, idle);
        // A missing frame ends the test, since later rows would otherwise be compared with the
        // wrong frame.
        ASSERT_TRUE(written.has_value());
        // Comparing printed forms shows unprintable bytes as escapes when a row fails.
        EXPECT_EQ(testing::PrintToString(*written), testing::PrintToString(c.frame));
    }
}

TEST_F(TCPCommunicationTest, FramesQueuedWhileDisconnectedFollowTheRoleOfTheNewSessionInOrder) {
    auto* communication = TCPCommunication::sharedTCPCommunication();
    communication->sendFold();
    communication->sendCheck();
    communication->sendCall();
    // Without a connection the senders still succeed and their frames stay in the queue.
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 3u);
    communication->connectToCashGameServer();
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    // Being connected is not yet enough to send: the greeting has still to be exchanged.
    ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
    // Nothing may precede the greeting answer.
    for (int i = 0; i < 10; ++i) frame();
    // Ten turns give the client the chance to send too early; the three queued frames must still
    // be held back.
    EXPECT_EQ(server.unread(), "");
    ASSERT_TRUE(server.sendGreeting());
    ASSERT_TRUE(server.expectBytes(gameserver::GameServerFixture::kGreeting, 5000ms, idle));
    // Only the session's own handshake goes out before its role packet.
    communication->sendAuth();
    // Auth overtakes the three frames that were queued before it.
    expectNextType(packetType::Auth);
    for (int i = 0; i < 10; ++i) frame();
    // Having sent auth does not release the queue either; that takes the role packet below.
    EXPECT_EQ(server.unread(), "");
    communication->sendSetRole("PLAY");
    // 125 is the role packet; 57, 65 and 68 are fold, check and call, in the order they were
    // queued.
    for (int type : {125, 57, 65, 68}) expectNextType(type);
}

TEST_F(TCPCommunicationTest, ServerListsDecideWhereToConnect) {
    auto* session = SessionValues::sharedSessionValues();
    auto* communication = TCPCommunication::sharedTCPCommunication();
    // With an empty server list the connect call has nothing to choose, so no connection is wanted
    // and none reaches the server.
    session->cashGameServers.clear();
    communication->connectToCashGameServer();
    // A few turns pass first, so that a connection attempt made by mistake would have time to
    // show.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(handler()->isWanted());
    EXPECT_EQ(server.acceptedCount(), 0);

    // The id is not used: the first cash-game server is.
    session->cashGameServers = {{11, gameserver::GameServerFixture::host(), server.port()}, {99, "::1", 1}};
    // 7 matches neither listed id, yet the client arrives at the test server, which is the first
    // entry. Picking the second would leave acceptClient() waiting until its timeout.
    communication->connectToServerWithId(7);
    EXPECT_TRUE(server.acceptClient(5000ms, idle));
}

TEST_F(TCPCommunicationTest, OversizedTextIsRefusedAndNothingIsQueued) {
    engine::LogCapture log;
    // 70000 characters exceed the two-byte text count. There is no connection here, so a frame
    // that had been built would still sit in the queue and be counted.
    TCPCommunication::sharedTCPCommunication()->sendTableSelect(std::string(70000, 'f'));
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 0u);
    EXPECT_TRUE(log.contains("refused"));
}

}  // namespace
}  // namespace nettest
