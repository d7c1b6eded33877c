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

namespace chattest {

/// A second XMPP client for the tests: another player in the table rooms, the push sender, or a
/// stranger. It runs on a thread of its own; every call below is made from the test thread and
/// every wait is bounded.
class GlooxPeer : public gloox::ConnectionListener,
                  public gloox::MUCRoomHandler,
                  public gloox::MessageHandler {
  public:
    struct Line {
        std::string room;  ///< bare room JID, or empty for a one-to-one message
        std::string from;  ///< nick in the room, or the sender's bare JID
        std::string body;
    };
    struct Occupant {
        std::string room;
        std::string nick;
        bool available;
    };

    GlooxPeer(const std::string& user, const std::string& password, const std::string& domain,
              const std::string& address, int port);
    ~GlooxPeer() override;

    bool connect(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    /// Enters the room under the nick; a room still locked by its creator is tried again until
    /// the time-out. A room the peer creates is opened at once.
    bool joinRoom(const std::string& roomBareJid, const std::string& nick,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void sendToRoom(const std::string& roomBareJid, const std::string& text);
    void sendMessage(const std::string& toBareJid, const std::string& body);

    std::vector<Line> lines() const;
    std::vector<Occupant> occupants() const;
    /// Waits for a line (or an occupant change) that matches.
    bool waitForLine(const std::function<bool(const Line&)>& match,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForOccupant(const std::function<bool(const Occupant&)>& match,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    void onConnect() override;
    void onDisconnect(gloox::ConnectionError) override;
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    void handleMessage(const gloox::Message& message, gloox::MessageSession*) override;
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
    void post(std::function<void()> work);
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

    std::unique_ptr<gloox::Client> m_client;
    std::map<std::string, std::unique_ptr<gloox::MUCRoom>> m_rooms;  // connection thread only

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::function<void()>> m_work;
    std::vector<Line> m_lines;
    std::vector<Occupant> m_occupants;
    std::map<std::string, int> m_roomState;  // 0 joining, 1 joined, -1 refused
    bool m_connected = false;
    bool m_ended = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace chattest
