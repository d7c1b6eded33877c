#include "chat/XMPPConnection.h"

#include <pthread.h>
#include <signal.h>

#include <random>
#include <system_error>
#include <thread>

#include <gloox/client.h>
#include <gloox/disco.h>
#include <gloox/message.h>
#include <gloox/messagesession.h>
#include <gloox/mucroom.h>
#include <gloox/tlsdefault.h>

#include "chat/ChatSettings.h"
#include "chat/ParseXMPP.h"
#include "chat/RoomNick.h"
#include "chat/XMPPConnectionHelper.h"
#include "engine/Log.h"
#include "engine/Thread.h"
#include "frame/MainThreadCall.h"
#include "frame/SessionValues.h"

namespace {

constexpr const char* kTag = "XMPP";
// The longest the connection thread waits for input before it looks at the queued work again.
constexpr int kReceiveWaitMicroseconds = 50'000;
constexpr auto kRoomRetryDelay = std::chrono::milliseconds(500);
constexpr auto kRetryDelay = std::chrono::seconds(2);
constexpr std::size_t kMinimumBoshUrlLength = 8;
// Warnings and errors of the library, never the stream contents (they carry the login exchange).
constexpr int kLibraryLogAreas = gloox::LogAreaAll & ~(gloox::LogAreaXmlIncoming | gloox::LogAreaXmlOutgoing);

std::string randomNickSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    static std::uniform_int_distribution<int> distribution(0, 999'999'999);
    return std::to_string(distribution(generator));
}

}  // namespace

XMPPConnection* XMPPConnection::sharedXMPPConnection() {
    // Never destroyed: a detached connection thread may still be running when the process ends.
    static XMPPConnection* connection = new XMPPConnection();
    return connection;
}

XMPPConnection::XMPPConnection() = default;

XMPPConnection::~XMPPConnection() {
    std::unique_lock lock(m_mutex);
    m_shuttingDown = true;
    m_connectRequested = false;
    m_pendingStart.reset();
    if (m_attemptRunning) m_stopAttempt = true;
    m_changed.notify_all();
    // A running attempt notices within one loop turn; logging out takes a round trip at most.
    if (!m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_threads == 0; })) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "waiting for the connection thread to end");
        m_changed.wait(lock, [this] { return m_threads == 0; });
    }
}

void XMPPConnection::setLoginDataSource(std::function<std::optional<LoginData>()> source) {
    m_loginDataSource = std::move(source);
}

void XMPPConnection::setIdentitySource(std::function<Identity()> source) {
    m_identitySource = std::move(source);
}

void XMPPConnection::connect() {
    ENGINE_ASSERT_MAIN_THREAD();
    std::optional<LoginData> data;
    if (m_loginDataSource) {
        data = m_loginDataSource();
    } else if (RestJabberInfo* info = SessionValues::sharedSessionValues()->jabberInfo.get()) {
        data = info->info;
    }

    std::lock_guard lock(m_mutex);
    m_connectRequested = true;
    m_disconnectRequested = false;
    if (m_attemptRunning) {
        // An attempt that is logging out makes way for this one; a live one is kept.
        if (m_stopAttempt) {
            m_pendingStart = data.value_or(LoginData{});
        } else {
            engine::logPrint(engine::LogPriority::Info, kTag, "connect ignored: an attempt is under way");
        }
        return;
    }
    m_attemptRunning = true;
    ++m_threads;
    // Also ends the wait of an earlier loss: this attempt replaces its retry.
    m_changed.notify_all();
    try {
        std::thread(&XMPPConnection::start, this, data.value_or(LoginData{})).detach();
    } catch (const std::system_error& e) {
        m_attemptRunning = false;
        --m_threads;
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot start the connection thread: %s",
                         e.what());
    }
}

void XMPPConnection::disconnect() {
    std::lock_guard lock(m_mutex);
    m_connectRequested = false;
    m_disconnectRequested = true;
    m_pendingStart.reset();
    m_lostRoom.reset();
    if (m_attemptRunning) m_stopAttempt = true;
    m_changed.notify_all();
}

void XMPPConnection::joinTable(int tableId) {
    ENGINE_ASSERT_MAIN_THREAD();
    Identity identity;
    if (m_identitySource) {
        identity = m_identitySource();
    } else {
        SessionValues* session = SessionValues::sharedSessionValues();
        identity = {session->userId, session->userName};
    }
    // The room is entered directly under the nick that identifies the player's lines; a rename after
    // entering would reach the server only once the entry is confirmed, and a room whose only
    // occupant renames is destroyed by some servers.
    const std::string nick = RoomNick::build(identity.first, identity.second, randomNickSuffix());

    std::lock_guard lock(m_mutex);
    m_tableId = tableId;
    m_lostRoom.reset();
    if (!m_attemptRunning || m_stopAttempt) return;
    m_commands.push_back([this, tableId, nick] {
        exitRoom();
        enterRoom("table_" + std::to_string(tableId) + "@conference." + m_chatHost + "/" + nick);
    });
}

void XMPPConnection::leaveTable() {
    {
        std::lock_guard lock(m_mutex);
        m_lostRoom.reset();
    }
    queueCommand([this] { exitRoom(); });
}

void XMPPConnection::sendChat(const std::string& text) {
    queueCommand([this, text] {
        if (m_room) m_room->send(text);
    });
}

void XMPPConnection::queueCommand(Command command) {
    std::lock_guard lock(m_mutex);
    if (!m_attemptRunning || m_stopAttempt) return;
    m_commands.push_back(std::move(command));
}

bool XMPPConnection::isConnected() const {
    std::lock_guard lock(m_mutex);
    return m_connected;
}

bool XMPPConnection::isInRoom() const {
    std::lock_guard lock(m_mutex);
    return m_inRoom;
}

int XMPPConnection::getTableId() const {
    std::lock_guard lock(m_mutex);
    return m_tableId;
}

XMPPConnection::RoomEntry XMPPConnection::getRoomEntry() const {
    std::lock_guard lock(m_mutex);
    return m_roomEntry;
}

bool XMPPConnection::isAttemptRunning() const {
    std::lock_guard lock(m_mutex);
    return m_attemptRunning;
}

std::string XMPPConnection::getRoomJid() const {
    std::lock_guard lock(m_mutex);
    return m_roomJid;
}

bool XMPPConnection::waitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_threads == 0; });
}

void XMPPConnection::start(LoginData data) {
    // The library writes with a plain send(): a write to a connection the peer has just reset raises
    // SIGPIPE, which would end the process. Blocked on this thread, where all of the link's I/O
    // runs, the write fails with EPIPE and ends the attempt like any other loss.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    for (;;) {
        const bool lost = runAttempt(data);

        std::unique_lock lock(m_mutex);
        // The player is still at the table whose room the loss took: the next login enters it again.
        if (lost && m_inRoom) m_lostRoom = {m_tableId, m_roomJid};
        m_attemptRunning = false;
        m_stopAttempt = false;
        m_connected = false;
        m_inRoom = false;
        m_roomJid.clear();
        m_roomEntry = RoomEntry::None;
        m_commands.clear();
        if (m_pendingStart && !m_shuttingDown) {
            data = std::move(*m_pendingStart);
            m_pendingStart.reset();
            m_attemptRunning = true;
            continue;
        }
        m_pendingStart.reset();
        m_changed.notify_all();
        if (lost && !m_shuttingDown) {
            // The wait ends early when the link is stopped or a new attempt starts meanwhile.
            const bool superseded = m_changed.wait_for(lock, kRetryDelay, [this] {
                return m_shuttingDown || m_disconnectRequested || m_attemptRunning;
            });
            if (!superseded) {
                MainThreadCall::post([] { XMPPConnectionHelper::sharedConnectionHelper()->tryToConnect(); });
            }
        }
        --m_threads;
        m_changed.notify_all();
        return;
    }
}

bool XMPPConnection::runAttempt(const LoginData& data) {
    {
        std::lock_guard lock(m_mutex);
        if (m_connected || !m_connectRequested || m_stopAttempt || m_shuttingDown) return false;
        m_lossReported = false;
    }
    m_chatHost = data.jabberHost;
    // A failed chat-login-data reply leaves the record empty: the chat stays offline.
    if (data.boshUrl.size() < kMinimumBoshUrlLength) {
        engine::logPrint(engine::LogPriority::Info, kTag, "no chat login data: staying offline");
        return false;
    }

    const ChatSettings& settings = ChatSettings::sharedChatSettings();
    m_pushSender = gloox::JID(settings.getPushSender(data.jabberHost)).bare();
    m_deadlines = settings.getDeadlines();

    bool lost = true;
    if (makeClient(data, settings)) {
        m_loginDeadline = Clock::now() + m_deadlines.login;
        m_pingDeadline.reset();
        if (!m_client->connect(false)) {
            engine::logPrint(engine::LogPriority::Warn, kTag, "the chat server cannot be reached");
        } else {
            receiveUntilEnd();
            std::lock_guard lock(m_mutex);
            lost = m_lossReported;
        }
    }

    // The room and the message session belong to the client: they go first.
    m_room.reset();
    if (m_session) {
        m_client->disposeMessageSession(m_session);
        m_session = nullptr;
    }
    m_client.reset();
    return lost;
}

bool XMPPConnection::makeClient(const LoginData& data, const ChatSettings& settings) {
    m_client =
        std::make_unique<gloox::Client>(gloox::JID(data.username + "@" + data.jabberHost), data.password);
    m_client->registerConnectionListener(this);
    m_client->registerMessageSessionHandler(this, 0);
    m_client->disco()->addFeature(gloox::XMLNS_CHAT_STATES);
    m_client->logInstance().registerLogHandler(gloox::LogLevelWarning, kLibraryLogAreas, this);
    const std::string serverHost = settings.getServerHost();
    m_client->setServer(serverHost.empty() ? data.jabberHost : serverHost);
    if (settings.getServerPort() > 0) m_client->setPort(settings.getServerPort());
    m_client->setTls(gloox::TLSRequired);

    // The library's own TLS object would check the certificate against the address connected to;
    // this one checks it against the chat host, with the CA list read afresh for this attempt.
    const std::vector<std::string> caFiles = settings.getCACertFiles();
    const gloox::StringList caList(caFiles.begin(), caFiles.end());
    auto tls = std::make_unique<gloox::TLSDefault>(m_client.get(), data.jabberHost,
                                                   gloox::TLSDefault::VerifyingClient);
    if (!tls->init(gloox::EmptyString, gloox::EmptyString, caList)) {
        engine::logPrint(engine::LogPriority::Error, kTag, "TLS is not available");
        return false;
    }
    tls->setCACerts(caList);
    m_client->setEncryptionImpl(tls.release());  // the client owns and deletes it
    return true;
}

void XMPPConnection::receiveUntilEnd() {
    bool wasConnected = false;
    for (;;) {
        std::vector<Command> commands;
        bool stop = false;
        bool connected = false;
        {
            std::lock_guard lock(m_mutex);
            stop = m_stopAttempt || m_shuttingDown;
            connected = m_connected;
            if (connected) commands.swap(m_commands);
        }
        if (stop) {
            m_client->disconnect();
            return;
        }
        if (m_client->state() == gloox::StateDisconnected) return;
        if (connected && !wasConnected) {
            m_nextPing = Clock::now() + m_deadlines.pingInterval;
            reenterLostRoom();
        }
        wasConnected = connected;
        if (deadlinePassed(connected)) {
            markLost();
            m_client->disconnect();
            return;
        }
        for (Command& command : commands) command();
        retryRoomIfDue();
        if (m_client->recv(kReceiveWaitMicroseconds) != gloox::ConnNoError) return;
    }
}

bool XMPPConnection::deadlinePassed(bool connected) {
    const Clock::time_point now = Clock::now();
    if (!connected) {
        if (now < m_loginDeadline) return false;
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "the chat login did not finish within %lld ms: the attempt is lost",
                         static_cast<long long>(m_deadlines.login.count()));
        return true;
    }
    if (m_pingDeadline) {
        if (now < *m_pingDeadline) return false;
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "no answer to the keep-alive ping within %lld ms: the link is lost",
                         static_cast<long long>(m_deadlines.pingAnswer.count()));
        return true;
    }
    if (now >= m_nextPing) {
        m_pingDeadline = now + m_deadlines.pingAnswer;
        m_client->xmppPing(gloox::JID(m_chatHost), this);
    }
    return false;
}

void XMPPConnection::markLost() {
    std::lock_guard lock(m_mutex);
    m_lossReported = m_connectRequested && !m_stopAttempt && !m_shuttingDown;
}

void XMPPConnection::handleEvent(const gloox::Event& /*event*/) {
    // An answer of either kind (a pong, or an error from a server without ping) shows the link lives.
    m_pingDeadline.reset();
    m_nextPing = Clock::now() + m_deadlines.pingInterval;
}

void XMPPConnection::enterRoom(const std::string& roomJid) {
    gloox::JID jid;
    const bool valid = jid.setJID(roomJid) && !jid.resource().empty();
    if (valid) {
        m_room = std::make_unique<gloox::MUCRoom>(m_client.get(), jid, this, nullptr);
        m_room->getRoomInfo();
        m_room->join(gloox::Presence::Available, gloox::EmptyString, 0);
    } else {
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "cannot enter the room: its address with the nick is not valid");
    }
    std::lock_guard lock(m_mutex);
    m_inRoom = true;
    m_roomJid = roomJid;
    m_roomEntry = valid ? RoomEntry::Entering : RoomEntry::Refused;
}

void XMPPConnection::setRoomEntry(RoomEntry entry) {
    std::lock_guard lock(m_mutex);
    m_roomEntry = entry;
}

void XMPPConnection::exitRoom() {
    if (!m_room) return;
    m_room->leave(gloox::EmptyString);
    m_room.reset();
    m_roomRetryAt.reset();
    std::lock_guard lock(m_mutex);
    m_inRoom = false;
    m_roomJid.clear();
    m_roomEntry = RoomEntry::None;
}

void XMPPConnection::onConnect() {
    std::lock_guard lock(m_mutex);
    m_connected = true;
    engine::logPrint(engine::LogPriority::Info, kTag, "logged in");
}

void XMPPConnection::onDisconnect(gloox::ConnectionError error) {
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_lossReported = m_connectRequested && !m_stopAttempt && !m_shuttingDown;
    if (error == gloox::ConnAuthenticationFailed) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "login refused (error %d)",
                         m_client ? static_cast<int>(m_client->authError()) : 0);
    } else {
        engine::logPrint(engine::LogPriority::Info, kTag, "disconnected (error %d)", static_cast<int>(error));
    }
}

bool XMPPConnection::onTLSConnect(const gloox::CertInfo& info) {
    // CertOk: the chain leads to one of the configured authorities and the certificate is valid
    // now and issued for the chat host.
    const bool valid = info.status == gloox::CertOk;
    if (!valid) {
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "refused the server certificate of \"%s\" (status 0x%x)", info.server.c_str(),
                         static_cast<unsigned>(info.status));
    }
    return valid;
}

void XMPPConnection::handleMessageSession(gloox::MessageSession* session) {
    if (m_session && m_client) m_client->disposeMessageSession(m_session);
    m_session = session;
    if (m_session) m_session->registerMessageHandler(this);
}

void XMPPConnection::handleMessage(const gloox::Message& message, gloox::MessageSession* /*session*/) {
    if (message.subtype() == gloox::Message::Error || message.subtype() == gloox::Message::Groupchat) return;
    // Only the push sender may announce gifts, rewards, money or invitations.
    if (message.from().bare() != m_pushSender) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "dropped a message from %s: not the push sender",
                         message.from().bare().c_str());
        return;
    }
    parseXMPP::parseXMPPMessage(message.body());
}

void XMPPConnection::handleMUCMessage(gloox::MUCRoom* /*room*/, const gloox::Message& message,
                                      bool /*priv*/) {
    // Messages without a body (chat states and the like) are not lines.
    if (message.body().empty()) return;
    parseXMPP::parseChatMessage(message.from().resource(), message.body());
}

bool XMPPConnection::handleMUCRoomCreation(gloox::MUCRoom* /*room*/) {
    // Accept the service's default configuration: the library confirms the instant room, which
    // unlocks it for the other players.
    return true;
}

void XMPPConnection::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                                  const gloox::MUCRoomParticipant participant,
                                                  const gloox::Presence& presence) {
    if (room == nullptr || room != m_room.get() || (participant.flags & gloox::UserSelf) == 0) return;
    // The server's presence for the own nick confirms the entry; an unavailable one ends it.
    setRoomEntry(presence.subtype() == gloox::Presence::Unavailable ? RoomEntry::None : RoomEntry::Entered);
}

void XMPPConnection::handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) {
    // A room that another player has just created stays locked until its creator confirms it; a
    // join in that moment is refused as not found, so it is tried again shortly.
    if (error == gloox::StanzaErrorItemNotFound && room != nullptr && room == m_room.get()) {
        engine::logPrint(engine::LogPriority::Info, kTag, "the room is not open yet: entering again shortly");
        m_roomRetryAt = Clock::now() + kRoomRetryDelay;
        return;
    }
    engine::logPrint(engine::LogPriority::Warn, kTag, "the room refused the entry (error %d)",
                     static_cast<int>(error));
    if (room != nullptr && room == m_room.get()) setRoomEntry(RoomEntry::Refused);
}

void XMPPConnection::reenterLostRoom() {
    std::string roomJid;
    {
        std::lock_guard lock(m_mutex);
        if (m_lostRoom && m_lostRoom->first == m_tableId && !m_inRoom) roomJid = m_lostRoom->second;
        m_lostRoom.reset();
    }
    if (!roomJid.empty()) enterRoom(roomJid);
}

void XMPPConnection::retryRoomIfDue() {
    if (!m_roomRetryAt || Clock::now() < *m_roomRetryAt || !m_room) return;
    m_roomRetryAt.reset();
    std::string roomJid;
    {
        std::lock_guard lock(m_mutex);
        roomJid = m_roomJid;
    }
    m_room.reset();
    enterRoom(roomJid);
}

void XMPPConnection::handleLog(gloox::LogLevel level, gloox::LogArea /*area*/, const std::string& message) {
    engine::logPrint(level == gloox::LogLevelError ? engine::LogPriority::Error : engine::LogPriority::Warn,
                     kTag, "library: %s", message.c_str());
}
