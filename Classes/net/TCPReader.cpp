/*
 * Runs the receive loop of the game-server connection: one asynchronous read at a time, whose
 * completion checks the greeting, cuts frames, counts them and then asks for the next read. The
 * counts of waiting frames and bytes rise on the I/O thread and fall in a call queued to the main
 * thread, and reading pauses while they are over the bound. A socket that fails or is replaced
 * ends its loop, and `initReadLoop` starts a new one with empty greeting and frame state.
 */
#include "net/TCPReader.h"

#include <algorithm>
#include <cctype>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>

#include "engine/Log.h"
#include "frame/MainThreadCall.h"
#include "net/PacketParser.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPWriter.h"

namespace asio = boost::asio;

TCPReader* TCPReader::sharedTCPReader() {
    static TCPReader* reader = new TCPReader();  // kept until the process ends
    return reader;
}

TCPReader::TCPReader()
    : m_reassembler(
          [this](const char* frame, unsigned size) { giveCompletePacketToPacketparser(frame, size); }) {}

void TCPReader::initReadLoop() {
    auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
    auto socket = handler->getSocket();
    if (!socket || !socket->is_open()) {
        handler->restartConnection();
        return;
    }
    m_socket = std::move(socket);
    // Half a frame or greeting left from the last connection must not be joined to the first bytes
    // of this one.
    m_reassembler.reset();
    m_greeting.clear();
    m_greeted = false;
    // The greeting is read whatever waits for the main thread, so that the greeting time-out
    // measures the server, not a paused main thread; the bound applies from the next read on.
    m_heldBack = false;
    startReceive();
}

bool TCPReader::isOverBound() const {
    // Both bounds are strict: with 2048 frames waiting reading goes on, with 2049 it stops.
    return m_waitingFrames > kMaxWaitingFrames || m_waitingBytes > kMaxWaitingBytes;
}

void TCPReader::continueReading() {
    if (!m_socket) return;
    if (isOverBound()) {
        // The flag is raised before the second check, while `framesTaken` lowers the counts before
        // it reads the flag. Whichever runs second sees the other's change, so the loop cannot
        // stay paused with the counts back under the bound.
        m_heldBack = true;
        // Taken frames may have been counted off between the check and the flag.
        if (isOverBound()) return;
    }
    m_heldBack = false;
    startReceive();
}

void TCPReader::handOverRead() {
    if (m_readFrames == 0) return;
    const std::size_t frames = m_readFrames, bytes = m_readBytes;
    m_readFrames = m_readBytes = 0;
    // Added before the call is posted; otherwise the main thread could subtract first and wrap the
    // unsigned counts below zero.
    m_waitingFrames += frames;
    m_waitingBytes += bytes;
    // Queued behind the read's packets, so it runs once the main thread has taken them all.
    MainThreadCall::post([this, frames, bytes] { framesTaken(frames, bytes); });
}

void TCPReader::framesTaken(std::size_t frames, std::size_t bytes) {
    m_waitingFrames -= frames;
    m_waitingBytes -= bytes;
    if (!m_heldBack || isOverBound()) return;
    boost::asio::post(TCPConnectionHandler::sharedTCPConnectionHandler()->getIoContext(), [this] {
        // Tested again on the I/O thread, since a new connection or an earlier posted call may
        // have resumed reading already. A second receive would write into the same buffer.
        if (m_heldBack) continueReading();
    });
}

void TCPReader::startReceive() {
    // The handler's own reference keeps the socket alive until it has run, so the raw pointer
    // compared in `read_handler` cannot be the reused address of a later socket.
    auto socket = m_socket;
    socket->async_read_some(asio::buffer(m_buffer),
                            [this, socket](const boost::system::error_code& error, std::size_t n) {
                                read_handler(error, static_cast<unsigned>(n), socket.get());
                            });
}

void TCPReader::read_handler(const boost::system::error_code& error, unsigned bytesReceived,
                             const void* socket) {
    // A receive of a socket that has been replaced meanwhile belongs to a finished connection;
    // whoever replaced it has started what comes next.
    if (socket != m_socket.get() ||
        socket != TCPConnectionHandler::sharedTCPConnectionHandler()->getSocket().get()) {
        if (socket == m_socket.get()) m_socket.reset();
        return;
    }
    if (error) {
        read_error_handling(error);
        return;
    }
    const char* bytes = m_buffer.data();
    unsigned count = bytesReceived;
    if (!takeGreeting(bytes, count)) return;
    if (count > 0) preParseForPackets(bytes, count);
    // Must come before `continueReading`, so that the bound takes in the frames of this very read.
    handOverRead();
    // Compared once more, because a socket dropped or replaced during the steps above must not get
    // another receive.
    if (m_socket && socket == m_socket.get()) continueReading();
}

bool TCPReader::takeGreeting(const char*& bytes, unsigned& count) {
    if (m_greeted) return true;
    // Takes only what the greeting still lacks: with 8 bytes held, a read of 20 gives 4 to the
    // greeting and leaves 16 to be cut into frames.
    const unsigned take = std::min<unsigned>(count, TCPWriter::kGreetingSize - m_greeting.size());
    m_greeting.append(bytes, take);
    bytes += take;
    count -= take;
    // A greeting still too short has used up the whole read, so `count` is 0 and the caller just
    // reads on.
    if (m_greeting.size() < TCPWriter::kGreetingSize) return true;
    if (m_greeting != TCPWriter::kGreeting) {
        std::string shown;
        for (char ch : m_greeting) shown += std::isprint(static_cast<unsigned char>(ch)) ? ch : '.';
        engine::logPrint(engine::LogPriority::Error, "TCP",
                         "unexpected game-server greeting \"%s\"; reconnecting", shown.c_str());
        m_socket.reset();
        TCPConnectionHandler::sharedTCPConnectionHandler()->restartConnection();
        return false;
    }
    m_greeted = true;
    TCPConnectionHandler::sharedTCPConnectionHandler()->greetingReceived();
    // Comes before the connect notification because it raises the writer's greeting count. An auth
    // message queued earlier would carry the old count and be held back as one of an earlier
    // session.
    TCPWriter::sharedTCPWriter()->sendVersionInfo();
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationIdentifier(
        TCPNotificationCenter::kConnectNotification);
    return true;
}

void TCPReader::read_error_handling(const boost::system::error_code& error) {
    m_socket.reset();
    TCPConnectionHandler::sharedTCPConnectionHandler()->restartConnection();
    // Only an orderly end by the server is announced as a disconnect; other errors just reconnect.
    if (error == asio::error::eof) {
        TCPNotificationCenter::sharedNotificationCenter()->postNotificationIdentifier(
            TCPNotificationCenter::kDisconnectNotification);
    }
}

void TCPReader::preParseForPackets(const char* bytes, unsigned count) {
    m_reassembler.preParseForPackets(bytes, count);
}

void TCPReader::giveCompletePacketToPacketparser(const char* frame, unsigned size) {
    ++m_readFrames;
    m_readBytes += size;
    PacketParser().parseMessage(frame, size);
}
