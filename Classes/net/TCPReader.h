#pragma once

#include <array>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include "net/FrameReassembler.h"

/// The receive side of the game-server connection. It keeps one receive pending on the current
/// socket, takes the first 12 bytes of each connection as the server's greeting (however the reads
/// split them) and answers it, cuts the rest into frames and hands each to a `PacketParser`.
/// Read errors go back to the connection handler, which reconnects. I/O thread only.
class TCPReader {
  public:
    static TCPReader* sharedTCPReader();

    /// Starts the read loop on a newly connected socket, with a clean reassembly state.
    void initReadLoop();
    void read_handler(const boost::system::error_code& error, unsigned bytesReceived, const void* socket);
    void read_error_handling(const boost::system::error_code& error);
    void preParseForPackets(const char* bytes, unsigned count);
    void giveCompletePacketToPacketparser(const char* frame, unsigned size);

  private:
    TCPReader();
    void startReceive();
    /// Consumes greeting bytes from the front of a read; false when the connection was ended.
    bool takeGreeting(const char*& bytes, unsigned& count);

    std::shared_ptr<boost::asio::ip::tcp::socket> m_socket;  // the socket of the running loop
    FrameReassembler m_reassembler;
    std::string m_greeting;  // greeting bytes of this connection read so far
    bool m_greeted = false;
    std::array<char, 4096> m_buffer{};
};
