#include "ChatPeer.h"

#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/tlsdefault.h>

namespace {

using Clock = std::chrono::steady_clock;
// Short enough that the script reacts within a few frames, long enough not to spin.
constexpr int kReceiveWaitMicroseconds = 20'000;
// A room is locked until its creator has confirmed it; entering is tried again after this.
constexpr std::chrono::milliseconds kJoinRetry{200};

}  // namespace

ChatPeer::ChatPeer(Settings settings) : m_settings(std::move(settings)) {}

ChatPeer::~ChatPeer() {
    stop();
}

bool ChatPeer::start() {
    m_client = std::make_unique<gloox::Client>(gloox::JID(m_settings.user + "@" + m_settings.chatHost),
                                               m_settings.password);
    m_client->registerConnectionListener(this);
    m_client->setServer(m_settings.serverAddress);
    m_client->setPort(m_settings.serverPort);
    m_client->setTls(gloox::TLSRequired);
    const gloox::StringList caList{m_settings.caFile};
    auto tls = std::make_unique<gloox::TLSDefault>(m_client.get(), m_settings.chatHost,
                                                   gloox::TLSDefault::VerifyingClient);
    if (!tls->init(gloox::EmptyString, gloox::EmptyString, caList)) {
        fail("TLS is not available");
        return false;
    }
    tls->setCACerts(caList);
    m_client->setEncryptionImpl(tls.release());  // the client owns it
    m_deadline = Clock::now() + m_settings.timeout;
    if (!m_client->connect(false)) {
        fail("cannot reach the chat server");
        return false;
    }
    try {
        m_thread = std::thread(&ChatPeer::run, this);
    } catch (const std::system_error& e) {
        fail(std::string("cannot start its thread: ") + e.what());
        return false;
    }
    return true;
}

void ChatPeer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_thread.joinable()) m_thread.join();
    m_room.reset();
    m_client.reset();
}

void ChatPeer::run() {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) break;
        }
        if (m_client->recv(kReceiveWaitMicroseconds) != gloox::ConnNoError) {
            if (state() != State::Done) fail("lost the chat server");
            break;
        }
        advance();
    }
    if (m_room) m_room->leave(gloox::EmptyString);
    m_room.reset();
    m_client->disconnect();
}

void ChatPeer::advance() {
    const State now = state();
    if (now == State::Done || now == State::Failed) return;
    if (Clock::now() > m_deadline) {
        static const char* const waitingFor[] = {"the chat login", "entering the room",
                                                 "the player in the room", "the player's line"};
        fail(std::string("timed out waiting for ") + waitingFor[static_cast<int>(now)]);
        return;
    }
    switch (now) {
        case State::Joining:
            if (m_retryJoin && Clock::now() >= m_retryAt) {
                m_retryJoin = false;
                m_room.reset();
                enterRoom();
            }
            break;
        case State::WaitingForPlayer:
            if (m_playerPresent) {
                m_room->send(m_settings.greeting);
                report("second player says: " + m_settings.greeting);
                setState(State::WaitingForLine);
            }
            break;
        case State::WaitingForLine:
            if (!m_playerLine.empty()) {
                report("second player heard: " + m_playerLine);
                m_room->send(m_settings.answer);
                report("second player answers: " + m_settings.answer);
                setState(State::Done);
            }
            break;
        default:
            break;
    }
}

void ChatPeer::enterRoom() {
    m_room = std::make_unique<gloox::MUCRoom>(
        m_client.get(), gloox::JID(m_settings.room + "/" + m_settings.nick), this, nullptr);
    m_room->join();
}

void ChatPeer::onConnect() {
    report("second player logged in to the chat as " + m_settings.user + "@" + m_settings.chatHost);
    setState(State::Joining);
    enterRoom();
}

void ChatPeer::onDisconnect(gloox::ConnectionError) {
    if (state() != State::Done) fail("disconnected from the chat server");
}

bool ChatPeer::onTLSConnect(const gloox::CertInfo& info) {
    if (info.status == gloox::CertOk) return true;
    fail("the chat server's certificate is not valid for " + m_settings.chatHost);
    return false;
}

void ChatPeer::handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant participant,
                                            const gloox::Presence& presence) {
    const bool available = presence.presence() != gloox::Presence::Unavailable;
    if (participant.flags & gloox::UserSelf) {
        if (available && !m_joined) {
            m_joined = true;
            report("second player entered " + m_settings.room);
            setState(State::WaitingForPlayer);
        }
        return;
    }
    const std::string nick = participant.nick ? participant.nick->resource() : std::string();
    if (nick.rfind(m_settings.playerNickPrefix, 0) == 0) m_playerPresent = available;
}

void ChatPeer::handleMUCMessage(gloox::MUCRoom*, const gloox::Message& message, bool) {
    const std::string nick = message.from().resource();
    if (message.body().empty() || nick.rfind(m_settings.playerNickPrefix, 0) != 0) return;
    if (m_playerLine.empty()) m_playerLine = message.body();
}

void ChatPeer::handleMUCError(gloox::MUCRoom*, gloox::StanzaError) {
    if (state() != State::Joining) return;
    // Most likely the room is still locked by its creator: try again shortly (the room object goes
    // then, not inside its own callback).
    m_retryJoin = true;
    m_retryAt = Clock::now() + kJoinRetry;
}

ChatPeer::State ChatPeer::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void ChatPeer::setState(State state) {
    std::lock_guard lock(m_mutex);
    if (m_state != State::Failed) m_state = state;
}

void ChatPeer::fail(const std::string& why) {
    std::lock_guard lock(m_mutex);
    if (m_state == State::Failed || m_state == State::Done) return;
    m_state = State::Failed;
    m_failure = why;
}

void ChatPeer::report(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_reports.push_back(line);
}

std::vector<std::string> ChatPeer::takeReports() {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.swap(m_reports);
    return out;
}

std::string ChatPeer::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}
