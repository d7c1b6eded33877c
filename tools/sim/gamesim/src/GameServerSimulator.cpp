#include "gamesim/GameServerSimulator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <future>

#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "loopback/LoopbackListener.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/TCPPacketFactory.h"

namespace gamesim {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kGreetingSize = 12;

/// A packet of type T from the app's factory, with its members read from `payload`.
template <packetType::type T>
engine::RefPtr<PacketOf<T>> makePacket(const std::string& payload = {}) {
    auto base = engine::RefPtr<TCPBasePacket>::adopt(
        TCPPacketFactory::sharedTCPPacketFactory()->createPacketOfTypeWithMessage(
            T, payload.data(), static_cast<unsigned>(payload.size())));
    return engine::RefPtr<PacketOf<T>>(dynamic_cast<PacketOf<T>*>(base.get()));
}

/// The frame of a packet of type T whose members `fill` sets; empty when the packet cannot be built.
template <packetType::type T, class Fill>
std::string frameOf(Fill fill) {
    auto packet = makePacket<T>();
    if (!packet) return {};
    fill(*packet);
    if (!packet->createMessageFromStruct()) return {};
    return std::string(packet->getRawBytes(), packet->getLength());
}

template <packetType::type T>
std::string emptyFrame() {
    return frameOf<T>([](PacketOf<T>&) {});
}

}  // namespace

const char* kindName(SimEvent::Kind kind) {
    switch (kind) {
        case SimEvent::Kind::Connected:
            return "Connected";
        case SimEvent::Kind::GreetingAnswered:
            return "GreetingAnswered";
        case SimEvent::Kind::GreetingRepeated:
            return "GreetingRepeated";
        case SimEvent::Kind::AuthAccepted:
            return "AuthAccepted";
        case SimEvent::Kind::AuthRefused:
            return "AuthRefused";
        case SimEvent::Kind::RoleSet:
            return "RoleSet";
        case SimEvent::Kind::PingSent:
            return "PingSent";
        case SimEvent::Kind::PingAnswered:
            return "PingAnswered";
        case SimEvent::Kind::FrameReceived:
            return "FrameReceived";
        case SimEvent::Kind::ProtocolError:
            return "ProtocolError";
        case SimEvent::Kind::TimedOut:
            return "TimedOut";
        case SimEvent::Kind::Closed:
            return "Closed";
    }
    return "?";
}

/// One client connection and its place in the session sequence. Simulator thread only.
class GameServerSimulator::Session : public std::enable_shared_from_this<GameServerSimulator::Session> {
  public:
    enum class State { AwaitGreeting, AwaitAuth, Authenticated, Closed };

    Session(GameServerSimulator& owner, tcp::socket socket, int id)
        : m_owner(owner),
          m_socket(std::move(socket)),
          m_deadline(m_socket.get_executor()),
          m_pingTimer(m_socket.get_executor()),
          m_id(id) {}

    void start() {
        m_serial = m_owner.m_options.serialForConnection ? m_owner.m_options.serialForConnection() : 1;
        event(SimEvent::Kind::Connected);
        send(kGreeting);
        expectWithin("the greeting answer");
        read();
    }

    void close() {
        if (m_state == State::Closed) return;
        m_state = State::Closed;
        m_deadline.cancel();
        m_pingTimer.cancel();
        boost::system::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
        event(SimEvent::Kind::Closed);
        m_owner.forget(this);
    }

  private:
    void event(SimEvent::Kind kind, int count = 0, std::string text = {}) {
        m_owner.record({kind, m_id, m_serial, count, std::move(text)});
    }

    void fail(SimEvent::Kind kind, std::string why) {
        event(kind, 0, std::move(why));
        close();
    }

    void read() {
        auto self = shared_from_this();
        m_socket.async_read_some(asio::buffer(m_chunk),
                                 [self](const boost::system::error_code& error, std::size_t n) {
                                     if (self->m_state == State::Closed) return;
                                     if (error) {
                                         self->close();
                                         return;
                                     }
                                     self->m_input.append(self->m_chunk.data(), n);
                                     self->process();
                                     if (self->m_state != State::Closed) self->read();
                                 });
    }

    /// Cuts the input into greetings and frames, as far as it is complete.
    void process() {
        while (!m_input.empty() && m_state != State::Closed) {
            const std::size_t prefix = std::min(m_input.size(), kGreetingSize);
            if (m_input.compare(0, prefix, kGreeting, prefix) == 0) {
                if (prefix < kGreetingSize) return;
                m_input.erase(0, kGreetingSize);
                onGreeting();
                continue;
            }
            if (m_state == State::AwaitGreeting) {
                fail(SimEvent::Kind::ProtocolError, "expected the greeting answer");
                return;
            }
            if (m_input.size() < wire::kFrameHeaderSize) return;
            const wire::FrameHeader header = wire::readFrameHeader(m_input.data());
            if (m_input.size() < header.frameSize()) return;
            const std::string payload = m_input.substr(wire::kFrameHeaderSize, header.length);
            m_input.erase(0, header.frameSize());
            onFrame(header.type, payload);
        }
    }

    void onGreeting() {
        if (m_state != State::AwaitGreeting) {
            event(SimEvent::Kind::GreetingRepeated);
            return;
        }
        m_state = State::AwaitAuth;
        event(SimEvent::Kind::GreetingAnswered);
        send(frameOf<packetType::Serial>([this](auto& p) { p.template get<0>() = m_serial; }) +
             emptyFrame<packetType::AuthRequest>());
        expectWithin("the auth key");
    }

    void onFrame(unsigned char type, const std::string& payload) {
        switch (type) {
            case packetType::Auth:
                return onAuth(payload);
            case packetType::SetRole:
                return onRole(payload);
            case packetType::Ping:
                if (m_pingOutstanding) {
                    m_pingOutstanding = false;
                    m_deadline.cancel();
                    event(SimEvent::Kind::PingAnswered, m_pingsSent);
                    return;
                }
                [[fallthrough]];
            default:
                event(SimEvent::Kind::FrameReceived, type);
        }
    }

    void onAuth(const std::string& payload) {
        if (m_state != State::AwaitAuth) {
            event(SimEvent::Kind::FrameReceived, packetType::Auth);
            return;
        }
        auto packet = makePacket<packetType::Auth>(payload);
        const std::string key = packet ? packet->template get<0>().second : std::string();
        const auto& check = m_owner.m_options.checkAuthKey;
        m_deadline.cancel();
        if (!check || !check(m_serial, key)) {
            event(SimEvent::Kind::AuthRefused);
            send(frameOf<packetType::AuthRefused>(
                [](auto& p) { p.template setText<0>("authentication refused"); }));
            m_closeAfterWrite = true;
            return;
        }
        m_state = State::Authenticated;
        event(SimEvent::Kind::AuthAccepted);
        send(emptyFrame<packetType::AuthOK>());
        schedulePing();
    }

    void onRole(const std::string& payload) {
        if (m_state != State::Authenticated) {
            send(frameOf<packetType::CommonError>(
                [](auto& p) { p.template setText<0>("not authenticated"); }));
            event(SimEvent::Kind::FrameReceived, packetType::SetRole, "before authentication");
            return;
        }
        auto packet = makePacket<packetType::SetRole>(payload);
        const std::string role = packet ? packet->template get<1>().second : std::string();
        const std::uint32_t serial = packet ? packet->template get<0>() : 0;
        event(SimEvent::Kind::RoleSet, 0, role);
        send(frameOf<packetType::Type124>([&](auto& p) {
            p.template get<0>() = serial;
            p.template setText<1>(role);
        }));
    }

    void schedulePing() {
        m_pingTimer.expires_after(m_owner.m_options.pingInterval);
        auto self = shared_from_this();
        m_pingTimer.async_wait([self](const boost::system::error_code& error) {
            if (error || self->m_state != State::Authenticated) return;
            // One ping at a time: the next goes out once the last was answered.
            if (!self->m_pingOutstanding) {
                self->m_pingOutstanding = true;
                ++self->m_pingsSent;
                self->event(SimEvent::Kind::PingSent, self->m_pingsSent);
                self->send(emptyFrame<packetType::Ping>());
                self->expectWithin("the answer to a ping");
            }
            self->schedulePing();
        });
    }

    /// Closes the connection unless the awaited answer comes (and cancels the deadline) in time.
    void expectWithin(const char* what) {
        m_deadline.expires_after(m_owner.m_options.answerTimeout);
        auto self = shared_from_this();
        m_deadline.async_wait([self, what](const boost::system::error_code& error) {
            if (error || self->m_state == State::Closed) return;
            self->fail(SimEvent::Kind::TimedOut, what);
        });
    }

    void send(std::string bytes) {
        if (bytes.empty() || m_state == State::Closed) return;
        m_outgoing.push_back(std::move(bytes));
        if (m_outgoing.size() == 1) writeNext();
    }

    void writeNext() {
        auto self = shared_from_this();
        asio::async_write(m_socket, asio::buffer(m_outgoing.front()),
                          [self](const boost::system::error_code& error, std::size_t) {
                              if (self->m_state == State::Closed) return;
                              if (error) {
                                  self->close();
                                  return;
                              }
                              self->m_outgoing.pop_front();
                              if (!self->m_outgoing.empty())
                                  self->writeNext();
                              else if (self->m_closeAfterWrite)
                                  self->close();
                          });
    }

    GameServerSimulator& m_owner;
    tcp::socket m_socket;
    asio::steady_timer m_deadline;
    asio::steady_timer m_pingTimer;
    const int m_id;
    std::uint32_t m_serial = 0;
    State m_state = State::AwaitGreeting;
    std::array<char, 4096> m_chunk{};
    std::string m_input;
    std::deque<std::string> m_outgoing;
    bool m_closeAfterWrite = false;
    bool m_pingOutstanding = false;
    int m_pingsSent = 0;
};

GameServerSimulator::GameServerSimulator(Options options) : m_options(std::move(options)) {}

GameServerSimulator::~GameServerSimulator() {
    stop();
}

bool GameServerSimulator::start() {
    if (m_started) return true;
    auto acceptor = simloopback::listenOnLoopback(m_io, m_options.port,
                                                  asio::socket_base::max_listen_connections, &m_lastError);
    if (!acceptor) return false;
    boost::system::error_code ec;
    m_port = acceptor->local_endpoint(ec).port();
    m_acceptor = std::move(acceptor);
    doAccept();
    try {
        m_thread = std::thread([this] { m_io.run(); });
    } catch (const std::system_error& e) {
        m_lastError = std::string("cannot start the simulator thread: ") + e.what();
        m_acceptor.reset();
        return false;
    }
    m_started = true;
    return true;
}

void GameServerSimulator::stop() {
    if (!m_started) return;
    m_started = false;
    asio::post(m_io, [this] {
        boost::system::error_code ignored;
        if (m_acceptor) m_acceptor->close(ignored);
        const auto sessions = m_sessions;
        for (const auto& s : sessions) s->close();
        m_io.stop();
    });
    if (m_thread.joinable()) m_thread.join();
    m_sessions.clear();
    m_acceptor.reset();
}

void GameServerSimulator::closeClients() {
    if (!m_started) return;
    std::promise<void> done;
    asio::post(m_io, [this, &done] {
        const auto sessions = m_sessions;
        for (const auto& s : sessions) s->close();
        done.set_value();
    });
    done.get_future().wait_for(std::chrono::seconds(5));
}

int GameServerSimulator::openConnections() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

void GameServerSimulator::doAccept() {
    m_acceptor->async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error) {
            if (error == asio::error::operation_aborted || !m_acceptor->is_open()) return;
        } else {
            auto session = std::make_shared<Session>(*this, std::move(socket), m_nextConnection++);
            m_sessions.push_back(session);
            {
                std::lock_guard lock(m_mutex);
                ++m_open;
            }
            session->start();
        }
        doAccept();
    });
}

void GameServerSimulator::forget(const Session* session) {
    auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                           [session](const std::shared_ptr<Session>& s) { return s.get() == session; });
    if (it == m_sessions.end()) return;
    // Keep the session alive until the handler that closed it has returned.
    asio::post(m_io, [keep = *it] {});
    m_sessions.erase(it);
    std::lock_guard lock(m_mutex);
    --m_open;
}

void GameServerSimulator::record(SimEvent event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
    m_changed.notify_all();
}

std::vector<SimEvent> GameServerSimulator::events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<SimEvent> GameServerSimulator::eventsSince(std::size_t from) const {
    std::lock_guard lock(m_mutex);
    if (from >= m_events.size()) return {};
    return {m_events.begin() + static_cast<std::ptrdiff_t>(from), m_events.end()};
}

std::optional<SimEvent> GameServerSimulator::waitForEvent(const std::function<bool(const SimEvent&)>& match,
                                                          std::chrono::milliseconds timeout,
                                                          std::size_t from) const {
    std::unique_lock lock(m_mutex);
    std::optional<SimEvent> found;
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_events.size(); ++i)
            if (match(m_events[i])) {
                found = m_events[i];
                return true;
            }
        return false;
    });
    return found;
}

}  // namespace gamesim
