/*
 * Opens the acceptor step by step, each step running only if the earlier ones succeeded, so the
 * error code still holds the first failure at the end.
 */
#include "loopback/LoopbackListener.h"

namespace simloopback {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

std::unique_ptr<tcp::acceptor> listenOnLoopback(asio::io_context& io, unsigned short port, int backlog,
                                                std::string* error) {
    boost::system::error_code ec;
    auto acceptor = std::make_unique<tcp::acceptor>(io);
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    acceptor->open(endpoint.protocol(), ec);
    // Has to come before bind, which is when address reuse is decided.
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(backlog, ec);
    if (ec) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        // Returning here destroys the acceptor, which closes its socket.
        return nullptr;
    }
    return acceptor;
}

}  // namespace simloopback
