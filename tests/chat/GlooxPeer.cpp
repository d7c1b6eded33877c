/*
 * Runs a second chat client on its own thread, so a test can talk to the code under test from the
 * other side. After connecting, the test thread does not touch the client itself: it posts work,
 * which the loop in run() carries out between reads. The client's callbacks record connection
 * state, room state, lines and occupants under one mutex and signal a condition variable, on which
 * the waiting methods sleep.
 */
#include "GlooxPeer.h"

#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>

namespace chattest {

GlooxPeer::GlooxPeer(const std::string& user, const std::string& password, const std::string& domain,
                     const std::string& address, int port) {
    m_client = std::make_unique<gloox::Client>(gloox::JID(user + "@" + domain), password);
    m_client->setServer(address);
    m_client->setPort(port);
    m_client->registerConnectionListener(this);
    m_client->registerMessageHandler(this);
}

// The inner block releases the mutex before the join. run() needs it to see the stop flag, so
// joining with it held would never end.
GlooxPeer::~GlooxPeer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // If connect() was not called or failed at once, no thread exists, and joining one would
    // throw.
    if (m_thread.joinable()) m_thread.join();
}

// Starts the connection without blocking and leaves the rest to the thread. The wait also ends
// when the loop has ended, so a refused login is reported without sitting out the time-out.
bool GlooxPeer::connect(std::chrono::milliseconds timeout) {
    if (!m_client->connect(false)) return false;
    m_thread = std::thread(&GlooxPeer::run, this);
    return waitFor([this] { return m_connected || m_ended; }, timeout) && m_connected;
}

void GlooxPeer::run() {
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) break;
            // Takes the whole queue under the lock but runs it after release, because the work may
            // call into the client, whose callbacks lock the same mutex.
            work.swap(m_work);
        }
        for (auto& w : work) w();
        // The time-out is in microseconds: after at most 20 ms without data the loop looks at the
        // stop flag and the queue again.
        if (m_client->recv(20'000) != gloox::ConnNoError) break;
    }
    // The rooms hold a pointer to the client, so they go first. The mutex is not held here, since
    // disconnecting can call onDisconnect, which locks it.
    m_rooms.clear();
    m_client->disconnect();
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

void GlooxPeer::post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
}

// The condition is evaluated with the mutex held, so it must read the members directly and not
// call methods that lock, such as lines().
bool GlooxPeer::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, condition);
}

// Tries again until the deadline, with 100 ms between attempts, so a room that refuses at first
// can still be joined. The room state is 0 while waiting, 1 when joined and -1 after an error.
bool GlooxPeer::joinRoom(const std::string& roomBareJid, const std::string& nick,
                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            // Reset before the join is posted, so that an earlier attempt's error is not taken for
            // the new answer.
            m_roomState[roomBareJid] = 0;
        }
        post([this, roomBareJid, nick] {
            auto room = std::make_unique<gloox::MUCRoom>(m_client.get(), gloox::JID(roomBareJid + "/" + nick),
                                                         this, nullptr);
            room->join();
            // Replaces the room object of a failed attempt, which is thus destroyed on the
            // client's thread.
            m_rooms[roomBareJid] = std::move(room);
        });
        int state = 0;
        waitFor(
            [&] {
                state = m_roomState[roomBareJid];
                return state != 0;
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                  std::chrono::steady_clock::now()));
        if (state == 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void GlooxPeer::sendToRoom(const std::string& roomBareJid, const std::string& text) {
    post([this, roomBareJid, text] {
        auto it = m_rooms.find(roomBareJid);
        // Looked up on the client's thread, where m_rooms is used. Text for a room that was not
        // joined is dropped.
        if (it != m_rooms.end()) it->second->send(text);
    });
}

void GlooxPeer::sendMessage(const std::string& toBareJid, const std::string& body) {
    post([this, toBareJid, body] {
        gloox::Message message(gloox::Message::Chat, gloox::JID(toBareJid), body);
        m_client->send(message);
    });
}

std::vector<GlooxPeer::Line> GlooxPeer::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<GlooxPeer::Occupant> GlooxPeer::occupants() const {
    std::lock_guard lock(m_mutex);
    return m_occupants;
}

// Lines received before the call count too, so a reply that arrives early is not missed.
bool GlooxPeer::waitForLine(const std::function<bool(const Line&)>& match,
                            std::chrono::milliseconds timeout) const {
    return waitFor(
        [&] {
            for (const Line& l : m_lines)
                if (match(l)) return true;
            return false;
        },
        timeout);
}

// Searches a log of presence changes, not the current state: someone who came and left has two
// entries, and the first still matches.
bool GlooxPeer::waitForOccupant(const std::function<bool(const Occupant&)>& match,
                                std::chrono::milliseconds timeout) const {
    return waitFor(
        [&] {
            for (const Occupant& o : m_occupants)
                if (match(o)) return true;
            return false;
        },
        timeout);
}

void GlooxPeer::onConnect() {
    std::lock_guard lock(m_mutex);
    m_connected = true;
    m_changed.notify_all();
}

void GlooxPeer::onDisconnect(gloox::ConnectionError) {
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_changed.notify_all();
}

void GlooxPeer::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    // Room lines are recorded by handleMUCMessage instead. Stanzas without a body carry no text to
    // record.
    if (message.subtype() == gloox::Message::Groupchat || message.body().empty()) return;
    std::lock_guard lock(m_mutex);
    m_lines.push_back({"", message.from().bare(), message.body()});
    m_changed.notify_all();
}

void GlooxPeer::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                             const gloox::MUCRoomParticipant participant,
                                             const gloox::Presence& presence) {
    std::lock_guard lock(m_mutex);
    // Must be spelled like the bare JID given to joinRoom, since that is the key it waits on.
    const std::string roomJid = room->name() + "@" + room->service();
    if (participant.flags & gloox::UserSelf) m_roomState[roomJid] = 1;
    const std::string nick = participant.nick ? participant.nick->resource() : std::string();
    m_occupants.push_back({roomJid, nick, presence.presence() != gloox::Presence::Unavailable});
    m_changed.notify_all();
}

void GlooxPeer::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool) {
    if (message.body().empty()) return;
    std::lock_guard lock(m_mutex);
    m_lines.push_back({room->name() + "@" + room->service(), message.from().resource(), message.body()});
    m_changed.notify_all();
}

void GlooxPeer::handleMUCError(gloox::MUCRoom* room, gloox::StanzaError) {
    std::lock_guard lock(m_mutex);
    // Wakes joinRoom at once, so it can retry instead of waiting for its deadline.
    m_roomState[room->name() + "@" + room->service()] = -1;
    m_changed.notify_all();
}

}  // namespace chattest
