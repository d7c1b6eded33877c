#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

/// The send side of the game-server connection: a queue of whole messages (frames, or the
/// 12-byte greeting answer) written to the current socket in order, one at a time.
///
/// Each connection has its own stages, which end with it: nothing is written before its greeting
/// has been answered; then only the session's own handshake (its auth key and role packet) and
/// ping answers go out, and every other message waits, in order, until the role packet of this
/// connection has been written. So a message queued during an outage reaches the new session once,
/// after its authentication. The writer keeps a copy of the last message written (never the
/// greeting answer, a ping, an auth or a role packet) so that the session can send it again once
/// the server has accepted the client; it is sent again only to a connection that has not had it.
///
/// A deliberate disconnect hands its socket over (`sendRestThenClose`): what that connection's
/// stage still allows of the messages queued before it is written, then the socket is shut down
/// and closed, after at most `kCloseBound` or at the first error. What was not written then, and
/// the kept copy, are dropped: they belong to the session that was ended. Messages queued after
/// the disconnect wait for the next connection.
/// Thread-safe; writes start on the I/O thread.
class TCPWriter {
  public:
    static constexpr const char* kGreeting = "CGI 003.000\n";
    static constexpr unsigned kGreetingSize = 12;

    static constexpr std::chrono::milliseconds kCloseBound{1000};

    static TCPWriter* sharedTCPWriter();

    /// Queues a copy of the message at the back; the caller keeps its buffer.
    void addMessageToSend(const char* bytes, unsigned length);
    /// Starts writing the next message the connection's stage allows, when the connection allows.
    void sendMessages();
    /// Puts a copy of the kept message at the front of the queue, behind writes already asked for;
    /// nothing when there is none, or when it was already written on the current connection. Once
    /// the connection's role packet has been written, the kept message is the one kept at that
    /// moment, so frames that were waiting for the role do not take its place. At most one resend
    /// per connection.
    void resendLastMessage();
    /// Answers the server's greeting on the current connection: the answer is written before
    /// anything else on it, and the queue starts moving. Nothing without an open socket.
    void sendVersionInfo();
    /// Ends the connection of that socket for good: writes what it may still send, then closes
    /// it (see above). I/O thread; a null or unopened socket only drops what is queued.
    void sendRestThenClose(std::shared_ptr<boost::asio::ip::tcp::socket> socket);

    /// For tests and diagnostics.
    std::size_t getQueuedCount() const;
    /// The type bytes of the queued messages, front first.
    std::vector<unsigned> getQueuedTypes() const;
    std::optional<std::string> getKeptMessage() const;
    /// Drops the queue and the kept copy (tests start from a clean writer).
    void resetForTesting();

  private:
    using Socket = boost::asio::ip::tcp::socket;
    struct Message {
        std::string bytes;
        /// The greeting answered when it was queued: a handshake message from before the current
        /// connection's greeting belongs to an earlier session.
        unsigned greeting = 0;
        /// The deliberate disconnects made when it was queued.
        unsigned disconnects = 0;
    };

    TCPWriter() = default;
    void startWriteOnIoThread();
    /// Updates the connection's stage and the kept copy for the message about to be written.
    void noteWriting(const std::shared_ptr<Socket>& socket);
    void write_handler(const boost::system::error_code& error, const void* socketWrittenTo);
    /// Whether the message may go out on a connection whose role packet has not been written.
    bool isAllowedBeforeRole(const Message& message) const;
    static bool isKeepable(const std::string& message);
    static bool isGreetingAnswer(const std::string& message);
    static bool isOn(const std::weak_ptr<Socket>& connection, const std::shared_ptr<Socket>& socket);
    /// The next message for that socket (`m_queue.end()` when none); while a connection is being
    /// closed, only the messages queued before its disconnect go to it.
    std::deque<Message>::iterator nextFor(const std::shared_ptr<Socket>& socket, bool closing);
    /// The closing connection has written what it may: its socket stops sending and is read
    /// until the server ends it, so the close does not reset what the server has not read yet.
    void shutDownClosing();
    void readUntilClosed(std::shared_ptr<Socket> socket);
    /// Closes the closing socket and drops what belonged to its session. Mutex held.
    void finishClosing();
    /// Drops the messages queued before the last deliberate disconnect, and the kept copy.
    void dropEndedSession();

    std::shared_ptr<Socket> m_closing;  // the socket of a deliberate disconnect, until it is closed
    std::shared_ptr<boost::asio::steady_timer> m_closeTimer;
    bool m_closingShutDown = false;
    std::array<char, 512> m_discard{};
    unsigned m_disconnects = 0;  // deliberate disconnects so far

    mutable std::mutex m_mutex;
    std::deque<Message> m_queue;
    std::optional<std::string> m_kept;
    std::weak_ptr<Socket> m_keptWrittenOn;  // the connection the kept copy was last written to
    // The kept copy when this connection's role packet was written, unless this connection had it.
    std::optional<std::string> m_sessionKept;
    std::weak_ptr<Socket> m_resentOn;  // the connection a resend has been queued for
    bool m_writing = false;
    std::weak_ptr<Socket> m_greetedOn;   // the connection whose greeting has been answered
    std::weak_ptr<Socket> m_roleSentOn;  // the connection whose role packet has been written
    unsigned m_greetings = 0;            // greetings answered so far
    std::string m_inFlight;              // the bytes of the write in flight, alive until it completes
};
