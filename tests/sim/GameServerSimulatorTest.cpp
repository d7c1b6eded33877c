/*
 * Talks to the game server simulator over a loopback socket and checks both the bytes it returns
 * and the events it records. Small helpers build the wire format, a blocking client sends and
 * reassembles it, and the fixture joins them into the login order: greeting both ways, serial and
 * key request, key, then a role or a table join. The simulator runs alongside the test, so frames
 * or recorded events are waited for before counts are compared.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "gamesim/GameServerSimulator.h"

namespace {

using namespace std::chrono_literals;
using gamesim::GameServerSimulator;
using gamesim::SimEvent;
using Kind = SimEvent::Kind;

const std::string kGreeting = GameServerSimulator::kGreeting;

// Takes values from 0 to 255 and keeps zero bytes, which a string made from a plain literal would
// end at.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// One type byte, the payload's length in two bytes with the high one first, then the payload. The
// length leaves out the header: a text of 8 characters makes a payload of 10, so frame(25,
// text("good-key")) starts with 25, 0, 10.
std::string frame(int type, const std::string& payload = {}) {
    return bytes({type, static_cast<int>(payload.size() >> 8), static_cast<int>(payload.size() & 0xFF)}) +
           payload;
}

// A text carries its own two-byte length inside the payload, so "PLAY" takes 6 bytes beginning
// with 0, 4.
std::string text(const std::string& s) {
    return bytes({static_cast<int>(s.size() >> 8), static_cast<int>(s.size() & 0xFF)}) + s;
}

// The highest byte goes first, so 7 becomes 0, 0, 0, 7.
std::string u32(unsigned v) {
    return bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

/// A plain blocking client with bounded waits: what the simulator sees is only bytes.
class RawClient {
  public:
    // A failed connect is only remembered, because a constructor cannot use ASSERT; the tests ask
    // connected() before they go on.
    explicit RawClient(unsigned short port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool connected() const { return m_connected; }

    bool send(const std::string& data) {
        // Without MSG_NOSIGNAL, a write to a connection the server has closed could raise SIGPIPE
        // and end the whole test program. A partial write counts as a failure.
        return ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    /// Exactly n bytes, or nothing when they do not come within the time-out.
    std::optional<std::string> read(std::size_t n, std::chrono::milliseconds timeout = 5s) {
        // The deadline is set once, so data that trickles in through several fills cannot stretch
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_buffer.size() < n) {
            if (!fill(deadline)) return std::nullopt;
        }
        // Bytes beyond n stay in the buffer, since one receive may bring several frames and the
        // next read must start exactly where this one stopped.
        std::string out = m_buffer.substr(0, n);
        m_buffer.erase(0, n);
        return out;
    }
    // Reads the header first and then as many bytes as it announces. An empty payload asks for 0
    // bytes and succeeds without waiting. Both reads get the full time-out, so the call can last
    // up to twice as long.
    std::optional<std::string> readFrame(std::chrono::milliseconds timeout = 5s) {
        auto header = read(3, timeout);
        if (!header) return std::nullopt;
        // Each byte goes through unsigned char first; where char is signed, a length byte of 128
        // or more would otherwise turn negative and spoil the sum.
        const std::size_t length =
            (static_cast<unsigned char>((*header)[1]) << 8) | static_cast<unsigned char>((*header)[2]);
        auto payload = read(length, timeout);
        if (!payload) return std::nullopt;
        return *header + *payload;
    }
    /// Whether the server closes the connection within the time-out (bytes before the end are dropped).
    bool closedByServer(std::chrono::milliseconds timeout = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (fill(deadline)) {
        }
        // The loop also ends when time runs out, so the end-of-stream flag decides the answer and
        // not the failed fill.
        return m_eof;
    }

  private:
    // Waits for data once and appends what one receive brings. False means the deadline passed,
    // polling failed or the stream has ended; m_eof tells the last case from the others.
    bool fill(std::chrono::steady_clock::time_point deadline) {
        if (m_eof) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // This check also keeps a negative value away from poll, which would take it as a wait
        // without limit.
        if (left.count() <= 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        // Zero is an orderly close and a negative value an error such as a reset; both count as
        // the end of the connection.
        if (n <= 0) {
            m_eof = true;
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_eof = false;
    std::string m_buffer;
};

class GameServerSimulatorTest : public ::testing::Test {
  protected:
    // Starts a new simulator and connects one client to it, replacing those of an earlier call, so
    // a test may call it in a loop. Unless dealing is asked for, no table is set up here and the
    // session is the login alone.
    void startServer(std::chrono::milliseconds pingInterval = 50ms,
                     std::chrono::milliseconds answerTimeout = 5s, bool dealing = false) {
        GameServerSimulator::Options options;
        if (dealing) {
            gamesim::TableConfig table;
            table.id = 1;
            options.tables = {table};
            // Two bots can play a hand between themselves, so hand starts come without the client
            // taking a seat.
            options.bots.seatsWanted = 2;
            options.bots.allInChance = options.bots.timeOutChance = options.bots.sitOutChance = 0;
            options.bots.leaveChance = 0;
        }
        options.pingInterval = pingInterval;
        options.answerTimeout = answerTimeout;
        // The same serial 7 has to appear in the frames the tests build and in the key check
        // below.
        options.serialForConnection = [] { return 7u; };
        options.checkAuthKey = [](std::uint32_t serial, const std::string& key) {
            return serial == 7 && key == "good-key";
        };
        sim = std::make_unique<GameServerSimulator>(options);
        ASSERT_TRUE(sim->start()) << sim->lastError();
        client = std::make_unique<RawClient>(sim->port());
        ASSERT_TRUE(client->connected());
    }

    /// The client's side of the sequence up to the auth request.
    void greet() {
        ASSERT_EQ(client->read(12), kGreeting);
        ASSERT_TRUE(client->send(kGreeting));
        // The server speaks twice after the greeting: frame 6 tells the client its serial, and
        // frame 11 asks for the key.
        EXPECT_EQ(client->readFrame(), frame(6, u32(7)));
        EXPECT_EQ(client->readFrame(), frame(11));
    }

    /// The whole sequence up to an accepted authentication, at a dealing table's server.
    void authenticate() {
        // A ping interval of 10 seconds keeps pings out of the way of the accepting frame read
        // below.
        startServer(10s, 5s, true);
        greet();
        ASSERT_TRUE(client->send(frame(25, text("good-key"))));
        ASSERT_EQ(client->readFrame(), frame(8));
    }

    /// Reads frames until one of the type comes; false when none does within the time-out.
    bool readUntil(int type, std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto f = client->readFrame(timeout);
            if (!f) return false;
            // Frames of other types are dropped on the way, so a test has to wait for types in the
            // order they arrive.
            if (static_cast<unsigned char>((*f)[0]) == type) return true;
        }
        return false;
    }

    /// The client faults recorded, after the simulator recorded one that names `fault`.
    std::vector<SimEvent> faultsAfter(const std::string& fault) const {
        (void)sim->waitForEvent(
            [&](const SimEvent& e) {
                return e.kind == Kind::ClientFault && e.text.find(fault) != std::string::npos;
            },
            5s);
        // Returns every fault on record and not just the matching one, so that the callers can
        // also check that there was no second.
        return sim->faults();
    }

    // Events recorded before the call count too, so it does not matter if the simulator was
    // quicker than the test.
    bool sawEvent(Kind kind, std::chrono::milliseconds timeout = 5s) const {
        return sim->waitForEvent([kind](const SimEvent& e) { return e.kind == kind; }, timeout).has_value();
    }

    std::unique_ptr<GameServerSimulator> sim;
    std::unique_ptr<RawClient> client;
};

TEST_F(GameServerSimulatorTest, RunsTheWholeSessionSequenceWithAGoodKey) {
    startServer();
    greet();
    // Split in the middle of the frame: the server must reassemble it.
    const std::string auth = frame(25, text("good-key"));
    // The first part is the three header bytes and one byte of the text's length, so the cut falls
    // inside the payload.
    ASSERT_TRUE(client->send(auth.substr(0, 4)));
    ASSERT_TRUE(client->send(auth.substr(4)));
    EXPECT_EQ(client->readFrame(), frame(8));
    // The role and a resent greeting in one write.
    ASSERT_TRUE(client->send(frame(125, u32(7) + text("PLAY")) + kGreeting));
    EXPECT_EQ(client->readFrame(), frame(124, u32(7) + text("PLAY")));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(client->readFrame(), frame(5)) << "ping " << i + 1;
        ASSERT_TRUE(client->send(frame(5)));
    }
    // Sending the third answer does not mean it has been handled, so the record of it is waited
    // for before the events are compared.
    ASSERT_TRUE(sim->waitForEvent(
        [](const SimEvent& e) { return e.kind == Kind::PingAnswered && e.count == 3; }, 5s));

    std::vector<Kind> kinds;
    // Pings go on every 50 ms, so their number is not fixed; without them the order of the session
    // can be compared exactly.
    for (const SimEvent& e : sim->events())
        if (e.kind != Kind::PingSent && e.kind != Kind::PingAnswered) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Connected, Kind::GreetingAnswered, Kind::AuthAccepted,
                                        Kind::RoleSet, Kind::GreetingRepeated}));
    for (const SimEvent& e : sim->events()) {
        EXPECT_EQ(e.connection, 1);
        EXPECT_EQ(e.serial, 7u);
        if (e.kind == Kind::RoleSet) {
            EXPECT_EQ(e.text, "PLAY");
        }
    }
    EXPECT_EQ(sim->openConnections(), 1);
}

TEST_F(GameServerSimulatorTest, AWrongKeyIsRefusedAndTheConnectionCloses) {
    startServer();
    greet();
    ASSERT_TRUE(client->send(frame(25, text("stolen-key"))));
    // The refusal carries its text, a zero number and a zero byte, the same shape as the error for
    // a role sent too early.
    EXPECT_EQ(client->readFrame(), frame(9, text("authentication refused") + u32(0) + bytes({0})));
    EXPECT_TRUE(client->closedByServer());
    EXPECT_TRUE(sawEvent(Kind::AuthRefused));
    EXPECT_TRUE(sawEvent(Kind::Closed));
}

TEST_F(GameServerSimulatorTest, BrokenOrMissingAnswersEndTheConnection) {
    struct Case {
        const char* name;
        std::function<void(RawClient&)> client;
        Kind expected;
        const char* why;
    };
    // Each client breaks off at a different step. Three of the cases end in the same TimedOut
    // kind, and only the text tells which answer the server was waiting for.
    const Case cases[] = {
        {"no greeting answer", [](RawClient&) {}, Kind::TimedOut, "the greeting answer"},
        {"a frame instead of the greeting answer", [](RawClient& c) { c.send(frame(25, text("good-key"))); },
         Kind::ProtocolError, "expected the greeting answer"},
        {"no auth key",
         [](RawClient& c) {
             c.read(12);
             c.send(kGreeting);
         },
         Kind::TimedOut, "the auth key"},
        {"an unanswered ping",
         [](RawClient& c) {
             c.read(12);
             c.send(kGreeting);
             c.readFrame();
             c.readFrame();
             c.send(frame(25, text("good-key")));
         },
         Kind::TimedOut, "the answer to a ping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 300 ms answer limit makes the silent clients fail quickly, and the 50 ms interval
        // brings the ping soon after the login.
        startServer(50ms, 300ms);
        c.client(*client);
        const auto ended = sim->waitForEvent([&](const SimEvent& e) { return e.kind == c.expected; }, 5s);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->text, c.why);
        EXPECT_TRUE(client->closedByServer());
        EXPECT_TRUE(sawEvent(Kind::Closed));
    }
}

TEST_F(GameServerSimulatorTest, ARoleBeforeAuthenticationGetsAnErrorAndOtherFramesAreRecorded) {
    // With 10 seconds between pings, none should be open when the client sends its frame 5 below.
    startServer(10s);
    greet();
    ASSERT_TRUE(client->send(frame(125, u32(7) + text("PLAY"))));
    EXPECT_EQ(client->readFrame(), frame(3, text("not authenticated") + u32(0) + bytes({0})));
    // An unsolicited ping is not taken for an answer.
    ASSERT_TRUE(client->send(frame(57, u32(7) + u32(42)) + frame(5)));
    // Frame 5 was sent last, so once it is on record the 57 before it must be too. That is why the
    // two checks that follow need no waiting time.
    ASSERT_TRUE(sim->waitForEvent(
        [](const SimEvent& e) { return e.kind == Kind::FrameReceived && e.count == 5; }, 5s));
    EXPECT_TRUE(sim->waitForEvent(
        [](const SimEvent& e) { return e.kind == Kind::FrameReceived && e.count == 57; }, 0ms));
    EXPECT_FALSE(sim->waitForEvent([](const SimEvent& e) { return e.kind == Kind::PingAnswered; }, 0ms));
}

TEST_F(GameServerSimulatorTest, EachConnectionRunsItsOwnSessionAndCloseClientsEndsThem) {
    startServer(10s);
    greet();
    RawClient second(sim->port());
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.read(12), kGreeting);
    // A connect succeeds on the client's side before the server need have recorded it, so the
    // event is awaited before the count of 2 is checked.
    ASSERT_TRUE(sim->waitForEvent(
        [](const SimEvent& e) { return e.kind == Kind::Connected && e.connection == 2; }, 5s));
    EXPECT_EQ(sim->openConnections(), 2);
    sim->closeClients();
    EXPECT_TRUE(client->closedByServer());
    EXPECT_TRUE(second.closedByServer());
    EXPECT_EQ(sim->openConnections(), 0);
    sim->stop();
    // Stopping a second time must do no harm.
    sim->stop();
}

TEST_F(GameServerSimulatorTest, ASeatSentWithTheJoinBeforeItsAnswerIsAFaultAndAfterItIsTaken) {
    authenticate();
    const std::string join = frame(71, u32(7) + u32(1));
    // The seat number 255 leaves the choice of seat to the server.
    const std::string anySeat = frame(79, u32(7) + u32(1) + bytes({255}));
    // In one write: the server reads the seat before the join's answer has gone out.
    ASSERT_TRUE(client->send(join + anySeat));
    const auto faults = faultsAfter("seat before the join completed");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].text, "packet 79: seat before the join completed");
    // Reading up to the refusal also clears the frames before it, so the wait for 104 below starts
    // behind them.
    ASSERT_TRUE(readUntil(53));  // the refusal
    // Once the answer is complete (stream mode, 104), the same request is taken.
    ASSERT_TRUE(client->send(join));
    ASSERT_TRUE(readUntil(104));
    ASSERT_TRUE(client->send(anySeat));
    EXPECT_TRUE(sawEvent(Kind::SeatTaken));
    // The count is still the one from the early request, which shows that the same bytes sent
    // after the join raised no new fault.
    EXPECT_EQ(sim->faults().size(), 1u);
}

TEST_F(GameServerSimulatorTest, ASecondAnswerToOneHandStartIsAFault) {
    authenticate();
    ASSERT_TRUE(client->send(frame(71, u32(7) + u32(1))));
    ASSERT_TRUE(readUntil(104));
    // The bots deal: the next hand start (66) is answered once, then again.
    ASSERT_TRUE(readUntil(66));
    // Both answers go out in one write: the first uses up the hand start just read, and the second
    // finds none left to answer.
    const std::string processing = frame(127, u32(7) + u32(1));
    ASSERT_TRUE(client->send(processing + processing));
    const auto faults = faultsAfter("no hand start to answer");
    // Exactly one fault shows that the first answer was accepted and the second alone refused.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].text, "packet 127: no hand start to answer");
    EXPECT_TRUE(readUntil(53));
}

}  // namespace
