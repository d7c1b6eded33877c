#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "net/TCPCommunication.h"

namespace nettest {
namespace {

using Fixture = gameserver::GameServerFixture;

class TCPSessionStagesTest : public SessionLinkTest {
  protected:
    /// Accepts the link's next connection and greets it; its greeting answer comes first.
    void acceptAndGreet() {
        ASSERT_TRUE(server.acceptClient(10000ms, idle));
        ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
        ASSERT_TRUE(server.sendGreeting());
        ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    }

    /// Ends the current connection by the server's close and waits until the link has seen it
    /// (by the notification, which stays when the link is quick to connect again).
    void serverGoesAway() {
        const int before = recorder->count(TCPNotificationCenter::kDisconnectNotification);
        server.closeClient();
        ASSERT_TRUE(waitUntil(
            [&] { return recorder->count(TCPNotificationCenter::kDisconnectNotification) > before; }));
    }

    static std::string fold() { return Fixture::frame(57, bytes({0, 0, 0, 7, 0, 0, 0, 0x2A})); }
    /// The frame of a raise of that amount by user 7 at table 42.
    static std::string raise(unsigned amount) {
        return Fixture::frame(69,
                              bytes({0, 0, 0, 7, 0, 0, 0, 0x2A, 0, 0, int(amount >> 8), int(amount & 255)}));
    }
};

// However the connection that was greeted ends, the next one is not greeted until its own server
// has greeted: a frame queued while its connect is held back waits for the greeting answer.
TEST_F(TCPSessionStagesTest, AFrameQueuedWhileAReconnectIsConnectingFollowsTheGreetingAnswer) {
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"end of stream", [this] { server.closeClient(); }},
        {"restart", [] { handler()->restartConnection(); }},
        {"disconnect",
         [this] {
             handler()->publicDisconnect();
             ASSERT_TRUE(waitUntil([] { return !handler()->isWanted(); }));
             connect();
         }},
    };
    connectAndOpenSession();
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(server.holdBackConnects());
        end();
        ASSERT_TRUE(waitUntil([] { return handler()->isConnecting(); }));
        communication->sendPing();
        communication->sendFold();
        for (int i = 0; i < 10; ++i) frame();
        ASSERT_TRUE(server.releaseHeldConnects());
        acceptAndGreet();
        expectNextType(packetType::Ping);
        openSession();
        expectNextType(packetType::Fold);
    }
}

// Held frame first, resend after: the resend finds the kept raise already written on this
// connection and writes nothing.
TEST_F(TCPSessionStagesTest, ARaiseMadeDuringAnOutageReachesTheNewSessionOnceAfterItsRole) {
    connectAndOpenSession();
    serverGoesAway();
    communication->sendRaise(500);
    acceptAndGreet();
    communication->sendAuth();
    expectNextType(packetType::Auth);
    communication->sendSetRole("PLAY");
    expectNextType(packetType::SetRole);
    EXPECT_EQ(server.expectFrame(5000ms, idle), raise(500));
    communication->resendLastMessage();
    communication->sendQuit();
    EXPECT_EQ(server.expectFrame(5000ms, idle), Fixture::frame(7));
    EXPECT_EQ(server.unread(), "");
}

// The old connection's last message (a fold) is sent again once and the raise queued during the
// outage once, whenever the resend is asked for: before the role packet, right after it as the
// session handler does (then the two may go either way round), or once the raise has gone out.
TEST_F(TCPSessionStagesTest, TheResendAndTheHeldRaiseEachReachTheNewSessionOnceInEitherOrder) {
    enum class Resend { BeforeRole, RightAfterRole, AfterTheRaise };
    const std::pair<Resend, std::vector<std::string>> cases[] = {
        {Resend::BeforeRole, {fold(), raise(500)}},
        {Resend::RightAfterRole, {}},
        {Resend::AfterTheRaise, {raise(500), fold()}},
    };
    connectAndOpenSession();
    for (const auto& [when, order] : cases) {
        SCOPED_TRACE(static_cast<int>(when));
        communication->sendFold();
        EXPECT_EQ(server.expectFrame(5000ms, idle), fold());
        serverGoesAway();
        communication->sendRaise(500);
        acceptAndGreet();
        communication->sendAuth();
        expectNextType(packetType::Auth);
        if (when == Resend::BeforeRole) communication->resendLastMessage();
        communication->sendSetRole("PLAY");
        if (when == Resend::RightAfterRole) communication->resendLastMessage();
        expectNextType(packetType::SetRole);
        std::vector<std::string> written;
        written.push_back(server.expectFrame(5000ms, idle).value_or(""));
        if (when == Resend::AfterTheRaise) communication->resendLastMessage();
        written.push_back(server.expectFrame(5000ms, idle).value_or(""));
        if (order.empty()) {
            std::sort(written.begin(), written.end());
            std::vector<std::string> both{fold(), raise(500)};
            std::sort(both.begin(), both.end());
            EXPECT_EQ(written, both);
        } else {
            EXPECT_EQ(written, order);
        }
        // Neither goes out again on this connection.
        communication->resendLastMessage();
        communication->sendQuit();
        EXPECT_EQ(server.expectFrame(5000ms, idle), Fixture::frame(7));
    }
}

}  // namespace
}  // namespace nettest
