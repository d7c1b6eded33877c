#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gloox/connectionlistener.h>
#include <gloox/eventhandler.h>
#include <gloox/loghandler.h>
#include <gloox/messagehandler.h>
#include <gloox/messagesessionhandler.h>
#include <gloox/mucroomhandler.h>

#include "chat/ChatSettings.h"
#include "records/RestStructDefinition.h"

namespace gloox {
class Client;
class MUCRoom;
class MessageSession;
}  // namespace gloox

/// The chat link: one XMPP connection to the chat server that receives the server's push messages
/// and carries the table chat through one multi-user room per table.
///
/// Threads. The public operations run on the main thread and return at once. Each connection
/// attempt runs on a thread of its own (detached), which logs in, then loops: it runs the operations
/// the main thread queued (joining, leaving, sending), then waits up to 50 ms for input. Only that
/// thread touches the chat library, so every library callback runs there; the flags the two sides
/// share are guarded by one mutex that is never held while the thread waits for input.
///
/// Reconnect. A loss that was not asked for (server gone, stream error, failed login, refused
/// certificate) makes the thread wait 2 s and then hand XMPPConnectionHelper::tryToConnect to the
/// main thread, which asks the web API for fresh login data every 5 s; the reply starts the next
/// attempt. disconnect() starts no retry. The room of the table the player is at when the link is
/// lost is entered again, under the same nick, once the link logs in again (unless another table was
/// joined or the table left meanwhile).
///
/// Deadlines (ChatSettings). An attempt that is not logged in by the login deadline counts as a
/// loss. A logged-in link pings the server (XEP-0199) now and then; an unanswered ping makes it a
/// loss too, so a link whose peer went silent is noticed.
///
/// Security. TLS is required, and the server certificate must be valid for the chat host against
/// ChatSettings' CA list, loaded afresh for every attempt. Push messages are read only from the
/// push sender (ChatSettings). The login data never reach a log; the library's log is filtered to
/// its warnings outside the stream contents.
class XMPPConnection : public gloox::MessageSessionHandler,
                       public gloox::ConnectionListener,
                       public gloox::LogHandler,
                       public gloox::MessageHandler,
                       public gloox::MUCRoomHandler,
                       public gloox::EventHandler {
  public:
    using LoginData = RestStructDefinition::JabberInfo;
    /// The player as the table rooms know them: user id and user name.
    using Identity = std::pair<std::uint32_t, std::string>;

    /// The process-wide link, created on first use and kept until the process ends.
    static XMPPConnection* sharedXMPPConnection();

    XMPPConnection();
    /// Stops a running attempt and waits (bounded) for its thread.
    ~XMPPConnection() override;
    XMPPConnection(const XMPPConnection&) = delete;
    XMPPConnection& operator=(const XMPPConnection&) = delete;

    /// Takes a copy of the chat login data and starts an attempt on a new thread. Ignored while an
    /// attempt is under way.
    void connect();
    /// Asks the running attempt to log out at its next loop turn; no retry follows.
    void disconnect();
    /// Leaves the current room, if any, and enters "table_<id>@conference.<chat host>". Without a
    /// logged-in link only the table id is kept: no room is entered.
    void joinTable(int tableId);
    /// Leaves the current room; nothing without one.
    void leaveTable();
    /// Sends the text to the current room; nothing without one.
    void sendChat(const std::string& text);

    /// How the entry into the current room stands: asked for, confirmed by the server (its
    /// presence for the player's own nick), or refused (an error of the room, or a room address the
    /// nick makes invalid; logged as a warning).
    enum class RoomEntry { None, Entering, Entered, Refused };

    bool isConnected() const;
    bool isInRoom() const;
    RoomEntry getRoomEntry() const;
    int getTableId() const;
    /// Whether an attempt runs (logging in or logged in).
    bool isAttemptRunning() const;
    /// The full room JID of the current room, empty without one.
    std::string getRoomJid() const;
    /// Waits until no thread of this link runs any more (attempts and the wait after a loss).
    [[nodiscard]] bool waitUntilIdle(std::chrono::milliseconds timeout) const;

    /// Where connect() takes the chat login data from (the session's last chat-login-data reply
    /// by default). Main thread.
    void setLoginDataSource(std::function<std::optional<LoginData>()> source);
    /// Where joinTable() takes the player's user id and name from (the session by default). The
    /// name goes into the room nick without the characters a nick may not hold (RoomNick).
    void setIdentitySource(std::function<Identity()> source);

    // Library callbacks, on the connection thread.
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError error) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void handleMessageSession(gloox::MessageSession* session) override;
    void handleMessage(const gloox::Message& message, gloox::MessageSession* session) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
    void handleLog(gloox::LogLevel level, gloox::LogArea area, const std::string& message) override;
    /// The answer to a keep-alive ping.
    void handleEvent(const gloox::Event& event) override;

  private:
    using Command = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    /// The body of a connection thread: runs attempts until none is pending, then the wait after a
    /// loss.
    void start(LoginData data);
    /// One attempt; returns whether it ended in a loss that was not asked for.
    bool runAttempt(const LoginData& data);
    /// Makes the attempt's client with TLS checked for the chat host; false when TLS is missing.
    [[nodiscard]] bool makeClient(const LoginData& data, const ChatSettings& settings);
    /// Runs queued work and receives until the attempt ends (stopped, lost or past a deadline).
    void receiveUntilEnd();
    /// Checks the login deadline, or sends the keep-alive ping and checks its answer; true when a
    /// deadline has passed.
    bool deadlinePassed(bool connected);
    /// Counts the end of the attempt as a loss unless it was asked for.
    void markLost();
    /// Queues work for the connection thread while it is logged in; dropped otherwise.
    void queueCommand(Command command);
    // Room work on the connection thread.
    void enterRoom(const std::string& roomJid);
    void exitRoom();
    /// Link thread, on logging in: enters the room a loss took, when the player is still at its table.
    void reenterLostRoom();
    /// Link thread: enters the current room again once a refused join's retry is due.
    void retryRoomIfDue();
    void setRoomEntry(RoomEntry entry);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // Guarded by m_mutex.
    bool m_connected = false;
    bool m_connectRequested = false;
    bool m_disconnectRequested = false;
    bool m_inRoom = false;
    int m_tableId = 0;
    std::string m_roomJid;
    RoomEntry m_roomEntry = RoomEntry::None;
    bool m_attemptRunning = false;
    /// The running attempt is to log out (set by disconnect(), cleared when the attempt ends).
    bool m_stopAttempt = false;
    bool m_lossReported = false;
    bool m_shuttingDown = false;
    int m_threads = 0;
    std::optional<LoginData> m_pendingStart;
    /// The table and the full room JID of the room a loss took.
    std::optional<std::pair<int, std::string>> m_lostRoom;
    std::vector<Command> m_commands;

    // Connection thread only.
    /// The chat host of the running attempt, for room JIDs.
    std::string m_chatHost;
    std::unique_ptr<gloox::Client> m_client;
    std::unique_ptr<gloox::MUCRoom> m_room;
    gloox::MessageSession* m_session = nullptr;
    std::string m_pushSender;
    ChatSettings::Deadlines m_deadlines;
    Clock::time_point m_loginDeadline;
    Clock::time_point m_nextPing;
    /// Set while a keep-alive ping waits for its answer.
    std::optional<Clock::time_point> m_pingDeadline;
    /// When a join refused because the room was still locked is tried again.
    std::optional<Clock::time_point> m_roomRetryAt;

    // Main thread only.
    std::function<std::optional<LoginData>()> m_loginDataSource;
    std::function<Identity()> m_identitySource;
};
