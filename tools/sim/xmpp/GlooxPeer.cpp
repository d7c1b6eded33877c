/*
 * Keeps one XMPP login on a worker thread that polls gloox and records what arrives, while other
 * threads queue work and wait on the records. Calls such as enterRoom() and sendToRoom() post
 * closures to m_work; run() takes them each turn, then retries and confirms rooms and receives,
 * which is when gloox calls the handlers. Handlers store results under m_mutex, and those that add
 * something to wait for signal m_changed, where waitFor() sleeps. m_rooms is the shared view of
 * each room, while m_roomObjects holds the gloox objects and stays with the worker. stop() joins
 * the worker before it destroys the client.
 */
#include "xmpp/GlooxPeer.h"

#include <system_error>
#include <utility>

#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/tlsdefault.h>

namespace xmppsim {

namespace {

// Short enough that queued work and scripts run within a few frames, long enough not to spin.
constexpr int kReceiveWaitMicroseconds = 20'000;
// A room is locked until its creator has confirmed it; entering is tried again after this.
constexpr std::chrono::milliseconds kJoinRetry{200};

// Rebuilds the key used in m_rooms: room "table1" on service "rooms" gives "table1@rooms", without
// the nick. The JID given to enterRoom() must have the same spelling, or the join is recorded
// under another key.
std::string bareRoomJid(const gloox::MUCRoom* room) {
    return room->name() + "@" + room->service();
}

}  // namespace

GlooxPeer::GlooxPeer(Account account) : m_account(std::move(account)) {}

GlooxPeer::~GlooxPeer() {
    stop();
}

bool GlooxPeer::start() {
    m_client = std::make_unique<gloox::Client>(gloox::JID(m_account.user + "@" + m_account.chatHost),
                                               m_account.password);
    m_client->registerConnectionListener(this);
    m_client->registerMessageHandler(this);
    m_client->setServer(m_account.serverAddress);
    m_client->setPort(m_account.serverPort);
    m_client->setTls(gloox::TLSRequired);
    // gloox would check the certificate against the address connected to; this checks it against
    // the chat host.
    const gloox::StringList caList{m_account.caFile};
    auto tls = std::make_unique<gloox::TLSDefault>(m_client.get(), m_account.chatHost,
                                                   gloox::TLSDefault::VerifyingClient);
    if (!tls->init(gloox::EmptyString, gloox::EmptyString, caList)) {
        fail("TLS is not available");
        return false;
    }
    tls->setCACerts(caList);
    m_client->setEncryptionImpl(tls.release());  // the client owns it
    // With false, connect() returns instead of running gloox's own receive loop; run() does the
    // receiving.
    if (!m_client->connect(false)) {
        fail("cannot reach the chat server");
        return false;
    }
    try {
        m_thread = std::thread(&GlooxPeer::run, this);
    } catch (const std::system_error& e) {
        fail(std::string("cannot start its thread: ") + e.what());
        return false;
    }
    return true;
}

bool GlooxPeer::connect(std::chrono::milliseconds timeout) {
    if (!start()) return false;
    // m_ended cuts the wait short when the login is refused, so isConnected() has to tell the two
    // outcomes apart. It locks m_mutex itself, which waitFor() has released by then.
    return waitFor([this] { return m_connected || m_ended; }, timeout) && isConnected();
}

// The worker sees m_stop at the start of its next turn. The client may go only after the join,
// because run() uses it to the end. A second call finds nothing to join and does no harm. Not for
// the peer's own thread, such as the turn handler: a thread cannot join itself.
void GlooxPeer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_thread.joinable()) m_thread.join();
    m_client.reset();
}

void GlooxPeer::setTurnHandler(std::function<void()> handler) {
    m_turnHandler = std::move(handler);
}

void GlooxPeer::run() {
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) break;
            // Swapping the queue out lets the closures run without the lock, so they may call
            // post() or the getters. Work they add runs in the next turn.
            work.swap(m_work);
        }
        for (auto& w : work) w();
        retryRooms();
        confirmRooms();
        if (m_client->recv(kReceiveWaitMicroseconds) != gloox::ConnNoError) {
            fail("lost the chat server");
            break;
        }
        if (m_turnHandler) m_turnHandler();
    }
    if (m_turnHandler) m_turnHandler();
    // Rooms are left while the link is still up, and their objects are destroyed before stop()
    // destroys the client they were built on.
    for (auto& [jid, room] : m_roomObjects) room->leave(gloox::EmptyString);
    m_roomObjects.clear();
    m_client->disconnect();
    std::lock_guard lock(m_mutex);
    m_connected = false;
    // Set last, once the link is closed, to release a connect() that still waits.
    m_ended = true;
    m_changed.notify_all();
}

void GlooxPeer::post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
}

void GlooxPeer::enterRoom(const std::string& roomBareJid, const std::string& nick) {
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the work is posted, so the entry exists when the server answers.
        // Entering a known room again resets it to Joining.
        m_rooms[roomBareJid] = Room{nick, RoomState::Joining, {}};
    }
    post([this, roomBareJid, nick] { createRoom(roomBareJid, nick); });
}

bool GlooxPeer::joinRoom(const std::string& roomBareJid, const std::string& nick,
                         std::chrono::milliseconds timeout) {
    enterRoom(roomBareJid, nick);
    // The condition runs with m_mutex held, so it reads m_rooms directly; isInRoom() would lock
    // the mutex a second time.
    return waitFor(
        [&] {
            auto it = m_rooms.find(roomBareJid);
            return it != m_rooms.end() && it->second.state == RoomState::Joined;
        },
        timeout);
}

// Runs on the peer's thread, before that turn's recv(). The server's answer is therefore handled
// when the object is already in the map, where handleMUCRoomCreation() looks for it.
void GlooxPeer::createRoom(const std::string& roomBareJid, const std::string& nick) {
    // Replacing a refused room object happens here, never inside its own callback.
    auto room =
        std::make_unique<gloox::MUCRoom>(m_client.get(), gloox::JID(roomBareJid + "/" + nick), this, nullptr);
    room->join();
    m_roomObjects[roomBareJid] = std::move(room);
}

void GlooxPeer::retryRooms() {
    std::vector<std::pair<std::string, std::string>> due;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        for (auto& [jid, room] : m_rooms) {
            if (room.state != RoomState::Retrying || now < room.retryAt) continue;
            // Back to Joining, since handleMUCError() schedules another try only from that state.
            // The rooms are created after the lock is released, which keeps library calls out of
            // it.
            room.state = RoomState::Joining;
            due.emplace_back(jid, room.nick);
        }
    }
    for (const auto& [jid, nick] : due) createRoom(jid, nick);
}

// Returning true lets gloox confirm the new room at once; false leaves it locked. With a
// roomLockTime of 500 ms, confirmRooms() unlocks it in the first turn that starts its check 500 ms
// or more from now.
bool GlooxPeer::handleMUCRoomCreation(gloox::MUCRoom* room) {
    if (m_account.roomLockTime.count() == 0) return true;
    for (const auto& [jid, object] : m_roomObjects)
        if (object.get() == room) m_lockedRooms.emplace_back(jid, Clock::now() + m_account.roomLockTime);
    return false;
}

void GlooxPeer::confirmRooms() {
    const Clock::time_point now = Clock::now();
    std::erase_if(m_lockedRooms, [this, now](const auto& entry) {
        if (now < entry.second) return false;
        const auto it = m_roomObjects.find(entry.first);
        if (it != m_roomObjects.end()) it->second->acknowledgeInstantRoom();
        // The entry is dropped even if the room object is gone, so each one is handled once.
        return true;
    });
}

// Work runs in the order it was posted, so a room entered earlier has its object by now. Text for
// a room without one is dropped.
void GlooxPeer::sendToRoom(const std::string& roomBareJid, const std::string& text) {
    post([this, roomBareJid, text] {
        auto it = m_roomObjects.find(roomBareJid);
        if (it != m_roomObjects.end()) it->second->send(text);
    });
}

void GlooxPeer::sendMessage(const std::string& toBareJid, const std::string& body) {
    post([this, toBareJid, body] {
        gloox::Message message(gloox::Message::Chat, gloox::JID(toBareJid), body);
        m_client->send(message);
    });
}

bool GlooxPeer::isConnected() const {
    std::lock_guard lock(m_mutex);
    return m_connected;
}

bool GlooxPeer::isInRoom(const std::string& roomBareJid) const {
    std::lock_guard lock(m_mutex);
    auto it = m_rooms.find(roomBareJid);
    return it != m_rooms.end() && it->second.state == RoomState::Joined;
}

std::string GlooxPeer::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

std::vector<GlooxPeer::Line> GlooxPeer::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<GlooxPeer::Occupant> GlooxPeer::occupants() const {
    std::lock_guard lock(m_mutex);
    return m_occupants;
}

// Evaluates the condition under m_mutex, first before sleeping and then after each wake-up, and
// returns its final value. Conditions, including the match functions of waitForLine() and
// waitForOccupant(), must not call anything that locks m_mutex. Waiting on the peer's own thread
// would hold up the very receiving that fills the records.
bool GlooxPeer::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, condition);
}

// Scans from the first item each time, so something recorded before the call also matches. The
// vector is passed by reference and read only under the lock that waitFor() holds.
template <class Item>
bool GlooxPeer::waitForItem(const std::vector<Item>& items, const std::function<bool(const Item&)>& match,
                            std::chrono::milliseconds timeout) const {
    return waitFor(
        [&] {
            for (const Item& item : items)
                if (match(item)) return true;
            return false;
        },
        timeout);
}

bool GlooxPeer::waitForLine(const std::function<bool(const Line&)>& match,
                            std::chrono::milliseconds timeout) const {
    return waitForItem(m_lines, match, timeout);
}

bool GlooxPeer::waitForOccupant(const std::function<bool(const Occupant&)>& match,
                                std::chrono::milliseconds timeout) const {
    return waitForItem(m_occupants, match, timeout);
}

// The first reason wins: after a refused certificate, the disconnect that follows does not replace
// the message. Once m_stop is set nothing is recorded, so an intended logout leaves failure() as
// it was. Callers must not hold m_mutex.
void GlooxPeer::fail(const std::string& why) {
    std::lock_guard lock(m_mutex);
    if (m_failure.empty() && !m_stop) m_failure = why;
    m_changed.notify_all();
}

void GlooxPeer::onConnect() {
    std::lock_guard lock(m_mutex);
    m_connected = true;
    m_changed.notify_all();
}

void GlooxPeer::onDisconnect(gloox::ConnectionError) {
    // Called before the lock is taken, because fail() locks the same non-recursive mutex.
    fail("disconnected from the chat server");
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_changed.notify_all();
}

bool GlooxPeer::onTLSConnect(const gloox::CertInfo& info) {
    if (info.status == gloox::CertOk) return true;
    fail("the chat server's certificate is not valid for " + m_account.chatHost);
    return false;
}

void GlooxPeer::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    // Room text is recorded by handleMUCMessage(), so it is left out here. Messages without a
    // body, such as typing notices, are no lines.
    if (message.subtype() == gloox::Message::Groupchat || message.body().empty()) return;
    std::lock_guard lock(m_mutex);
    m_lines.push_back({"", message.from().bare(), message.body()});
    m_changed.notify_all();
}

void GlooxPeer::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                             const gloox::MUCRoomParticipant participant,
                                             const gloox::Presence& presence) {
    const std::string roomJid = bareRoomJid(room);
    const bool available = presence.presence() != gloox::Presence::Unavailable;
    std::lock_guard lock(m_mutex);
    // The peer counts as in the room when its own presence comes back from it; the presence of
    // others is just recorded.
    if ((participant.flags & gloox::UserSelf) && available) m_rooms[roomJid].state = RoomState::Joined;
    // The nick is the resource part of the occupant's JID, and is left empty if gloox gives no
    // JID.
    const std::string nick = participant.nick ? participant.nick->resource() : std::string();
    m_occupants.push_back({roomJid, nick, available});
    m_changed.notify_all();
}

void GlooxPeer::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool) {
    if (message.body().empty()) return;
    std::lock_guard lock(m_mutex);
    m_lines.push_back({bareRoomJid(room), message.from().resource(), message.body()});
    m_changed.notify_all();
}

void GlooxPeer::handleMUCError(gloox::MUCRoom* room, gloox::StanzaError) {
    std::lock_guard lock(m_mutex);
    auto it = m_rooms.find(bareRoomJid(room));
    // Only a refused entry leads to a retry; an error for a room already joined changes nothing.
    // If the refusal comes at 1000 ms, retryAt is 1200 ms, and retryRooms() enters again in the
    // first turn from then on.
    if (it == m_rooms.end() || it->second.state != RoomState::Joining) return;
    // Most likely still locked by its creator.
    it->second.state = RoomState::Retrying;
    it->second.retryAt = Clock::now() + kJoinRetry;
}

}  // namespace xmppsim
