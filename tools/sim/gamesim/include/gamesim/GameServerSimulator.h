#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "gamesim/BotPlayers.h"
#include "gamesim/SimTable.h"
#include "gamesim/TableDealer.h"
#include "gamesim/TableFrames.h"

namespace gamesim {

/// Something the simulator saw or did on one connection.
struct SimEvent {
    enum class Kind {
        Connected,         ///< a client connected; the greeting was sent
        GreetingAnswered,  ///< the client answered the greeting; serial and auth request sent
        GreetingRepeated,  ///< the greeting bytes came again later (a resent last message)
        AuthAccepted,      ///< the auth key was accepted for `serial`; pings start
        AuthRefused,       ///< the auth key was refused for `serial`; the connection closes
        RoleSet,           ///< the client set its role (`text`) and was answered
        PingSent,          ///< ping number `count` went out
        PingAnswered,      ///< the client answered ping number `count`
        FrameReceived,     ///< any other frame, of type `count`
        TablesListed,      ///< the table list went out (`count` tables)
        TableJoined,       ///< the client joined `table` and got its state
        SeatTaken,         ///< the client asked for seat `count` and arrived there, not bought in
        BoughtIn,          ///< the client bought in for `count` chips
        SatDown,           ///< the client is seated and plays (`count`: its seat)
        Acted,             ///< the client acted on turn (`text`: the action, `count`: chips added)
        Left,              ///< the client left its seat
        TableQuit,         ///< the client quit `table`
        QuitRepeated,      ///< the table quit came again for the table just quit (accepted)
        RepeatIgnored,     ///< a frame resent after re-authentication was taken as the repeat it is
        Refused,           ///< a correct request the server could not grant (`text`); answered with 53
        ClientFault,       ///< the client broke a rule (`text` says which); answered with 53
        HandStarted,       ///< hand `count` started at `table`
        HandEnded,         ///< hand `count` at `table` ended (`text`: the winners' serials)
        DealerFault,       ///< the dealer found a fault of its own (`text`), such as a broken ledger
        ProtocolError,     ///< the client broke the protocol (`text` says how); the connection closes
        TimedOut,          ///< an answer did not come in time (`text` says which); the connection closes
        Closed,            ///< the connection ended
        Suspended,         ///< the server went down (`count`: connections it closed); the tables wait
        Resumed,           ///< the server serves again on its port; the tables go on
        PlaceRestored,     ///< a player kept at `table` over the outage is on this connection again
    };
    Kind kind;
    int connection = 0;  ///< 1 for the first accepted connection, then 2, ...
    std::uint32_t serial = 0;
    int count = 0;
    std::string text;
    std::uint32_t table = 0;
};

/// How a hand ended, as the dealer saw it when it told the winners: what a client's model must show.
struct HandRecord {
    struct Share {
        int pot = 0;  ///< 0 the main pot
        std::uint32_t serial = 0;
        std::uint32_t amount = 0;
        int value = 0;  ///< the winner's hand value, 0 without a showdown
    };
    std::uint32_t table = 0;
    std::uint32_t handId = 0;
    /// Serial and stack of every occupied seat after the win, by seat (serial 0: empty; a seat held
    /// for a player not bought in yet has that player with no chips).
    std::array<std::pair<std::uint32_t, std::uint32_t>, 9> stacks{};
    /// The pot shares in the order they were told, main pot first.
    std::vector<Share> shares;
    std::vector<std::uint32_t> winners;
    std::vector<int> board;
    /// The two cards of every player who showed, by serial.
    std::map<std::uint32_t, std::array<int, 2>> shown;
    bool ledgerBalanced = true;
    std::uint32_t potTotal() const {
        std::uint32_t total = 0;
        for (const Share& s : shares) total += s.amount;
        return total;
    }
    int pots() const { return shares.empty() ? 0 : shares.back().pot + 1; }
};

/// Readable name of an event kind ("AuthAccepted").
const char* kindName(SimEvent::Kind kind);

/// The dealing simulator: a game server on 127.0.0.1 and a free port that runs the session sequence
/// with every client that connects by itself, as a server does (the scripted fixture, by contrast,
/// does only what its test tells it):
///
/// 1. sends the greeting "CGI 003.000\n" and waits for the client to send it back;
/// 2. sends the user serial (type 6) and the authentication request (type 11);
/// 3. checks the auth key the client sends (type 25) with the check it was given: accepted, it
///    answers with type 8 and from then on sends a ping (type 5) every ping interval; refused, it
///    answers with type 9 and closes;
/// 4. answers the role packet (type 125) with type 124 holding the same serial and role, once
///    authenticated (before that with a common error, type 3).
///
/// Every answer the server waits for (the greeting, the auth key, each ping's answer) has a time-out
/// after which the connection is closed. Frames are built and read with the app's packet model. A
/// frame boundary that starts with the greeting's bytes is read as the greeting again (the client
/// resends its last message after authentication, which may be the greeting answer); no frame the
/// client sends has the greeting's first byte as its type.
///
/// Its sockets run on a thread of its own. Calls may come from any thread; the checks given in the
/// options run on the simulator's thread.
class GameServerSimulator {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kGreeting = "CGI 003.000\n";

    struct Options {
        /// 0 picks a free port.
        unsigned short port = 0;
        std::chrono::milliseconds pingInterval{1000};
        /// How long the server waits for the greeting answer, the auth key and each ping's answer.
        std::chrono::milliseconds answerTimeout{10000};
        /// The user serial sent to a new connection (1 unless set).
        std::function<std::uint32_t()> serialForConnection;
        /// Whether the auth key is good for the serial (every key is refused unless set).
        std::function<bool(std::uint32_t serial, const std::string& authKey)> checkAuthKey;

        /// The tables it deals at, each with its bots (none: it runs the session only).
        std::vector<TableConfig> tables;
        /// The tourneys it lists and registers for.
        std::vector<TourneyConfig> tourneys;
        /// The run's seed: shuffles and bots follow from it and the table id.
        std::uint64_t seed = 1;
        BotConfig bots;
        /// How often the tables move on (bots, time-outs, deals).
        std::chrono::milliseconds tick{5};
        /// A client's name and chips, as the web API knows them (unset: "Player <serial>", no limit).
        std::function<std::string(std::uint32_t serial)> nameOf;
        std::function<std::uint64_t(std::uint32_t serial)> bankrollOf;
        /// For the test of a client's money check only: each connection is told one chip more than
        /// the stack of the first pot share in a hand it was told from the start (the dealer's own
        /// stack stays right).
        bool misreportOneStack = false;
    };

    explicit GameServerSimulator(Options options);
    ~GameServerSimulator();
    GameServerSimulator(const GameServerSimulator&) = delete;
    GameServerSimulator& operator=(const GameServerSimulator&) = delete;

    /// Listens and starts the thread; false with `lastError` set when it cannot.
    [[nodiscard]] bool start();
    /// Closes every connection, stops listening and joins the thread. Safe to call twice.
    void stop();

    static std::string host() { return "127.0.0.1"; }
    unsigned short port() const { return m_port; }
    const std::string& lastError() const { return m_lastError; }
    const Options& options() const { return m_options; }

    /// Closes every open connection (the clients see the end of the stream); listening goes on.
    void closeClients();
    /// Goes down as a server does for a while, keeping its tables as they stand: stops listening
    /// (the port stays held, so a connect is refused and no other socket takes it), closes every
    /// connection and holds the tables' clocks, so nothing happens at them. False when it does not
    /// run or is down already.
    [[nodiscard]] bool suspend();
    /// Serves again on the same port. A player who was at a table and authenticates again is back
    /// there (seat, turn and hand) without joining again; the tables go on where they stood once
    /// every such player is back (at the latest after the answer time-out).
    /// False, with `lastError`, when it was not down or cannot listen.
    [[nodiscard]] bool resume();
    /// Connections open now.
    int openConnections() const;

    /// Every event so far, in order.
    std::vector<SimEvent> events() const;
    /// Events from position `from` on (for readers that keep their place).
    std::vector<SimEvent> eventsSince(std::size_t from) const;
    /// Runs `inspect` on the simulator's thread with its tables (to read or arrange them) and returns
    /// once it ran; false when the simulator does not run. Not from the simulator's own thread.
    bool withTables(const std::function<void(std::vector<SimTable*>& tables)>& inspect);
    /// The client faults and dealer faults so far.
    std::vector<SimEvent> faults() const;
    /// The hands that ended so far, at every table, in order, from position `from` on.
    std::vector<HandRecord> handsSince(std::size_t from) const;

    /// Waits for the first event at or after position `from` that matches; nothing on time-out.
    std::optional<SimEvent> waitForEvent(const std::function<bool(const SimEvent&)>& match,
                                         std::chrono::milliseconds timeout, std::size_t from = 0) const;

  private:
    class Session;
    friend class Session;

    void doAccept();
    /// After an outage: the tables' clocks go on; false when they were not held.
    bool releaseTables();
    void record(SimEvent event);
    void forget(const Session* session);
    void scheduleTick();
    TableDealer::Millis now() const;
    SimTable* tableById(std::uint32_t id);
    /// Tells every connection at the table what happened there, each in one write.
    void dispatch(SimTable& table, const std::vector<DealerEvent>& events);
    /// Sends frames to every connection at the table.
    void broadcast(std::uint32_t tableId, const std::string& frames);
    /// Follows the hand under way at the table and keeps its record once the winners are told.
    void noteHand(const SimTable& table, const DealerEvent& event);

    Options m_options;
    boost::asio::io_context m_io;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    std::thread m_thread;
    unsigned short m_port = 0;
    std::string m_lastError;
    bool m_started = false;

    /// A player's place at a table, kept over an outage for its next connection.
    struct KeptPlace {
        std::uint32_t tableId = 0;
        int seat = -1;
        int seating = 0;
        bool expectProcessing = false;
        bool onTurn = false;
        bool sawHandStart = false;
        bool misreported = false;
    };

    // Simulator thread only.
    std::vector<std::shared_ptr<Session>> m_sessions;
    std::map<std::uint32_t, KeptPlace> m_keptPlaces;  ///< per serial
    bool m_suspended = false;
    Clock::time_point m_suspendedAt{};
    int m_nextConnection = 1;
    std::vector<std::unique_ptr<SimTable>> m_tables;
    boost::asio::steady_timer m_tick;
    Clock::time_point m_startedAt = Clock::now();
    std::map<std::uint32_t, std::string> m_lastFrame;  ///< per serial, for the resend after re-authentication
    std::map<std::uint32_t, HandRecord> m_handsUnderWay;  ///< per table

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<SimEvent> m_events;
    std::vector<HandRecord> m_hands;
    int m_open = 0;
};

}  // namespace gamesim
