#include "net/TCPWriter.h"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "net/PacketCatalogue.h"
#include "net/PacketCodec.h"
#include "net/TCPConnectionHandler.h"

namespace asio = boost::asio;

namespace {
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
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::string(bytes, length), m_greetings});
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
    if (m_queue.empty() || m_writing) return;
    auto socket = TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket();
    // A socket counts as open while it is still connecting: only the greeting says it is up.
    if (!socket || !socket->is_open() || !isOn(m_greetedOn, socket)) return;
    auto next = m_queue.begin();
    if (!isOn(m_roleSentOn, socket))
        next = std::find_if(m_queue.begin(), m_queue.end(),
                            [this](const Message& m) { return isAllowedBeforeRole(m); });
    if (next == m_queue.end()) return;
    m_inFlight = std::move(next->bytes);
    m_queue.erase(next);
    noteWriting(socket);
    m_writing = true;
    const void* target = socket.get();
    asio::async_write(*socket, asio::buffer(m_inFlight),
                      [this, socket, target](const boost::system::error_code& error, std::size_t) {
                          write_handler(error, target);
                      });
}

void TCPWriter::noteWriting(const std::shared_ptr<Socket>& socket) {
    if (typeOf(m_inFlight) == packetType::SetRole && !isOn(m_roleSentOn, socket)) {
        m_roleSentOn = socket;
        // What the session may send again is what was kept when it began: the frames held until
        // now replace the kept copy as they go out, maybe before the resend is asked for.
        m_sessionKept.reset();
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
    }
    // A failed write loses its message; the reader notices the broken connection. When the
    // failure belongs to a socket already replaced, the queue may move on the new one.
    if (error && TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket().get() == socketWrittenTo)
        return;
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
            if (isOn(m_resentOn, socket)) return;
            std::optional<std::string> message;
            if (isOn(m_roleSentOn, socket)) {
                message = std::move(m_sessionKept);
                m_sessionKept.reset();
            } else if (m_kept && !isOn(m_keptWrittenOn, socket)) {
                message = m_kept;
            }
            if (!message || message->size() < wire::kFrameHeaderSize || typeOf(*message) == packetType::Auth)
                return;
            m_resentOn = socket;
            m_queue.push_front({std::move(*message), m_greetings});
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
        ++m_greetings;
        m_queue.push_front({std::string(kGreeting, kGreetingSize), m_greetings});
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
}
