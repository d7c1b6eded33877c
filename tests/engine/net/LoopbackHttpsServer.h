#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

/// An HTTPS server on 127.0.0.1 and a free port, for tests of the picture client. It answers
///   /picture.png  200 with a small body;
///   /missing.png  404;
///   /slow.png     only after release() (or five seconds), to provoke time-outs;
///   /bytes/N      200 with a body of N bytes;
/// and records the target and the "X-Test" header of each request it read.
class LoopbackHttpsServer {
  public:
    LoopbackHttpsServer(const std::string& certFile, const std::string& keyFile);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    unsigned short port() const { return m_port; }
    std::string url(const std::string& path) const;
    /// Lets a waiting /slow.png answer.
    void release();

    struct Seen {
        std::string target;
        std::string testHeader;
    };
    std::vector<Seen> seen() const;

    static constexpr const char* kPictureBody = "\x89PNG fake picture";

  private:
    void serve();
    void handle(boost::asio::ip::tcp::socket socket);

    boost::asio::io_context m_io;
    boost::asio::ssl::context m_tls;
    boost::asio::ip::tcp::acceptor m_acceptor;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isReleased = false;
    std::vector<Seen> m_seen;
    std::thread m_thread;
};
