/*
 * Drives the chat link through login, table rooms, pushes, loss and retry, with the test pumping
 * frames while it waits. SetUp starts the server, points the shared settings at it and wires link,
 * reconnect helper and recorder; a test then connects, acts through the link or a peer, and waits
 * for a condition before it checks. What arrives is read from the recorder or seen by a peer; what
 * must not happen is looked for in the captured log or after some extra frames. Helper and
 * settings are shared objects, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ChatTestSupport.h"
#include "LoopbackProbe.h"
#include "SilentListener.h"
#include "chat/ChatManager.h"
#include "chat/ChatSettings.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPConnection.h"
#include "chat/XMPPConnectionHelper.h"
#include "chat/XMPPMoneyUpdate.h"
#include "engine/Log.h"
#include "xmpp/GlooxPeer.h"
#include "xmpp/ProsodyFixture.h"

namespace {

using namespace chattest;
using xmppsim::GlooxPeer;

// Distinctive enough to be searched for in the captured log, where it must not turn up.
constexpr const char* kPassword = "alice-Zq81-secret";
// The same number stands in kOwnNick and in the push bodies addressed to this player; change them
// together.
constexpr std::uint32_t kUserId = 42;
// The bound of a wait across the retry cycle (a 2-s pause, then 5 s of frames): frames crawl on a
// busy machine, so the bound is wide; what the tests check of the cycle is in simulated time.
constexpr auto kCycleBound = std::chrono::seconds(120);

// The accounts must match the names and passwords the tests hand to peer(), and alice's the login
// data filled in by SetUp.
xmppsim::ProsodyFixture::Options serverOptions(bool otherHost = false, bool withoutEncryption = false) {
    xmppsim::ProsodyFixture::Options options;
    options.certificateForOtherHost = otherHost;
    options.withoutEncryption = withoutEncryption;
    options.users = {
        {"alice", kPassword}, {"bob", "bob-pw"}, {"pusher", "pusher-pw"}, {"mallory", "mallory-pw"}};
    return options;
}

/// Our chat link against a real prosody on loopback, with a peer client where a test needs one.
/// The web API is played by the test: the reconnect helper's request for chat login data is
/// recorded, and a test answers it as the session handler would (cancel the requests, connect).
class XMPPConnectionTest : public ::testing::Test {
  protected:
    // The server has to be running first, because the settings and the login data take its port
    // and host name. A failed start leaves link null, which TearDown allows for.
    void SetUp() override {
        prepareEngine();
        server = std::make_unique<xmppsim::ProsodyFixture>(serverOptions(otherHost(), withoutEncryption()));
        ASSERT_TRUE(server->start()) << server->error();
        auto& settings = ChatSettings::sharedChatSettings();
        settings.setCACertFiles({xmppsim::ProsodyFixture::caFile()});
        settings.setServer(xmppsim::ProsodyFixture::address(), server->port());
        settings.setPushSender("pusher@" + server->host());

        loginData.username = "alice";
        loginData.password = kPassword;
        loginData.jabberHost = server->host();
        loginData.boshUrl = "https://" + server->host() + "/http-bind";
        loginData.resource = "tablechat";
        link = std::make_unique<XMPPConnection>();
        // Copies loginData anew whenever the link asks, so a test can change or empty the member
        // between two attempts.
        link->setLoginDataSource([this] { return std::optional<XMPPConnection::LoginData>(loginData); });
        link->setIdentitySource([] { return XMPPConnection::Identity{kUserId, "alice"}; });

        // Stamps the request with simulated time, then plays the web reply. The helper is
        // cancelled before connect(), so it stops asking once an answer has come. With
        // answerRequests off it goes on asking, which lets a test measure the interval.
        helper()->setJabberInfoRequester([this] {
            requestTimes.push_back(simulatedSeconds);
            if (answerRequests) {
                helper()->cancelTryToConnect();
                link->connect();
            }
        });
        recorder->observeAll();
    }

    // The link is disconnected, waited for and destroyed while the server and the members its
    // callbacks use still exist. The requester captures this fixture and sits in the shared
    // helper, so it must be cleared before the fixture goes, or a later request would call into a
    // dead object.
    void TearDown() override {
        if (link) {
            link->disconnect();
            EXPECT_TRUE(link->waitUntilIdle(10s));
            link.reset();
        }
        helper()->cancelTryToConnect();
        helper()->setJabberInfoRequester(nullptr);
        recorder->leave();
        frame();
        ChatSettings::sharedChatSettings().restoreDefaults();
    }

    // SetUp asks these two hooks, not the constructor, so the overrides of the derived fixtures
    // take effect.
    virtual bool otherHost() const { return false; }
    virtual bool withoutEncryption() const { return false; }
    static XMPPConnectionHelper* helper() { return XMPPConnectionHelper::sharedConnectionHelper(); }

    /// Frames with the simulated clock, polling a real server.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
        return waitUntil(
            [&] {
                // Counts one sixtieth of a second per check of the condition, so 300 checks make 5
                // simulated seconds. Bare frame() calls in the tests do not move this clock.
                simulatedSeconds += 1 / 60.0;
                return condition();
            },
            timeout);
    }

    void connectAndWait() {
        link->connect();
        ASSERT_TRUE(waitFor([this] { return link->isConnected(); })) << server->log();
    }

    /// An attempt that is to fail: it ends without logging in.
    void connectAndWaitForTheEnd() {
        // A finished attempt alone would not prove a failure, hence the second check. The wait
        // relies on connect() marking the attempt as running before it returns; otherwise it would
        // be over at once.
        link->connect();
        ASSERT_TRUE(waitFor([this] { return !link->isAttemptRunning(); }));
        EXPECT_FALSE(link->isConnected());
    }

    // Logs a second client in to the same server. ASSERT macros need a function returning void, so
    // a failed login is reported with EXPECT and the peer is returned all the same. A room lock
    // time above zero delays the moment at which a room this peer creates is opened to others.
    std::unique_ptr<GlooxPeer> peer(const std::string& user, const std::string& password,
                                    std::chrono::milliseconds roomLockTime = {}) {
        auto p = std::make_unique<GlooxPeer>(
            GlooxPeer::Account{user, password, server->host(), xmppsim::ProsodyFixture::address(),
                               server->port(), xmppsim::ProsodyFixture::caFile(), roomLockTime});
        EXPECT_TRUE(p->connect()) << user;
        return p;
    }

    std::string room(int table) const {
        return "table_" + std::to_string(table) + "@" + server->conferenceHost();
    }

    // Waits until the link names the room; rfind with position 0 is a starts-with test, needed
    // because the nick after the slash ends in a number the test does not know. This does not
    // prove that the server has let the player in: for that, a test asks a peer or getRoomEntry().
    void joinAndWait(int table) {
        link->joinTable(table);
        ASSERT_TRUE(waitFor([&] { return link->getRoomJid().rfind(room(table) + "/", 0) == 0; }));
    }

    // Picks the table chat lines out of everything recorded; names and objects run in parallel, so
    // one index serves both. The raw pointers stay owned by the recorder.
    std::vector<XMPPChatMessage*> chatLines() const {
        std::vector<XMPPChatMessage*> lines;
        for (std::size_t i = 0; i < recorder->names.size(); ++i)
            if (recorder->names[i] == "XMPP8")
                lines.push_back(static_cast<XMPPChatMessage*>(recorder->objects[i].get()));
        return lines;
    }

    // Members are destroyed in reverse order, so the server goes after the link should TearDown
    // not have reset it.
    std::unique_ptr<xmppsim::ProsodyFixture> server;
    std::unique_ptr<XMPPConnection> link;
    XMPPConnection::LoginData loginData;
    engine::RefPtr<XMPPRecorder> recorder = XMPPRecorder::make();
    // Simulated seconds at which the helper asked for login data, one entry per request.
    std::vector<double> requestTimes;
    double simulatedSeconds = 0;
    bool answerRequests = true;
};

// The server's options are fixed in SetUp, before a test body runs, so this variant needs a
// fixture of its own.
class XMPPConnectionWrongCertificateTest : public XMPPConnectionTest {
  protected:
    bool otherHost() const override { return true; }
};

class XMPPConnectionPlainServerTest : public XMPPConnectionTest {
  protected:
    bool withoutEncryption() const override { return true; }
};

/// Stops a process (SIGSTOP) for its lifetime: a peer whose link stays open but who says nothing.
class PausedProcess {
  public:
    // Zero and negative numbers would address process groups, so they are turned away before the
    // signal is sent. When the stop fails, -1 is kept and the destructor does nothing.
    explicit PausedProcess(pid_t pid) : m_pid(pid > 0 && ::kill(pid, SIGSTOP) == 0 ? pid : -1) {}
    ~PausedProcess() {
        // Runs on an early return from a failed ASSERT as well, so the process is not left stopped
        // for TearDown.
        if (m_pid > 0) ::kill(m_pid, SIGCONT);
    }
    // A copy would wake the process as soon as the first of the two was destroyed.
    PausedProcess(const PausedProcess&) = delete;
    PausedProcess& operator=(const PausedProcess&) = delete;
    bool isPaused() const { return m_pid > 0; }

  private:
    pid_t m_pid;
};

// User id, cleaned name and a number that differs between runs, hence the digits pattern. It is
// used with regex_match, which must cover the whole nick.
const std::regex kOwnNick(R"(42%alice%\d+)");

}  // namespace

TEST_F(XMPPConnectionTest, LogsInOverTlsWithTheCertificateCheckedForTheChatHost) {
    engine::LogCapture log;
    connectAndWait();
    // An attempt goes on counting as running after the login; it ends with the connection.
    EXPECT_TRUE(link->isAttemptRunning());
    EXPECT_FALSE(log.contains(kPassword));
    EXPECT_FALSE(log.contains("refused the server certificate"));
}

TEST_F(XMPPConnectionTest, WithoutTheTestCaTheCertificateIsRefused) {
    ChatSettings::sharedChatSettings().restoreDefaults();  // the system bundle does not know the test CA
    // Restoring the defaults also gives up the test server's address, so it is set again; the test
    // CA is the one thing meant to be missing.
    ChatSettings::sharedChatSettings().setServer(xmppsim::ProsodyFixture::address(), server->port());
    engine::LogCapture log;
    // A fatal assertion inside the helper returns from the helper alone; this wrapper ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheEnd());
    EXPECT_TRUE(log.contains("refused the server certificate"));
}

TEST_F(XMPPConnectionWrongCertificateTest, CertificateForAnotherHostIsRefusedAndTheRetrySequenceStarts) {
    // An answer would cancel the helper after its first request, and the interval to a second one
    // could not be measured.
    answerRequests = false;
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheEnd());
    EXPECT_TRUE(log.contains("refused the server certificate"));
    // 2 s after the loss the helper starts asking for login data; the first request comes 5 s later.
    ASSERT_TRUE(waitFor([] { return helper()->isTrying(); }, kCycleBound));
    const double tryingSince = simulatedSeconds;
    ASSERT_TRUE(waitFor([this] { return requestTimes.size() == 2; }, kCycleBound));
    // The tolerance of 0.1 s is six checks of 1/60 s. The times are simulated, so a slow machine
    // does not stretch them.
    EXPECT_NEAR(requestTimes[0] - tryingSince, 5.0, 0.1);
    EXPECT_NEAR(requestTimes[1] - requestTimes[0], 5.0, 0.1);
}

TEST_F(XMPPConnectionPlainServerTest, AServerWithoutEncryptionIsRefusedBeforeTheLogin) {
    answerRequests = false;
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheEnd());
    // Both lines look for the same slip: going on to the login, or showing the password, over a
    // link that was not encrypted.
    EXPECT_FALSE(log.contains("logged in"));
    EXPECT_FALSE(log.contains(kPassword));
    // The refusal counts as a loss: the link asks for login data again, like any other.
    EXPECT_TRUE(waitFor([] { return helper()->isTrying(); }, kCycleBound));
}

TEST_F(XMPPConnectionTest, JoinsTable12ThenTable15LeavingTheFirstRoom) {
    connectAndWait();
    joinAndWait(12);
    auto bob = peer("bob", "bob-pw");
    // The room stays locked until our client, its creator, has confirmed it.
    ASSERT_TRUE(bob->joinRoom(room(12), "7%bob%1"));
    // Bob must be in room 12 and have seen our player there before the table changes, or he could
    // miss the departure checked further down.
    ASSERT_TRUE(bob->waitForOccupant([&](const GlooxPeer::Occupant& o) {
        return o.room == room(12) && o.available && std::regex_match(o.nick, kOwnNick);
    }));
    EXPECT_TRUE(std::regex_match(link->getRoomJid(), std::regex(room(12) + R"(/42%alice%\d+)")));

    joinAndWait(15);
    EXPECT_EQ(link->getTableId(), 15);
    ASSERT_TRUE(bob->waitForOccupant([&](const GlooxPeer::Occupant& o) {
        return o.room == room(12) && !o.available && std::regex_match(o.nick, kOwnNick);
    })) << "the room of table 12 is left";
    ASSERT_TRUE(bob->joinRoom(room(15), "7%bob%1"));
    // The link names its room before the server has it in there: a line sent earlier would be lost.
    ASSERT_TRUE(bob->waitForOccupant([&](const GlooxPeer::Occupant& o) {
        return o.room == room(15) && o.available && std::regex_match(o.nick, kOwnNick);
    })) << "the room of table 15 is entered";

    // The line to the old room goes out first. If the link still listened there, that line would
    // be recorded too and the count below would be 2; the ten extra frames leave it time to show
    // up.
    bob->sendToRoom(room(12), "old table");
    bob->sendToRoom(room(15), "new table");
    ASSERT_TRUE(waitFor([this] { return !chatLines().empty(); }));
    for (int i = 0; i < 10; ++i) frame();
    const auto lines = chatLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->body.text, "new table");
    // Both values come from bob's nick "7%bob%1", split at the percent signs.
    EXPECT_EQ(lines[0]->body.userId, 7);
    EXPECT_EQ(lines[0]->body.name, "bob");
}

TEST_F(XMPPConnectionTest, ARoomStillLockedByThePlayerWhoCreatedItIsEnteredOnceOpen) {
    connectAndWait();
    // Bob creates the room and keeps it locked for 1.5 s, so our first try falls into that time.
    auto bob = peer("bob", "bob-pw", 1500ms);
    ASSERT_TRUE(bob->joinRoom(room(41), "7%bob%1"));
    joinAndWait(41);
    // The wait in joinAndWait is met as soon as the link names the room, so bob's view is what
    // proves the entry.
    ASSERT_TRUE(bob->waitForOccupant([&](const GlooxPeer::Occupant& o) {
        return o.room == room(41) && o.available && std::regex_match(o.nick, kOwnNick);
    })) << "the join refused while the room was locked is tried again";
}

TEST_F(XMPPConnectionTest, ChatLinesTravelBothWaysAndReachTheChatManager) {
    connectAndWait();
    auto bob = peer("bob", "bob-pw");
    ASSERT_TRUE(bob->joinRoom(room(20), "7%bob%1"));
    link->sendChat("before any table");  // no room yet: nothing is sent

    ChatManager chat;  // fed as the game logic's handler feeds it
    auto feeder = XMPPRecorder::make();
    XMPPNotificationCenter::sharedNotificationCenter()->observe<xmppType::TableChat>(
        feeder.get(), [&chat](XMPPChatMessage* line) {
            chat.addMessageToHistory(nullptr, line->body.name, line->body.text);
        });
    joinAndWait(20);
    chat.setSender([this](const std::string& text) { link->sendChat(text); });
    chat.sendChatMessage("gg \\o/\n");
    // Sending does not write to the history by itself. No frame has run since, so the echo from
    // the room, which is what adds the line, cannot have been handled yet.
    EXPECT_TRUE(chat.getHistory(0).empty());

    ASSERT_TRUE(bob->waitForLine([](const GlooxPeer::Line& l) { return l.body == "gg \\o/\n"; }));
    for (const auto& line : bob->lines()) {
        if (line.body != "gg \\o/\n") continue;
        EXPECT_EQ(line.room, room(20));
        EXPECT_TRUE(std::regex_match(line.from, kOwnNick)) << line.from;
    }
    // Bob was in the room before our player, so he would have seen the early line had it been kept
    // and sent on joining.
    for (const auto& line : bob->lines()) EXPECT_NE(line.body, "before any table");

    bob->sendToRoom(room(20), "nh");
    ASSERT_TRUE(waitFor([&] { return chat.getHistory(0).size() == 2; }));
    const auto history = chat.getHistory(0);
    EXPECT_EQ(history[0].name, "alice");
    // The line was sent with a newline at its end and bob received it so; the history is expected
    // to hold it without.
    EXPECT_EQ(history[0].text, "gg \\o/") << "our own line comes back from the room";
    EXPECT_EQ(history[1].name, "bob");
    EXPECT_EQ(history[1].text, "nh");
    // The observer captured the local chat manager by reference, so it has to leave before that
    // goes out of scope.
    feeder->leave();
}

TEST_F(XMPPConnectionTest, ANameWithCharactersANickMayNotHoldEntersTheRoomWithoutThem) {
    // Without the control bytes 01, tab and 7F and the direction override at the end, the name
    // reads "alice", which is what kOwnNick expects.
    link->setIdentitySource([] { return XMPPConnection::Identity{kUserId, "al\x01i\tce\x7f\xE2\x80\xAE"}; });
    connectAndWait();
    auto bob = peer("bob", "bob-pw");
    link->joinTable(22);
    // Waits for either outcome, so a refusal is reported at once by the check below instead of
    // running into the time-out.
    ASSERT_TRUE(waitFor([this] {
        const auto entry = link->getRoomEntry();
        return entry == XMPPConnection::RoomEntry::Entered || entry == XMPPConnection::RoomEntry::Refused;
    }));
    ASSERT_EQ(link->getRoomEntry(), XMPPConnection::RoomEntry::Entered) << "confirmed by the server";
    EXPECT_TRUE(std::regex_match(link->getRoomJid(), std::regex(room(22) + R"(/42%alice%\d+)")));
    ASSERT_TRUE(bob->joinRoom(room(22), "7%bob%1"));
    ASSERT_TRUE(bob->waitForOccupant([&](const GlooxPeer::Occupant& o) {
        return o.room == room(22) && o.available && std::regex_match(o.nick, kOwnNick);
    }));
    link->sendChat("still here");
    ASSERT_TRUE(waitFor([this] { return !chatLines().empty(); }));
    // Id and name are parsed from the nick the server passed back, so they show what the other
    // players get to see.
    EXPECT_EQ(chatLines()[0]->body.name, "alice");
    EXPECT_EQ(chatLines()[0]->body.userId, static_cast<int>(kUserId));
}

TEST_F(XMPPConnectionTest, ARoomThatRefusesTheEntryLeavesItRefusedNotEntered) {
    // A nick beyond the length the server takes.
    link->setIdentitySource([] { return XMPPConnection::Identity{kUserId, std::string(1100, 'a')}; });
    connectAndWait();
    link->joinTable(23);
    ASSERT_TRUE(waitFor([this] { return link->getRoomEntry() == XMPPConnection::RoomEntry::Refused; }));
    // The refused state must last: these frames would bring out a later change to entered or to
    // another try.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(link->getRoomEntry(), XMPPConnection::RoomEntry::Refused);
    EXPECT_TRUE(link->isConnected()) << "the link itself stays up";
}

TEST_F(XMPPConnectionTest, PushesOfEveryKindFromThePushSenderArriveInOrderOnTheMainThread) {
    connectAndWait();
    auto pusher = peer("pusher", "pusher-pw");
    const std::string alice = "alice@" + server->host();
    // The bodies are sent back to back without waiting in between, so the recorded sequence shows
    // whether order is kept. Their position in the list is also their index in the recorder.
    for (const char* body : {
             R"({"type":"friendship_success","content":{"buddy_user_id":1}})",
             R"({"type":"item_notify","content":{"item":{"id":2},"sender":3,"receiver":42}})",
             R"({"type":"mission","content":{"id":3}})",
             R"({"type":"money_update","content":{"chips":1500,"diamonds":4}})",
             R"({"type":"reward","content":{"id":5}})",
             R"({"type":"user_level","content":{"user_id":42}})",
             R"({"type":"joinMe","content":{"table":12,"buddyname":"bob","buddyId":7}})",
         })
        pusher->sendMessage(alice, body);
    ASSERT_TRUE(waitFor([this] { return recorder->names.size() == 7; }));
    // The room is joined after the seven pushes are in, which puts the chat line in eighth place
    // for certain.
    joinAndWait(30);
    link->sendChat("and a line");
    ASSERT_TRUE(waitFor([this] { return recorder->names.size() == 8; }));
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"XMPP0", "XMPP1", "XMPP2", "XMPP3", "XMPP4", "XMPP5",
                                                         "XMPP7", "XMPP8"}));
    EXPECT_TRUE(recorder->allOnMainThread);
    // Index 3 is the fourth body sent, the money update; the cast relies on the list of names just
    // compared.
    auto* money = static_cast<XMPPMoneyUpdate*>(recorder->objects[3].get());
    EXPECT_EQ(money->body.chips, 1500);
    EXPECT_EQ(money->body.diamonds, 4);
}

TEST_F(XMPPConnectionTest, PushFromAnyOtherSenderIsDropped) {
    connectAndWait();
    engine::LogCapture log;
    auto mallory = peer("mallory", "mallory-pw");
    auto pusher = peer("pusher", "pusher-pw");
    const std::string alice = "alice@" + server->host();
    mallory->sendMessage(alice, R"({"type":"money_update","content":{"chips":999999}})");
    // Two senders have no fixed order between them, so the drop is awaited before the genuine push
    // goes out. That push then serves as a marker: once it is recorded, a forged one that got
    // through would be there too.
    ASSERT_TRUE(waitFor([&] { return log.contains("dropped a message from mallory@"); }));
    pusher->sendMessage(alice, R"({"type":"money_update","content":{"chips":10}})");
    ASSERT_TRUE(waitFor([this] { return !recorder->names.empty(); }));
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(recorder->names.size(), 1u);
    EXPECT_EQ(recorder->last<XMPPMoneyUpdate>()->body.chips, 10);
}

TEST_F(XMPPConnectionTest, SecondConnectWhileAnAttemptRunsIsIgnored) {
    engine::LogCapture log;
    link->connect();
    // No frame runs between the two calls, so the first attempt cannot have finished. The third
    // call, after the login, is ignored as well and brings the count to 2.
    link->connect();
    EXPECT_TRUE(log.contains("connect ignored"));
    ASSERT_TRUE(waitFor([this] { return link->isConnected(); }));
    link->connect();
    EXPECT_EQ(log.count("connect ignored"), 2u);
    EXPECT_TRUE(link->isConnected());
}

TEST_F(XMPPConnectionTest, WithoutLoginDataTheAttemptEndsAndNothingIsRetried) {
    const XMPPConnection::LoginData good = loginData;
    // The source still returns a value, but one with empty fields; it is the emptiness that ends
    // the attempt.
    loginData = {};
    link->connect();
    ASSERT_TRUE(link->waitUntilIdle(5s));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FALSE(link->isConnected());
    EXPECT_FALSE(helper()->isTrying());

    // The next reply that carries login data connects.
    loginData = good;
    connectAndWait();
}

TEST_F(XMPPConnectionTest, ATableJoinedWhileLoggingInIsEnteredOnceLoggedIn) {
    link->connect();
    link->joinTable(33);
    // The link only keeps the table in mind at this point, since there is no session to enter a
    // room with.
    EXPECT_FALSE(link->isInRoom());
    ASSERT_TRUE(waitFor([&] { return link->getRoomJid().rfind(room(33) + "/", 0) == 0; })) << server->log();
    EXPECT_TRUE(link->isConnected());
}

TEST_F(XMPPConnectionTest, DisconnectOnRequestStartsNoRetry) {
    connectAndWait();
    joinAndWait(12);
    link->disconnect();
    ASSERT_TRUE(link->waitUntilIdle(5s));
    EXPECT_FALSE(link->isConnected());
    EXPECT_FALSE(link->isInRoom());
    // Longer than the 2-s pause that precedes a retry.
    const auto until = std::chrono::steady_clock::now() + 2500ms;
    // The condition is just the clock, so the result is of no interest; the call keeps frames
    // running for 2.5 s in which a retry could show itself.
    waitFor([&] { return std::chrono::steady_clock::now() >= until; }, 5s);
    EXPECT_FALSE(helper()->isTrying());
    EXPECT_TRUE(requestTimes.empty());
    // Once disconnected on request, a join must not give the link a room, and the chat line has
    // nowhere to go.
    link->joinTable(15);
    link->sendChat("offline");
    EXPECT_FALSE(link->isInRoom());
}

TEST_F(XMPPConnectionTest, AfterTheServerComesBackTheClientAsksEvery5sThenLogsInAgain) {
    connectAndWait();
    ASSERT_TRUE(server->stop());
    ASSERT_TRUE(waitFor([this] { return !link->isConnected(); }));
    // Down: each answered request starts an attempt that fails, and the cycle repeats.
    ASSERT_TRUE(waitFor([this] { return requestTimes.size() >= 2; }, kCycleBound));
    // Only a lower bound holds here: the failing attempt and the pause before the next round add
    // to the 5 s. The 0.05 s allow for three checks of the simulated clock.
    EXPECT_GE(requestTimes[1] - requestTimes[0], 5.0 - 0.05) << "at most one request every 5 s";
    EXPECT_FALSE(link->isConnected());
    ASSERT_TRUE(server->start()) << server->error();
    ASSERT_TRUE(waitFor([this] { return link->isConnected(); }, kCycleBound)) << server->log();
    // The request that led to the login was answered, and answering cancels the helper first.
    EXPECT_FALSE(helper()->isTrying());
    EXPECT_GE(requestTimes.size(), 2u);
}

// Back at the table after a loss: the room is entered again under the same nick, and a peer there
// hears the player's lines. Another table joined, or the table left, while the link was down: no room.
TEST_F(XMPPConnectionTest, AfterTheServerComesBackTheRoomOfTheTableIsEnteredAgain) {
    // What happens to the table while the server is away, and whether the room of table 12 must be
    // entered again afterwards.
    const struct {
        const char* name;
        std::function<void(XMPPConnection&)> whileDown;
        bool entered;
    } cases[] = {
        {"still at the table", [](XMPPConnection&) {}, true},
        {"another table joined", [](XMPPConnection& l) { l.joinTable(15); }, false},
        {"the table left", [](XMPPConnection& l) { l.leaveTable(); }, false},
    };
    for (const auto& c : cases) {
        connectAndWait();
        joinAndWait(12);
        // The whole room JID is kept, nick included, so the comparison after the return also shows
        // that the number at the end of the nick has not changed.
        const std::string before = link->getRoomJid();
        ASSERT_TRUE(server->stop());
        // Waits for the attempt to end too, so that the step below meets a link that is fully
        // down.
        ASSERT_TRUE(waitFor([this] { return !link->isConnected() && !link->isAttemptRunning(); })) << c.name;
        c.whileDown(*link);
        ASSERT_TRUE(server->start()) << server->error();
        ASSERT_TRUE(waitFor([this] { return link->isConnected(); }, kCycleBound)) << c.name << server->log();
        if (c.entered) {
            ASSERT_TRUE(waitFor([&] { return link->getRoomJid() == before; }))
                << c.name << link->getRoomJid();
            auto bob = peer("bob", "bob-pw");
            ASSERT_TRUE(bob->joinRoom(room(12), "7%bob%1")) << c.name;
            ASSERT_TRUE(bob->waitForOccupant([&](const GlooxPeer::Occupant& o) {
                return o.room == room(12) && o.available && std::regex_match(o.nick, kOwnNick);
            })) << c.name;
        } else {
            // An entry would come shortly after the login, so some frames pass before its absence
            // is checked. The row that joined table 15 expects no room either.
            for (int i = 0; i < 20; ++i) frame();
            EXPECT_EQ(link->getRoomJid(), "") << c.name;
            EXPECT_FALSE(link->isInRoom()) << c.name;
        }
        // Brings the link back to idle, since the next row calls connect() again and a running
        // attempt would make that call be ignored.
        link->disconnect();
        ASSERT_TRUE(link->waitUntilIdle(5s)) << c.name;
    }
}

// While it is down no other socket may take its port (the client's own end of a connect included),
// or it could not come back on it.
TEST_F(XMPPConnectionTest, AStoppedServerKeepsItsPortUntilItStartsAgain) {
    using zelvaro::test::LoopbackProbe;
    const auto port = static_cast<std::uint16_t>(server->port());
    ASSERT_TRUE(server->stop());
    // The two checks belong together: clients are turned away, yet the port is not free for others
    // to take.
    EXPECT_TRUE(LoopbackProbe::connectIsRefused(port));
    EXPECT_TRUE(LoopbackProbe::portIsHeld(port));
    ASSERT_TRUE(server->start()) << server->error();
    EXPECT_EQ(server->port(), port);
    connectAndWait();
}

TEST_F(XMPPConnectionTest,
       AServerThatAcceptsAndNeverAnswersEndsTheAttemptAtTheLoginDeadlineAndARetryFollows) {
    SilentListener silent;
    ASSERT_TRUE(silent.isOpen());
    auto& settings = ChatSettings::sharedChatSettings();
    // Set after the link was built, so the test depends on the link reading the settings when it
    // connects.
    settings.setServer(xmppsim::ProsodyFixture::address(), silent.port());
    settings.setDeadlines({.login = 1s});
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(connectAndWaitForTheEnd());
    // The kernel completes the connection from the listen queue, so it can be collected after the
    // attempt is over. The count is a running total: 1 now, 2 once the retry has arrived.
    EXPECT_EQ(silent.acceptWaiting(), 1) << "the server was reached";
    EXPECT_TRUE(log.contains("the chat login did not finish within 1000 ms"));
    // The loss runs the retry cycle: the answered request for login data starts the next attempt.
    ASSERT_TRUE(waitFor([&] { return silent.acceptWaiting() == 2; }, kCycleBound));
    // One answered request accounts for the second connection; the first came from the test
    // itself.
    EXPECT_EQ(requestTimes.size(), 1u);
}

TEST_F(XMPPConnectionTest, PingsKeepALiveLinkUpAndASilentServerIsNoticedUntilItAnswersAgain) {
    // With a ping every 200 ms, the 3 s below hold up to about fifteen of them. An answer may take
    // 2 s, which leaves a busy server room, and the silence later is noticed well within the
    // default 10 s of waitFor.
    ChatSettings::sharedChatSettings().setDeadlines({.login = 3s, .pingInterval = 200ms, .pingAnswer = 2s});
    engine::LogCapture log;
    connectAndWait();
    joinAndWait(40);
    // Several pings, each answered in time.
    const auto until = std::chrono::steady_clock::now() + 3s;
    waitFor([&] { return std::chrono::steady_clock::now() >= until; }, 5s);
    EXPECT_TRUE(link->isConnected());
    EXPECT_FALSE(log.contains("keep-alive"));
    EXPECT_TRUE(requestTimes.empty());

    {
        // The server's socket stays open and the kernel still acknowledges, but nothing answers.
        PausedProcess paused(server->pid());
        ASSERT_TRUE(paused.isPaused());
        ASSERT_TRUE(waitFor([this] { return !link->isConnected(); }));
        EXPECT_TRUE(log.contains("no answer to the keep-alive ping within 2000 ms"));
        // The retry cycle runs; its attempt against the silent server ends at the login deadline.
        ASSERT_TRUE(waitFor([&] { return log.contains("the chat login did not finish within 3000 ms"); },
                            kCycleBound));
        EXPECT_FALSE(link->isConnected());
    }
    ASSERT_TRUE(waitFor([this] { return link->isConnected(); }, kCycleBound)) << server->log();
    // One request started the attempt that failed against the stopped server, and at least one
    // more was needed for the attempt that got through.
    EXPECT_GE(requestTimes.size(), 2u);
    // The player is still at the table: its room is entered again.
    EXPECT_TRUE(waitFor([this] { return link->isInRoom(); })) << "the table's room is entered again";
}
