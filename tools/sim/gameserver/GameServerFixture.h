#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace gameserver {

/// The scripted fixture: a game server on 127.0.0.1 that a test scripts one step at a time (the
/// dealing simulator, by contrast, runs whole sessions by itself): accept a client, send the
/// greeting and frames (whole, split at chosen bytes, several in one write), close, refuse new
/// connections, and wait for the frames the client writes. Every wait has a time-out and may call
/// an idle function between polls (a test passes one that runs engine frames).
///
/// Its sockets run on a thread of its own; the calls below may come from any one test thread.
class GameServerFixture {
  public:
    using Clock = std::chrono::steady_clock;
    using Idle = std::function<void()>;

    static constexpr const char* kGreeting = "CGI 003.000\n";
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    GameServerFixture();
    ~GameServerFixture();
    GameServerFixture(const GameServerFixture&) = delete;
    GameServerFixture& operator=(const GameServerFixture&) = delete;

    /// Listens on a free port of 127.0.0.1. False when it cannot.
    [[nodiscard]] bool start();
    unsigned short port() const { return m_port; }
    static std::string host() { return "127.0.0.1"; }

    /// Waits for the next client connection; false on time-out.
    [[nodiscard]] bool acceptClient(std::chrono::milliseconds timeout = kDefaultTimeout,
                                    const Idle& idle = {});
    /// Connections accepted so far (including closed ones).
    int acceptedCount() const;
    bool clientConnected() const;

    /// Sends bytes on the current connection in one write. False when there is none.
    [[nodiscard]] bool send(const std::string& bytes);
    [[nodiscard]] bool sendGreeting() { return send(kGreeting); }
    /// Sends the bytes in pieces cut at the given offsets, pausing between writes so that the
    /// client is likely to read them apart.
    [[nodiscard]] bool sendSplit(const std::string& bytes, const std::vector<size_t>& cuts,
                                 std::chrono::milliseconds gap = std::chrono::milliseconds(20));
    /// Closes the current connection (the client sees the end of the stream).
    void closeClient();
    /// Stops listening so that connects are refused; `acceptAgain` listens on the same port.
    void refuseConnections();
    [[nodiscard]] bool acceptAgain();

    /// Keeps listening but lets no new connection complete its handshake: the kernel holds a
    /// client's connect back until `releaseHeldConnects`. False when it cannot.
    [[nodiscard]] bool holdBackConnects();
    /// Lets held-back connects through (the client's next handshake try gets in, about 1 s on).
    [[nodiscard]] bool releaseHeldConnects();
    /// When each connection was accepted, in order (steady clock of the server's thread).
    std::vector<Clock::time_point> acceptTimes() const;

    /// Starts writing bytes on the current connection and returns at once; the write goes on while
    /// the client does not read. No `send` until `backgroundSendsDone`. False when there is no
    /// connection.
    [[nodiscard]] bool sendInBackground(const std::string& bytes);
    bool backgroundSendsDone() const;

    /// A frame: type, big-endian u16 payload length, payload; empty when the payload is too long.
    static std::string frame(unsigned char type, const std::string& payload = "");

    /// Waits for exactly these bytes at the front of what the client wrote on the current
    /// connection, and consumes them. False on time-out or when other bytes came.
    [[nodiscard]] bool expectBytes(const std::string& bytes,
                                   std::chrono::milliseconds timeout = kDefaultTimeout,
                                   const Idle& idle = {});
    /// Waits for the next whole frame the client wrote; with skipPings, empty pings (05 00 00) in
    /// front of it are consumed and passed over. Nothing on time-out.
    std::optional<std::string> expectFrame(std::chrono::milliseconds timeout = kDefaultTimeout,
                                           const Idle& idle = {}, bool skipPings = false);
    /// Sends a ping and waits for the client's empty ping in answer.
    [[nodiscard]] bool pingAndExpectAnswer(std::chrono::milliseconds timeout = kDefaultTimeout,
                                           const Idle& idle = {});
    /// Waits until the client has closed the current connection.
    [[nodiscard]] bool expectClientClosed(std::chrono::milliseconds timeout = kDefaultTimeout,
                                          const Idle& idle = {});
    /// Bytes received on the current connection and not consumed yet.
    std::string unread() const;

  private:
    struct Connection;
    [[nodiscard]] bool listen(unsigned short port,
                              int backlog = boost::asio::socket_base::max_listen_connections);
    void doAccept();
    /// Binds the port without listening (server thread).
    void holdPort();
    void doRead(const std::shared_ptr<Connection>& c);
    bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout, const Idle& idle);
    /// Runs fn on the server thread and waits for it.
    void runOnServerThread(std::function<void()> fn);

    boost::asio::io_context m_io;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    /// Keeps the port while connections are refused.
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_portHold;
    std::unique_ptr<boost::asio::ip::tcp::socket> m_filler;  // takes the one place of a held-back queue
    std::thread m_thread;
    unsigned short m_port = 0;

    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<Connection>> m_pendingAccepted;
    std::shared_ptr<Connection> m_current;
    int m_accepted = 0;
    std::vector<Clock::time_point> m_acceptTimes;
    int m_backgroundSends = 0;
};

}  // namespace gameserver
