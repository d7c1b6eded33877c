/*
 * Drives SharedLoginHelper from a login call to the lobby, or to an error message, against the
 * simulated web API. A login first logs out and clears the stored keys, then sends the
 * credentials, the push tags and four fetches in a fixed order, and after a short pause
 * cross-fades to the lobby. The tests follow this through the screen lock, the recorded requests,
 * the shared session values and the running scene. Server failures and stored keys have to be set
 * up before the login call, and time passes only while a test runs frames.
 */
#include "LoginTestSupport.h"
#include "engine/TransitionScene.h"
#include "frame/BuildSettings.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestNotificationCenter.h"

namespace logintest {
namespace {

/// Counts the fetch replies the sequencer waits for, and the frame at which the last arrived.
class FetchCounter : public engine::Ref {
  public:
    // Covers the four kinds of reply that the sequencer fetches. The handlers keep a bare pointer
    // to this object, which is why the destructor has to remove them.
    void listen() {
        auto* centre = RestNotificationCenter::sharedNotificationCenter();
        centre->observe<getType::UserInfo>(this, [this](RestUser*) { count(); });
        centre->observe<getType::UserStats>(this, [this](RestUserStats*) { count(); });
        centre->observe<getType::Friends>(this, [this](RestStatusObject*) { count(); });
        centre->observe<getType::PendingFriends>(this, [this](RestStatusObject*) { count(); });
    }
    ~FetchCounter() override { RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    /// The lobby asks for the same kinds once it is read: those are not the sequencer's.
    void stop() { stopped = true; }
    // Stamps the reply with the frame the test is in. The counter has no clock of its own: the
    // test's loop writes frameNumber on each pass.
    void count() {
        if (stopped) return;
        ++replies;
        lastFrame = frameNumber;
    }
    int replies = 0;
    int frameNumber = 0;
    int lastFrame = -1;
    bool stopped = false;
};

// showCaller puts up the screen that the login is started from, which the helper locks while it
// runs.
class SharedLoginHelperTest : public LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        showCaller();
    }
    SharedLoginHelper* helper = SharedLoginHelper::create();
    // Holds a reference for the whole test, so that the helper stays valid over the frames in
    // between.
    engine::RefPtr<SharedLoginHelper> keep{helper};
};

TEST_F(SharedLoginHelperTest, ALoginLogsOutSendsTheLoginFetchesTheUserAndCrossFadesToTheLobbyOnce) {
    registerAccount("eve@example.com", "eve-pass");
    SessionValues::sharedSessionValues()->pushDeviceToken = "push-token";
    auto& storage = engine::ProtectedStorage::getInstance();
    // Leftovers of an earlier login. They have to be gone right after the call, before any reply
    // can have come.
    storage.setStringForKey(StoredKeys::kAuthKey, "old-auth");
    storage.setStringForKey(StoredKeys::kSessionKey, "old-session");
    storage.setIntegerForKey(StoredKeys::kSerialKey, 77);
    auto counter = engine::RefPtr<FetchCounter>::adopt(new FetchCounter());
    counter->listen();
    ZelvaroScreen* screen = currentScreen();
    ASSERT_NE(screen, nullptr);

    helper->login("eve@example.com", "eve-pass");
    EXPECT_TRUE(screen->isScreenLocked());
    EXPECT_EQ(stored(StoredKeys::kAuthKey), "");
    EXPECT_EQ(stored(StoredKeys::kSessionKey), "");
    EXPECT_EQ(engine::ProtectedStorage::getInstance().getIntegerForKey(StoredKeys::kSerialKey, -1), 0);

    int frameNumber = 0;
    int fadeFrame = -1;
    int lobbyFrame = -1;
    ASSERT_TRUE(until([&] {
        counter->frameNumber = ++frameNumber;
        auto* running = engine::Director::getInstance()->getRunningScene();
        // The counter stops at the first frame of the fade, before the lobby's own fetches of the
        // same kinds could be counted. Both frame numbers are taken only once, at the first sight
        // of the fade and of the lobby.
        if (fadeFrame < 0 && dynamic_cast<engine::TransitionScene*>(running)) {
            fadeFrame = frameNumber;
            counter->stop();
        }
        if (lobbyFrame < 0 && lobbyShown()) lobbyFrame = frameNumber;
        return lobbyFrame >= 0;
    }));
    EXPECT_EQ(counter->replies, 4);
    // 0.3 s after the last reply the cross-fade of 0.5 s starts.
    EXPECT_NEAR(fadeFrame - counter->lastFrame, 18, 2);
    // At 60 frames a second the fade of 0.5 s takes 30 frames and the pause before it 18. Two
    // frames either way are allowed.
    EXPECT_NEAR(lobbyFrame - fadeFrame, 30, 2);
    const auto* session = SessionValues::sharedSessionValues();
    EXPECT_TRUE(session->loggedIn);
    EXPECT_FALSE(session->isGuest);
    EXPECT_GT(session->userId, 0u);
    EXPECT_EQ(session->userName, "u");
    EXPECT_FALSE(helper->isRunning());
    EXPECT_EQ(helper->getFetchProgress(), 0u);

    const auto lines = requestLines();
    // Gives the position of the first such request, or the number of lines if there is none.
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    // The logout, the login, the push tags and the four fetches make seven; the lobby may add its
    // own.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "POST user/logout");
    EXPECT_EQ(lines[1], "POST user/login");
    const std::string id = std::to_string(session->userId);
    EXPECT_LT(at("POST user/updatePushTags"), at("GET user/info/" + id));
    EXPECT_LT(at("GET user/info/" + id), at("GET user/stats/" + id));
    EXPECT_LT(at("GET user/stats/" + id), at("GET user/friends"));
    EXPECT_LT(at("GET user/friends"), at("GET user/pendingFriends"));
    // A missing line would have the position lines.size(), so this last step proves that the final
    // fetch was sent. As each earlier one lies before it, they were all sent too.
    EXPECT_LT(at("GET user/pendingFriends"), static_cast<long>(lines.size()));
    EXPECT_EQ(requestsTo("user/login").front().body,
              R"({"email":"eve@example.com","password":"eve-pass","rememberMe":false})");

    const auto logins = JvmTestHost::calls("onLoginSuccessful");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].args[0], id);

    // Nothing starts a second switch.
    engine::Node* lobby = engine::Director::getInstance()->getRunningScene();
    runFor(1.f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), lobby);
}

TEST_F(SharedLoginHelperTest, AFailedStatisticsReplyIsAskedOnceMoreAndItsLateRepeatStartsNothing) {
    registerAccount("fay@example.com", "fay-pass");
    webapisim::Failure failure;
    failure.status = 500;
    // Only the first reply fails, so the repeat gets through and the login can go on.
    failure.times = 1;
    api.simulator().failRoute("user/stats", failure);
    helper->login("fay@example.com", "fay-pass");
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    engine::Node* lobby = engine::Director::getInstance()->getRunningScene();
    // Lets replies still under way arrive, and then a further second pass, so that a second switch
    // to the lobby would show.
    waitUntilIdle();
    runFor(1.f);
    // The sequencer's request and its one repeat, then the lobby's node load and entry.
    EXPECT_EQ(requestsTo("user/stats").size(), 2u + 2u);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), lobby);
}

TEST_F(SharedLoginHelperTest, ACancelWhileWaitingUnlocksFlushesLogsOutAndTheReplyIsIgnored) {
    registerAccount("gus@example.com", "gus-pass");
    webapisim::Failure slow;
    slow.kind = webapisim::FailureKind::Stall;
    // The reply is held back for half a second, so the cancel surely comes while the helper is
    // waiting for it.
    slow.stallSeconds = 0.5;
    slow.times = 1;
    api.simulator().failRoute("user/login", slow);
    ZelvaroScreen* screen = currentScreen();
    SessionValues::sharedSessionValues()->userName = "someone";
    helper->login("gus@example.com", "gus-pass");
    ASSERT_TRUE(screen->isScreenLocked());
    helper->cancelLogin();
    EXPECT_FALSE(screen->isScreenLocked());
    EXPECT_FALSE(helper->isRunning());
    EXPECT_EQ(SessionValues::sharedSessionValues()->userName, "");
    // The held back reply arrives during this wait; the checks after it show that it no longer
    // logs anyone in.
    waitUntilIdle();
    // One logout opens the login and the other comes from the cancel.
    EXPECT_EQ(requestsTo("user/logout").size(), 2u);
    EXPECT_FALSE(lobbyShown());
    EXPECT_FALSE(SessionValues::sharedSessionValues()->loggedIn);
}

TEST_F(SharedLoginHelperTest, ACancelAfterTheSwitchWasScheduledIsIgnored) {
    registerAccount("hal@example.com", "hal-pass");
    helper->login("hal@example.com", "hal-pass");
    // From this point the switch is scheduled, and a cancel must no longer undo the login.
    ASSERT_TRUE(until([this] { return helper->isGoingToLobby(); }));
    helper->cancelLogin();
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    // Only the logout that opens the login; a cancel that took effect would have sent a second.
    EXPECT_EQ(requestsTo("user/logout").size(), 1u);
    EXPECT_TRUE(SessionValues::sharedSessionValues()->loggedIn);
}

TEST_F(SharedLoginHelperTest, AnEmptyEmailSendsOnlyTheLogoutAndLeavesTheScreenUnlocked) {
    helper->login("", "whatever");
    EXPECT_FALSE(currentScreen()->isScreenLocked());
    waitUntilIdle();
    // The whole list is compared, so a login request would fail the test as well.
    EXPECT_EQ(requestLines(), std::vector<std::string>{"POST user/logout"});
}

TEST_F(SharedLoginHelperTest, StartingASequenceAbandonsTheOneRunning) {
    registerAccount("ida@example.com", "ida-pass");
    auto other = engine::RefPtr<SharedLoginHelper>(SharedLoginHelper::create());
    // These credentials are wrong, so this login would end in an error popup if it were not
    // abandoned.
    other->login("nobody@example.com", "wrong");
    helper->login("ida@example.com", "ida-pass");
    // Checked right after the other helper's login call: starting one sequence ends the other at
    // once, even across two objects.
    EXPECT_FALSE(other->isRunning());
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    // The abandoned one's failure shows nothing.
    EXPECT_EQ(findMember(engine::Director::getInstance()->getRunningScene(), "ccb_label_header"), nullptr);
}

TEST_F(SharedLoginHelperTest, ALoginReplyToAnotherRequestIsIgnored) {
    registerAccount("jon@example.com", "jon-pass");
    // Someone else's failed login, served before the sequencer's own.
    (void)RestCommunication::sharedRestCommunication()->sendLogin("alice@example.com", "wrong", false);
    helper->login("jon@example.com", "jon-pass");
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    // The foreign failure has the same kind of reply as the sequencer's own, so its message would
    // appear here if the helper did not tell the requests apart.
    EXPECT_EQ(findText(engine::Director::getInstance()->getRunningScene(), "wrong e-mail or password"),
              nullptr);
    EXPECT_EQ(requestsTo("user/login").size(), 2u);
}

// One way for the login request to fail. With noConnection set, the general no-connection text is
// expected and message is not used; otherwise the server's own message has to appear.
struct FailureCase {
    const char* name;
    webapisim::Failure failure;
    bool noConnection;
    const char* message;
};

class LoginFailureTest : public SharedLoginHelperTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailureTest, AFailedLoginUnlocksAndShowsItsMessage) {
    const FailureCase& c = GetParam();
    BuildSettings::sharedBuildSettings().setTransferLimits(5, 1, 2);
    api.simulator().failRoute("user/login", c.failure);
    ZelvaroScreen* screen = currentScreen();
    helper->login("alice@example.com", "alice-pass");
    // The longer limit leaves room for the stalled case, whose reply is held back for 10 s.
    ASSERT_TRUE(until([this] { return !helper->isRunning(); }, 20s)) << c.name;
    EXPECT_FALSE(screen->isScreenLocked());
    runFor(0.1f);
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (c.noConnection) {
        EXPECT_NE(findText(scene, qelkit::Loca::getLocalizedString("_noconnectiontxt_")), nullptr) << c.name;
    } else {
        EXPECT_NE(findText(scene, c.message), nullptr) << c.name;
    }
    EXPECT_FALSE(lobbyShown());
}

// Builds one failure for the table below. The stall time is set for each kind.
webapisim::Failure failureOf(webapisim::FailureKind kind, int status = 500, std::string body = {}) {
    webapisim::Failure f;
    f.kind = kind;
    f.status = status;
    f.body = std::move(body);
    f.stallSeconds = 10;
    return f;
}

// An error with readable JSON shows the server's text, whatever its status. A page, broken JSON, a
// closed connection and a stall all count as no connection, even though the broken JSON comes with
// status 200. The case names may contain spaces, as they appear only in failure messages and not
// in the test names.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoginFailureTest,
    testing::Values(
        FailureCase{
            "wrong password",
            failureOf(webapisim::FailureKind::ErrorCode, 401, R"({"code":401,"message":"Wrong password!"})"),
            false, "Wrong password!"},
        FailureCase{"503",
                    failureOf(webapisim::FailureKind::ErrorCode, 503, R"({"code":503,"message":"Busy"})"),
                    false, "Busy"},
        FailureCase{"HTML page", failureOf(webapisim::FailureKind::HtmlPage), true, ""},
        FailureCase{"malformed JSON", failureOf(webapisim::FailureKind::ErrorCode, 200, "{\"code\":"), true,
                    ""},
        FailureCase{"closed connection", failureOf(webapisim::FailureKind::CloseConnection), true, ""},
        FailureCase{"stall", failureOf(webapisim::FailureKind::Stall), true, ""}));

TEST_F(SharedLoginHelperTest, AConflictLogsInWithTheKeysOfTheEarlierRun) {
    auto& storage = engine::ProtectedStorage::getInstance();
    // The keys have to be stored before the login, which clears them at its start. When the server
    // reports the conflict, the helper goes on with this earlier session, so user 1001 ends up
    // logged in.
    storage.setStringForKey(StoredKeys::kAuthKey, "auth-1003");
    storage.setStringForKey(StoredKeys::kSessionKey, "session-1001");
    storage.setIntegerForKey(StoredKeys::kSerialKey, 1001);
    helper->login("busy@example.com", "busy-pass");
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    EXPECT_EQ(SessionValues::sharedSessionValues()->userId, 1001u);
    EXPECT_EQ(stored(StoredKeys::kSessionKey), "session-1001");
}

TEST_F(SharedLoginHelperTest, AConflictWithoutEarlierKeysFailsWithTheServersMessage) {
    // The same account as in the test before, but with nothing stored to fall back on, so the
    // conflict ends the login.
    helper->login("busy@example.com", "busy-pass");
    ASSERT_TRUE(until([this] { return !helper->isRunning(); }));
    runFor(0.1f);
    EXPECT_NE(findText(engine::Director::getInstance()->getRunningScene(), "already logged in"), nullptr);
    EXPECT_FALSE(lobbyShown());
}

}  // namespace
}  // namespace logintest
