#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace gamesim {

/// Something the simulator saw or did on one connection.
struct SimEvent {
    enum class Kind {
        Connected,         ///< a client connected; the greeting was sent
        GreetingAnswered,  ///< the client answered the greeting; serial and auth request sent
        GreetingRepeated,  ///< the greeting bytes came again later (a resent last message)
        AuthAccepted,      ///< the auth key was accepted for `serial`; pings start
        AuthRefused,       ///< the auth key was refused for `serial`; the connection closes
        RoleSet,           ///< the client set its role (`text`) and was answered
        PingSent,          ///< ping number `count` went out
        PingAnswered,      ///< the client answered ping number `count`
        FrameReceived,     ///< any other frame, of type `count`
        ProtocolError,     ///< the client broke the protocol (`text` says how); the connection closes
        TimedOut,          ///< an answer did not come in time (`text` says which); the connection closes
        Closed,            ///< the connection ended
    };
    Kind kind;
    int connection = 0;  ///< 1 for the first accepted connection, then 2, ...
    std::uint32_t serial = 0;
    int count = 0;
    std::string text;
};

/// Readable name of an event kind ("AuthAccepted").
const char* kindName(SimEvent::Kind kind);

/// The dealing simulator: a game server on 127.0.0.1 and a free port that runs the session sequence
/// with every client that connects by itself, as a server does (the scripted fixture, by contrast,
/// does only what its test tells it):
///
/// 1. sends the greeting "CGI 003.000\n" and waits for the client to send it back;
/// 2. sends the user serial (type 6) and the authentication request (type 11);
/// 3. checks the auth key the client sends (type 25) with the check it was given: accepted, it
///    answers with type 8 and from then on sends a ping (type 5) every ping interval; refused, it
///    answers with type 9 and closes;
/// 4. answers the role packet (type 125) with type 124 holding the same serial and role, once
///    authenticated (before that with a common error, type 3).
///
/// Every answer the server waits for (the greeting, the auth key, each ping's answer) has a time-out
/// after which the connection is closed. Frames are built and read with the app's packet model. A
/// frame boundary that starts with the greeting's bytes is read as the greeting again (the client
/// resends its last message after authentication, which may be the greeting answer); no frame the
/// client sends has the greeting's first byte as its type.
///
/// Its sockets run on a thread of its own. Calls may come from any thread; the checks given in the
/// options run on the simulator's thread.
class GameServerSimulator {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kGreeting = "CGI 003.000\n";

    struct Options {
        /// 0 picks a free port.
        unsigned short port = 0;
        std::chrono::milliseconds pingInterval{1000};
        /// How long the server waits for the greeting answer, the auth key and each ping's answer.
        std::chrono::milliseconds answerTimeout{10000};
        /// The user serial sent to a new connection (1 unless set).
        std::function<std::uint32_t()> serialForConnection;
        /// Whether the auth key is good for the serial (every key is refused unless set).
        std::function<bool(std::uint32_t serial, const std::string& authKey)> checkAuthKey;
    };

    explicit GameServerSimulator(Options options);
    ~GameServerSimulator();
    GameServerSimulator(const GameServerSimulator&) = delete;
    GameServerSimulator& operator=(const GameServerSimulator&) = delete;

    /// Listens and starts the thread; false with `lastError` set when it cannot.
    [[nodiscard]] bool start();
    /// Closes every connection, stops listening and joins the thread. Safe to call twice.
    void stop();

    static std::string host() { return "127.0.0.1"; }
    unsigned short port() const { return m_port; }
    const std::string& lastError() const { return m_lastError; }

    /// Closes every open connection (the clients see the end of the stream); listening goes on.
    void closeClients();
    /// Connections open now.
    int openConnections() const;

    /// Every event so far, in order.
    std::vector<SimEvent> events() const;
    /// Events from position `from` on (for readers that keep their place).
    std::vector<SimEvent> eventsSince(std::size_t from) const;
    /// Waits for the first event at or after position `from` that matches; nothing on time-out.
    std::optional<SimEvent> waitForEvent(const std::function<bool(const SimEvent&)>& match,
                                         std::chrono::milliseconds timeout, std::size_t from = 0) const;

  private:
    class Session;
    friend class Session;

    void doAccept();
    void record(SimEvent event);
    void forget(const Session* session);

    Options m_options;
    boost::asio::io_context m_io;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    std::thread m_thread;
    unsigned short m_port = 0;
    std::string m_lastError;
    bool m_started = false;

    // Simulator thread only.
    std::vector<std::shared_ptr<Session>> m_sessions;
    int m_nextConnection = 1;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<SimEvent> m_events;
    int m_open = 0;
};

}  // namespace gamesim
