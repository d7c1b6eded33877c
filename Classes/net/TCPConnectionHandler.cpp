/*
 * Runs each connection attempt as a chain of callbacks on one I/O thread: doRestart arms the retry
 * timer, startResolve looks the host up, resolve_handler connects, and connect_handler starts the
 * reader and writer. A failure or time-out on the way leads back to doRestart. Each restart or
 * disconnect raises m_generation, and a callback carrying an older number returns without acting,
 * which is how late completions are kept off the current attempt. State shared with other threads
 * is read and written under m_mutex, which is released before notifications, timers or other
 * objects are used.
 */
#include "net/TCPConnectionHandler.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

#include <boost/asio/post.hpp>

#include "engine/Log.h"
#include "frame/GameConfiguration.h"
#include "frame/MainThreadCall.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPReader.h"
#include "net/TCPWriter.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
// The retry counter starts at -1 and the popup is asked for when a restart takes it past this,
// that is on the seventh restart in a row with no connect or serial packet between.
constexpr int kRetriesBeforePopup = 5;
}  // namespace

TCPConnectionHandler* TCPConnectionHandler::sharedTCPConnectionHandler() {
    // Kept until the process ends, with its thread.
    static TCPConnectionHandler* handler = new TCPConnectionHandler();
    return handler;
}

// The work guard keeps run() from returning while nothing is pending. The thread starts in the
// body, after the resolver and timers it will serve have been built.
TCPConnectionHandler::TCPConnectionHandler()
    : m_work(asio::make_work_guard(m_io)),
      m_resolver(m_io),
      m_retryTimer(m_io),
      m_connectTimer(m_io),
      m_greetingTimer(m_io) {
    m_thread = std::thread([this] { runInThread(); });
    m_thread.detach();
}

void TCPConnectionHandler::runInThread() {
    // A handler that throws must not take the link down with it.
    for (;;) {
        try {
            // After an exception run() can be entered again without a restart of the service, and
            // handlers still queued are kept.
            m_io.run();
            return;
        } catch (const std::exception& e) {
            engine::logPrint(engine::LogPriority::Error, "TCP", "I/O thread: %s", e.what());
        }
    }
}

std::shared_ptr<TCPConnectionHandler::Socket> TCPConnectionHandler::getSocket() const {
    // The caller gets its own reference, so the socket object outlives a restart that replaces
    // m_socket meanwhile.
    std::lock_guard lock(m_mutex);
    return m_socket;
}

bool TCPConnectionHandler::isConnected() const {
    std::lock_guard lock(m_mutex);
    return m_connected;
}

bool TCPConnectionHandler::isWanted() const {
    std::lock_guard lock(m_mutex);
    return m_wanted;
}

int TCPConnectionHandler::getRetryCounter() const {
    // Ranges from -1 to 5: the step to 6 is turned back into -1 under the same lock.
    std::lock_guard lock(m_mutex);
    return m_retryCounter;
}

unsigned TCPConnectionHandler::getAttemptCount() const {
    std::lock_guard lock(m_mutex);
    // Counted in startResolve, so a restart still waiting on the retry timer is not included.
    return m_attempts;
}

bool TCPConnectionHandler::isConnecting() const {
    std::lock_guard lock(m_mutex);
    return m_connecting;
}

void TCPConnectionHandler::setReconnectDelay(std::chrono::milliseconds delay) {
    // Read when doRestart computes the next start; a wait already armed keeps its old time.
    std::lock_guard lock(m_mutex);
    m_reconnectDelay = delay;
}

void TCPConnectionHandler::setConnectTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_mutex);
    m_connectTimeout = timeout;
}

void TCPConnectionHandler::setGreetingTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_mutex);
    m_greetingTimeout = timeout;
}

void TCPConnectionHandler::resetRetryCounter() {
    std::lock_guard lock(m_mutex);
    m_retryCounter = -1;
}

void TCPConnectionHandler::connnectTo(std::string host, int port, int serverId, HostType /*type*/) {
    asio::post(m_io, [this, host = std::move(host), port, serverId] { doConnectTo(host, port, serverId); });
}

void TCPConnectionHandler::restartConnection() {
    // On the I/O thread the restart happens before this returns; from elsewhere it is only queued.
    if (isIoThread()) {
        doRestart();
    } else {
        asio::post(m_io, [this] { doRestart(); });
    }
}

void TCPConnectionHandler::publicDisconnect() {
    asio::post(m_io, [this] { doDisconnect(); });
}

void TCPConnectionHandler::doConnectTo(const std::string& host, int port, int serverId) {
    bool keep = false;
    bool pending = false;
    {
        std::lock_guard lock(m_mutex);
        // Only host and port are compared, so another server id at the same address does not
        // replace a live connection.
        const bool sameServer = m_host == host && m_port == port;
        // A run of attempts to this server is under way: it goes on at its own pace.
        pending = m_wanted && !m_connected && m_serverId != 0 && sameServer;
        m_wanted = true;
        // After a disconnect the slot is empty; filling it lets the is_open() test below
        // dereference it.
        if (!m_socket) m_socket = std::make_shared<Socket>(m_io);
        keep = m_connected && m_socket->is_open() && sameServer;
        if (!keep && !pending) {
            m_host = host;
            m_port = port;
            m_portText = std::to_string(port);
            m_serverId = serverId;
        }
    }
    if (keep) {
        TCPNotificationCenter::sharedNotificationCenter()->postNotificationIdentifier(
            TCPNotificationCenter::kConnectNotification);
    } else if (!pending) {
        doRestart();
    }
}

// Runs on the I/O thread with m_mutex not held, since it locks that non-recursive mutex itself.
void TCPConnectionHandler::doRestart() {
    bool askPopup = false;
    unsigned generation = 0;
    std::chrono::steady_clock::time_point startAt;
    {
        std::lock_guard lock(m_mutex);
        if (!m_wanted || m_serverId == 0) {
            m_wanted = false;
            return;
        }
        m_connected = false;
        m_connecting = false;
        m_greeted = false;
        boost::system::error_code ignored;
        // Closing makes operations pending on the old socket complete with an error; the new
        // generation below makes their handlers ignore it.
        if (m_socket) m_socket->close(ignored);
        m_socket = std::make_shared<Socket>(m_io);
        generation = ++m_generation;
        // Six restarts in a row take the counter from -1 to 5; the seventh makes it 6, asks for
        // the popup and starts over, so the next request needs seven more.
        if (++m_retryCounter > kRetriesBeforePopup) {
            m_retryCounter = -1;
            askPopup = true;
        }
        const auto now = std::chrono::steady_clock::now();
        // The very first attempt starts at once. Later, with a delay of 1000 ms, a restart 300 ms
        // after the last start waits 700 ms, and one 20 s after it does not wait.
        startAt = m_attempts == 0 ? now : std::max(now, m_lastAttempt + m_reconnectDelay);
    }
    m_resolver.cancel();
    m_connectTimer.cancel();
    m_greetingTimer.cancel();
    if (askPopup) askForNoConnectionPopup();
    m_retryTimer.expires_at(startAt);
    m_retryTimer.async_wait([this, generation](const boost::system::error_code& error) {
        // Cancelling gives an error here; a wait that had already expired can still arrive without
        // one, and startResolve then stops it by its generation.
        if (!error) startResolve(generation);
    });
}

void TCPConnectionHandler::doDisconnect() {
    std::shared_ptr<Socket> socket;
    {
        std::lock_guard lock(m_mutex);
        // With the wish cleared, a later doRestart returns early, so nothing reconnects until
        // doConnectTo sets it again.
        m_wanted = false;
        m_connected = false;
        m_connecting = false;
        m_greeted = false;
        ++m_generation;  // whatever is pending belongs to an attempt that is over
        // The reader stops at a socket that is no longer the current one.
        socket = std::move(m_socket);
    }
    m_retryTimer.cancel();
    m_connectTimer.cancel();
    m_greetingTimer.cancel();
    m_resolver.cancel();
    TCPWriter::sharedTCPWriter()->sendRestThenClose(std::move(socket));
}

void TCPConnectionHandler::startResolve(unsigned generation) {
    std::string host, port;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) return;
        host = m_host;
        port = m_portText;
        // Taken before the lookup, so the reconnect delay runs from start to start and includes
        // the time spent resolving and connecting.
        m_lastAttempt = std::chrono::steady_clock::now();
        ++m_attempts;
    }
    try {
        m_resolver.async_resolve(host, port, tcp::resolver::numeric_service,
                                 [this, generation](const boost::system::error_code& error,
                                                    const tcp::resolver::results_type& results) {
                                     resolve_handler(error, results, generation);
                                 });
    } catch (const std::exception& e) {
        engine::logPrint(engine::LogPriority::Warn, "TCP", "resolve not started: %s", e.what());
        // m_lastAttempt was just set, so a lookup that keeps throwing is retried at the pace of
        // the reconnect delay, not in a tight loop.
        failedAttempt(false);
    }
}

void TCPConnectionHandler::resolve_handler(const boost::system::error_code& error,
                                           const tcp::resolver::results_type& results, unsigned generation) {
    std::shared_ptr<Socket> socket;
    std::chrono::milliseconds timeout{};
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) return;  // superseded or disconnected meanwhile
        // Not null here: a matching generation means no disconnect has emptied the slot since
        // doRestart filled it.
        socket = m_socket;
        timeout = m_connectTimeout;
        // Set before the connect starts, because connectTimedOut acts only while this flag is
        // true.
        if (!error && !results.empty() && !socket->is_open()) m_connecting = true;
    }
    if (error || results.empty()) {
        engine::logPrint(engine::LogPriority::Warn, "TCP", "resolve failed: %s", error.message().c_str());
        failedAttempt(false);
        return;
    }
    if (socket->is_open()) return;
    // The time-out covers the connect alone; the lookup before it does not use any of it up.
    m_connectTimer.expires_after(timeout);
    m_connectTimer.async_wait([this, generation, timeout](const boost::system::error_code& e) {
        if (!e) connectTimedOut(generation, timeout);
    });
    // Only the first address is tried.
    socket->async_connect(
        results.begin()->endpoint(),
        [this, generation](const boost::system::error_code& e) { connect_handler(e, generation); });
}

void TCPConnectionHandler::connect_handler(const boost::system::error_code& error, unsigned generation) {
    std::shared_ptr<Socket> socket;
    std::chrono::milliseconds greetingTimeout{};
    {
        std::lock_guard lock(m_mutex);
        // A cancelled attempt (socket replaced or closed) posts nothing; whoever cancelled it
        // has decided what comes next.
        if (generation != m_generation) return;
        m_connecting = false;
        if (!error) {
            // Set before the reader and writer are started below, so isConnected() already answers
            // true for them.
            m_connected = true;
            m_retryCounter = -1;
        }
        socket = m_socket;
        greetingTimeout = m_greetingTimeout;
    }
    // If the timer has expired and its handler is already queued, cancelling comes too late;
    // m_connecting, now false, stops that handler.
    m_connectTimer.cancel();
    if (error) {
        engine::logPrint(engine::LogPriority::Warn, "TCP", "connect failed: %s", error.message().c_str());
        failedAttempt(true);
        return;
    }
    boost::system::error_code ignored;
    // Turns off the Nagle algorithm, so small packets are not held back to be merged with later
    // ones.
    socket->set_option(tcp::no_delay(true), ignored);
    setKeepAlive(*socket);
    // Armed before the reader starts, so the greeting cannot arrive ahead of the wait it has to
    // cancel.
    m_greetingTimer.expires_after(greetingTimeout);
    m_greetingTimer.async_wait([this, generation, greetingTimeout](const boost::system::error_code& e) {
        if (!e) greetingTimedOut(generation, greetingTimeout);
    });
    TCPReader::sharedTCPReader()->initReadLoop();
    TCPWriter::sharedTCPWriter()->sendMessages();
}

void TCPConnectionHandler::greetingReceived() {
    {
        std::lock_guard lock(m_mutex);
        // The flag covers a time-out handler that is already queued when the timer is cancelled:
        // greetingTimedOut sees it and returns.
        m_greeted = true;
    }
    m_greetingTimer.cancel();
}

void TCPConnectionHandler::connectTimedOut(unsigned generation, std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || !m_connecting) return;
    }
    engine::logPrint(engine::LogPriority::Warn, "TCP",
                     "game-server connect timed out after %lld ms; reconnecting",
                     static_cast<long long>(timeout.count()));
    // Replacing the socket cancels the connect; its completion belongs to a finished attempt.
    failedAttempt(true);
}

// Goes straight to doRestart and not through failedAttempt, so it posts neither the failed-connect
// nor the disconnect notification.
void TCPConnectionHandler::greetingTimedOut(unsigned generation, std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation || !m_connected || m_greeted) return;
    }
    engine::logPrint(engine::LogPriority::Warn, "TCP",
                     "game-server greeting timed out after %lld ms; reconnecting",
                     static_cast<long long>(timeout.count()));
    doRestart();
}

// With 30 s idle and 3 probes 10 s apart, a silent peer on an idle link is given up after about 30
// + 3 * 10 = 60 s. The three values have effect only with keep-alive switched on first.
void TCPConnectionHandler::setKeepAlive(Socket& socket) {
    boost::system::error_code ignored;
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
    const int fd = socket.native_handle();
    const int idle = static_cast<int>(kKeepAliveIdle.count());
    const int interval = static_cast<int>(kKeepAliveInterval.count());
    const int probes = kKeepAliveProbes;
    // Best effort: without these the system's (much longer) defaults apply.
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

// Call without m_mutex held, as doRestart locks it. A failed lookup passes false and posts only
// the failure; a failed or timed-out connect passes true and posts the disconnect after it.
void TCPConnectionHandler::failedAttempt(bool disconnected) {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    centre->postNotificationIdentifier(TCPNotificationCenter::kFailedConnectNotification);
    if (disconnected) centre->postNotificationIdentifier(TCPNotificationCenter::kDisconnectNotification);
    doRestart();
}

void TCPConnectionHandler::askForNoConnectionPopup() {
    // Screens are main-thread objects: the request crosses over the action queue.
    MainThreadCall::post([] {
        // The screen is looked up when the action runs, so the popup goes to the one current at
        // that moment; with no screen the request is dropped.
        if (auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen())
            screen->wantToShowNoConnectionPopup();
    });
}
