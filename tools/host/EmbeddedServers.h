#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

namespace webapisim {
class WebApiSimulator;
}
namespace xmppsim {
class ProsodyFixture;
}
namespace gamesim {
class GameServerSimulator;
}

/// The local servers the host runner starts when no other web API is given, all on 127.0.0.1 and
/// free ports: the game-server simulator, prosody as the chat server, and the web-API simulator
/// over TLS with the test CA, seeded with the demo player, the friend who plays the second player
/// at the table, the game-server list and the chat login data.
///
/// The keys and passwords of the seeded accounts are made afresh for every run; the game server
/// accepts an auth key only when it is the one the web API handed to the player and the player's
/// web-API session is still alive.
class EmbeddedServers {
  public:
    struct Account {
        std::uint32_t userId = 0;
        std::string name;
        std::string email;
        std::string password;
        std::string authKey;
        std::string sessionKey;
        std::string chatUser;
        std::string chatPassword;
    };
    enum class Result { Started, ProsodyMissing, Failed };

    /// The table whose chat room the session enters.
    static constexpr int kTableId = 101;

    EmbeddedServers();
    ~EmbeddedServers();
    EmbeddedServers(const EmbeddedServers&) = delete;
    EmbeddedServers& operator=(const EmbeddedServers&) = delete;

    /// The seed of the game server's deals and bots, and its test switch that misreports one stack;
    /// before `start`.
    void setGameSeed(std::uint64_t seed, bool misreportStack) {
        m_seed = seed;
        m_misreportStack = misreportStack;
    }
    /// No chat server: its port refuses connections for the whole run (prosody is then not needed).
    /// Before `start`.
    void setChatDown(bool down) { m_chatDown = down; }
    bool chatDown() const { return m_chatDown; }
    /// The demo player logs in with this e-mail address and password (a fresh password when empty).
    Result start(const std::string& email, const std::string& password, std::string& error);
    /// Stops every server (bounded waits); safe to call twice.
    void stop();

    /// The game server goes down for a while and comes back on its port; its tables wait meanwhile
    /// (GameServerSimulator::suspend).
    [[nodiscard]] bool takeGameServerDown();
    [[nodiscard]] bool bringGameServerBack(std::string& error);
    /// The chat server stops; it starts again on its port with its accounts.
    [[nodiscard]] bool takeChatDown();
    [[nodiscard]] bool bringChatBack(std::string& error);
    /// The web API stops answering (its port refuses connections); it comes back on the same port
    /// with its records, sessions and cookies as they were.
    void takeWebApiDown();
    [[nodiscard]] bool bringWebApiBack(std::string& error);

    const Account& player() const { return m_player; }
    const Account& secondPlayer() const { return m_friend; }
    std::string webApiAddress() const;
    /// Where the Android side reports a bought store package, and the secret it carries (made
    /// at random per run).
    std::string settlementAddress() const;
    const std::string& settlementKey() const { return m_settlementKey; }
    /// The requests the web API knew no kind of, as "METHOD path" in arrival order.
    std::vector<std::string> unknownWebApiRequests() const;
    static std::string caFile();
    std::string chatHost() const;
    static std::string chatAddress();
    int chatPort() const;
    unsigned short gameServerPort() const;
    gamesim::GameServerSimulator& gameServer() { return *m_gameServer; }

    /// Whether prosody and prosodyctl can be found.
    static bool prosodyInstalled();
    /// The ping interval of the embedded game server.
    static constexpr int kPingIntervalMs = 500;
    /// The demo player's chips, above every table's buy-in.
    static constexpr int kPlayerChips = 25000;

  private:
    [[nodiscard]] bool startChat(std::string& error);
    std::string fixtureJson() const;
    /// The bots that may sit at the tables, as users with statistics.
    void addBots(boost::json::object& fixture) const;
    void addFriendRecords(boost::json::object& fixture) const;
    bool checkAuthKey(std::uint32_t serial, const std::string& key) const;

    Account m_player;
    Account m_friend;
    std::string m_settlementKey;
    std::uint64_t m_seed = 1;
    bool m_misreportStack = false;
    bool m_chatDown = false;
    /// With the chat server down: the socket that holds its port, and the port.
    int m_refusingChatSocket = -1;
    int m_refusingChatPort = 0;
    std::unique_ptr<gamesim::GameServerSimulator> m_gameServer;
    std::unique_ptr<xmppsim::ProsodyFixture> m_chat;
    std::unique_ptr<webapisim::WebApiSimulator> m_webApi;
    /// The web API as the game server's thread sees it: set once it serves.
    std::atomic<webapisim::WebApiSimulator*> m_sessionsOfWebApi{nullptr};
};
