/*
 * Drives the app's REST client and plain HTTP requests against a local web API simulator and
 * compares both sides: what the simulator recorded and what the client or the stored records then
 * show. Client requests are queued by a send or get call, carried out by drain() on the test's own
 * thread, and their results reach the Collector through the notification centre. Requests the
 * client would not build go through raw(), which uses libcurl directly. Login state lives in the
 * process-wide SessionValues, so a login has to store its session key there before later calls,
 * and TearDown clears it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <curl/curl.h>

#include <boost/json.hpp>

#include "FrameLoop.h"
#include "RestResultSuccess.h"
#include "WebApiFixture.h"
#include "engine/FileUtils.h"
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
#include "webapisim/WebApiRoutes.h"

namespace {

namespace json = boost::json;
using webapisim::Verdict;

// Stands in for a screen that listens to REST results. It keeps the results in order of arrival,
// so a test can check both how many came and what they hold. Tests clear the vector before a step
// whose results they count.
class Collector : public engine::Ref {
  public:
    // The notification passes a plain Ref pointer. The cast is unchecked and relies on the
    // collector being registered for REST post and get types alone, and the RefPtr lets the test
    // look at the result after the notification has ended.
    void handle(engine::Ref* object) { results.emplace_back(static_cast<RestResult*>(object)); }
    std::vector<engine::RefPtr<RestResult>> results;
};

using resttest::succeeded;

// Write callback for libcurl, which may call it several times for one reply, so it appends. The
// data is not zero-terminated, hence the explicit length. Returning any number other than size *
// count would make curl abort the transfer with a write error.
std::size_t collectBytes(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Status 0 means that no HTTP reply was obtained. No real reply has that code, so a failed
// transfer cannot pass for an expected status.
struct RawReply {
    long status = 0;
    std::string body;
};

// The simulator seeded with tests/fixtures/rest/webapi.json, the app's client pointed at it.
class WebApiSimulatorNetTest : public testing::Test {
  protected:
    // The simulator has to be running before anything is sent. A failed ASSERT here ends SetUp,
    // and GoogleTest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(api.start()) << api.lastError();
        zelvaro::test::ensureRunningScene();
        // adopt takes over the reference the new object starts with instead of adding a second
        // one.
        collector = engine::RefPtr<Collector>::adopt(new Collector());
        auto* centre = RestNotificationCenter::sharedNotificationCenter();
        // Subscribes to both enumerations by counting from 0 up to their last names,
        // UpdatePushTags and FacebookLogin. This relies on the values being contiguous. A kind
        // appended after either name would not reach the collector until the bound here is moved.
        for (int t = 0; t <= postType::UpdatePushTags; ++t)
            centre->addObserverForPostType(collector.get(), callfuncO_selector(Collector::handle),
                                           static_cast<postType::type>(t), nullptr);
        for (int t = 0; t <= getType::FacebookLogin; ++t)
            centre->addObserverForGetType(collector.get(), callfuncO_selector(Collector::handle),
                                          static_cast<getType::type>(t), nullptr);
    }
    void TearDown() override {
        // The collector is unsubscribed before the last frame is run, so whatever that frame still
        // delivers does not reach it, and the centre is left with no observer that the fixture is
        // about to release.
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(collector.get());
        zelvaro::test::runFrame();
        auto* session = SessionValues::sharedSessionValues();
        // SessionValues outlives the fixture. A session key or device token left in it would be
        // used by the next test's requests, which are meant to start logged out.
        session->sessionKey.clear();
        session->pushDeviceToken.clear();
        session->equippedItems.reset();
        session->shopCategories.reset();
        session->tableCategories.reset();
        session->jabberInfo.reset();
    }
    // Performs queued requests until performOneCycle reports that none is left, then runs one
    // frame. Tests look at the collector only after this call; before it, a request made through
    // the client has not been carried out.
    void drain() {
        while (client->performOneCycle()) {
        }
        zelvaro::test::runFrame();
    }
    // Logs Alice in through the client; the session key is the login's.
    void logIn() {
        client->sendLogin("alice@example.com", "alice-pass", true);
        drain();
        // The count covers everything collected so far, so the collector has to be empty when
        // logIn is called. An ASSERT in a helper leaves only the helper, which is why callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(collector->results.size(), 1u);
        auto* token = static_cast<RestAuthToken*>(collector->results[0].get());
        ASSERT_TRUE(token->success);
        SessionValues::sharedSessionValues()->sessionKey = token->token.session_id;
        // The login's own result is dropped so that the caller's next count starts at zero.
        collector->results.clear();
    }
    // One request past the client: target is the path with its query.
    RawReply raw(const std::string& method, const std::string& target, const std::string& body = {},
                 const std::string& cookie = {}) {
        // Returned unchanged, with status 0 and an empty body, when no curl handle can be made.
        RawReply reply;
        CURL* handle = curl_easy_init();
        if (!handle) return reply;
        const std::string url = sim().baseAddress() + target;
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        // Sets the method word alone and does not make curl send a body, so the body argument
        // matters only for POST and is ignored for GET.
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST") {
            // libcurl keeps this pointer and does not copy the text, so body has to stay alive
            // until curl_easy_perform returns. The explicit size lets an empty body go out as a
            // POST of length 0.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        const std::string cookieText = "ZELVAROSIM=" + cookie;
        // With an empty cookie no Cookie header is sent at all, which is a different case from
        // sending one with an empty value.
        if (!cookie.empty()) curl_easy_setopt(handle, CURLOPT_COOKIE, cookieText.c_str());
        // The simulator is reached over TLS with a certificate from the test CA. Naming that CA
        // lets curl's normal verification succeed without being switched off.
        curl_easy_setopt(handle, CURLOPT_CAINFO, ZELVARO_SIM_CA_CERT);
        // Keeps curl from using signals for its timeouts, which would disturb other threads in the
        // process. The 20 second limit below keeps a silent simulator from hanging the test run.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collectBytes);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.body);
        if (curl_easy_perform(handle) == CURLE_OK)
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_easy_cleanup(handle);
        return reply;
    }
    // A bare query parameter without a leading "?" or "&", so the caller has to put the separator
    // in front.
    static std::string key() { return "api_key=" + BuildSettings::sharedBuildSettings().getApiKey(); }

  public:
    // This and section() are public because the checks in everyKind() are lambdas outside the
    // class and reach the simulator through a fixture reference.
    webapisim::WebApiSimulator& sim() { return api.simulator(); }
    // Parses the section's current text on each call, so a check sees the records as they are
    // after the request. at() on the result throws when a key is missing, which GoogleTest reports
    // as a failure of the test.
    json::value section(const char* name) { return json::parse(sim().state().sectionText(name)); }

  protected:
    // Declared before the client, so the client is destroyed first and the simulator's fixture
    // outlives it.
    zelvaro::test::WebApiFixture api;
    // Created without a worker thread: requests run inside drain(), which keeps their order and
    // the moment of delivery fixed.
    std::unique_ptr<RestCommunication> client = RestCommunication::createWithoutWorker();
    engine::RefPtr<Collector> collector;
};

// One request kind through the client's own builder: what the simulator must have received and
// what the answer must show of the seeded records (empty when it does).
struct KindCase {
    // Has to be spelled exactly as the kind of the simulator's route, because the test compares
    // the two texts.
    const char* kind;
    const char* method;
    // The path as the simulator records it, without the query that carries the key and session.
    const char* path;
    std::function<void(RestCommunication&)> send;
    // Returns a text saying what was expected when the records do not match. It may be nullptr, in
    // which case only the delivery of the request and the success of the result are checked.
    std::function<std::string(const RestResult*, WebApiSimulatorNetTest&)> seeded;
};

template <class T>
const T* as(const RestResult* result) {
    // Gives null when the result is of another record type or is itself null.
    return dynamic_cast<const T*>(result);
}

// An empty return means a match, the convention shared by the seeded checks. Otherwise the text
// names both values, for example: got "Bob", want "Alice".
std::string expectText(const std::string& got, const std::string& want) {
    return got == want ? std::string() : "got \"" + got + "\", want \"" + want + "\"";
}

// Looks only at the direct elements of the list. Elements that are not objects or lack the key are
// passed over, and a value that is no array holds nothing. Boost.JSON compares signed and unsigned
// integers by value, but a number stored as a double does not equal an integer.
bool holdsObjectWith(const json::value& list, const char* key, std::int64_t value) {
    if (!list.is_array()) return false;
    for (const auto& v : list.as_array())
        if (v.is_object() && v.as_object().if_contains(key) && v.as_object().at(key) == value) return true;
    return false;
}

std::string expectThat(bool holds, const char* what) {
    return holds ? std::string() : what;
}

// In the order they run: the reads first, then what changes the records, the logout last.
std::vector<KindCase> everyKind() {
    using T = WebApiSimulatorNetTest;
    // The cases share one simulator and one session, so their order matters. UserInfo expects
    // "Alice" before ConvertUser renames her to "Alicia", Friends counts two before AcceptFriend
    // adds 1005, and ResendInvite uses invitation 31 before RemoveInvite takes it away.
    return {
        {"postType::Login", "POST", "/apiv1/user/login",
         [](auto& r) { r.sendLogin("alice@example.com", "alice-pass", true); },
         [](auto* res, T&) {
             const auto& token = as<RestAuthToken>(res)->token;
             // What follows runs in this session.
             SessionValues::sharedSessionValues()->sessionKey = token.session_id;
             return expectThat(token.user_id == 1001 && token.auth_key == "auth-1001" &&
                                   token.welcome_text == "Welcome back, Alice",
                               "Alice's token");
         }},
        {"getType::UserInfo", "GET", "/apiv1/user/info/1001", [](auto& r) { r.getInfo(1001); },
         [](auto* res, T&) { return expectText(as<RestUser>(res)->user.username, "Alice"); }},
        {"getType::UserLevel", "GET", "/apiv1/user/level/1001", [](auto& r) { r.getLevel(1001); },
         [](auto* res, T&) { return expectText(as<RestUserLevel>(res)->level.name, "Shark"); }},
        {"getType::UserStats", "GET", "/apiv1/user/stats/1001", [](auto& r) { r.getStats(1001); },
         [](auto* res, T&) {
             return expectThat(as<RestUserStats>(res)->stats.hand_played == 310, "310 hands");
         }},
        {"getType::Friends", "GET", "/apiv1/user/friends", [](auto& r) { r.getFriends(); },
         [](auto*, T&) {
             // Friends, pending friends, missions and rewards are checked in SessionValues and not
             // in the result object, because that is where the client leaves these lists.
             const auto& friends = SessionValues::sharedSessionValues()->friends;
             return friends.size() == 2 ? expectText(friends[0].name, "Bob") : "two friends";
         }},
        {"getType::PendingFriends", "GET", "/apiv1/user/pendingFriends",
         [](auto& r) { r.getPendingFriends(); },
         [](auto*, T&) {
             const auto* s = SessionValues::sharedSessionValues();
             // The request from 1005 is accepted by a later case, and invitation 31 is later
             // resent and removed, so both have to be present at this point.
             return expectThat(s->pendingFriendsIn.size() == 1 && s->pendingFriendsIn[0].user_id == 1005 &&
                                   s->invitedFriends.size() == 1 && s->invitedFriends[0].id == 31,
                               "the request of 1005 and invitation 31");
         }},
        {"getType::Missions", "GET", "/apiv1/user/missions", [](auto& r) { r.getMissions(); },
         [](auto*, T&) {
             const auto& missions = SessionValues::sharedSessionValues()->missions;
             return missions.empty() ? "one mission" : expectText(missions[0].name, "Play 10 hands");
         }},
        {"getType::Rewards", "GET", "/apiv1/user/rewards", [](auto& r) { r.getRewards(); },
         [](auto*, T&) {
             const auto& rewards = SessionValues::sharedSessionValues()->rewards;
             return rewards.empty() ? "one reward" : expectText(rewards[0].name, "First win");
         }},
        {"getType::ShopCategories", "GET", "/apiv1/shop/shopCategories",
         [](auto& r) { r.getShopCategories(); },
         [](auto* res, T&) {
             return expectThat(
                 as<RestShopCategories>(res)->levelOneNames == std::vector<std::string>{"Clothes", "Extras"},
                 "Clothes and Extras");
         }},
        {"getType::TableCategories", "GET", "/apiv1/shop/tableCategories",
         [](auto& r) { r.getTableCategories(); },
         [](auto* res, T&) {
             const auto& categories = as<RestShopCategories>(res)->categories;
             return categories.empty() ? "one category" : expectText(categories[0].lvl2, "Cold");
         }},
        {"getType::ShopItems", "GET", "/apiv1/shop/getShopItems/3",
         [](auto& r) { r.getShopItemsForCategory(3); },
         [](auto* res, T&) {
             const auto& items = as<RestShopItemList>(res)->items;
             return items.empty() ? "one item" : expectText(items[0].name, "Blue shirt");
         }},
        {"getType::EquippedItems", "GET", "/apiv1/shop/getEquippedItems",
         [](auto& r) { r.getEquippedItems(); },
         [](auto* res, T&) {
             const auto& items = as<RestShopItemList>(res)->items;
             return expectThat(items.size() == 1 && items[0].id == 301, "the blue shirt worn");
         }},
        {"getType::JabberInfo", "GET", "/apiv1/user/jabberInfo", [](auto& r) { r.getJabberInfo(); },
         [](auto* res, T&) { return expectText(as<RestJabberInfo>(res)->info.username, "alice1001"); }},
        {"getType::FacebookLogin", "GET", "/apiv1//user/facebookMobileLogin/accessToken/fb-token_1",
         [](auto& r) { r.sendFacebookLogin("fb-token_1"); },
         [](auto* res, T&) { return expectText(as<RestAuthToken>(res)->token.session_id, "session-1001"); }},
        {"postType::GetPokerServer", "POST", "/apiv1/user/getPokerServer",
         [](auto& r) { r.sendGetPokerServer(); },
         [](auto* res, T&) {
             const auto* servers = as<RestPokerServer>(res);
             return expectThat(servers->cashGameServers.size() == 1 &&
                                   servers->cashGameServers[0].port == 7001 &&
                                   servers->tourneyServers.size() == 1,
                               "the cash server on 7001 and one tourney server");
         }},
        {"postType::SendChips", "POST", "/apiv1/user/sendChips",
         [](auto& r) { r.sendSendChips(1002, "for you", 100); },
         [](auto*, T& t) {
             // Bob starts with 800.5 chips, and 800.5 + 100 = 900.5. Both numbers are exact in
             // binary, so comparing doubles with == is reliable here.
             return expectThat(t.section("users").at("1002").at("chips_wf").to_number<double>() == 900.5,
                               "Bob's 800.5 chips and 100 more");
         }},
        {"postType::GiveItem", "POST", "/apiv1/user/giveItem", [](auto& r) { r.sendGiveItem(2001, 1002, 5); },
         [](auto*, T& t) {
             return expectThat(holdsObjectWith(t.section("givenItems"), "to", 1002), "a gift for Bob");
         }},
        {"postType::GiveItemToTable", "POST", "/apiv1/user/giveItemToTable/0",
         [](auto& r) { r.sendGiveItemToTable(2001, 5); },
         [](auto*, T& t) {
             // A gift to the table is recorded with recipient 0, matching the 0 at the end of the
             // path. The gift to Bob from the case before is stored under 1002 and cannot satisfy
             // this check.
             return expectThat(holdsObjectWith(t.section("givenItems"), "to", 0), "a table gift");
         }},
        {"postType::ReportAbuse", "POST", "/apiv1/user/reportAbuse",
         [](auto& r) { r.sendReportAbuse(1002, "rude", "insult"); },
         [](auto*, T& t) {
             return expectThat(holdsObjectWith(t.section("abuseReports"), "abuser", 1002), "a report");
         }},
        {"postType::RegisterUser", "POST", "/apiv1/user/register",
         [](auto& r) {
             r.sendRegisterUser("carl", "carl@example.com", "m", "Carl", "C", "Berlin", "DE", "1990-01-01",
                                "pw");
         },
         [](auto*, T& t) {
             // Searches the section's serialized text, so the check does not depend on the id or
             // key the new account was given.
             return expectThat(
                 json::serialize(t.section("accounts")).find("carl@example.com") != std::string::npos,
                 "Carl's account");
         }},
        {"postType::RegisterGuest", "POST", "/apiv1/user/registerGuest",
         [](auto& r) { r.sendRegisterGuest("f"); },
         [](auto* res, T& t) {
             const auto& token = as<RestAuthToken>(res)->token;
             // userForSession gives 0 for a session that does not exist. Without the test for > 0,
             // a token with user id 0 and an unknown session would compare equal and pass.
             return expectThat(
                 t.sim().state().userForSession(token.session_id) == token.user_id && token.user_id > 0,
                 "a guest's live session");
         }},
        {"postType::LostPassword", "POST", "/apiv1/user/lostPassword",
         [](auto& r) { r.sendLostPassword("alice@example.com"); }, nullptr},
        {"postType::ChangePassword", "POST", "/apiv1/user/changePassword",
         [](auto& r) { r.sendChangePassword("alice-new"); },
         [](auto*, T& t) {
             return expectThat(json::serialize(t.section("accounts")).find("alice-new") != std::string::npos,
                               "the new password");
         }},
        {"postType::RequestFriend", "POST", "/apiv1/user/requestFriend",
         [](auto& r) { r.sendRequestFriend(1004); },
         [](auto*, T& t) {
             return expectThat(
                 holdsObjectWith(t.section("pendingFriends").at("1001").at("relationsOut"), "user_id", 1004),
                 "a request to 1004");
         }},
        {"postType::AcceptFriend", "POST", "/apiv1/user/acceptFriend",
         [](auto& r) { r.sendAcceptFriend(1005); },
         [](auto*, T& t) {
             return expectThat(holdsObjectWith(t.section("friends").at("1001"), "id", 1005), "1005 a friend");
         }},
        {"postType::RejectFriend", "POST", "/apiv1/user/rejectFriend",
         [](auto& r) { r.sendRejectFriend(1007); }, nullptr},
        {"postType::DeleteFriend", "POST", "/apiv1/user/deleteFriend",
         [](auto& r) { r.sendDeleteFriend(1006); },
         [](auto*, T& t) {
             // User 1006 stands for a request that is still pending, so the check looks among the
             // outgoing relations and not in the friends list.
             return expectThat(
                 !holdsObjectWith(t.section("pendingFriends").at("1001").at("relationsOut"), "user_id", 1006),
                 "the request to 1006 withdrawn");
         }},
        {"postType::UserAvatar", "POST", "/apiv1/user/avatar", [](auto& r) { r.sendUserAvatar({301}, true); },
         [](auto* res, T&) {
             // The file name is made of the user id and the item worn: user 1001 with item 301
             // gives 1001_301.png.
             return expectText(as<RestAvatarPreview>(res)->preview.avatarPath,
                               "/images/avatar/preview/1001_301.png");
         }},
        {"postType::InviteFriend", "POST", "/apiv1/user/inviteFriend",
         [](auto& r) {
             r.sendInviteFriends({{"dora", "dora@example.com"}, {"eve", "eve@example.com"}}, "join me");
         },
         [](auto*, T& t) {
             // One seeded invitation, number 31, plus dora and eve makes 3. The single invitation
             // to fred is sent afterwards, so it is not in this count.
             return expectThat(t.section("pendingFriends").at("1001").at("invites").as_array().size() == 3,
                               "two more invitations");
         }},
        {"postType::InviteFriend", "POST", "/apiv1/user/inviteFriend",
         [](auto& r) { r.sendInviteFriend("fred", "fred@example.com", "join me"); }, nullptr},
        {"postType::JoinTable", "POST", "/apiv1/challenge/joinTable",
         [](auto& r) { r.sendJoinTable(1002, 17); }, nullptr},
        {"postType::ShopAvatar", "POST", "/apiv1/shop/avatar",
         [](auto& r) { r.sendShopAvatar({301}, {302}); }, nullptr},
        {"postType::ResendInvite", "POST", "/apiv1/user/resendInvite/31",
         [](auto& r) { r.sendResendInvite(31); }, nullptr},
        {"postType::RemoveInvite", "POST", "/apiv1/user/removeInvite/31",
         [](auto& r) { r.sendRemoveInvite(31); },
         [](auto*, T& t) {
             return expectThat(
                 !holdsObjectWith(t.section("pendingFriends").at("1001").at("invites"), "id", 31),
                 "invitation 31 withdrawn");
         }},
        {"postType::UpdatePushTags", "POST", "/apiv1/user/updatePushTags",
         [](auto& r) {
             // sendUpdatePushTags takes no arguments, so the token has to be in SessionValues
             // before the call. TearDown clears it.
             SessionValues::sharedSessionValues()->pushDeviceToken = "device-token";
             r.sendUpdatePushTags();
         },
         [](auto*, T& t) {
             return expectText(std::string(t.section("settings").at("1001").at("device_token").as_string()),
                               "device-token");
         }},
        {"postType::ConvertUser", "POST", "/apiv1/user/convert",
         [](auto& r) {
             r.sendConvertUser("Alicia", "alice@example.com", "Alice", "A", "Bonn", "DE", "1990-02-02",
                               "pw2");
         },
         [](auto*, T& t) {
             return expectText(std::string(t.section("users").at("1001").at("username").as_string()),
                               "Alicia");
         }},
        {"postType::Logout", "POST", "/apiv1/user/logout", [](auto& r) { r.sendLogout(); },
         [](auto*, T& t) {
             // 0 means that no user belongs to the session any more. The id is the one Alice's
             // login handed out at the start of the list.
             return expectThat(t.sim().state().userForSession("session-1001") == 0, "the session ended");
         }},
    };
}

TEST_F(WebApiSimulatorNetTest, EveryKindTheClientBuildsIsServedWithTheSeededRecords) {
    std::set<std::string> kindsSent;
    for (const KindCase& c : everyKind()) {
        // Adds the kind to failure messages, since the assertions below are the same for all
        // cases.
        SCOPED_TRACE(c.kind);
        // Both lists are emptied for each case, so the counts of exactly one request and one
        // result below refer to this case alone. A client that sent a request twice would fail
        // there.
        collector->results.clear();
        sim().clearRequests();
        c.send(*client);
        drain();
        const auto requests = sim().requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& request = requests[0];
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.verdict, Verdict::Served) << request.refusal;
        EXPECT_EQ(request.status, 200) << request.refusal;
        // Route matching takes the path without its first seven characters, "/apiv1/". So
        // "/apiv1/user/info/1001" becomes "user/info/1001", while the Facebook path, which has two
        // slashes, keeps one in front.
        const auto match =
            webapisim::matchRoute(request.method, request.path.substr(std::string("/apiv1/").size()));
        // Has to be fatal, because the next line dereferences the route.
        ASSERT_TRUE(match.route);
        EXPECT_STREQ(match.route->kind, c.kind);
        // A set, so InviteFriend, which is sent in two forms, counts once in the comparison at the
        // end.
        kindsSent.insert(c.kind);
        // The logout alone posts no result.
        const RestResult* result = collector->results.empty() ? nullptr : collector->results[0].get();
        if (std::string(c.kind) != "postType::Logout") {
            ASSERT_EQ(collector->results.size(), 1u);
            if (!succeeded(result)) {
                ADD_FAILURE() << "the result failed";
                // A failed result does not carry the expected record, so the check of its contents
                // is skipped and the remaining kinds still run.
                continue;
            }
        }
        if (c.seeded) {
            EXPECT_EQ(c.seeded(result, *this), "");
        }
    }
    // Every kind of both enumerations, and every kind the simulator serves, was sent.
    std::set<std::string> served;
    for (const auto& route : webapisim::webApiRoutes()) served.insert(route.kind);
    EXPECT_EQ(kindsSent, served);
    // The enumerations start at 0, so the last value plus 1 is the number of kinds in each. The
    // sum catches a kind added inside either enumeration that has no route. One appended after
    // these two names needs the new last name here and in the loops of SetUp.
    EXPECT_EQ(served.size(),
              static_cast<std::size_t>(postType::UpdatePushTags + 1 + getType::FacebookLogin + 1));
    EXPECT_TRUE(sim().unknownRequests().empty());
}

TEST_F(WebApiSimulatorNetTest, RequestsAreRefusedAsTheServerRefusesThem) {
    struct Case {
        const char* name;
        const char* method;
        std::string target;
        std::string body;
        long status;
        // Text that has to occur somewhere in the recorded refusal, such as a field name in
        // quotes. It tells apart cases that share a status.
        const char* reason;
    };
    const std::string k = key();
    // No login runs in this test. The session id is written out so that a case carrying it is
    // refused for the reason it names and not for lack of a session.
    const std::string alice = "&PHPSESSID=session-1001";
    // A missing PHPSESSID is refused with "no session", an empty or unknown one with "invalid
    // session". Both are 401, so only the reason separates them. The wrong body cases all give 400
    // and name the field or the kind of malformation.
    const Case cases[] = {
        {"a wrong API key", "GET", "/apiv1/user/friends?api_key=wrongwrongxx" + alice, "", 403,
         "invalid api key"},
        {"no API key", "GET", "/apiv1/user/info/1001", "", 403, "invalid api key"},
        {"no session", "GET", "/apiv1/user/friends?" + k, "", 401, "no session"},
        {"a dead session", "GET", "/apiv1/user/friends?" + k + "&PHPSESSID=gone", "", 401, "invalid session"},
        {"an empty session where one is needed", "POST",
         "/apiv1/user/changePassword?" + k + "&PHPSESSID=", R"({"password":"x"})", 401, "invalid session"},
        {"a request before login without the session parameter", "POST", "/apiv1/user/registerGuest?" + k,
         R"({"sex":"f"})", 401, "no session"},
        {"GET for a POST kind", "GET", "/apiv1/user/login?" + k, "", 405, "only POST"},
        {"POST for a GET kind", "POST", "/apiv1/user/friends?" + k + alice, "{}", 405, "only GET"},
        {"a missing field", "POST", "/apiv1/user/sendChips?" + k + alice,
         R"({"receiverUserId":1002,"message":"hi"})", 400, "\"qty\""},
        {"a field of another type", "POST", "/apiv1/user/login?" + k,
         R"({"email":"alice@example.com","password":"alice-pass","rememberMe":"true"})", 400,
         "\"rememberMe\""},
        {"a body that is no JSON", "POST", "/apiv1/user/requestFriend?" + k + alice, "friend_id=1004", 400,
         "not JSON"},
        {"an array where an object is wanted", "POST", "/apiv1/user/acceptFriend?" + k + alice,
         R"([{"friend_id":1005}])", 400, "not a JSON object"},
        {"an invitation list with an incomplete element", "POST", "/apiv1/user/inviteFriend?" + k + alice,
         R"([{"name":"a","email":"a@example.com","message":"m"},{"name":"b"}])", 400, "\"email\""},
        {"an item list holding a string", "POST", "/apiv1/user/avatar?" + k + alice,
         R"({"changingRoomItems":[301,"302"]})", 400, "\"changingRoomItems\""},
        {"a picture posted", "POST", "/images/items/301.png", "", 405, "only GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearRequests();
        const RawReply reply = raw(c.method, c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // The client reads the refusal as the server's error record.
        const json::value error = json::parse(reply.body);
        EXPECT_EQ(error.at("code").to_number<long>(), c.status);
        const auto requests = sim().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].verdict, Verdict::Refused);
        EXPECT_EQ(requests[0].status, c.status);
        EXPECT_NE(requests[0].refusal.find(c.reason), std::string::npos) << requests[0].refusal;
    }
    // Refused requests change nothing.
    EXPECT_EQ(section("users").at("1002").at("chips_wf").to_number<double>(), 800.5);
    EXPECT_TRUE(sim().unknownRequests().empty());
}

TEST_F(WebApiSimulatorNetTest, ASessionServesOnlyTheClientWhoseCookieItWasHandedOutWith) {
    const std::string login = "/apiv1/user/login?" + key();
    const std::string body = R"({"email":"alice@example.com","password":"alice-pass","rememberMe":false})";
    // This login ties session-1001 to the cookie value "mine". The three requests that follow
    // differ only in their cookie.
    ASSERT_EQ(raw("POST", login, body, "mine").status, 200);
    const std::string friends = "/apiv1/user/friends?" + key() + "&PHPSESSID=session-1001";
    EXPECT_EQ(raw("GET", friends, "", "mine").status, 200);
    EXPECT_EQ(raw("GET", friends, "", "theirs").status, 401);
    EXPECT_EQ(raw("GET", friends, "", "").status, 401);
    // back() is the request sent without a cookie, so having none is treated like having someone
    // else's.
    EXPECT_NE(sim().requests().back().refusal.find("another client"), std::string::npos);

    // The app's client keeps its cookie in its jar; one that lost the jar is refused.
    ASSERT_NO_FATAL_FAILURE(logIn());
    client->getFriends();
    drain();
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_TRUE(succeeded(collector->results[0].get()));
    auto& files = engine::FileUtils::getInstance();
    const std::string jar = files.getWritablePath() + "cookie.txt";
    // remove returns false when there is no such file, so this also proves that the client wrote
    // its jar to disk. The 401 below relies on the client going back to the jar for its next
    // request.
    ASSERT_TRUE(std::filesystem::remove(jar));
    collector->results.clear();
    client->getFriends();
    drain();
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_EQ(static_cast<RestStatusObject*>(collector->results[0].get())->error.code, 401);

    // A new login ties the session to the new cookie; a logout ends the tie with the session.
    collector->results.clear();
    ASSERT_NO_FATAL_FAILURE(logIn());
    client->getFriends();
    drain();
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_TRUE(succeeded(collector->results[0].get()));
    client->sendLogout();
    drain();
    // After the logout another cookie can log in and use the same session id, so nothing of the
    // earlier tie to the client's cookie remains.
    EXPECT_EQ(raw("POST", login, body, "theirs").status, 200);
    EXPECT_EQ(raw("GET", friends, "", "theirs").status, 200);
}

// An outage, not a new server: while stopped the client gets no reply (code 0); resumed on the
// same port, the session handed out before still serves the same client.
TEST_F(WebApiSimulatorNetTest, AfterAnOutageTheSameSessionIsServedOnTheSamePort) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const unsigned short port = sim().port();
    sim().stop();
    client->getFriends();
    drain();
    // A request that gets no reply still produces one result, so callers are told of an outage
    // instead of waiting.
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_FALSE(succeeded(collector->results[0].get()));
    EXPECT_EQ(static_cast<RestStatusObject*>(collector->results[0].get())->error.code, 0);

    ASSERT_TRUE(sim().resume()) << sim().lastError();
    EXPECT_EQ(sim().port(), port);
    // Resuming a simulator that is already running is refused and returns false. The requests
    // below show that the refused call leaves it serving.
    EXPECT_FALSE(sim().resume());
    collector->results.clear();
    // There is no second login: the session key in SessionValues and the cookie in the jar both
    // date from before the stop.
    client->getFriends();
    drain();
    ASSERT_EQ(collector->results.size(), 1u);
    EXPECT_TRUE(succeeded(collector->results[0].get()));
}

TEST_F(WebApiSimulatorNetTest, AnUnknownRequestIsAnswered404AndRecorded) {
    // Path and query are kept apart because the simulator records the path alone, and the
    // comparison after the loop needs it in that form.
    struct Case {
        const char* method;
        std::string path;
        std::string query;
    };
    const std::string query = "?" + key() + "&PHPSESSID=session-1001";
    // Several entries are near misses of real routes: a missing id, a word where a number belongs,
    // one path segment too many, and another API version. They carry a key and session, so a 404
    // cannot be mistaken for a 401 or 403.
    const Case unknown[] = {
        {"GET", "/apiv1/user/everything", query},
        {"POST", "/apiv1/shop/buyEverything", query},
        {"GET", "/apiv1/user/info", query},
        {"GET", "/apiv1/user/info/me", query},
        {"GET", "/apiv1/shop/getShopItems/3/4", query},
        {"GET", "/apiv2/user/friends", query},
        {"GET", "/favicon.ico", ""},
    };
    for (const Case& c : unknown) {
        // The parentheses make the first addition one of a literal and a std::string. Two plain
        // character pointers could not be added.
        SCOPED_TRACE(c.method + (" " + c.path));
        const RawReply reply = raw(c.method, c.path + c.query, "{}");
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(json::parse(reply.body).at("code").to_number<int>(), 404);
        EXPECT_EQ(sim().requests().back().verdict, Verdict::Unknown);
    }
    const auto recorded = sim().unknownRequests();
    // Fatal, so that the loop below cannot index past the end of the seven cases. The simulator
    // has to keep unknown requests in order of arrival.
    ASSERT_EQ(recorded.size(), std::size(unknown));
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].method, unknown[i].method);
        EXPECT_EQ(recorded[i].path, unknown[i].path);
    }

    // A picture the server does not have and a settlement of an unknown product are misses of known
    // requests, not unknown ones.
    sim().setSettlementKey("store-key");
    // Drops the seven unknown requests from above as well; the last check of the test expects that
    // list to be empty.
    sim().clearRequests();
    EXPECT_EQ(raw("GET", "/images/items/999.png" + query).status, 404);
    // Sent without an API key and still answered with 200, unlike the calls under /apiv1/.
    EXPECT_EQ(raw("GET", "/images/avatar/thumbs/1001.png?PHPSESSID=session-1001").status, 200);
    // raw() cannot set request headers, so the settlement order gets a curl handle of its own.
    CURL* handle = curl_easy_init();
    ASSERT_TRUE(handle);
    std::string body;
    const std::string url = sim().baseAddress() + webapisim::WebApiSimulator::kSettlementPath;
    const std::string order = R"({"orderId":"o-1","productId":"nothing","userId":1001})";
    curl_slist* headers = curl_slist_append(nullptr, "Authorization: Bearer store-key");
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // Setting the post fields also makes the request a POST. With no size given, curl measures the
    // text itself, and it keeps only the pointer, so order has to outlive the transfer.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, order.c_str());
    curl_easy_setopt(handle, CURLOPT_CAINFO, ZELVARO_SIM_CA_CERT);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collectBytes);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    ASSERT_EQ(curl_easy_perform(handle), CURLE_OK);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // curl does not copy the header list, so it may be freed only once the transfer is done.
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
    EXPECT_EQ(status, 404) << body;
    const auto known = sim().requests();
    // The missing picture, the thumbnail and the settlement order.
    ASSERT_EQ(known.size(), 3u);
    // Two of the three were answered with 404 and still count as Served: the verdict says whether
    // the request matched something the simulator handles, not whether the thing asked for exists.
    for (const auto& request : known) EXPECT_EQ(request.verdict, Verdict::Served) << request.path;
    EXPECT_TRUE(sim().unknownRequests().empty());
}

}  // namespace
