/*
 * Plays the game server by hand and checks how the packet handler logs in, carries a session over
 * a broken connection, and turns REST replies, signal readings and invitations into session values
 * and screen requests. The link tests script the server's side frame by frame, while the others
 * build a packet or reply and pass it straight to a handler method. Session values, storage and
 * notification centres are reached through shared instances, so the fixture sets known values
 * before each test and takes the handler's observers off afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "LinkTestSupport.h"
#include "app/PersistentPacketHandler.h"
#include "chat/XMPPJoinMesMessage.h"
#include "engine/NotificationCenter.h"
#include "engine/ProtectedStorage.h"
#include "net/Packet.h"
#include "net/TCPCommunication.h"
#include "net/TCPPacketFactory.h"
#include "records/RestAuthToken.h"
#include "records/RestPokerServer.h"
#include "rest/RestCommunication.h"

namespace nettest {
namespace {

using Fixture = gameserver::GameServerFixture;

// Holds integers as text too, so a test can compare the whole store with one map of strings: a
// serial of 31 written through setIntegerForKey shows up as "31".
class MemoryStorage : public engine::ProtectedStorage {
  public:
    std::map<std::string, std::string> values;
    int flushes = 0;
    std::string getStringForKey(const std::string& key, const std::string& def) override {
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    void setStringForKey(const std::string& key, const std::string& value) override { values[key] = value; }
    int getIntegerForKey(const std::string& key, int def) override {
        auto it = values.find(key);
        // A missing key gives the default, but std::stoi throws on text that is not a number, so a
        // test that fills this map by hand must give integer keys digits.
        return it == values.end() ? def : std::stoi(it->second);
    }
    void setIntegerForKey(const std::string& key, int value) override { values[key] = std::to_string(value); }
    void removeKey(const std::string& key) override { values.erase(key); }
    // The comma expression counts the call first and then reports success.
    bool flush() override { return ++flushes, true; }
};

class PersistentPacketHandlerTest : public LinkTest {
  protected:
    engine::RefPtr<PersistentPacketHandler> handlerObject;
    // The handler gets this as a raw pointer. Members are destroyed in reverse order, so this
    // object would go before handlerObject; TearDown therefore drops the handler's reference
    // first.
    std::unique_ptr<RestCommunication> rest = RestCommunication::createWithoutWorker();
    // Does not own the store: ownership moves to ProtectedStorage in SetUp, so the pointer is good
    // as long as that instance stays installed.
    MemoryStorage* storage = nullptr;
    // The signal reader looks this up at each reading, so a test changes the signal by assigning
    // here; 0 stands for no signal.
    int bars = 3;

    void SetUp() override {
        LinkTest::SetUp();
        auto owned = std::make_unique<MemoryStorage>();
        // The pointer has to be taken before the move below, which leaves owned empty.
        storage = owned.get();
        engine::ProtectedStorage::setInstance(std::move(owned));
        handlerObject = PersistentPacketHandler::create();
        handlerObject->setRestCommunication(rest.get());
        handlerObject->setSignalReader([this] { return bars; });
        handlerObject->registerObservers();
        auto* session = SessionValues::sharedSessionValues();
        // Starting from 0 lets a test see that the serial packet set the user id. The key and
        // table id below come back in the expected frames: the key in frame 25, and 42 as 0x2A in
        // fold and raise.
        session->userId = 0;
        session->authKey = "secret-auth";
        session->currentTableId = 42;
    }

    void TearDown() override {
        LinkTest::TearDown();
        handlerObject->unregisterObservers();
        handlerObject.reset();
        for (int i = 0; i < 2; ++i) frame();
    }

    // Gives the next frame the client sent, or an empty optional. An empty optional is unequal to
    // every string, so a missing frame fails the caller's EXPECT_EQ without a check of its own.
    std::optional<std::string> next() { return server.expectFrame(5000ms, idle); }

    /// Runs the server's side of one session up to the role packet.
    void authenticate(unsigned serial) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the test's own
        // checks still run afterwards.
        ASSERT_TRUE(server.acceptClient(5000ms, idle));
        ASSERT_TRUE(server.sendGreeting());
        ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
        // Both frames go out in one send, so the client has to cope with two frames arriving
        // together. The serial is put in the last of four bytes, so callers must keep it below
        // 256.
        ASSERT_TRUE(server.send(Fixture::frame(6, bytes({0, 0, 0, int(serial)})) + Fixture::frame(11)));
        // The key is preceded by its length in two bytes: "secret-auth" has 11 characters.
        EXPECT_EQ(next(), Fixture::frame(25, bytes({0, 11}) + "secret-auth"));
        ASSERT_TRUE(server.send(Fixture::frame(8)));
        // The role frame must come after frame 8 and repeats the serial just given out, followed
        // by the two-byte length 4 and "PLAY".
        EXPECT_EQ(next(), Fixture::frame(125, bytes({0, 0, 0, int(serial), 0, 4}) + "PLAY"));
    }
};

TEST_F(PersistentPacketHandlerTest, AWholeSessionSurvivesTheServerGoingAwayAndComingBack) {
    TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
    authenticate(7);
    EXPECT_EQ(SessionValues::sharedSessionValues()->userId, 7u);
    EXPECT_TRUE(server.pingAndExpectAnswer(5000ms, idle));

    TCPCommunication::sharedTCPCommunication()->sendFold();
    // Spelled out byte by byte, so the frame header is checked as well: type 0x39 (57), length 8
    // in two bytes, then serial 7 and table 42 in four bytes each.
    EXPECT_EQ(next(), bytes({0x39, 0, 8, 0, 0, 0, 7, 0, 0, 0, 0x2A}));

    server.closeClient();
    // No second connect call is made: the client has to come back by itself and go through the
    // full login again.
    authenticate(7);
    // The message written last before the break goes out again after the new authentication.
    EXPECT_EQ(next(), bytes({0x39, 0, 8, 0, 0, 0, 7, 0, 0, 0, 0x2A}));
    EXPECT_TRUE(server.pingAndExpectAnswer(5000ms, idle));
    // One connection from the start and one after the break; a higher count would mean a needless
    // reconnect.
    EXPECT_EQ(server.acceptedCount(), 2);
}

// A raise asked for during each break waits for the new session; on the wire the old session's
// last message comes first after the role, every time, so the server sees them in the order sent.
TEST_F(PersistentPacketHandlerTest, AfterEachBreakTheResentMessageGoesBeforeTheOnesHeldDuringIt) {
    const std::string fold = Fixture::frame(57, bytes({0, 0, 0, 7, 0, 0, 0, 0x2A}));
    // The last four bytes are the amount: 0x01F4 is 500, as passed to sendRaise below.
    const std::string raise = Fixture::frame(69, bytes({0, 0, 0, 7, 0, 0, 0, 0x2A, 0, 0, 1, 0xF4}));
    TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
    authenticate(7);
    // Each round starts with a new fold, so the fold, and not the raise from the round before, is
    // the last message written when the connection goes.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        TCPCommunication::sharedTCPCommunication()->sendFold();
        ASSERT_EQ(next(), fold);
        // The recorder's count grows from round to round, so it is read before closing and the
        // wait looks for an increase. Without that wait the raise could be sent while the client
        // still takes the old connection for open.
        const int breaks = recorder->count(TCPNotificationCenter::kDisconnectNotification);
        server.closeClient();
        ASSERT_TRUE(waitUntil(
            [&] { return recorder->count(TCPNotificationCenter::kDisconnectNotification) > breaks; }));
        TCPCommunication::sharedTCPCommunication()->sendRaise(500);
        authenticate(7);
        EXPECT_EQ(next(), fold);
        EXPECT_EQ(next(), raise);
    }
}

TEST_F(PersistentPacketHandlerTest, APingIsAnsweredWithExactlyOnePing) {
    TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
    authenticate(7);
    ASSERT_TRUE(server.send(Fixture::frame(5)));
    EXPECT_EQ(next(), Fixture::frame(5));
    // One frame has already been answered; ten more engine frames give a surplus answer time to
    // turn up before the unread bytes are checked.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(server.unread(), "");
}

TEST_F(PersistentPacketHandlerTest, SerialResetsTheRetryCounterAndWithdrawsThePopup) {
    server.refuseConnections();
    TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
    const unsigned before = handler()->getAttemptCount();
    // Two attempts beyond the starting count, whatever that was, make sure the link has really
    // been retrying.
    ASSERT_TRUE(waitUntil([&] { return handler()->getAttemptCount() >= before + 2; }));
    // The link is given up and the counter seen to be 0 or more before the packet is delivered, so
    // the -1 below comes from the serial packet.
    handler()->publicDisconnect();
    ASSERT_TRUE(waitUntil([] { return !handler()->isWanted(); }));
    ASSERT_GE(handler()->getRetryCounter(), 0);

    // Big-endian 256. A value above one byte shows up a wrong byte order: read the other way round
    // it would be 65536.
    const std::string payload = bytes({0, 0, 1, 0});
    auto serial =
        engine::RefPtr<PacketOf<packetType::Serial>>::adopt(static_cast<PacketOf<packetType::Serial>*>(
            TCPPacketFactory::sharedTCPPacketFactory()->createPacketOfTypeWithMessage(packetType::Serial,
                                                                                      payload.data(), 4)));
    // Called directly, as the server refuses connections here and could not deliver the packet.
    handlerObject->receivedTCPSerial(serial.get());
    EXPECT_EQ(handler()->getRetryCounter(), -1);
    EXPECT_EQ(SessionValues::sharedSessionValues()->userId, 256u);
    EXPECT_EQ(screen->hideRequests, 1);
}

// The same screen is registered with two centres, and the refusal must clear one of them: the
// engine's registration goes, while the packet registration stays.
TEST_F(PersistentPacketHandlerTest, AuthRefusalClearsTheScreensEngineRegistrationsAndOpensLogin) {
    auto& engineCentre = engine::NotificationCenter::getInstance();
    engineCentre.addObserver(
        screen.get(), [](engine::Ref*) {}, "SomeScreenEvent", nullptr);
    centre()->addObserver(
        screen.get(), [](engine::Ref*) {}, "Packet8", nullptr);
    // The null packet shows that the refusal is handled without reading anything from it.
    handlerObject->receivedTCPAuthRefused(nullptr);
    EXPECT_FALSE(engineCentre.isObserving(screen.get(), "SomeScreenEvent"));
    EXPECT_TRUE(centre()->isObserving(screen.get(), "Packet8"));
    EXPECT_EQ(screen->replacedWith, std::vector<std::string>{"LoginScreen.ccbi"});
    // The refusal left this registration in place, so the test has to take it off itself.
    centre()->removeAllObservers(screen.get());
}

// One row of the login table: success, code and stored describe the reply and the storage
// beforehand; the remaining fields are what the session must hold and whether the two follow-up
// requests are queued.
struct LoginCase {
    const char* name;
    bool success;
    int code;
    bool stored;
    std::string authKey, sessionKey, welcome;
    unsigned userId;
    bool requests;
};

TEST_F(PersistentPacketHandlerTest, LoginRepliesFillTheSessionAndStoreTheKeys) {
    // With code 409 the session is filled from storage instead of the reply's token. With nothing
    // stored that gives empty keys and user id 0, with stored keys "a-old", "s-old" and 77, and
    // the welcome text is emptied in both cases. A failed reply changes nothing, even though keys
    // are stored.
    const LoginCase cases[] = {
        {"success", true, 0, false, "a-new", "s-new", "hello", 31, true},
        {"failure", false, 0, true, "unchanged", "unchanged", "unchanged", 5, false},
        {"409 with nothing stored", true, 409, false, "", "", "", 0, true},
        {"409 with stored keys", true, 409, true, "a-old", "s-old", "", 77, true},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* session = SessionValues::sharedSessionValues();
        // The markers "unchanged" and 5 tell a field that was left alone from one overwritten with
        // an empty value or 0.
        session->authKey = session->sessionKey = session->welcomeText = "unchanged";
        session->userId = 5;
        storage->values.clear();
        if (c.stored)
            storage->values = {{"UserDefaultAuthKey", "a-old"},
                               {"UserDefaultSessionKey", "s-old"},
                               {"UserDefaultSerialKey", "77"}};
        auto reply = engine::RefPtr<RestAuthToken>::adopt(RestAuthToken::create());
        reply->success = c.success;
        reply->error.code = c.code;
        // Each row carries the same new token, including the rows that must not use it, so the
        // "new" and "old" values show where the session was filled from.
        reply->token = {"a-new", "s-new", 31, "hello"};
        // The queues are not emptied between rows, so growth is measured from here.
        const size_t gets = rest->getGetQueue().size(), posts = rest->getPostQueue().size();

        handlerObject->receivedRESTAuthToken(reply.get());

        EXPECT_EQ(session->authKey, c.authKey);
        EXPECT_EQ(session->sessionKey, c.sessionKey);
        EXPECT_EQ(session->welcomeText, c.welcome);
        EXPECT_EQ(session->userId, c.userId);
        EXPECT_EQ(rest->getGetQueue().size(), gets + (c.requests ? 1 : 0));
        EXPECT_EQ(rest->getPostQueue().size(), posts + (c.requests ? 1 : 0));
        if (c.requests) {
            EXPECT_EQ(rest->getGetQueue().back().type, getType::JabberInfo);
            EXPECT_EQ(rest->getPostQueue().back().type, postType::GetPokerServer);
        }
    }
    // Only a fresh login writes the keys, durably.
    auto reply = engine::RefPtr<RestAuthToken>::adopt(RestAuthToken::create());
    reply->success = true;
    reply->token = {"a-new", "s-new", 31, "hello"};
    // The last row left old keys behind. Starting empty and comparing the whole map proves that
    // exactly these three keys are written.
    storage->values.clear();
    const int flushes = storage->flushes;
    handlerObject->receivedRESTAuthToken(reply.get());
    EXPECT_EQ(storage->values, (std::map<std::string, std::string>{{"UserDefaultAuthKey", "a-new"},
                                                                   {"UserDefaultSessionKey", "s-new"},
                                                                   {"UserDefaultSerialKey", "31"}}));
    EXPECT_EQ(storage->flushes, flushes + 1);
}

TEST_F(PersistentPacketHandlerTest, ServerListsAreReplacedOnlyBySuccessfulReplies) {
    auto* session = SessionValues::sharedSessionValues();
    session->cashGameServers = {{1, "127.0.0.1", 1}};
    session->tourneyServers = {};
    auto failed = engine::RefPtr<RestPokerServer>::adopt(RestPokerServer::create());
    // The failed reply carries a list on purpose: were it used, server 2 would replace server 1.
    // Its success flag is left at the default, which has to count as failure.
    failed->cashGameServers = {{2, "127.0.0.1", 2}};
    handlerObject->receivedPokerServer(failed.get());
    ASSERT_EQ(session->cashGameServers.size(), 1u);
    EXPECT_EQ(session->cashGameServers[0].serial, 1);
    // A count of 1 is the test's own reference, so the handler has kept none.
    EXPECT_EQ(failed->getReferenceCount(), 1u);

    auto ok = engine::RefPtr<RestPokerServer>::adopt(RestPokerServer::create());
    ok->success = true;
    ok->cashGameServers = {{3, "127.0.0.1", 3}, {4, "::1", 4}};
    ok->tourneyServers = {{5, "127.0.0.1", 5}};
    handlerObject->receivedPokerServer(ok.get());
    ASSERT_EQ(session->cashGameServers.size(), 2u);
    EXPECT_EQ(session->cashGameServers[1].serial, 4);
    ASSERT_EQ(session->tourneyServers.size(), 1u);
    EXPECT_EQ(ok->getReferenceCount(), 1u);
}

TEST_F(PersistentPacketHandlerTest, SignalReadingsAskForAndWithdrawThePopup) {
    struct Case {
        std::vector<int> readings;
        std::vector<std::pair<int, int>> showHideAfterEach;
    };
    // The popup is asked for at the second zero in a row and withdrawn at the next reading above
    // zero. In the first row a single zero shows nothing, yet the return to 3 still sends a hide
    // request; a good first reading sends none.
    const Case cases[] = {
        {{3, 0, 3}, {{0, 0}, {0, 0}, {0, 1}}},
        {{3, 0, 0}, {{0, 0}, {0, 0}, {1, 0}}},
        {{0, 0, 2}, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        // The run of zeros is remembered in the handler, so each row needs a new one. No frames
        // run in this loop, so the fixture's own handler adds no readings.
        auto fresh = PersistentPacketHandler::create();
        fresh->setSignalReader([this] { return bars; });
        screen->showRequests = screen->hideRequests = 0;
        for (size_t i = 0; i < c.readings.size(); ++i) {
            bars = c.readings[i];
            fresh->checkWifiConnection(2.5f);
            EXPECT_EQ(SessionValues::sharedSessionValues()->signalBars, bars);
            EXPECT_EQ(std::make_pair(screen->showRequests, screen->hideRequests), c.showHideAfterEach[i])
                << "reading " << i;
        }
    }
    bars = 3;
}

TEST_F(PersistentPacketHandlerTest, SignalIsCheckedEveryTwoAndAHalfSeconds) {
    bars = 0;
    // 305 frames of 1/60 s make about 5.08 s, so the readings at 2.5 s and 5 s both fall inside,
    // with five frames to spare for rounding.
    for (int i = 0; i < 60 * 5 + 5; ++i) frame();  // 5 s of frames: two readings of 0
    EXPECT_TRUE(handlerObject->isNoSignal());
    EXPECT_EQ(screen->showRequests, 1);
    bars = 3;
}

TEST_F(PersistentPacketHandlerTest, JoinMeMessagesGoToTheCurrentScreen) {
    auto message = engine::RefPtr<XMPPJoinMesMessage>::adopt(XMPPJoinMesMessage::create());
    handlerObject->handleJoinMeMessage(message.get());
    // Compares pointers: the screen must receive the very same message object.
    EXPECT_EQ(screen->joinMessages, std::vector<XMPPJoinMesMessage*>{message.get()});
    // Without a current screen the message is dropped, so the old screen's list stays at one.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
    handlerObject->handleJoinMeMessage(message.get());
    EXPECT_EQ(screen->joinMessages.size(), 1u);
}

}  // namespace
}  // namespace nettest
