#include "LoopbackHttpsServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

LoopbackHttpsServer::LoopbackHttpsServer(const std::string& certFile, const std::string& keyFile)
    : m_tls(asio::ssl::context::tls_server), m_acceptor(m_io) {
    boost::system::error_code ec;
    m_tls.use_certificate_chain_file(certFile, ec);
    m_tls.use_private_key_file(keyFile, asio::ssl::context::pem, ec);
    // Port 0 lets the system pick a free port; the real number is read back after listen.
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    m_acceptor.open(ep.protocol(), ec);
    m_acceptor.bind(ep, ec);
    m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
    m_port = m_acceptor.local_endpoint(ec).port();
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    // The flag must be set before the wake-up connection, or the loop would treat that connection
    // as a client. release() comes before the join because the thread may be waiting in a
    // /slow.png answer.
    m_stop = true;
    release();
    // Wakes the blocking accept.
    boost::system::error_code ec;
    tcp::socket wake(m_io);
    wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), m_port), ec);
    m_thread.join();
}

std::string LoopbackHttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpsServer::release() {
    {
        std::lock_guard lock(m_mutex);
        m_isReleased = true;
    }
    m_released.notify_all();
}

std::vector<LoopbackHttpsServer::Seen> LoopbackHttpsServer::seen() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

void LoopbackHttpsServer::serve() {
    while (!m_stop) {
        boost::system::error_code ec;
        tcp::socket socket(m_io);
        m_acceptor.accept(socket, ec);
        if (ec || m_stop) continue;
        handle(std::move(socket));
    }
}

void LoopbackHttpsServer::handle(tcp::socket socket) {
    boost::system::error_code ec;
    asio::ssl::stream<tcp::socket> stream(std::move(socket), m_tls);
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;  // the client refused the certificate
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(stream, buffer, req, ec);
    if (ec) return;
    std::string target(req.target());
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the reply is written, so a client that has its answer finds the request
        // in seen(). A missing header gives an empty string.
        m_seen.push_back({target, std::string(req["X-Test"])});
    }
    http::response<http::string_body> res;
    res.version(11);
    res.keep_alive(false);
    if (target.rfind("/picture.png", 0) == 0) {
        res.result(http::status::ok);
        res.set(http::field::content_type, "image/png");
        res.body() = kPictureBody;
    } else if (target.rfind("/bytes/", 0) == 0) {
        res.result(http::status::ok);
        // The number starts after the 7 characters of "/bytes/", and stoul stops at the first
        // non-digit, so a query after it does no harm.
        res.body().assign(std::stoul(target.substr(7)), 'p');
    } else if (target.rfind("/slow.png", 0) == 0) {
        std::unique_lock lock(m_mutex);
        // The lock is given up during the wait, so release() and seen() can still take it. The
        // predicate also covers a release that came earlier.
        m_released.wait_for(lock, std::chrono::seconds(5), [this] { return m_isReleased; });
        res.result(http::status::ok);
        res.body() = "late";
    } else {
        res.result(http::status::not_found);
        res.body() = "not here";
    }
    // Sets Content-Length from the body, so it has to follow the branches that fill it.
    res.prepare_payload();
    http::write(stream, res, ec);
    stream.shutdown(ec);
}
