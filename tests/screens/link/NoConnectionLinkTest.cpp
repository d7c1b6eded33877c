/*
 * Runs a real screen's game-server link against a loopback server and checks what the player ends
 * up with: the no-connection popup after repeated failures, the start prompt after a login tap,
 * and the lock, observers and transition of a table change. The fixture clears the shared writer
 * and starts the server before a test connects, and afterwards waits for the link to go quiet
 * before the screen support is torn down. Handler, writer, notification centre and session values
 * are shared singletons, so whatever a test changes in them has to be put back.
 */
#include <chrono>

#include "FrameLoop.h"
#include "ScreensTestSupport.h"
#include "frame/GameNodeActionDistributor.h"
#include "gameserver/GameServerFixture.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPWriter.h"
#include "popups/NoConnectionPopup.h"

namespace screenstest {
namespace {

using namespace std::chrono_literals;

/// A real screen current while the game-server link talks to the loopback fixture.
class NoConnectionLinkTest : public ScreensTest {
  protected:
    gameserver::GameServerFixture server;
    // Handed to the server's waits so that frames keep running while the test waits for the
    // client's side of the exchange.
    gameserver::GameServerFixture::Idle idle = [] { frame(); };

    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    static Zelvaro::GameConfiguration* configuration() {
        return Zelvaro::GameConfiguration::sharedGameConfiguration();
    }
    // Null when no popup is registered under this type, or when the registered one is of another
    // class, so the tests also use it as a presence check.
    static NoConnectionPopup* popup() {
        return dynamic_cast<NoConnectionPopup*>(configuration()->getPopup(popupType::NoConnection));
    }
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = 10000ms) {
        return zelvaro::test::runFramesUntil(condition, timeout);
    }

    void SetUp() override {
        ScreensTest::SetUp();
        TCPNotificationCenter::sharedNotificationCenter();
        // At 30 ms per retry, seven restarts spend only about 0.2 seconds waiting, well inside the
        // 10 second default of waitUntil().
        handler()->setReconnectDelay(30ms);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        ASSERT_TRUE(server.start());
        // Needs the port of a started server, so it follows start(). The id 11 is the one
        // connect() passes.
        SessionValues::sharedSessionValues()->cashGameServers = {
            {11, gameserver::GameServerFixture::host(), server.port()}};
    }
    void TearDown() override {
        // The disconnect may need frames to complete. The retry counter and the writer are reset
        // only after the wait for a link that is neither wanted nor connected.
        handler()->publicDisconnect();
        waitUntil([] { return !handler()->isWanted() && !handler()->isConnected(); }, 5000ms);
        handler()->resetRetryCounter();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        ScreensTest::TearDown();
    }
    void connect() {
        handler()->connnectTo(gameserver::GameServerFixture::host(), server.port(), 11,
                              TCPConnectionHandler::CashGame);
    }
};

TEST_F(NoConnectionLinkTest, TheSeventhFailedRestartEndsInThePopupOnTheCurrentScreen) {
    FixtureScreen* screen = showPlainScreen();
    ASSERT_NE(screen, nullptr);
    server.refuseConnections();
    connect();
    ASSERT_TRUE(waitUntil([] { return handler()->getAttemptCount() >= 7; }));
    // Waited for separately, because the popup need not be there in the frame in which the count
    // reaches seven.
    ASSERT_TRUE(waitUntil([] { return popup() != nullptr; }));
    EXPECT_EQ(popup()->getParent(), screen);
    EXPECT_TRUE(configuration()->noConnectionPopupShown);
    // Stop the link before the fixture goes, with the popup closed through its OK button.
    tap(popup()->getOkButton());
    EXPECT_FALSE(configuration()->noConnectionPopupShown);
}

TEST_F(NoConnectionLinkTest, LoginGoesToTheStartPromptAndRestartsAConnectedLink) {
    FixtureScreen* screen = showPlainScreen();
    ASSERT_NE(screen, nullptr);
    connect();
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
    ASSERT_TRUE(server.sendGreeting());
    ASSERT_TRUE(server.expectBytes(gameserver::GameServerFixture::kGreeting, 5000ms, idle));

    // The connection is fine, yet the popup is up (it came while the link was down).
    screen->wantToShowNoConnectionPopup();
    runFor(2.1f);
    ASSERT_NE(popup(), nullptr);
    tap(popup()->getLoginButton());
    // The login tap drops a healthy link: the server first sees the old client close, then accepts
    // a new one, which makes two accepted clients in total.
    ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    EXPECT_EQ(server.acceptedCount(), 2);
    EXPECT_NE(findMember(engine::Director::getInstance()->getRunningScene(), "sprite_login"), nullptr);
    // A count of one shows that the start prompt did not end up stacked on top of the old scene.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

class GotoTableTest : public NoConnectionLinkTest {
  protected:
    static bool observesAll(engine::Ref* screen) {
        auto* centre = TCPNotificationCenter::sharedNotificationCenter();
        return centre->isObserving(screen, TCPNotificationCenter::kFailedConnectNotification) &&
               centre->isObserving(screen, TCPNotificationCenter::kConnectNotification) &&
               centre->isObserving(screen, TCPNotificationCenter::packetNotificationName(packetType::AuthOK));
    }
    // Not the opposite of observesAll(): with one or two of the three observers registered, this
    // is true and the other false. Tests therefore use observesAll() for complete registration and
    // a false observesAny() for complete removal.
    static bool observesAny(engine::Ref* screen) {
        auto* centre = TCPNotificationCenter::sharedNotificationCenter();
        return centre->isObserving(screen, TCPNotificationCenter::kFailedConnectNotification) ||
               centre->isObserving(screen, TCPNotificationCenter::kConnectNotification) ||
               centre->isObserving(screen, TCPNotificationCenter::packetNotificationName(packetType::AuthOK));
    }
    RecordingTableSteps table;
    void SetUp() override {
        NoConnectionLinkTest::SetUp();
        TableSteps::install(&table);
    }
    void TearDown() override {
        // gotoTable() writes this shared value, so it is cleared for the next test.
        SessionValues::sharedSessionValues()->currentTableId = 0;
        NoConnectionLinkTest::TearDown();
    }
};

TEST_F(GotoTableTest, FromAPlainScreenItLocksObservesAfterAQuarterSecondAndConnects) {
    FixtureScreen* screen = showPlainScreen();
    ASSERT_NE(screen, nullptr);
    screen->gotoTable(77);
    EXPECT_TRUE(screen->isScreenLocked());
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 77u);
    EXPECT_EQ(table.calls, std::vector<std::string>{"standUp"});
    // The two runs bracket the quarter second: nothing is observed at 0.2 seconds, everything at
    // 0.3.
    runFor(0.2f);
    EXPECT_FALSE(observesAny(screen));
    runFor(0.1f);
    EXPECT_TRUE(observesAll(screen));
    ASSERT_TRUE(server.acceptClient(5000ms, idle));

    // The connect and the authentication answer both arrive: one delayed step, one transition.
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    centre->postNotification(TCPNotificationCenter::kConnectNotification);
    centre->postNotification(TCPNotificationCenter::packetNotificationName(packetType::AuthOK));
    // Checked before any further frame, so the unlock happens while the notifications are being
    // posted. The transition is looked for only after three more frames.
    EXPECT_FALSE(screen->isScreenLocked());
    frames(3);
    EXPECT_EQ(table.calls, (std::vector<std::string>{"standUp", "transition:77"}));
    EXPECT_FALSE(observesAny(screen));
}

TEST_F(GotoTableTest, AFailureAwayFromTheTableUnlocksAndKeepsTheObservationsUntilTheNextGotoTable) {
    FixtureScreen* screen = showPlainScreen();
    ASSERT_NE(screen, nullptr);
    screen->gotoTable(78);
    runFor(0.3f);
    ASSERT_TRUE(observesAll(screen));
    TCPNotificationCenter::sharedNotificationCenter()->postNotification(
        TCPNotificationCenter::kFailedConnectNotification);
    EXPECT_FALSE(screen->isScreenLocked());
    frames(3);
    EXPECT_TRUE(observesAll(screen));
    EXPECT_EQ(configuration()->getCurrentScreen(), screen);
    // A second gotoTable() removes the kept observers at once; its own would follow only after the
    // delay.
    screen->gotoTable(79);
    EXPECT_FALSE(observesAny(screen));
}

}  // namespace
}  // namespace screenstest
