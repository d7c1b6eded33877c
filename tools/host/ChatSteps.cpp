#include "ChatSteps.h"

#include <chrono>
#include <cstdint>

#include "ChatPeer.h"
#include "EmbeddedServers.h"
#include "chat/XMPPConnection.h"
#include "frame/SessionValues.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

constexpr const char* kGreetingLine = "Hi Demo, good luck at this table!";
constexpr const char* kAnswerLine = "It usually is not. Let's play!";
constexpr const char* kOwnLineAlone = "Hello from the host runner";

SessionValues* session() {
    return SessionValues::sharedSessionValues();
}

}  // namespace

ChatSteps::ChatSteps(SessionScript& script, Transcript& transcript, HostObservers& observers,
                     EmbeddedServers* servers)
    : m_script(script), m_transcript(transcript), m_observers(observers), m_servers(servers) {}

ChatSteps::~ChatSteps() = default;

void ChatSteps::add() {
    auto* chat = XMPPConnection::sharedXMPPConnection();
    m_script.addToLink(kLink, {"the chat login", nullptr, [this, chat] { return login(*chat); }, 20s});

    const int table = EmbeddedServers::kTableId;
    m_script.addToLink(kLink, {"the table's chat room",
                               [chat, table] {
                                   session()->currentTableId = static_cast<std::uint32_t>(table);
                                   chat->joinTable(table);
                               },
                               [this, chat] {
                                   const std::string jid = chat->getRoomJid();
                                   if (jid.empty()) return Status::Waiting;
                                   m_transcript.line("chat: entered the room " +
                                                     jid.substr(0, jid.find('/')) + " as " +
                                                     jid.substr(jid.find('/') + 1));
                                   return Status::Done;
                               },
                               20s});

    if (m_servers)
        addSecondPlayer(table);
    else
        addOwnLineAlone();
}

Status ChatSteps::login(const XMPPConnection& chat) {
    if (chat.isConnected()) {
        m_transcript.line("chat: logged in over TLS (certificate checked for the chat host)");
        return Status::Done;
    }
    // The chat login data started the attempt: one that ended without a login found the server down
    // or was refused. The link retries on its own; the run does not wait for it.
    if (chat.isAttemptRunning()) return Status::Waiting;
    m_script.fail("the first login attempt ended without a login (the chat server is down or refused it)");
    return Status::Failed;
}

void ChatSteps::stopPeer() {
    if (m_peer) m_peer->stop();
}

void ChatSteps::addOwnLineAlone() {
    // Alone at the table: the own line must come back from the room.
    m_script.addToLink(
        kLink, {"the own line back from the room", [this] { m_observers.sayOwnLine(kOwnLineAlone); },
                [this] { return m_observers.seen().ownLines > 0 ? Status::Done : Status::Waiting; }, 20s});
}

void ChatSteps::addSecondPlayer(int table) {
    m_script.addToLink(kLink, {"the second player's lines", [this, table] { startPeer(table); },
                               [this] { return peerLines(); }, 30s});
}

void ChatSteps::startPeer(int table) {
    const auto& bob = m_servers->secondPlayer();
    ChatPeer::Settings s;
    s.user = bob.chatUser;
    s.password = bob.chatPassword;
    s.chatHost = m_servers->chatHost();
    s.serverAddress = EmbeddedServers::chatAddress();
    s.serverPort = m_servers->chatPort();
    s.caFile = EmbeddedServers::caFile();
    s.room = "table_" + std::to_string(table) + "@conference." + m_servers->chatHost();
    s.nick = std::to_string(bob.userId) + "%" + bob.name + "%4242";
    s.playerNickPrefix = std::to_string(session()->userId) + "%";
    s.greeting = kGreetingLine;
    s.answer = kAnswerLine;
    m_peer = std::make_unique<ChatPeer>(s);
    m_transcript.line("host: the second player, " + bob.name + ", comes to the table");
    m_peer->start();
}

Status ChatSteps::peerLines() {
    for (const std::string& line : m_peer->takeReports()) m_transcript.line("host: " + line);
    if (m_peer->state() == ChatPeer::State::Failed) {
        m_script.fail("the second player: " + m_peer->failure());
        return Status::Failed;
    }
    // Bob's greeting and answer, and the own reply back from the room.
    const auto& seen = m_observers.seen();
    return seen.linesFromOthers >= 2 && seen.ownLines >= 1 ? Status::Done : Status::Waiting;
}
