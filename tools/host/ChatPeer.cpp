/*
 * Plays a short scripted chat as a state machine: log in, enter the room, greet the player, answer
 * one line. The peer runs advance() on its own thread, and a call makes at most one transition,
 * after looking for a peer failure and a passed deadline. State, failure text and reports are
 * shared with the host's thread under m_mutex, which each accessor takes for itself.
 */
#include "ChatPeer.h"

#include <utility>

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

ChatPeer::ChatPeer(Settings settings) : m_settings(std::move(settings)), m_peer(m_settings) {
    // Set before start(), so the peer has its handler from the first turn on.
    m_peer.setTurnHandler([this] { advance(); });
}

ChatPeer::~ChatPeer() {
    stop();
}

bool ChatPeer::start() {
    // One deadline covers the whole script, not each wait. It is written before the peer starts
    // because advance() reads it on the peer's thread without the lock.
    m_deadline = std::chrono::steady_clock::now() + m_settings.timeout;
    if (m_peer.start()) return true;
    fail(m_peer.failure());
    return false;
}

void ChatPeer::stop() {
    m_peer.stop();
}

void ChatPeer::advance() {
    const State now = state();
    // Both end states are final: a connection lost after Done is no longer reported as a failure.
    if (now == State::Done || now == State::Failed) return;
    const std::string peerFailure = m_peer.failure();
    if (!peerFailure.empty()) {
        fail(peerFailure);
        return;
    }
    if (std::chrono::steady_clock::now() > m_deadline) {
        // Indexed by the numeric value of State, so the texts must keep the order of its first
        // four values: WaitingForLine is 3 and gives "the player's line".
        static const char* const waitingFor[] = {"the chat login", "entering the room",
                                                 "the player in the room", "the player's line"};
        fail(std::string("timed out waiting for ") + waitingFor[static_cast<int>(now)]);
        return;
    }
    switch (now) {
        case State::Connecting:
            if (m_peer.isConnected()) {
                report("second player logged in to the chat as " + m_settings.user + "@" +
                       m_settings.chatHost);
                setState(State::Joining);
                m_peer.enterRoom(m_settings.room, m_settings.nick);
            }
            break;
        case State::Joining:
            if (m_peer.isInRoom(m_settings.room)) {
                report("second player entered " + m_settings.room);
                setState(State::WaitingForPlayer);
            }
            break;
        case State::WaitingForPlayer:
            if (playerPresent()) {
                m_peer.sendToRoom(m_settings.room, m_settings.greeting);
                report("second player says: " + m_settings.greeting);
                setState(State::WaitingForLine);
            }
            break;
        case State::WaitingForLine:
            if (const std::string line = playerLine(); !line.empty()) {
                report("second player heard: " + line);
                m_peer.sendToRoom(m_settings.room, m_settings.answer);
                report("second player answers: " + m_settings.answer);
                setState(State::Done);
            }
            break;
        default:
            break;
    }
}

bool ChatPeer::playerPresent() const {
    bool present = false;
    for (const auto& occupant : m_peer.occupants())
        if (occupant.room == m_settings.room && startsWith(occupant.nick, m_settings.playerNickPrefix))
            present = occupant.available;
    return present;
}

std::string ChatPeer::playerLine() const {
    for (const auto& line : m_peer.lines())
        if (line.room == m_settings.room && startsWith(line.from, m_settings.playerNickPrefix))
            return line.body;
    return {};
}

ChatPeer::State ChatPeer::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void ChatPeer::setState(State state) {
    std::lock_guard lock(m_mutex);
    // A failure is never overwritten by a later step of the script.
    if (m_state != State::Failed) m_state = state;
}

void ChatPeer::fail(const std::string& why) {
    std::lock_guard lock(m_mutex);
    // The first reason is kept, and a finished script can't fail afterwards.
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
    // Swapping under the lock empties the list in the same step, so a line is handed out once and
    // none is lost between reading and clearing.
    out.swap(m_reports);
    return out;
}

std::string ChatPeer::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}
