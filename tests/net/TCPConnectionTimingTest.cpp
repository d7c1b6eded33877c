/*
 * Drives the game-server link against a scripted local server and checks how it behaves over time:
 * connects that hang, a server that stays silent, keep-alive options, the pace of reconnects and a
 * second request during an attempt. A test usually sets a limit on the shared handler, asks for a
 * connection and then waits on what the server, the log or the recorder shows. The handler works
 * on its own I/O thread, so results are awaited rather than read at once, and socket state is read
 * by a function posted to that thread.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <future>

#include <boost/asio/post.hpp>

#include "LinkTestSupport.h"
#include "engine/Log.h"

namespace nettest {
namespace {

using Fixture = gameserver::GameServerFixture;

class TCPConnectionTimingTest : public LinkTest {
  protected:
    // Puts both limits back before the base class tears down, so that a 300 ms limit from one test
    // cannot cut short a connect or greeting in a later one.
    void TearDown() override {
        handler()->setConnectTimeout(TCPConnectionHandler::kDefaultConnectTimeout);
        handler()->setGreetingTimeout(TCPConnectionHandler::kDefaultGreetingTimeout);
        LinkTest::TearDown();
    }

    /// Runs fn on the link's I/O thread after what was posted there before, driving frames meanwhile.
    template <class T>
    static T onIoThread(std::function<T()> fn) {
        // The posted lambda borrows fn and done from this stack frame. get() below does not return
        // before the value is set, even when the wait has already failed. T cannot be void,
        // because the result of fn() is passed to set_value; a caller with nothing to return uses
        // bool.
        std::promise<T> done;
        auto result = done.get_future();
        boost::asio::post(handler()->getIoContext(), [&] { done.set_value(fn()); });
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The
        // zero-second wait_for polls the future without blocking, so frames go on.
        EXPECT_TRUE(
            waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }
};

TEST_F(TCPConnectionTimingTest, AConnectThatDoesNotCompleteInTimeEndsTheAttemptAndTheNextFollows) {
    engine::LogCapture log;
    handler()->setConnectTimeout(300ms);
    ASSERT_TRUE(server.holdBackConnects());
    // Attempts are compared with this starting count: two more means that one attempt ran into the
    // limit and another was begun after it.
    const unsigned before = handler()->getAttemptCount();
    connect();
    ASSERT_TRUE(waitUntil([&] { return log.contains("game-server connect timed out after 300 ms"); }));
    ASSERT_TRUE(waitUntil([&] { return handler()->getAttemptCount() >= before + 2; }));
    EXPECT_TRUE(handler()->isWanted());
    ASSERT_TRUE(
        waitUntil([&] { return recorder->count(TCPNotificationCenter::kFailedConnectNotification) >= 1; }));
    // Once the server lets connects through, an attempt gets through as usual.
    handler()->setConnectTimeout(TCPConnectionHandler::kDefaultConnectTimeout);
    ASSERT_TRUE(server.releaseHeldConnects());
    ASSERT_TRUE(server.acceptClient(10000ms, idle));
    ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
}

TEST_F(TCPConnectionTimingTest, AServerThatAcceptsAndNeverGreetsIsLeftAndTriedAgain) {
    engine::LogCapture log;
    handler()->setGreetingTimeout(300ms);
    connect();
    // The TCP connect completes here, so from now on the greeting limit is the one that can end
    // the connection.
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
    EXPECT_TRUE(log.contains("game-server greeting timed out after 300 ms"));
    // The connect notification depends on the greeting and not on the accepted socket, so none may
    // have been posted yet.
    EXPECT_EQ(recorder->count(TCPNotificationCenter::kConnectNotification), 0);
    // The next attempt is greeted in time and kept.
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    ASSERT_TRUE(server.sendGreeting());
    ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    ASSERT_TRUE(waitUntil([&] { return recorder->count(TCPNotificationCenter::kConnectNotification) == 1; }));
    EXPECT_TRUE(server.clientConnected());
    // Still one line: the limit of the first attempt did not strike the second, greeted
    // connection.
    EXPECT_EQ(log.count("greeting timed out"), 1u);
}

TEST_F(TCPConnectionTimingTest, TheConnectedSocketHasTcpKeepAlive) {
    connectAndGreet();
    struct Options {
        int keepAlive = 0, idle = 0, interval = 0, probes = 0;
    };
    // Reads the options on the I/O thread, which uses the socket. A getsockopt that fails leaves
    // its field at 0, which for keepAlive fails the first check below.
    const Options options = onIoThread<Options>([] {
        Options o;
        auto socket = handler()->getSocket();
        const int fd = socket->native_handle();
        socklen_t size = sizeof(int);
        getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &o.keepAlive, &size);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &o.idle, &size);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &o.interval, &size);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &o.probes, &size);
        return o;
    });
    EXPECT_NE(options.keepAlive, 0);
    EXPECT_EQ(options.idle, TCPConnectionHandler::kKeepAliveIdle.count());
    EXPECT_EQ(options.interval, TCPConnectionHandler::kKeepAliveInterval.count());
    EXPECT_EQ(options.probes, TCPConnectionHandler::kKeepAliveProbes);
}

TEST_F(TCPConnectionTimingTest, ByDefaultAttemptsStartASecondApart) {
    handler()->setReconnectDelay(TCPConnectionHandler::kDefaultReconnectDelay);
    connect();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(server.acceptClient(5000ms, idle));
        // Closing straight after the accept forces the link to make another attempt.
        server.closeClient();
    }
    const auto accepted = server.acceptTimes();
    ASSERT_EQ(accepted.size(), 3u);
    // Three accepts give two gaps: accepts at 0, 1000 and 2010 ms give 1000 and 1010. The lower
    // bound leaves 100 ms for jitter around one second, the upper one leaves room for a slow
    // machine.
    for (std::size_t i = 1; i < accepted.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(accepted[i] - accepted[i - 1]);
        SCOPED_TRACE(gap.count());
        EXPECT_GE(gap, 900ms);
        EXPECT_LE(gap, 5000ms);
    }
}

TEST_F(TCPConnectionTimingTest, ConnectToTheServerOfAnAttemptUnderWayKeepsTheAttempt) {
    ASSERT_TRUE(server.holdBackConnects());
    connect();
    ASSERT_TRUE(waitUntil([] { return handler()->isConnecting(); }));
    // Both counters are taken while the attempt is held back, so a restart caused by the second
    // request would change them.
    const unsigned attempts = handler()->getAttemptCount();
    const int retries = handler()->getRetryCounter();
    connect(12);
    onIoThread<bool>([] { return true; });  // the second request has been handled
    EXPECT_EQ(handler()->getRetryCounter(), retries);
    EXPECT_TRUE(handler()->isConnecting());
    ASSERT_TRUE(server.releaseHeldConnects());
    ASSERT_TRUE(server.acceptClient(10000ms, idle));
    ASSERT_TRUE(server.sendGreeting());
    ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    ASSERT_TRUE(waitUntil([&] { return recorder->count(TCPNotificationCenter::kConnectNotification) == 1; }));
    EXPECT_EQ(handler()->getAttemptCount(), attempts);
    EXPECT_EQ(server.acceptedCount(), 1);
    // Ten more frames give a surplus notification the chance to arrive before the final counts.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(recorder->count(TCPNotificationCenter::kConnectNotification), 1);
    EXPECT_EQ(recorder->count(TCPNotificationCenter::kFailedConnectNotification), 0);
}

}  // namespace
}  // namespace nettest
