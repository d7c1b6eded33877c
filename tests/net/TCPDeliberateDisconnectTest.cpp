/*
 * Checks what a deliberate disconnect does with outgoing messages: those already sent by the
 * caller are written before the close, leftovers of the ended session stay out of the next one,
 * and a peer that stops reading cannot block a new connection. The tests send through the
 * communication object, disconnect, and then read frames on the server side. Since frames arrive
 * in order, the type of the next frame is enough to show that nothing stale came before it.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "LinkTestSupport.h"
#include "net/TCPCommunication.h"

namespace nettest {
namespace {

using Fixture = gameserver::GameServerFixture;

class TCPDeliberateDisconnectTest : public SessionLinkTest {
  protected:
    /// Disconnects and connects again to the fixture, whose next connection is greeted.
    void disconnectAndReconnect() {
        // Both waits come before connect(): the server has seen the close and the link no longer
        // wants a connection, so the request starts a new connection instead of meeting the old
        // one. A failed ASSERT leaves this helper but not the test that called it.
        communication->disconnect();
        ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
        ASSERT_TRUE(waitUntil([] { return !handler()->isWanted(); }));
        connect();
        ASSERT_TRUE(server.acceptClient(5000ms, idle));
        ASSERT_TRUE(server.sendGreeting());
        ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    }
};

TEST_F(TCPDeliberateDisconnectTest, LeaveAndTableQuitAreWrittenBeforeTheConnectionEnds) {
    connectAndOpenSession();
    communication->sendPlayerLeave();
    communication->sendTableQuit();
    // Called with no wait after the two sends, so the messages may still be queued when the
    // disconnect is asked for.
    communication->disconnect();
    expectNextType(packetType::PlayerLeave);
    expectNextType(packetType::TableQuit);
    EXPECT_TRUE(server.expectClientClosed(5000ms, idle));
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 0u);
}

// What the ended session left unwritten (held back for want of its role packet) or kept for a
// resend must not reach the next session.
TEST_F(TCPDeliberateDisconnectTest, NothingOfTheEndedSessionReachesTheNextOne) {
    // Each entry leaves one kind of leftover behind. The first sends with no session open, so the
    // message stays queued; the second opens one, so the message is written and then kept for a
    // resend.
    const std::pair<const char*, std::function<void()>> leftovers[] = {
        {"queued before the role", [this] { communication->sendTableQuit(); }},
        {"kept for a resend",
         [this] {
             openSession();
             communication->sendTableQuit();
             expectNextType(packetType::TableQuit);
         }},
    };
    for (const auto& [name, leave] : leftovers) {
        SCOPED_TRACE(name);
        connectAndGreet();
        leave();
        disconnectAndReconnect();
        openSession();
        // With nothing kept, this writes nothing and Fold is the next frame. A leftover from
        // either entry would put a TableQuit in front of it.
        communication->resendLastMessage();
        communication->sendFold();
        expectNextType(packetType::Fold);
        EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 0u);
        communication->disconnect();
        ASSERT_TRUE(server.expectClientClosed(5000ms, idle));
    }
}

/// A loopback server that accepts one client, greets it and never reads.
class DeafServer {
  public:
    // On failure the port stays 0, which the test checks before it connects.
    DeafServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Set before listen, so that the accepted socket inherits the small receive buffer and
        // soon fills up when nobody reads.
        const int small = 4096;
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        // The zeroed address leaves the port at 0, so the system picks a free one; getsockname
        // then reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 1) != 0)
            return;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~DeafServer() {
        if (m_client >= 0) ::close(m_client);
        if (m_listener >= 0) ::close(m_listener);
    }
    int port() const { return m_port; }
    [[nodiscard]] bool acceptAndGreet() {
        // Blocks the calling thread until a client connects, and no frames run meanwhile. It
        // relies on the link making its connection on the I/O thread. The destructor closes one
        // client, so call this once per object.
        m_client = ::accept(m_listener, nullptr, nullptr);
        return m_client >= 0 && ::send(m_client, Fixture::kGreeting, TCPWriter::kGreetingSize, 0) ==
                                    static_cast<ssize_t>(TCPWriter::kGreetingSize);
    }

  private:
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
};

TEST_F(TCPDeliberateDisconnectTest, AServerThatStopsReadingDoesNotHoldTheNextConnectionBack) {
    DeafServer deaf;
    ASSERT_NE(deaf.port(), 0);
    handler()->connnectTo(Fixture::host(), deaf.port(), 11, TCPConnectionHandler::CashGame);
    ASSERT_TRUE(deaf.acceptAndGreet());
    ASSERT_TRUE(waitUntil([&] { return recorder->count(TCPNotificationCenter::kConnectNotification) == 1; }));
    auto* writer = TCPWriter::sharedTCPWriter();
    // The role goes first, because messages are held back until it has been sent.
    communication->sendSetRole("PLAY");
    // Far more than the socket buffers take: the writer is still writing at the disconnect.
    const std::string big = Fixture::frame(57, std::string(60000, 'x'));
    // 300 frames of 60000 bytes of text make about 18 MB.
    constexpr unsigned kFrames = 300;
    for (unsigned i = 0; i < kFrames; ++i)
        writer->addMessageToSend(big.data(), static_cast<unsigned>(big.size()));
    // Fewer than 300 queued means that at least one big frame has left the queue, so writing has
    // begun.
    ASSERT_TRUE(waitUntil([&] { return writer->getQueuedCount() < kFrames; }));
    communication->disconnect();
    ASSERT_TRUE(waitUntil([] { return !handler()->isWanted(); }));
    connect();
    ASSERT_TRUE(server.acceptClient(5000ms, idle));
    ASSERT_TRUE(server.sendGreeting());
    // Within the wait, well past the close bound: the ended connection gave up its writes.
    ASSERT_TRUE(server.expectBytes(Fixture::kGreeting, 5000ms, idle));
    openSession();
    communication->sendTableQuit();
    // TableQuit as the next frame also shows that none of the big frames moved over to the new
    // connection.
    expectNextType(packetType::TableQuit);
}

}  // namespace
}  // namespace nettest
