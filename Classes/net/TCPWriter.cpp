#include "net/TCPWriter.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "net/PacketCatalogue.h"
#include "net/TCPConnectionHandler.h"

namespace asio = boost::asio;

TCPWriter* TCPWriter::sharedTCPWriter() {
    static TCPWriter* writer = new TCPWriter();  // kept until the process ends
    return writer;
}

bool TCPWriter::isKeepable(const std::string& message) {
    if (message.empty()) return false;
    const auto type = static_cast<unsigned char>(message[0]);
    if (message.size() == kGreetingSize && message == kGreeting) return false;
    return type != packetType::Auth && type != packetType::SetRole && type != packetType::Ping;
}

void TCPWriter::addMessageToSend(const char* bytes, unsigned length) {
    if (bytes == nullptr || length == 0) return;
    {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(bytes, length);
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
    if (m_queue.empty() || m_writing || !m_greeted) return;
    auto socket = TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket();
    if (!socket || !socket->is_open()) return;
    m_inFlight = std::move(m_queue.front());
    m_queue.pop_front();
    if (isKeepable(m_inFlight)) m_kept = m_inFlight;
    m_writing = true;
    const void* target = socket.get();
    asio::async_write(*socket, asio::buffer(m_inFlight),
                      [this, socket, target](const boost::system::error_code& error, std::size_t) {
                          write_handler(error, target);
                      });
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
    auto resend = [this] {
        {
            std::lock_guard lock(m_mutex);
            if (!m_kept || m_kept->empty() || static_cast<unsigned char>((*m_kept)[0]) == packetType::Auth)
                return;
            m_queue.push_front(*m_kept);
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
        m_queue.emplace_front(kGreeting, kGreetingSize);
        m_greeted = true;
    }
    sendMessages();
}

void TCPWriter::beginConnection() {
    std::lock_guard lock(m_mutex);
    m_greeted = false;
}

std::size_t TCPWriter::getQueuedCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::optional<std::string> TCPWriter::getKeptMessage() const {
    std::lock_guard lock(m_mutex);
    return m_kept;
}

void TCPWriter::resetForTesting() {
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_kept.reset();
}
