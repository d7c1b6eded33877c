/*
 * Pins down the exact requests the REST client queues, without sending them. The client is created
 * without a worker, so whatever an operation adds stays in the POST or GET queue, where URL and
 * body can be read back. A parameterized test runs one case per row of a table, and a second
 * fixture covers queue behaviour such as serials, language and the moment the session key is
 * taken. Settings and session values are process-wide singletons, so the fixtures put back what
 * they change. The last test checks the form in which URLs are logged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/UserDefault.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "rest/RestCommunication.h"
#include "rest/RestFetchBlock.h"

namespace {

// `SetUp` stores only the host part; the `/apiv1/` prefix is added by the client and is therefore
// part of what is tested.
const std::string kBase = "https://api.test/apiv1/";
// First query parameter of each expected URL. No test in this fixture sets a key, so it has to
// equal the default in the build settings.
const std::string kKey = "?api_key=kumbelqiwaxo";

// One row of the table: the call to make and the request expected from it.
struct RequestCase {
    const char* name;
    // Receives the fixture's client, so the call itself runs only after the test has set the
    // session values.
    std::function<void(RestCommunication&)> send;
    // Put into the session values before `send` runs; empty stands for a client with no session.
    std::string sessionKey;
    std::string method;
    std::string url;
    // Compared for POST only; GET rows leave it empty.
    std::string body;
};

// Gives each case a fresh client with empty queues, so one call should leave exactly one request.
class RestRequests : public testing::TestWithParam<RequestCase> {
  protected:
    void SetUp() override {
        BuildSettings::sharedBuildSettings().setWebApiBaseAddress("https://api.test");
        client = RestCommunication::createWithoutWorker();
    }
    // The build settings and session values outlive the test, so leftovers would leak into later
    // tests of the same process.
    void TearDown() override {
        BuildSettings::sharedBuildSettings().restoreDefaults();
        SessionValues::sharedSessionValues()->sessionKey.clear();
        SessionValues::sharedSessionValues()->pushDeviceToken.clear();
    }
    std::unique_ptr<RestCommunication> client;
};

// Besides matching the request itself, the test demands that the other queue is empty, so an
// operation that queued to both, or to the wrong one, fails.
TEST_P(RestRequests, QueuesTheExactRequest) {
    const RequestCase& c = GetParam();
    SessionValues::sharedSessionValues()->sessionKey = c.sessionKey;
    // Needed by the `updatePushTags` row: without a device token that call queues nothing. The
    // other rows are unaffected by it.
    SessionValues::sharedSessionValues()->pushDeviceToken = "tok";
    // Only this flag is switched on, which is why the `updatePushTags` body shows `daily_bonus`
    // true and the other two false.
    engine::UserDefault::getInstance().setBoolForKey("dailyBonus", true);
    c.send(*client);
    const auto posts = client->getPostQueue();
    const auto gets = client->getGetQueue();
    // The size is asserted fatally because `front()` on an empty queue would be undefined.
    if (c.method == "POST") {
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_TRUE(gets.empty());
        EXPECT_EQ(posts.front().url, c.url);
        EXPECT_EQ(posts.front().body, c.body);
    } else {
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_TRUE(posts.empty());
        EXPECT_EQ(gets.front().url, c.url);
    }
}

// Builds an expected URL. The session "-" means no `PHPSESSID` parameter at all, whereas an empty
// session still gives the parameter with nothing after the equals sign: the `login` row ends after
// the key, the `registerGuest` row ends in `&PHPSESSID=`.
std::string url(const std::string& path, const std::string& session = "SID") {
    return kBase + path + kKey + (session == "-" ? "" : "&PHPSESSID=" + session);
}

using R = RestCommunication;

// One row per operation, with extra rows for edge cases. Bodies are compared as text, so member
// order and escaping count. Login, info and level carry no session parameter even though a key is
// set. An info id of -1 is written as unsigned, 4294967295, while `rejectFriend` keeps -1. The
// Facebook token is percent-encoded except for characters such as "-" and "_", and its path starts
// with a slash, giving two after `apiv1`. Row names become test names, so they must be unique and
// use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, RestRequests,
    testing::Values(
        RequestCase{"sendChips", [](R& r) { r.sendSendChips(5, "Hi \"you\"\n\\", 250); }, "SID", "POST",
                    url("user/sendChips"), R"({"receiverUserId":5,"message":"Hi \"you\"\n\\","qty":250})"},
        RequestCase{"logout", [](R& r) { r.sendLogout(); }, "SID", "POST", url("user/logout"), ""},
        RequestCase{"giveItem", [](R& r) { r.sendGiveItem(1, 2, 3); }, "SID", "POST", url("user/giveItem"),
                    R"({"itemId":1,"receiverId":2,"gameId":3})"},
        RequestCase{"giveItemToTable", [](R& r) { r.sendGiveItemToTable(4, 9); }, "SID", "POST",
                    url("user/giveItemToTable/0"), R"({"itemId":4,"gameId":9})"},
        RequestCase{"reportAbuse", [](R& r) { r.sendReportAbuse(8, "rude", "insult"); }, "SID", "POST",
                    url("user/reportAbuse"), R"({"abuser":8,"message":"rude","abuseCode":"insult"})"},
        RequestCase{
            "registerUser",
            [](R& r) { r.sendRegisterUser("u", "e@x", "m", "F", "N", "C", "DE", "1990-01-02", "pw"); }, "SID",
            "POST", url("user/register"),
            R"({"username":"u","email":"e@x","sex":"m","forename":"F","name":"N","city":"C","country":"DE","birthday":"1990-01-02","password":"pw","repeat_password":"pw"})"},
        RequestCase{
            "convertUser", [](R& r) { r.sendConvertUser("u", "e@x", "F", "N", "C", "DE", "b", "pw"); }, "SID",
            "POST", url("user/convert"),
            R"({"username":"u","email":"e@x","forename":"F","name":"N","city":"C","country":"DE","birthday":"b","password":"pw"})"},
        RequestCase{"login", [](R& r) { r.sendLogin("a@b.c", "p\u00e4ss", false); }, "SID", "POST",
                    url("user/login", "-"),
                    "{\"email\":\"a@b.c\",\"password\":\"p\xC3\xA4ss\",\"rememberMe\":false}"},
        RequestCase{"registerGuest", [](R& r) { r.sendRegisterGuest("f"); }, "", "POST",
                    url("user/registerGuest", ""), R"({"sex":"f"})"},
        RequestCase{"lostPassword", [](R& r) { r.sendLostPassword("a@b.c"); }, "SID", "POST",
                    url("user/lostPassword"), R"({"email":"a@b.c"})"},
        RequestCase{"changePassword", [](R& r) { r.sendChangePassword("new"); }, "SID", "POST",
                    url("user/changePassword"), R"({"password":"new"})"},
        RequestCase{"requestFriend", [](R& r) { r.sendRequestFriend(12); }, "SID", "POST",
                    url("user/requestFriend"), R"({"friend_id":12})"},
        RequestCase{"acceptFriend", [](R& r) { r.sendAcceptFriend(12); }, "SID", "POST",
                    url("user/acceptFriend"), R"({"friend_id":12})"},
        RequestCase{"rejectFriend", [](R& r) { r.sendRejectFriend(-1); }, "SID", "POST",
                    url("user/rejectFriend"), R"({"friend_id":-1})"},
        RequestCase{"deleteFriend", [](R& r) { r.sendDeleteFriend(12); }, "SID", "POST",
                    url("user/deleteFriend"), R"({"friend_id":12})"},
        RequestCase{"avatarPreview",
                    [](R& r) {
                        // Order and duplicates are kept, and without saving the body has no `save`
                        // member at all; the next row shows it as the string "true", not a
                        // boolean.
                        r.sendUserAvatar({3, 1, 3}, false);
                    },
                    "SID", "POST", url("user/avatar"), R"({"changingRoomItems":[3,1,3]})"},
        RequestCase{"avatarSave", [](R& r) { r.sendUserAvatar({}, true); }, "SID", "POST", url("user/avatar"),
                    R"({"changingRoomItems":[],"save":"true"})"},
        RequestCase{
            "inviteFriends",
            [](R& r) {
                // The entries come out ordered by name, not as given here: Zed, al, bob, because
                // capitals sort before small letters in a byte comparison.
                r.sendInviteFriends({{"bob", "b@x"}, {"Zed", "z@x"}, {"al", "a@x"}}, "join");
            },
            "SID", "POST", url("user/inviteFriend"),
            R"([{"name":"Zed","email":"z@x","message":"join"},{"name":"al","email":"a@x","message":"join"},{"name":"bob","email":"b@x","message":"join"}])"},
        RequestCase{"inviteFriendsEmpty", [](R& r) { r.sendInviteFriends({}, "m"); }, "SID", "POST",
                    url("user/inviteFriend"), "[]"},
        RequestCase{"inviteFriend", [](R& r) { r.sendInviteFriend("al", "a@x", "hi"); }, "SID", "POST",
                    url("user/inviteFriend"), R"({"name":"al","email":"a@x","message":"hi"})"},
        RequestCase{"joinTable", [](R& r) { r.sendJoinTable(7, 70); }, "SID", "POST",
                    url("challenge/joinTable"), R"({"friend_id":7,"game_id":70})"},
        RequestCase{"shopAvatar",
                    [](R& r) {
                        // The changing room items are the first argument and the cart the second,
                        // but the body writes `cartItems` first. Swapping the arguments would
                        // still compile.
                        r.sendShopAvatar({1, 2}, {9});
                    },
                    "SID", "POST", url("shop/avatar"), R"({"cartItems":[9],"changingRoomItems":[1,2]})"},
        RequestCase{"removeInvite", [](R& r) { r.sendRemoveInvite(31); }, "SID", "POST",
                    url("user/removeInvite/31"), ""},
        RequestCase{"resendInvite", [](R& r) { r.sendResendInvite(0); }, "SID", "POST",
                    url("user/resendInvite/0"), ""},
        RequestCase{"getPokerServer", [](R& r) { r.sendGetPokerServer(); }, "SID", "POST",
                    url("user/getPokerServer"), ""},
        RequestCase{"updatePushTags", [](R& r) { r.sendUpdatePushTags(); }, "SID", "POST",
                    url("user/updatePushTags"),
                    R"({"device_token":"tok","daily_bonus":true,"gifts":false,"friends_request":false})"},
        RequestCase{"info", [](R& r) { r.getInfo(-1); }, "SID", "GET", url("user/info/4294967295", "-"), ""},
        RequestCase{"level", [](R& r) { r.getLevel(7); }, "SID", "GET", url("user/level/7", "-"), ""},
        RequestCase{"stats", [](R& r) { r.getStats(7); }, "SID", "GET", url("user/stats/7"), ""},
        RequestCase{"friends", [](R& r) { r.getFriends(); }, "SID", "GET", url("user/friends"), ""},
        RequestCase{"pendingFriends", [](R& r) { r.getPendingFriends(); }, "SID", "GET",
                    url("user/pendingFriends"), ""},
        RequestCase{"missions", [](R& r) { r.getMissions(); }, "SID", "GET", url("user/missions"), ""},
        RequestCase{"rewards", [](R& r) { r.getRewards(); }, "SID", "GET", url("user/rewards"), ""},
        RequestCase{"shopCategories", [](R& r) { r.getShopCategories(); }, "SID", "GET",
                    url("shop/shopCategories"), ""},
        RequestCase{"tableCategories", [](R& r) { r.getTableCategories(); }, "SID", "GET",
                    url("shop/tableCategories"), ""},
        RequestCase{"shopItems", [](R& r) { r.getShopItemsForCategory(3); }, "SID", "GET",
                    url("shop/getShopItems/3"), ""},
        RequestCase{"equippedItems", [](R& r) { r.getEquippedItems(); }, "SID", "GET",
                    url("shop/getEquippedItems"), ""},
        RequestCase{"jabberInfo", [](R& r) { r.getJabberInfo(); }, "", "GET", url("user/jabberInfo", ""), ""},
        RequestCase{"facebookLogin", [](R& r) { r.sendFacebookLogin("ab-C_9/+="); }, "SID", "GET",
                    url("/user/facebookMobileLogin/accessToken/ab-C_9%2F%2B%3D"), ""}),
    [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// For tests that look at the queues themselves rather than one exact request. `TearDown` leaves
// the session key alone, so a test that sets it must clear it.
class RestRequestQueue : public testing::Test {
  protected:
    void TearDown() override {
        SessionValues::sharedSessionValues()->pushDeviceToken.clear();
        BuildSettings::sharedBuildSettings().restoreDefaults();
    }
    std::unique_ptr<RestCommunication> client = RestCommunication::createWithoutWorker();
};

// The return value is normally the request's serial; 0 tells the caller that nothing was queued.
TEST_F(RestRequestQueue, PushTagsWithoutATokenQueueNothing) {
    SessionValues::sharedSessionValues()->pushDeviceToken.clear();
    EXPECT_EQ(client->sendUpdatePushTags(), 0u);
    EXPECT_TRUE(client->getPostQueue().empty());
}

// Requests are not merged, even when they are equal, and the serials let a caller tell the two
// apart. They also match the entries in queue order.
TEST_F(RestRequestQueue, IdenticalRequestsAreBothQueuedWithTheirOwnSerials) {
    const auto first = client->getFriends();
    const auto second = client->getFriends();
    EXPECT_NE(first, second);
    const auto queue = client->getGetQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].serial, first);
    EXPECT_EQ(queue[1].serial, second);
}

// The language is fixed when a request is queued, so changing the provider afterwards does not
// touch earlier entries. With no provider set here the result is "en", "de" is passed on, and "es"
// falls back to "en".
TEST_F(RestRequestQueue, AcceptLanguageFollowsTheDeviceLanguage) {
    auto& settings = BuildSettings::sharedBuildSettings();
    client->getFriends();
    settings.setDeviceLanguageProvider([] { return std::string("de"); });
    client->getFriends();
    settings.setDeviceLanguageProvider([] { return std::string("es"); });
    client->sendLogout();
    EXPECT_EQ(client->getGetQueue()[0].acceptLanguage, "en");
    EXPECT_EQ(client->getGetQueue()[1].acceptLanguage, "de");
    // The logout was queued third but is the first entry of its own queue.
    EXPECT_EQ(client->getPostQueue()[0].acceptLanguage, "en");
}

// A later login must not change requests that are already waiting. The URL is inspected after the
// key became "new" and still has to contain "old".
TEST_F(RestRequestQueue, TheSessionKeyIsTakenWhenTheRequestIsQueued) {
    auto* session = SessionValues::sharedSessionValues();
    session->sessionKey = "old";
    client->getFriends();
    session->sessionKey = "new";
    EXPECT_NE(client->getGetQueue()[0].url.find("PHPSESSID=old"), std::string::npos);
    // The fixture does not reset this value, so it is done here.
    session->sessionKey.clear();
}

// The logged form drops everything from the question mark on, which removes key and session. For
// the Facebook login the token sits in the path instead, so the text after `accessToken/` is cut
// as well. A URL with neither is left unchanged.
TEST(RestFetchBlockLog, LoggedUrlsCarryNoKeyAndNoToken) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://api.test/apiv1/user/friends?api_key=k&PHPSESSID=s", "https://api.test/apiv1/user/friends"},
        {"https://api.test/apiv1/user/info/7", "https://api.test/apiv1/user/info/7"},
        {"https://api.test/apiv1//user/facebookMobileLogin/accessToken/EAAB%2Fx?api_key=k&PHPSESSID=s",
         "https://api.test/apiv1//user/facebookMobileLogin/accessToken/"},
    };
    for (const auto& c : cases) EXPECT_EQ(RestFetchBlock::urlForLog(c.url), c.shown) << c.url;
}

}  // namespace
