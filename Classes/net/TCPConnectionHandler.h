#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

/// Owns the TCP connection to the game server: the I/O service and its thread, the socket, the
/// resolver, the server to use and the reconnect policy. While a connection is wanted it keeps
/// trying, one attempt at a time, at least a reconnect delay apart; every 7th restart in a row
/// without a successful connect asks the current screen for the no-connection popup. An attempt
/// whose connect does not complete within the connect time-out, or whose server does not greet
/// within the greeting time-out, ends with a log line and the next one follows. A connected socket
/// has TCP keep-alive on, so a half-open link is noticed; nothing is added to the protocol.
///
/// Every socket operation runs on the I/O thread; calls from other threads are posted to it. The
/// handler's mutex guards its state and the socket slot. Lock order: the writer's mutex, then this
/// one, then the main-thread action queue's.
class TCPConnectionHandler {
  public:
    /// The kind of server asked for; it does not change what the handler does.
    enum HostType { CashGame = 1, Tourney = 2 };
    using Socket = boost::asio::ip::tcp::socket;

    /// The handler; the first call creates it and starts the I/O thread.
    static TCPConnectionHandler* sharedTCPConnectionHandler();

    static constexpr std::chrono::milliseconds kDefaultReconnectDelay{1000};
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20000};
    static constexpr std::chrono::milliseconds kDefaultGreetingTimeout{20000};
    /// TCP keep-alive: first probe after this long idle, then probes this far apart; the link is
    /// given up after this many unanswered probes.
    static constexpr std::chrono::seconds kKeepAliveIdle{30};
    static constexpr std::chrono::seconds kKeepAliveInterval{10};
    static constexpr int kKeepAliveProbes = 3;

    /// Asks for a connection to that server. An open connection to the same host and port is kept
    /// (and "TCPConnectNotification" posted); so is an attempt still under way to them, whose
    /// greeting then posts the notification. A server id of 0 means no server.
    void connnectTo(std::string host, int port, int serverId, HostType type);
    /// Drops the socket and starts a new attempt while a connection is wanted and a server is
    /// set; otherwise only clears the wish.
    void restartConnection();
    /// Clears the wish and hands the socket to the writer, which writes what the connection may
    /// still send and then closes it (bounded); no reconnect follows, and no more is read.
    void publicDisconnect();
    /// Forgets the failed attempts counted so far.
    void resetRetryCounter();

    /// The current socket (may be null or not yet open). Any thread; use it on the I/O thread.
    std::shared_ptr<Socket> getSocket() const;
    /// Whether the current connection is established. Any thread.
    bool isConnected() const;
    bool isWanted() const;
    int getRetryCounter() const;
    /// Attempts started so far; for tests and diagnostics.
    unsigned getAttemptCount() const;

    /// Whether an attempt's connect is under way (started, not yet completed). Any thread.
    bool isConnecting() const;

    /// The shortest time between the starts of two attempts (1 s unless set).
    void setReconnectDelay(std::chrono::milliseconds delay);
    /// How long a connect may take, and how long a connected server may take to greet.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setGreetingTimeout(std::chrono::milliseconds timeout);
    /// The reader has the server's greeting on the current connection. I/O thread.
    void greetingReceived();

    boost::asio::io_context& getIoContext() { return m_io; }
    bool isIoThread() { return m_io.get_executor().running_in_this_thread(); }

    /// Completions, on the I/O thread; `generation` names the attempt they belong to.
    void resolve_handler(const boost::system::error_code& error,
                         const boost::asio::ip::tcp::resolver::results_type& results, unsigned generation);
    void connect_handler(const boost::system::error_code& error, unsigned generation);

  private:
    TCPConnectionHandler();
    /// The I/O thread: runs the service until the process ends.
    void runInThread();
    void doConnectTo(const std::string& host, int port, int serverId);
    void doRestart();
    void doDisconnect();
    void startResolve(unsigned generation);
    /// Reports a failed attempt (and the lost connection) and starts the next one.
    void failedAttempt(bool disconnected);
    void connectTimedOut(unsigned generation, std::chrono::milliseconds timeout);
    void greetingTimedOut(unsigned generation, std::chrono::milliseconds timeout);
    static void setKeepAlive(Socket& socket);
    void askForNoConnectionPopup();

    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    boost::asio::ip::tcp::resolver m_resolver;
    boost::asio::steady_timer m_retryTimer;
    boost::asio::steady_timer m_connectTimer;
    boost::asio::steady_timer m_greetingTimer;

    mutable std::mutex m_mutex;
    std::shared_ptr<Socket> m_socket;
    bool m_connected = false;
    int m_retryCounter = -1;
    bool m_wanted = false;
    std::string m_host;
    std::string m_portText;
    int m_port = 0;
    int m_serverId = 0;
    unsigned m_generation = 0;
    unsigned m_attempts = 0;
    bool m_connecting = false;
    bool m_greeted = false;
    std::chrono::milliseconds m_reconnectDelay = kDefaultReconnectDelay;
    std::chrono::milliseconds m_connectTimeout = kDefaultConnectTimeout;
    std::chrono::milliseconds m_greetingTimeout = kDefaultGreetingTimeout;
    std::chrono::steady_clock::time_point m_lastAttempt{};

    std::thread m_thread;
};
