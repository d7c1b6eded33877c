#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gloox/connectionlistener.h>
#include <gloox/mucroomhandler.h>

namespace gloox {
class Client;
class MUCRoom;
}  // namespace gloox

/// The simulated second player at the table: another XMPP client that logs in to the chat server,
/// enters the table's room, says a line once the player under test is there, and answers the
/// first line that player says. It runs on a thread of its own; the host reads what it did with
/// takeReports() on the main thread.
///
/// Like the app's own chat link it requires TLS and accepts only a certificate valid for the chat
/// host under the given CA list.
class ChatPeer : public gloox::ConnectionListener, public gloox::MUCRoomHandler {
  public:
    struct Settings {
        std::string user;
        std::string password;
        std::string chatHost;
        std::string serverAddress;
        int serverPort = 0;
        std::string caFile;
        /// Bare JID of the room, "table_7@conference.<chat host>".
        std::string room;
        /// The nick it enters under ("<user id>%<name>%<number>", as every player's).
        std::string nick;
        /// Nicks of the player under test start with this ("<user id>%").
        std::string playerNickPrefix;
        std::string greeting;
        std::string answer;
        std::chrono::milliseconds timeout{20000};
    };
    enum class State { Connecting, Joining, WaitingForPlayer, WaitingForLine, Done, Failed };

    explicit ChatPeer(Settings settings);
    ~ChatPeer() override;
    ChatPeer(const ChatPeer&) = delete;
    ChatPeer& operator=(const ChatPeer&) = delete;

    /// Starts the thread; false when the connection cannot even be started.
    bool start();
    /// Logs out and joins the thread.
    void stop();

    State state() const;
    /// What happened since the last call, as transcript lines, in order.
    std::vector<std::string> takeReports();
    /// Why it failed (empty unless Failed).
    std::string failure() const;

    void onConnect() override;
    void onDisconnect(gloox::ConnectionError error) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom*) override { return true; }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}

  private:
    void run();
    /// One step of the script on the peer's thread.
    void advance();
    void enterRoom();
    void setState(State state);
    void fail(const std::string& why);
    void report(const std::string& line);

    Settings m_settings;
    // Peer thread only (after start).
    std::unique_ptr<gloox::Client> m_client;
    std::unique_ptr<gloox::MUCRoom> m_room;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::steady_clock::time_point m_retryAt;
    bool m_joined = false;
    bool m_retryJoin = false;
    bool m_playerPresent = false;
    std::string m_playerLine;

    mutable std::mutex m_mutex;
    State m_state = State::Connecting;
    bool m_stop = false;
    std::string m_failure;
    std::vector<std::string> m_reports;
    std::thread m_thread;
};
