#pragma once

#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace simloopback {

/// An acceptor listening on 127.0.0.1, as every stand-in server of the tests uses: port 0 picks a
/// free port; the address is reused so that a stand-in can listen again on the port it had.
/// Null, with `error` set when given, when it cannot listen. A backlog of 0 lets one connection
/// wait to be accepted; the kernel holds back the handshake of any further one until then.
[[nodiscard]] std::unique_ptr<boost::asio::ip::tcp::acceptor> listenOnLoopback(
    boost::asio::io_context& io, unsigned short port,
    int backlog = boost::asio::socket_base::max_listen_connections, std::string* error = nullptr);

}  // namespace simloopback
