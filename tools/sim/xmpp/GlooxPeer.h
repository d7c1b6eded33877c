#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gloox/connectionlistener.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroomhandler.h>

namespace gloox {
class Client;
class MUCRoom;
}  // namespace gloox

namespace xmppsim {

/// Another XMPP client beside the app's own chat link: a second player in the table rooms, the push
/// sender or a stranger in the chat tests, the second player of the host runner.
///
/// Like the app's link it requires TLS and accepts only a certificate valid for the chat host under
/// the given CA list. It runs on a thread of its own, which alone touches the library: the calls
/// below queue their work for it and read what it recorded under one mutex. Every wait is bounded.
class GlooxPeer : public gloox::ConnectionListener,
                  public gloox::MUCRoomHandler,
                  public gloox::MessageHandler {
  public:
    struct Account {
        std::string user;
        std::string password;
        /// The domain of the JID; the certificate must be issued for it.
        std::string chatHost;
        std::string serverAddress;
        int serverPort = 0;
        std::string caFile;
        /// How long a room this peer creates stays locked before the peer confirms it; others who
        /// try to enter meanwhile are refused. Zero confirms at once.
        std::chrono::milliseconds roomLockTime{0};
    };
    struct Line {
        std::string room;  ///< bare room JID, or empty for a one-to-one message
        std::string from;  ///< nick in the room, or the sender's bare JID
        std::string body;
    };
    /// A presence seen in a room, in the order they arrived.
    struct Occupant {
        std::string room;
        std::string nick;
        bool available;
    };

    explicit GlooxPeer(Account account);
    /// Leaves its rooms, logs out and joins its thread.
    ~GlooxPeer() override;
    GlooxPeer(const GlooxPeer&) = delete;
    GlooxPeer& operator=(const GlooxPeer&) = delete;

    /// Starts the login and the thread; false (failure() says why) when it cannot even start.
    [[nodiscard]] bool start();
    /// start() and a wait for the login; false when it is not logged in by then.
    [[nodiscard]] bool connect(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    /// Leaves the rooms, logs out and joins the thread.
    void stop();
    /// Called on the peer's thread after every receive turn and once more when the link has ended,
    /// with no lock held (a script drives the peer from there). Set it before start().
    void setTurnHandler(std::function<void()> handler);

    /// Enters the room under the nick. A room still locked by its creator is tried again shortly,
    /// until the peer is in or stops.
    void enterRoom(const std::string& roomBareJid, const std::string& nick);
    /// enterRoom() and a wait until the peer is in.
    [[nodiscard]] bool joinRoom(const std::string& roomBareJid, const std::string& nick,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void sendToRoom(const std::string& roomBareJid, const std::string& text);
    void sendMessage(const std::string& toBareJid, const std::string& body);

    bool isConnected() const;
    bool isInRoom(const std::string& roomBareJid) const;
    /// Why the link ended or was refused; empty while it runs or after stop().
    std::string failure() const;
    std::vector<Line> lines() const;
    std::vector<Occupant> occupants() const;
    /// Waits for a recorded line (or presence) that matches.
    [[nodiscard]] bool waitForLine(const std::function<bool(const Line&)>& match,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    [[nodiscard]] bool waitForOccupant(const std::function<bool(const Occupant&)>& match,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    void onConnect() override;
    void onDisconnect(gloox::ConnectionError error) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void handleMessage(const gloox::Message& message, gloox::MessageSession*) override;
    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}

  private:
    using Clock = std::chrono::steady_clock;
    enum class RoomState { Joining, Retrying, Joined };
    struct Room {
        std::string nick;
        RoomState state = RoomState::Joining;
        Clock::time_point retryAt;
    };

    void run();
    void post(std::function<void()> work);
    /// Peer thread: enters the rooms whose retry is due.
    void retryRooms();
    /// Peer thread: confirms the rooms it created whose lock time is over.
    void confirmRooms();
    void createRoom(const std::string& roomBareJid, const std::string& nick);
    void fail(const std::string& why);
    [[nodiscard]] bool waitFor(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout) const;
    template <class Item>
    [[nodiscard]] bool waitForItem(const std::vector<Item>& items,
                                   const std::function<bool(const Item&)>& match,
                                   std::chrono::milliseconds timeout) const;

    Account m_account;
    std::unique_ptr<gloox::Client> m_client;
    std::function<void()> m_turnHandler;
    std::map<std::string, std::unique_ptr<gloox::MUCRoom>> m_roomObjects;  // peer thread only

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::function<void()>> m_work;
    std::map<std::string, Room> m_rooms;
    /// Peer thread only: rooms created and not yet confirmed, with the time they are.
    std::vector<std::pair<std::string, Clock::time_point>> m_lockedRooms;
    std::vector<Line> m_lines;
    std::vector<Occupant> m_occupants;
    std::string m_failure;
    bool m_connected = false;
    bool m_ended = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace xmppsim
