/*
 * Runs the real REST client against a local web-API simulator over TLS and checks what goes over
 * the wire and what comes back. The fixture starts the simulator, points the shared build settings
 * at it and registers a collector as observer for the request types a test names. Tests queue
 * requests and call `drain`, which performs them on the test's own thread and then runs one engine
 * frame, because results are delivered in that frame. Replies are checked through the collected
 * results and the session values, and requests through the simulator's record. Settings, session
 * values and the writable path are shared by the process, so `TearDown` puts them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "FrameLoop.h"
#include "RestResultSuccess.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "records/RestAuthToken.h"
#include "records/RestAvatarPreview.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserLevel.h"
#include "records/RestUserStats.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "webapisim/WebApiSimulator.h"

namespace {

using zelvaro::test::kFrame;

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using resttest::succeeded;

// Observer that stores delivered results in order of arrival. It holds references, so a test can
// still inspect a result after the frame that delivered it.
class Collector : public engine::Ref {
  public:
    // The cast is unchecked; it relies on this handler being registered for REST notifications
    // only.
    void handle(engine::Ref* object) { results.emplace_back(static_cast<RestResult*>(object)); }
    std::vector<engine::RefPtr<RestResult>> results;
};

// The client against the web-API simulator over TLS on loopback.
class RestTransportNetTest : public testing::Test {
  protected:
    // Order matters here: the simulator has to be running before its base address is passed on,
    // since that address contains the port it listens on.
    void SetUp() override {
        webapisim::WebApiSimulator::Options options;
        options.certificateFile = ZELVARO_SIM_SERVER_CERT;
        options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
        // The environment variable takes precedence over the path compiled in, so the binary can
        // find the fixtures when the sources lie elsewhere.
        options.fixtureJson =
            readFile(std::string(std::getenv("ZELVARO_SOURCE_DIR") ? std::getenv("ZELVARO_SOURCE_DIR")
                                                                   : ZELVARO_TEST_SOURCE_DIR) +
                     "/tests/fixtures/rest/webapi.json");
        sim = std::make_unique<webapisim::WebApiSimulator>(options);
        // A fatal failure in `SetUp` makes GoogleTest skip the test body, so no test talks to a
        // simulator that did not start.
        ASSERT_TRUE(sim->start()) << sim->lastError();
        auto& settings = BuildSettings::sharedBuildSettings();
        settings.setWebApiBaseAddress(sim->baseAddress());
        // Makes the client accept the certificate the simulator presents.
        settings.setCaBundlePath(ZELVARO_SIM_CA_CERT);
        // A stalled server is given up after 2 s below 1 byte a second.
        settings.setTransferLimits(5, 1, 2);
        // ctest runs the cases of this binary in parallel: each gets a cookie jar of its own.
        auto& files = engine::FileUtils::getInstance();
        originalWritablePath = files.getWritablePath();
        const std::string own =
            originalWritablePath + testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::create_directories(own);
        // The directory is named after the test and may survive from an earlier run. An old jar
        // would send a cookie with the very first request.
        std::filesystem::remove(own + "cookie.txt");
        files.setWritablePath(own);
        // The same session id that the simulator returns when Alice logs in, so requests count as
        // hers from the start.
        SessionValues::sharedSessionValues()->sessionKey = "session-1001";

        // Results pass through the main-thread action queue, which needs a running scene to be
        // worked off in a frame.
        zelvaro::test::ensureRunningScene();
        collector = engine::RefPtr<Collector>::adopt(new Collector());
    }
    // The collector is removed as an observer before it is destroyed, because the center was given
    // a plain pointer. The frame that follows runs hand-overs still waiting, now without a
    // collector to receive them.
    void TearDown() override {
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(collector.get());
        engine::Director::getInstance()->mainLoop(kFrame);
        sim->stop();
        engine::FileUtils::getInstance().setWritablePath(originalWritablePath);
        BuildSettings::sharedBuildSettings().restoreDefaults();
        SessionValues::sharedSessionValues()->sessionKey.clear();
    }
    // Results of types that were not registered do not reach the collector, so the expected number
    // of results depends on these calls as much as on the requests.
    void collect(getType::type type) {
        RestNotificationCenter::sharedNotificationCenter()->addObserverForGetType(
            collector.get(), callfuncO_selector(Collector::handle), type, nullptr);
    }
    void collect(postType::type type) {
        RestNotificationCenter::sharedNotificationCenter()->addObserverForPostType(
            collector.get(), callfuncO_selector(Collector::handle), type, nullptr);
    }
    // Runs every queued request, then the frame that delivers the results.
    void drain() {
        // The call returns true as long as it had a request to perform, so the loop ends once both
        // queues are empty.
        while (client->performOneCycle()) {
        }
        // Nothing is in the collector before this frame, however many requests have finished.
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Gives null when fewer results arrived, so check the count fatally before using the pointer.
    // The cast is not checked either: `T` must be the kind that the request at that position
    // produces.
    template <class T>
    T* result(std::size_t i) {
        return i < collector->results.size() ? static_cast<T*>(collector->results[i].get()) : nullptr;
    }

    std::unique_ptr<webapisim::WebApiSimulator> sim;
    std::string originalWritablePath;
    // Without a worker thread, requests run only inside `drain`, which makes their order and
    // timing predictable.
    std::unique_ptr<RestCommunication> client = RestCommunication::createWithoutWorker();
    engine::RefPtr<Collector> collector;
};

// The calls alternate between GET and POST, yet both posts must arrive first: chips, friend
// request, friends, missions. Within each kind the order of the calls is kept.
TEST_F(RestTransportNetTest, EveryPostGoesBeforeAnyGetAndEachQueueKeepsItsOrder) {
    collect(getType::Friends);
    collect(getType::Missions);
    collect(postType::SendChips);
    collect(postType::RequestFriend);
    client->getFriends();
    client->sendSendChips(1002, "hi", 10);
    client->getMissions();
    client->sendRequestFriend(1004);
    drain();
    const auto requests = sim->requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/apiv1/user/sendChips");
    EXPECT_EQ(requests[1].path, "/apiv1/user/requestFriend");
    EXPECT_EQ(requests[2].path, "/apiv1/user/friends");
    EXPECT_EQ(requests[3].path, "/apiv1/user/missions");
    ASSERT_EQ(collector->results.size(), 4u);
    EXPECT_TRUE(result<RestStatusObject>(0)->success);
    // The friend list itself is not in the result but in the session values, which are filled
    // along the way. The second name ends in a two-byte UTF-8 letter, so the encoding is checked
    // too.
    EXPECT_EQ(SessionValues::sharedSessionValues()->friends.size(), 2u);
    EXPECT_EQ(SessionValues::sharedSessionValues()->friends[1].name, "Carla \xC3\x89");
    EXPECT_FALSE(client->performOneCycle());
}

// The first request goes out without a cookie, which relies on `SetUp` having removed the old jar.
// The simulator then sets one, and the second request has to return it.
TEST_F(RestTransportNetTest, TheCookieJarCarriesTheServersCookie) {
    client->getFriends();
    client->getMissions();
    drain();
    const auto requests = sim->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_NE(requests[1].header("Cookie").find("ZELVAROSIM=sim"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(engine::FileUtils::getInstance().getWritablePath() + "cookie.txt"));
}

TEST_F(RestTransportNetTest, HeadersKeyAndSession) {
    BuildSettings::sharedBuildSettings().setDeviceLanguageProvider([] { return std::string("de"); });
    client->getStats(1001);
    client->sendGiveItem(301, 1002, 5);
    drain();
    const auto requests = sim->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The POST is first in the record although it was queued second.
    const auto& post = requests[0];
    const auto& get = requests[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, R"({"itemId":301,"receiverId":1002,"gameId":5})");
    EXPECT_EQ(post.header("Accept-Language"), "de");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(get.method, "GET");
    // GET requests carry this header as well, even though they have no body.
    EXPECT_EQ(get.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(get.queryParameter("api_key"), "kumbelqiwaxo");
    EXPECT_EQ(get.queryParameter("PHPSESSID"), "session-1001");
    // Finding the text at position 0 checks the prefix only, so the test does not depend on the
    // libcurl version.
    EXPECT_EQ(get.header("User-Agent").rfind("libcurl/", 0), 0u);
}

TEST_F(RestTransportNetTest, LoginAndAWrongApiKey) {
    collect(postType::Login);
    client->sendLogin("alice@example.com", "alice-pass", true);
    // Both logins are queued before anything is sent. The first still succeeds, which shows that
    // the API key is written into the URL at queueing time and not when the request is sent.
    BuildSettings::sharedBuildSettings().setApiKey("wrongwrongxx");
    client->sendLogin("alice@example.com", "alice-pass", true);
    drain();
    ASSERT_EQ(collector->results.size(), 2u);
    auto* ok = result<RestAuthToken>(0);
    EXPECT_TRUE(ok->success);
    EXPECT_EQ(ok->token.auth_key, "auth-1001");
    EXPECT_EQ(ok->token.session_id, "session-1001");
    EXPECT_EQ(ok->token.user_id, 1001);
    auto* refused = result<RestAuthToken>(1);
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(refused->error.code, 403);
    // The fixture has stored a session key, but a login must not send it.
    EXPECT_FALSE(sim->requests()[0].hasQueryParameter("PHPSESSID"));
}

// Whatever goes wrong on the way, the observer still gets exactly one result, marked as failed.
// The code comes from the JSON body if there is one, 503 in the first case; a closed connection,
// an HTML page and a stall all give 0.
TEST_F(RestTransportNetTest, ScriptedFailuresEndAsFailedResults) {
    using webapisim::Failure;
    using webapisim::FailureKind;
    struct Case {
        const char* name;
        Failure failure;
        int code;
    };
    auto failureOf = [](FailureKind kind) {
        Failure failure;
        failure.kind = kind;
        return failure;
    };
    const Case cases[] = {
        {"error status with a JSON body",
         Failure{FailureKind::ErrorCode, 503, R"({"code":503,"message":"busy"})"}, 503},
        {"closed connection", failureOf(FailureKind::CloseConnection), 0},
        {"HTML page", failureOf(FailureKind::HtmlPage), 0},
        {"stall", Failure{FailureKind::Stall, 0, {}, -1, 20.0}, 0},
    };
    collect(getType::Friends);
    // Created before the loop so that the log checks at the end cover all four cases.
    engine::LogCapture logs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearFailures();
        sim->failRoute("user/friends", c.failure);
        collector->results.clear();
        // Starts with one entry, so the check for an empty list proves that a failed request
        // clears old friends.
        SessionValues::sharedSessionValues()->friends.resize(1);
        const auto start = std::chrono::steady_clock::now();
        client->getFriends();
        drain();
        // The stall is cut off by the low-speed limit of 2 seconds from `SetUp`; the wide margin
        // allows for slow machines.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ASSERT_EQ(collector->results.size(), 1u);
        EXPECT_FALSE(result<RestStatusObject>(0)->success);
        EXPECT_EQ(result<RestStatusObject>(0)->error.code, c.code);
        EXPECT_TRUE(SessionValues::sharedSessionValues()->friends.empty());
    }
    // Failures are logged, and the URL's query (the session key) never is.
    EXPECT_TRUE(logs.contains("/apiv1/user/friends"));
    EXPECT_FALSE(logs.contains("session-1001"));
    EXPECT_FALSE(logs.contains("api_key"));
}

// Sends each operation once and expects success throughout. The order of the calls matters because
// the simulator keeps state, so moving one of them can change the answer to another.
TEST_F(RestTransportNetTest, TheSimulatorAnswersEveryRequest) {
    // Walks the enum values from 0 to the named one. This relies on the values having no gaps, and
    // a type added behind the upper bound would not be observed.
    for (int t = 0; t <= postType::UpdatePushTags; ++t) collect(static_cast<postType::type>(t));
    for (int t = 0; t <= getType::FacebookLogin; ++t) collect(static_cast<getType::type>(t));
    // Without a token the push tag request would not be queued, and the count below would be 35.
    SessionValues::sharedSessionValues()->pushDeviceToken = "device-token";
    RestCommunication& r = *client;
    r.sendSendChips(1002, "for you", 100);
    r.sendGiveItem(2001, 1002, 5);
    r.sendGiveItemToTable(2001, 5);
    r.sendReportAbuse(1002, "rude", "insult");
    r.sendRegisterUser("carl", "carl@example.com", "m", "Carl", "C", "Berlin", "DE", "1990-01-01", "pw");
    // The simulator converts Alice's account: her own address and password keep the logins below hers.
    r.sendConvertUser("carl", "alice@example.com", "Carl", "C", "Berlin", "DE", "1990-01-01", "alice-pass");
    r.sendLogin("alice@example.com", "alice-pass", false);
    r.sendRegisterGuest("f");
    r.sendLostPassword("alice@example.com");
    r.sendChangePassword("alice-pass");
    r.sendRequestFriend(1004);
    // The simulator keeps friendships: answering a player who sent nothing leaves the pending lists.
    r.sendAcceptFriend(1007);
    r.sendRejectFriend(1007);
    r.sendDeleteFriend(1002);
    r.sendUserAvatar({301}, true);
    r.sendInviteFriends({{"dora", "dora@example.com"}}, "join me");
    r.sendInviteFriend("dora", "dora@example.com", "join me");
    r.sendJoinTable(1002, 17);
    r.sendShopAvatar({301}, {302});
    // Sent again before it is withdrawn: the simulator forgets a removed invitation.
    r.sendResendInvite(31);
    r.sendRemoveInvite(31);
    r.sendGetPokerServer();
    r.sendUpdatePushTags();
    r.getInfo(1001);
    r.getLevel(1001);
    r.getStats(1001);
    r.getFriends();
    r.getPendingFriends();
    r.getMissions();
    r.getRewards();
    r.getShopCategories();
    r.getTableCategories();
    r.getShopItemsForCategory(3);
    r.getEquippedItems();
    r.getJabberInfo();
    r.sendFacebookLogin("fb-token_1");
    drain();
    SessionValues::sharedSessionValues()->pushDeviceToken.clear();
    // 23 POST and 13 GET requests, each of which must also produce one result.
    EXPECT_EQ(sim->requests().size(), 36u);
    ASSERT_EQ(collector->results.size(), 36u);
    // The results have different types, so the flag is read through `succeeded`. The path in the
    // message relies on results arriving in the order in which the requests were sent.
    for (std::size_t i = 0; i < collector->results.size(); ++i) {
        EXPECT_TRUE(succeeded(collector->results[i].get()))
            << "result " << i << " for " << sim->requests()[i].path;
    }
    EXPECT_EQ(SessionValues::sharedSessionValues()->pendingFriendsIn.size(), 1u);
    // Fatal, because the next line looks inside the pointer.
    ASSERT_TRUE(SessionValues::sharedSessionValues()->equippedItems);
    EXPECT_EQ(SessionValues::sharedSessionValues()->equippedItems->items.size(), 1u);
    ASSERT_TRUE(SessionValues::sharedSessionValues()->shopCategories);
    EXPECT_EQ(SessionValues::sharedSessionValues()->shopCategories->levelOneNames.size(), 2u);
    // These objects hang on the process-wide session values, which `TearDown` does not clear
    // beyond the session key.
    SessionValues::sharedSessionValues()->equippedItems.reset();
    SessionValues::sharedSessionValues()->shopCategories.reset();
    SessionValues::sharedSessionValues()->tableCategories.reset();
    SessionValues::sharedSessionValues()->jabberInfo.reset();
}

TEST_F(RestTransportNetTest, APeerOutsideTheCaBundleIsRefused) {
    // The system's authorities know nothing of the test CA.
    const std::string systemBundle = "/etc/ssl/certs/ca-certificates.crt";
    BuildSettings::sharedBuildSettings().setCaBundlePath(
        std::filesystem::exists(systemBundle) ? systemBundle : std::string(ZELVARO_SIM_SERVER_CERT));
    collect(getType::Friends);
    client->getFriends();
    drain();
    ASSERT_EQ(collector->results.size(), 1u);
    // Code 0 means that no reply was read. The empty record below shows that the connection ended
    // before any HTTP request went out, so no session key reached the peer.
    EXPECT_EQ(result<RestStatusObject>(0)->error.code, 0);
    EXPECT_TRUE(sim->requests().empty());
}

// Uses the shared client with its own thread instead of the fixture's, so `drain` does not apply.
// The test keeps running frames until the result arrives or 10 seconds have passed; the short
// sleep leaves time to the worker. A missing result then fails the size check instead of hanging.
TEST_F(RestTransportNetTest, TheSharedClientsWorkerDeliversOnTheMainThread) {
    collect(getType::UserInfo);
    const auto serial = RestCommunication::sharedRestCommunication()->getInfo(1001);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (collector->results.empty() && std::chrono::steady_clock::now() < deadline) {
        engine::Director::getInstance()->mainLoop(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(collector->results.size(), 1u);
    auto* user = result<RestUser>(0);
    EXPECT_TRUE(user->success);
    EXPECT_EQ(user->user.username, "Alice");
    // The serial returned when the request was queued identifies the result, which lets a caller
    // match the two.
    EXPECT_EQ(user->requestSerial, serial);
}

}  // namespace

namespace {

using webapisim::Failure;
using webapisim::FailureKind;

// Builds a scripted failure with a chosen size and leaves the other fields at their defaults.
Failure paddedAnswer(FailureKind kind, std::size_t bytes) {
    Failure failure;
    failure.kind = kind;
    failure.paddedBytes = bytes;
    return failure;
}

// The low-speed limit of 1 byte a second cannot end this reply, so only the total time limit of 2
// seconds can. The request behind it must still be served, as one slow reply may not block the
// queue.
TEST_F(RestTransportNetTest, ATricklingReplyEndsAtTheTransferTimeOutAndTheNextRequestFollows) {
    // 20 bytes a second keeps above the low-speed limit; 600 bytes would take 30 s.
    BuildSettings::sharedBuildSettings().setTransferTimeoutSeconds(2);
    sim->failRoute("user/friends", paddedAnswer(FailureKind::Trickle, 600));
    collect(getType::Friends);
    collect(getType::Missions);
    engine::LogCapture logs;
    const auto start = std::chrono::steady_clock::now();
    client->getFriends();
    client->getMissions();
    drain();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(collector->results.size(), 2u);
    EXPECT_FALSE(result<RestStatusObject>(0)->success);
    EXPECT_EQ(result<RestStatusObject>(0)->error.code, 0);
    EXPECT_TRUE(result<RestStatusObject>(1)->success) << "the request behind it is served";
    // A count of 1 shows that the failure is logged once, with the plain path and without the
    // query.
    EXPECT_EQ(
        logs.count("GET https://127.0.0.1:" + std::to_string(sim->port()) + "/apiv1/user/friends failed"),
        1u);
    EXPECT_TRUE(logs.contains("timed out"));
    EXPECT_FALSE(logs.contains("session-1001"));
    EXPECT_FALSE(logs.contains("api_key"));
}

// The limit is inclusive: 16 shifted left by 20 is 16777216 bytes, which still succeeds, while
// 16777217 bytes fail. In both cases the following request has to work.
TEST_F(RestTransportNetTest, RepliesOverTheSizeLimitFailAndTheNextRequestFollows) {
    const std::size_t limit = std::size_t{16} << 20;
    EXPECT_EQ(BuildSettings::sharedBuildSettings().getMaxReplyBytes(), limit);
    const struct {
        std::size_t bytes;
        bool success;
    } cases[] = {{limit, true}, {limit + 1, false}};
    collect(getType::Friends);
    collect(getType::Missions);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        sim->clearFailures();
        sim->failRoute("user/friends", paddedAnswer(FailureKind::Oversized, c.bytes));
        collector->results.clear();
        // A new capture for each round, so the message of one case cannot satisfy or spoil the
        // check of the next.
        engine::LogCapture logs;
        client->getFriends();
        client->getMissions();
        drain();
        ASSERT_EQ(collector->results.size(), 2u);
        EXPECT_EQ(result<RestStatusObject>(0)->success, c.success);
        // Compared with the negated flag, so the message must appear for the failing size and must
        // be absent for the accepted one.
        EXPECT_EQ(logs.contains("/apiv1/user/friends failed: reply longer than 16777216 bytes"), !c.success);
        EXPECT_TRUE(result<RestStatusObject>(1)->success) << "the request behind it is served";
    }
}

// The client is pointed at a second simulator whose certificate names another host, while the CA
// bundle from `SetUp` stays in place. The connection has to fail before any request is sent.
TEST_F(RestTransportNetTest, ACertificateIssuedForAnotherHostIsRefused) {
    webapisim::WebApiSimulator::Options options;
    options.certificateFile = ZELVARO_SIM_OTHERHOST_CERT;
    options.privateKeyFile = ZELVARO_SIM_OTHERHOST_KEY;
    // No request should get far enough to need data, so an empty fixture is enough.
    options.fixtureJson = "{}";
    webapisim::WebApiSimulator otherHost(options);
    ASSERT_TRUE(otherHost.start()) << otherHost.lastError();
    BuildSettings::sharedBuildSettings().setWebApiBaseAddress(otherHost.baseAddress());
    collect(getType::Friends);
    engine::LogCapture logs;
    client->getFriends();
    drain();
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_FALSE(result<RestStatusObject>(0)->success);
    EXPECT_EQ(result<RestStatusObject>(0)->error.code, 0);
    EXPECT_TRUE(otherHost.requests().empty()) << "a request went to a peer of another name";
    EXPECT_TRUE(logs.contains("/apiv1/user/friends failed"));
}

// The jar holds session cookies, so it must end with mode 0600 whether it is newly created or
// already exists with wider permissions. A umask of 0 would leave an ordinary new file open to
// other users, and 022 would leave it readable by them.
TEST_F(RestTransportNetTest, TheCookieJarIsOwnerOnlyWhateverTheUmask) {
    const std::string jar = engine::FileUtils::getInstance().getWritablePath() + "cookie.txt";
    const struct {
        const char* what;
        mode_t umask;
        int existingMode;  // -1: no jar yet
    } cases[] = {
        {"new jar, umask 0", 0, -1},
        {"new jar, umask 022", 022, -1},
        {"jar readable by everyone", 022, 0644},
        {"jar writable by everyone", 0, 0666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(jar);
        if (c.existingMode >= 0) {
            std::ofstream(jar) << "";
            // The mode is set explicitly because the one given at creation is reduced by the umask
            // of the test process.
            ASSERT_EQ(::chmod(jar.c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        // The umask belongs to the whole process, so it is put back right after the requests,
        // before any assertion can leave the test early.
        const mode_t before = ::umask(c.umask);
        client->getFriends();
        drain();
        ::umask(before);
        struct stat info {};
        ASSERT_EQ(::stat(jar.c_str(), &info), 0);
        // The mask keeps only the permission bits and drops the file type.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Tightening the permissions must not cost the content, so the cookie is looked for as
        // well.
        EXPECT_NE(readFile(jar).find("ZELVAROSIM"), std::string::npos) << "the jar still keeps the cookie";
    }
}

}  // namespace

// First checks that calls made without a valid session are answered, then registers an account and
// uses it. Logout and friends are not observed, so they are sent but do not appear among the
// results.
TEST_F(RestTransportNetTest, RequestsBeforeALoginAndARegisteredAccount) {
    collect(postType::RegisterUser);
    collect(postType::RegisterGuest);
    collect(postType::LostPassword);
    collect(postType::Login);
    collect(getType::FacebookLogin);
    collect(getType::UserStats);
    struct Case {
        const char* session;
    };
    // An empty key and one the simulator does not know must be treated alike.
    for (const Case c : {Case{""}, Case{"no-such-session"}}) {
        SCOPED_TRACE(c.session);
        SessionValues::sharedSessionValues()->sessionKey = c.session;
        collector->results.clear();
        client->sendLogout();
        client->sendRegisterGuest("female");
        client->sendLostPassword("alice@example.com");
        client->sendFacebookLogin("fb-token_1");
        drain();
        // Four requests but three results, as there is no observer for the logout. The facebook
        // login is a GET and therefore comes last.
        ASSERT_EQ(collector->results.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(succeeded(collector->results[i].get())) << i;
    }

    SessionValues::sharedSessionValues()->sessionKey.clear();
    collector->results.clear();
    // All five are posts and run in this order, so the login at the end finds the account made by
    // the first. The others must be refused: an address already in use with 404, a missing address
    // and a missing password with 400.
    client->sendRegisterUser("dana", "dana@example.com", "female", "", "", "", "", "1999-09-09", "dana-pass");
    client->sendRegisterUser("alice", "alice@example.com", "female", "", "", "", "", "", "x");
    client->sendRegisterUser("none", "", "male", "", "", "", "", "", "x");
    client->sendRegisterUser("none", "nobody@example.com", "male", "", "", "", "", "", "");
    client->sendLogin("dana@example.com", "dana-pass", false);
    drain();
    ASSERT_EQ(collector->results.size(), 5u);
    EXPECT_TRUE(result<RestStatusObject>(0)->success);
    EXPECT_FALSE(result<RestStatusObject>(1)->success);
    EXPECT_EQ(result<RestStatusObject>(1)->error.code, 404);
    EXPECT_FALSE(result<RestStatusObject>(1)->error.message.empty());
    EXPECT_EQ(result<RestStatusObject>(2)->error.code, 400);
    EXPECT_EQ(result<RestStatusObject>(3)->error.code, 400);
    auto* login = result<RestAuthToken>(4);
    // Fatal, since the rest of the test depends on the id and session of this login.
    ASSERT_TRUE(login->success);
    EXPECT_GT(login->token.user_id, 0);
    EXPECT_FALSE(login->token.session_id.empty());

    // The new account is served like a seeded one.
    const int userId = login->token.user_id;
    // Id and session are copied before the results are cleared; after that the `login` pointer
    // must not be used, because the collector may have held the last reference.
    SessionValues::sharedSessionValues()->sessionKey = login->token.session_id;
    collector->results.clear();
    client->getStats(userId);
    client->getFriends();
    drain();
    // Only the stats are observed. The friends request shows its effect in the session values
    // instead, where a new account has an empty list.
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_TRUE(result<RestUserStats>(0)->success);
    EXPECT_TRUE(SessionValues::sharedSessionValues()->friends.empty());
}
