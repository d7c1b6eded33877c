/*
 * Sends queued messages one at a time, each on the connection whose stage allows it. Any thread
 * may queue; `startWriteOnIoThread` picks the next message, and `write_handler` calls it again
 * when the write is done. Weak references to sockets record which connection was greeted, got its
 * role packet or had a resend, so these marks lapse with the socket. Each message also carries the
 * greeting and disconnect counts of the moment it was queued, which tell the sessions apart. While
 * a deliberately ended connection is closing, it is served first and the next one waits.
 */
#include "net/TCPWriter.h"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "net/PacketCatalogue.h"
#include "net/PacketCodec.h"
#include "net/TCPConnectionHandler.h"

namespace asio = boost::asio;

namespace {
// Reads the frame header, so the message has to hold at least `kFrameHeaderSize` bytes.
packetType::type typeOf(const std::string& message) {
    return static_cast<packetType::type>(wire::readFrameHeader(message.data()).type);
}
}  // namespace

TCPWriter* TCPWriter::sharedTCPWriter() {
    static TCPWriter* writer = new TCPWriter();  // kept until the process ends
    return writer;
}

bool TCPWriter::isGreetingAnswer(const std::string& message) {
    return message.size() == kGreetingSize && message == kGreeting;
}

bool TCPWriter::isKeepable(const std::string& message) {
    if (message.size() < wire::kFrameHeaderSize || isGreetingAnswer(message)) return false;
    const auto type = typeOf(message);
    return type != packetType::Auth && type != packetType::SetRole && type != packetType::Ping;
}

bool TCPWriter::isAllowedBeforeRole(const Message& message) const {
    if (isGreetingAnswer(message.bytes)) return true;
    if (message.bytes.size() < wire::kFrameHeaderSize) return false;
    const auto type = typeOf(message.bytes);
    if (type == packetType::Ping) return true;
    // An auth message queued under greeting 1 does not pass here once a reconnect has raised the
    // count to 2.
    return (type == packetType::Auth || type == packetType::SetRole) && message.greeting == m_greetings;
}

bool TCPWriter::isOn(const std::weak_ptr<Socket>& connection, const std::shared_ptr<Socket>& socket) {
    // The weak reference keeps the socket's block, so a later socket never shares its address.
    return socket && !connection.expired() && !connection.owner_before(socket) &&
           !socket.owner_before(connection);
}

void TCPWriter::addMessageToSend(const char* bytes, unsigned length) {
    if (bytes == nullptr || length == 0) return;
    {
        // The lock ends before `sendMessages`, which on the I/O thread goes straight on to lock
        // the same non-recursive mutex.
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::string(bytes, length), m_greetings, m_disconnects});
    }
    sendMessages();
}

void TCPWriter::sendMessages() {
    auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
    if (handler->isIoThread()) {
        startWriteOnIoThread();
    } else {
        asio::post(handler->getIoContext(), [this] { startWriteOnIoThread(); });
    }
}

void TCPWriter::startWriteOnIoThread() {
    std::lock_guard lock(m_mutex);
    // The write in flight owns `m_inFlight`; its handler comes back here, so nothing queued
    // meanwhile is forgotten.
    if (m_writing) return;
    std::shared_ptr<Socket> socket = m_closing;
    auto next = m_queue.end();
    if (socket) {
        next = nextFor(socket, true);
        // A new connection waits until the ended one is closed.
        if (next == m_queue.end()) {
            shutDownClosing();
            return;
        }
    } else {
        socket = TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket();
        // A socket counts as open while it is still connecting: only the greeting says it is up.
        if (!socket || !socket->is_open() || !isOn(m_greetedOn, socket)) return;
        next = nextFor(socket, false);
        if (next == m_queue.end()) return;
    }
    // `async_write` only refers to the bytes, so they move into a member that stays unchanged
    // until the handler runs.
    m_inFlight = std::move(next->bytes);
    m_queue.erase(next);
    // The stage moves on when the write starts, not when it ends. The order still holds, as no
    // other write can start before this one is done.
    noteWriting(socket);
    m_writing = true;
    const void* target = socket.get();
    asio::async_write(*socket, asio::buffer(m_inFlight),
                      [this, socket, target](const boost::system::error_code& error, std::size_t) {
                          write_handler(error, target);
                      });
}

std::deque<TCPWriter::Message>::iterator TCPWriter::nextFor(const std::shared_ptr<Socket>& socket,
                                                            bool closing) {
    const bool roleSent = isOn(m_roleSentOn, socket);
    return std::find_if(m_queue.begin(), m_queue.end(), [&](const Message& m) {
        // With the disconnect count raised from 0 to 1, messages marked 0 may still go to the
        // closing socket, while those marked 1 wait for the next connection.
        if (closing && m.disconnects == m_disconnects) return false;
        return roleSent || isAllowedBeforeRole(m);
    });
}

void TCPWriter::sendRestThenClose(std::shared_ptr<Socket> socket) {
    {
        std::lock_guard lock(m_mutex);
        // An earlier close still under way is cut short, before the count rises. With the count at
        // 1, this drops the messages marked 0 and keeps those marked 1, which the connection now
        // being ended may still send.
        if (m_closing) finishClosing();
        ++m_disconnects;
        // A connection whose greeting was not answered may not send anything, so it is closed at
        // once and its messages are dropped.
        if (socket && socket->is_open() && isOn(m_greetedOn, socket)) {
            m_closing = socket;
            m_closeTimer = std::make_shared<asio::steady_timer>(socket->get_executor(), kCloseBound);
            m_closeTimer->async_wait([this, socket](const boost::system::error_code& error) {
                if (error) return;
                {
                    std::lock_guard lock(m_mutex);
                    // Cancelling does not recall a handler that is already queued to run, so the
                    // timer checks that its own socket is still the one closing.
                    if (m_closing != socket) return;
                    finishClosing();
                }
                startWriteOnIoThread();
            });
        } else {
            boost::system::error_code ignored;
            if (socket) socket->close(ignored);
            dropEndedSession();
        }
    }
    startWriteOnIoThread();
}

void TCPWriter::shutDownClosing() {
    // Each attempt to write that finds nothing left for the closing socket ends up here; a second
    // read loop would share `m_discard` with the first.
    if (m_closingShutDown) return;
    m_closingShutDown = true;
    boost::system::error_code ignored;
    m_closing->shutdown(Socket::shutdown_send, ignored);
    readUntilClosed(m_closing);
}

void TCPWriter::readUntilClosed(std::shared_ptr<Socket> socket) {
    socket->async_read_some(asio::buffer(m_discard),
                            [this, socket](const boost::system::error_code& error, std::size_t) {
                                {
                                    std::lock_guard lock(m_mutex);
                                    if (m_closing != socket) return;
                                    if (!error) {
                                        // Started with the mutex held, which cannot deadlock: asio
                                        // does not run the handler from within the call that
                                        // starts the read.
                                        readUntilClosed(socket);
                                        return;
                                    }
                                    // The end of the stream arrives as an error too, so an orderly
                                    // end by the server and a failure both finish the close.
                                    finishClosing();
                                }
                                startWriteOnIoThread();
                            });
}

void TCPWriter::finishClosing() {
    boost::system::error_code ignored;
    m_closing->close(ignored);
    m_closing.reset();
    if (m_closeTimer) m_closeTimer->cancel();
    m_closeTimer.reset();
    m_closingShutDown = false;
    // Runs on each way a close can end: the server's end, an error, the time bound or a further
    // disconnect.
    dropEndedSession();
}

void TCPWriter::dropEndedSession() {
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [this](const Message& m) { return m.disconnects != m_disconnects; }),
                  m_queue.end());
    m_kept.reset();
    m_keptWrittenOn.reset();
    m_sessionKept.reset();
}

void TCPWriter::noteWriting(const std::shared_ptr<Socket>& socket) {
    if (typeOf(m_inFlight) == packetType::SetRole && !isOn(m_roleSentOn, socket)) {
        m_roleSentOn = socket;
        // What the session may send again is what was kept when it began: the frames held until
        // now replace the kept copy as they go out, maybe before the resend is asked for.
        m_sessionKept.reset();
        // Example: frame K was last written on the old connection. When the new one's role packet
        // goes out, K is saved here; a waiting frame F then goes out and becomes `m_kept`, yet the
        // resend still sends K.
        if (m_kept && !isOn(m_keptWrittenOn, socket) && !isOn(m_resentOn, socket)) m_sessionKept = m_kept;
    }
    if (isKeepable(m_inFlight)) {
        m_kept = m_inFlight;
        m_keptWrittenOn = socket;
    }
}

void TCPWriter::write_handler(const boost::system::error_code& error, const void* socketWrittenTo) {
    {
        std::lock_guard lock(m_mutex);
        m_writing = false;
        m_inFlight.clear();
        if (m_closing && m_closing.get() == socketWrittenTo) {
            // Once a write to the closing socket has failed, the rest of its messages cannot
            // follow, so the close ends without waiting for the timer.
            if (error) finishClosing();
        } else if (error &&
                   TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket().get() == socketWrittenTo) {
            // A failed write loses its message; the reader notices the broken connection. When the
            // failure belongs to a socket already replaced, the queue may move on the new one.
            return;
        }
    }
    startWriteOnIoThread();
}

void TCPWriter::resendLastMessage() {
    // Runs on the I/O thread after the writes asked for before it have started, so a message
    // queued just before (the role packet) still goes first.
    auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
    auto resend = [this, handler] {
        {
            std::lock_guard lock(m_mutex);
            const auto socket = handler->getSocket();
            // One resend for each connection, however often it is asked for.
            if (isOn(m_resentOn, socket)) return;
            std::optional<std::string> message;
            if (isOn(m_roleSentOn, socket)) {
                message = std::move(m_sessionKept);
                // Moving from an optional leaves it engaged with an emptied string, so it has to
                // be reset for later tests to find nothing.
                m_sessionKept.reset();
            } else if (m_kept && !isOn(m_keptWrittenOn, socket)) {
                message = m_kept;
            }
            if (!message || message->size() < wire::kFrameHeaderSize || typeOf(*message) == packetType::Auth)
                return;
            // Also stops `noteWriting` from saving a second copy when the resend was queued before
            // the role packet. That resend waits at the front until the role is written.
            m_resentOn = socket;
            m_queue.push_front({std::move(*message), m_greetings, m_disconnects});
        }
        startWriteOnIoThread();
    };
    if (handler->isIoThread()) {
        resend();
    } else {
        asio::post(handler->getIoContext(), resend);
    }
}

void TCPWriter::sendVersionInfo() {
    auto socket = TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket();
    if (!socket || !socket->is_open()) return;
    {
        std::lock_guard lock(m_mutex);
        // An answer left unwritten by an earlier connection is not this one's.
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [](const Message& m) { return isGreetingAnswer(m.bytes); }),
                      m_queue.end());
        // Raised before the answer is queued, so the answer and the handshake messages after it
        // carry this connection's number.
        ++m_greetings;
        m_queue.push_front({std::string(kGreeting, kGreetingSize), m_greetings, m_disconnects});
        // Opens the queue for this socket: until this is set, `startWriteOnIoThread` writes
        // nothing on it.
        m_greetedOn = socket;
    }
    sendMessages();
}

std::size_t TCPWriter::getQueuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::vector<unsigned> TCPWriter::getQueuedTypes() const {
    std::lock_guard lock(m_mutex);
    std::vector<unsigned> types;
    for (const Message& message : m_queue)
        if (!message.bytes.empty()) types.push_back(static_cast<unsigned char>(message.bytes[0]));
    return types;
}

std::optional<std::string> TCPWriter::getKeptMessage() const {
    std::lock_guard lock(m_mutex);
    return m_kept;
}

void TCPWriter::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_kept.reset();
    m_keptWrittenOn.reset();
    m_sessionKept.reset();
    m_resentOn.reset();
    // A connection still closing from an earlier test ends now.
    asio::post(TCPConnectionHandler::sharedTCPConnectionHandler()->getIoContext(), [this] {
        {
            std::lock_guard lock(m_mutex);
            if (m_closing) finishClosing();
        }
        startWriteOnIoThread();
    });
}
