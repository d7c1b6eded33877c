#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/system/error_code.hpp>

/// The send side of the game-server connection: a queue of whole messages (frames, or the
/// 12-byte greeting answer) written to the current socket in order, one at a time.
///
/// On each connection the greeting answer goes first; messages queued before it wait. It keeps a
/// copy of the last message written (never the greeting answer, a ping, an auth or a role
/// packet) so that the session can send it again once the server has accepted the client.
/// Thread-safe; writes start on the I/O thread.
class TCPWriter {
  public:
    static constexpr const char* kGreeting = "CGI 003.000\n";
    static constexpr unsigned kGreetingSize = 12;

    static TCPWriter* sharedTCPWriter();

    /// Queues a copy of the message at the back; the caller keeps its buffer.
    void addMessageToSend(const char* bytes, unsigned length);
    /// Starts writing the front message, when the connection allows.
    void sendMessages();
    /// Puts a copy of the kept message at the front of the queue (nothing when there is none),
    /// behind writes already asked for.
    void resendLastMessage();
    /// Answers the server's greeting: the answer is written before anything else on this
    /// connection, and the queue starts moving. Nothing without an open socket.
    void sendVersionInfo();
    /// A new connection is up: hold the queue until its greeting has been answered.
    void beginConnection();

    /// For tests and diagnostics.
    std::size_t getQueuedCount() const;
    std::optional<std::string> getKeptMessage() const;
    /// Drops the queue and the kept copy (tests start from a clean writer).
    void resetForTesting();

  private:
    TCPWriter() = default;
    void startWriteOnIoThread();
    void write_handler(const boost::system::error_code& error, const void* socketWrittenTo);
    static bool isKeepable(const std::string& message);

    mutable std::mutex m_mutex;
    std::deque<std::string> m_queue;
    std::optional<std::string> m_kept;
    bool m_writing = false;
    bool m_greeted = false;
    std::string m_inFlight;  // the bytes of the write in flight, alive until it completes
};
