#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include "net/FrameReassembler.h"

/// The receive side of the game-server connection. It keeps one receive pending on the current
/// socket, takes the first 12 bytes of each connection as the server's greeting (however the reads
/// split them) and answers it, cuts the rest into frames and hands each to a `PacketParser`.
/// Read errors go back to the connection handler, which reconnects. I/O thread only, but for the
/// waiting counts.
///
/// Back-pressure: while more than kMaxWaitingFrames frames, or more than kMaxWaitingBytes of
/// their bytes, have been handed on and not yet taken by the main thread, no receive is pending:
/// the rest waits in the socket. Reading goes on as the main thread takes them; nothing is dropped.
/// So at most one read's frames more than the bound wait (the first read of a connection, which
/// carries the greeting, is always made).
class TCPReader {
  public:
    static constexpr unsigned kReceiveBufferSize = 4096;
    static constexpr std::size_t kMaxWaitingFrames = 2048;
    static constexpr std::size_t kMaxWaitingBytes = 1 << 20;

    static TCPReader* sharedTCPReader();

    /// Frames handed on and not yet taken by the main thread, and their bytes. Any thread.
    std::size_t getWaitingFrames() const { return m_waitingFrames; }
    std::size_t getWaitingBytes() const { return m_waitingBytes; }
    /// Whether reading waits for the main thread to take frames. Any thread.
    bool isHeldBack() const { return m_heldBack; }

    /// Starts the read loop on a newly connected socket, with a clean reassembly state.
    void initReadLoop();
    void read_handler(const boost::system::error_code& error, unsigned bytesReceived, const void* socket);
    void read_error_handling(const boost::system::error_code& error);
    void preParseForPackets(const char* bytes, unsigned count);
    void giveCompletePacketToPacketparser(const char* frame, unsigned size);

  private:
    TCPReader();
    void startReceive();
    /// Starts the next receive, unless too much waits for the main thread.
    void continueReading();
    bool isOverBound() const;
    /// Counts what this read handed on, and lets the main thread count it off once it has taken it.
    void handOverRead();
    void framesTaken(std::size_t frames, std::size_t bytes);
    /// Consumes greeting bytes from the front of a read; false when the connection was ended.
    [[nodiscard]] bool takeGreeting(const char*& bytes, unsigned& count);

    std::shared_ptr<boost::asio::ip::tcp::socket> m_socket;  // the socket of the running loop
    FrameReassembler m_reassembler;
    std::string m_greeting;  // greeting bytes of this connection read so far
    bool m_greeted = false;
    std::array<char, kReceiveBufferSize> m_buffer{};
    // Handed on by the read in progress (I/O thread).
    std::size_t m_readFrames = 0;
    std::size_t m_readBytes = 0;
    std::atomic<std::size_t> m_waitingFrames{0};
    std::atomic<std::size_t> m_waitingBytes{0};
    std::atomic<bool> m_heldBack{false};
};
