/*
 * Runs a loopback TCP server whose socket handlers execute on one thread while a test thread
 * scripts it. Accepted connections are read from at once and queued; acceptClient makes the oldest
 * one current, and the send, expect and close calls then act on that one. Socket work is handed
 * over through runOnServerThread, while the waiting calls poll state that the handlers fill in
 * under m_mutex. start has to succeed first, because without its thread no posted work runs.
 */
#include "gameserver/GameServerFixture.h"

#include <array>
#include <future>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "loopback/LoopbackListener.h"
#include "net/PacketCodec.h"

namespace gameserver {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Shared ownership matters here: a pending read or write holds its own reference, so the socket
// and buffer outlive the operation even after another client has become current.
struct GameServerFixture::Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    std::array<char, 4096> buffer{};
    std::string received;  // guarded by the fixture's mutex
    bool closed = false;   // guarded by the fixture's mutex
};

GameServerFixture::GameServerFixture() = default;

GameServerFixture::~GameServerFixture() {
    // Without a running thread the posted cleanup would never execute, so a fixture that was not
    // started skips it.
    if (m_thread.joinable()) {
        runOnServerThread([this] {
            boost::system::error_code ec;
            if (m_acceptor) m_acceptor->close(ec);
            m_portHold.reset();
            std::lock_guard lock(m_mutex);
            if (m_current) m_current->socket.close(ec);
            for (auto& c : m_pendingAccepted) c->socket.close(ec);
            if (m_filler) m_filler->close(ec);
        });
        // The work guard would keep run() going for ever, so the loop is stopped explicitly before
        // the join. Joining here also ensures that no handler uses the members while they are
        // destroyed.
        m_io.stop();
        m_thread.join();
    }
}

bool GameServerFixture::start() {
    // A repeated call changes nothing. On the first one, listening is set up before the thread
    // exists, so the port is already known when start returns.
    if (m_thread.joinable()) return true;
    if (!listen(0)) return false;
    m_thread = std::thread([this] {
        // Keeps run() from returning when no operation is pending, for example while connections
        // are refused and no client is connected.
        auto guard = asio::make_work_guard(m_io);
        m_io.run();
    });
    runOnServerThread([this] { doAccept(); });
    return true;
}

bool GameServerFixture::listen(unsigned short port, int backlog) {
    auto acceptor = simloopback::listenOnLoopback(m_io, port, backlog);
    if (!acceptor) return false;
    boost::system::error_code ec;
    // Port 0 lets the system choose, so the real number is read back. Later calls pass m_port to
    // listen on the same one again.
    m_port = acceptor->local_endpoint(ec).port();
    m_acceptor = std::move(acceptor);
    return !ec;
}

void GameServerFixture::doAccept() {
    if (!m_acceptor || !m_acceptor->is_open()) return;
    auto connection = std::make_shared<Connection>(m_io);
    // One accept is outstanding at a time, and the handler starts the next. Reading begins here
    // rather than in acceptClient, so bytes a client writes early are kept.
    m_acceptor->async_accept(connection->socket, [this, connection](const boost::system::error_code& ec) {
        if (ec) return;  // closed or refused: acceptAgain starts a new loop
        {
            std::lock_guard lock(m_mutex);
            m_pendingAccepted.push_back(connection);
            m_acceptTimes.push_back(Clock::now());
            ++m_accepted;
        }
        doRead(connection);
        doAccept();
    });
}

void GameServerFixture::doRead(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer),
                              [this, c](const boost::system::error_code& ec, size_t n) {
                                  // The lock is still held when doRead starts the next read. That
                                  // cannot deadlock, since asio does not invoke a completion
                                  // handler from inside the initiating call. Any read error marks
                                  // the connection closed, not only the end of the stream.
                                  std::lock_guard lock(m_mutex);
                                  if (ec) {
                                      c->closed = true;
                                      return;
                                  }
                                  c->received.append(c->buffer.data(), n);
                                  // Keep reading outside the lock's scope is not needed: async start does not
                                  // block.
                                  doRead(c);
                              });
}

// Must not be called from the server thread, which would wait for a handler that cannot start
// until it returns. Nor may the caller hold m_mutex, because many of the posted functions lock it.
void GameServerFixture::runOnServerThread(std::function<void()> fn) {
    std::promise<void> done;
    auto future = done.get_future();
    asio::post(m_io, [&] {
        fn();
        done.set_value();
    });
    // The server thread only ever runs short handlers; a stuck one is a bug worth a hang report.
    future.wait_for(std::chrono::seconds(30));
}

bool GameServerFixture::waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
                                const Idle& idle) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        // Tested before the deadline, so even a zero time-out checks once. Both ready and idle run
        // on the calling thread without the lock; a predicate that reads shared state takes it
        // itself.
        if (ready()) return true;
        if (Clock::now() >= deadline) return false;
        if (idle) idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool GameServerFixture::acceptClient(std::chrono::milliseconds timeout, const Idle& idle) {
    return waitFor(
        [this] {
            std::lock_guard lock(m_mutex);
            if (m_pendingAccepted.empty()) return false;
            // The former current connection is replaced, not closed, and its unread bytes can no
            // longer be reached through the fixture. A time-out leaves the current one in place.
            m_current = m_pendingAccepted.front();
            m_pendingAccepted.pop_front();
            return true;
        },
        timeout, idle);
}

int GameServerFixture::acceptedCount() const {
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

bool GameServerFixture::clientConnected() const {
    std::lock_guard lock(m_mutex);
    return m_current && !m_current->closed;
}

bool GameServerFixture::send(const std::string& bytes) {
    bool ok = false;
    runOnServerThread([&] {
        std::shared_ptr<Connection> c;
        {
            std::lock_guard lock(m_mutex);
            // Only the pointer is copied under the lock, so the blocking write below does not hold
            // up callers that just query state.
            c = m_current;
        }
        if (!c || !c->socket.is_open()) return;
        boost::system::error_code ec;
        asio::write(c->socket, asio::buffer(bytes), ec);
        ok = !ec;
    });
    return ok;
}

bool GameServerFixture::sendSplit(const std::string& bytes, const std::vector<size_t>& cuts,
                                  std::chrono::milliseconds gap) {
    size_t at = 0;
    for (size_t cut : cuts) {
        // Cuts are expected in ascending order; others are skipped. With 10 bytes and cuts 3, 3,
        // 12, 7 the pieces are bytes 0-2, 3-6 and 7-9.
        if (cut <= at || cut >= bytes.size()) continue;
        if (!send(bytes.substr(at, cut - at))) return false;
        std::this_thread::sleep_for(gap);
        at = cut;
    }
    return send(bytes.substr(at));
}

void GameServerFixture::closeClient() {
    runOnServerThread([this] {
        std::lock_guard lock(m_mutex);
        if (!m_current) return;
        boost::system::error_code ec;
        m_current->socket.shutdown(tcp::socket::shutdown_both, ec);
        m_current->socket.close(ec);
        // Set here rather than left to the cancelled read's handler, so clientConnected is false
        // as soon as this call returns. Bytes already received stay available.
        m_current->closed = true;
    });
}

void GameServerFixture::refuseConnections() {
    runOnServerThread([this] {
        boost::system::error_code ec;
        // Closing cancels the pending accept, which ends the accept loop. It also has to precede
        // holdPort, which binds the same port. Clients already accepted stay connected.
        if (m_acceptor) m_acceptor->close(ec);
        m_acceptor.reset();
        holdPort();
    });
}

// Bound but never listening: connects are refused as if nothing were there, and no other socket of
// the machine (not even the client's own end of a connect) can take the port until it listens again.
void GameServerFixture::holdPort() {
    if (m_port == 0) return;
    boost::system::error_code ec;
    auto hold = std::make_unique<tcp::acceptor>(m_io);
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), m_port);
    hold->open(endpoint.protocol(), ec);
    // Earlier connections on this port may linger in TIME_WAIT, which could otherwise make the
    // bind fail.
    if (!ec) hold->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) hold->bind(endpoint, ec);
    if (!ec) m_portHold = std::move(hold);
}

bool GameServerFixture::acceptAgain() {
    bool ok = false;
    runOnServerThread([&] {
        if (m_acceptor && m_acceptor->is_open()) {
            ok = true;
            return;
        }
        ok = listen(m_port);
        // The hold is dropped only after listening succeeded, so the port is not free in between,
        // and a failed attempt leaves it held.
        if (ok) m_portHold.reset();
        if (ok) doAccept();
    });
    return ok;
}

bool GameServerFixture::holdBackConnects() {
    bool ok = false;
    runOnServerThread([&] {
        boost::system::error_code ec;
        if (m_acceptor) m_acceptor->close(ec);
        m_acceptor.reset();
        // Backlog 0 leaves room for one waiting connection; the fixture's own takes it.
        if (!listen(m_port, 0)) return;
        m_portHold.reset();
        m_filler = std::make_unique<tcp::socket>(m_io);
        // The kernel completes this connect without an accept call. doAccept is deliberately not
        // started, since it would take the filler out of the queue and make room for a client.
        m_filler->connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), m_port), ec);
        ok = !ec;
    });
    return ok;
}

bool GameServerFixture::releaseHeldConnects() {
    bool ok = false;
    runOnServerThread([&] {
        if (!m_acceptor || !m_filler) return;
        boost::system::error_code ec;
        tcp::socket own(m_io);
        // The filler is first in the queue and is taken directly, so it appears neither in the
        // accepted count nor among the pending clients. Only then does the normal accept loop
        // resume.
        m_acceptor->accept(own, ec);  // the filler is waiting, so this does not block
        own.close(ec);
        m_filler->close(ec);
        m_filler.reset();
        doAccept();
        ok = true;
    });
    return ok;
}

std::vector<GameServerFixture::Clock::time_point> GameServerFixture::acceptTimes() const {
    std::lock_guard lock(m_mutex);
    return m_acceptTimes;
}

bool GameServerFixture::sendInBackground(const std::string& bytes) {
    bool ok = false;
    runOnServerThread([&] {
        std::shared_ptr<Connection> c;
        {
            std::lock_guard lock(m_mutex);
            c = m_current;
            if (!c || !c->socket.is_open()) return;
            // Counted before the write starts, so backgroundSendsDone cannot report completion too
            // early. The handler counts down on failure as well.
            ++m_backgroundSends;
        }
        // asio::buffer does not own its bytes; the handler's reference to this copy keeps them
        // alive until the write ends.
        auto data = std::make_shared<std::string>(bytes);
        asio::async_write(c->socket, asio::buffer(*data),
                          [this, c, data](const boost::system::error_code&, std::size_t) {
                              std::lock_guard lock(m_mutex);
                              --m_backgroundSends;
                          });
        ok = true;
    });
    return ok;
}

bool GameServerFixture::backgroundSendsDone() const {
    std::lock_guard lock(m_mutex);
    return m_backgroundSends == 0;
}

std::string GameServerFixture::frame(unsigned char type, const std::string& payload) {
    std::string f(wire::kFrameHeaderSize, '\0');
    if (!wire::writeFrameHeader(f.data(), type, payload.size())) return {};
    return f + payload;
}

bool GameServerFixture::expectBytes(const std::string& bytes, std::chrono::milliseconds timeout,
                                    const Idle& idle) {
    bool matched = false;
    const bool done = waitFor(
        [&] {
            std::lock_guard lock(m_mutex);
            if (!m_current) return false;
            std::string& got = m_current->received;
            const size_t n = std::min(got.size(), bytes.size());
            // Compares only what has arrived. Expecting "ABCD", "AB" keeps waiting, "AX" fails at
            // once with nothing consumed, and "ABCDE" matches and leaves "E" for the next call.
            if (got.compare(0, n, bytes, 0, n) != 0) return true;  // mismatch: stop waiting
            // A close before all bytes arrived ends the wait early, with matched still false.
            if (got.size() < bytes.size()) return m_current->closed;
            got.erase(0, bytes.size());
            matched = true;
            return true;
        },
        timeout, idle);
    return done && matched;
}

std::optional<std::string> GameServerFixture::expectFrame(std::chrono::milliseconds timeout, const Idle& idle,
                                                          bool skipPings) {
    std::optional<std::string> out;
    waitFor(
        [&] {
            std::lock_guard lock(m_mutex);
            if (!m_current) return false;
            std::string& got = m_current->received;
            while (got.size() >= wire::kFrameHeaderSize) {
                const size_t size = wire::readFrameHeader(got.data()).frameSize();
                // A partial frame stays in the buffer until the rest arrives: one with a two-byte
                // payload takes 5 bytes, so 4 are not enough.
                if (got.size() < size) break;
                std::string f = got.substr(0, size);
                got.erase(0, size);
                if (skipPings && f == frame(5)) continue;
                out = std::move(f);
                return true;
            }
            // Ends the wait once no more data can come, so an empty result means either a time-out
            // or a closed connection.
            return m_current->closed;
        },
        timeout, idle);
    return out;
}

bool GameServerFixture::pingAndExpectAnswer(std::chrono::milliseconds timeout, const Idle& idle) {
    if (!send(frame(5))) return false;
    // Takes the next unread frame whatever it is, so earlier frames must be consumed first or the
    // comparison fails.
    auto f = expectFrame(timeout, idle);
    return f && *f == frame(5);
}

bool GameServerFixture::expectClientClosed(std::chrono::milliseconds timeout, const Idle& idle) {
    return waitFor(
        [this] {
            std::lock_guard lock(m_mutex);
            // Also true after closeClient or a read error, since both set the same flag.
            return m_current && m_current->closed;
        },
        timeout, idle);
}

std::string GameServerFixture::unread() const {
    std::lock_guard lock(m_mutex);
    return m_current ? m_current->received : std::string();
}

}  // namespace gameserver
