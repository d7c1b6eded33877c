/*
 * Turns web API operations into queued HTTP requests and their replies into results for the main
 * thread. A send or get method builds the URL and body, and queuePost or queueGet stamps the entry
 * with a serial and a language before appending it. performOneCycle copies the front entry, runs
 * the transfer through RestFetchBlock and removes the entry once the reply has been handled. The
 * reply handlers pick a parser by request kind and pass the result to RestNotificationCenter.
 * Queuing and performing meet in the two deques, which are touched only under m_mutex.
 */
#include "rest/RestCommunication.h"

#include <cstdlib>

#include <chrono>
#include <thread>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "engine/Thread.h"
#include "engine/UserDefault.h"
#include "frame/BuildSettings.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/RestJson.h"
#include "frame/SessionValues.h"
#include "rest/RestDelivery.h"
#include "rest/RestFetchBlock.h"
#include "rest/RestNotificationCenter.h"
#include "rest/RestPreParse.h"

namespace {

// The worker polls rather than being woken, so a request queued while it is idle can wait up to
// this long before its transfer starts. A shorter pause cuts that delay but wakes an idle worker
// more often than the present 20 times a second at most.
constexpr auto kCyclePause = std::chrono::milliseconds(50);

std::string writeBody(const boost::json::value& body) {
    return RestJson::write(body);
}

// Keeps the order and any duplicates of the ids. An empty vector gives an empty JSON array, so the
// key that holds it is still sent.
boost::json::array intArray(const std::vector<int>& ids) {
    boost::json::array array;
    array.reserve(ids.size());
    for (int id : ids) array.emplace_back(id);
    return array;
}

// Percent-encodes everything but the unreserved characters, for a path segment.
std::string encodePathSegment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: bytes of UTF-8 text above 0x7F would be negative in a signed
    // char, and the shift below would then index before the start of the hex table.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low half: '|' is 0x7C, so it becomes "%7C". A character of
            // several UTF-8 bytes gives one such group per byte, for example "%C3%A9" for é.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// The "Accept-Language" value of a request, fixed when it is queued.
std::string acceptLanguage() {
    // Any device language other than "de" falls back to English.
    return BuildSettings::sharedBuildSettings().getDeviceLanguage() == "de" ? "de" : "en";
}

// Shared by the four friend operations, which differ only in path and kind. The key is "friend_id"
// with an underscore, while the item requests use "itemId" and "receiverId"; these spellings are
// part of the wire format and must not be unified.
std::string friendBody(int friendId) {
    return writeBody(boost::json::object{{"friend_id", friendId}});
}

}  // namespace

RestCommunication* RestCommunication::sharedRestCommunication() {
    // Lives until the process ends; its worker stops at exit.
    static RestCommunication* instance = [] {
        auto* client = new RestCommunication();
        // Started after construction is complete, so the new thread sees a finished object. The
        // worker uses its captured pointer and does not need this static to be initialised yet.
        client->startWorker();
        return client;
    }();
    return instance;
}

std::unique_ptr<RestCommunication> RestCommunication::createWithoutWorker() {
    return std::unique_ptr<RestCommunication>(new RestCommunication());
}

RestCommunication::RestCommunication() {
    // The hand-off objects live on the main thread; make them there, before any result exists.
    RestNotificationCenter::sharedNotificationCenter();
    GameNodeActionDistributor::sharedGameNodeActionDistributor();
    SessionValues::sharedSessionValues();
}

// Enough for a client without a worker, whose m_worker never holds a thread. Destroying a client
// whose worker is still joinable would end the process through std::terminate, so such a client
// must be joined first; the shared one is never deleted.
RestCommunication::~RestCommunication() = default;

void RestCommunication::startWorker() {
    // Exit handlers run in reverse order: registered after the TLS library's (made by libcurl's
    // initialisation), this one runs first.
    RestFetchBlock::initialiseLibrary();
    // The thread holds a plain pointer to this client, so the client must outlive it.
    m_worker = std::thread([this] { threadedRunLoop(); });
    std::atexit(&RestCommunication::stopWorkerAtExit);
}

void RestCommunication::stopWorkerAtExit() {
    RestCommunication* client = sharedRestCommunication();
    // A worker inside a transfer cannot look at m_stopping, so the transfer is ended to keep the
    // join below from waiting for the network. The join can still take the rest of one cycle and
    // its pause.
    RestFetchBlock::abortAllTransfers();
    client->m_stopping = true;
    if (client->m_worker.joinable()) client->m_worker.join();
}

// The session key is written into the URL at the moment of the call, so a later change of session
// does not affect a request already queued. Nothing is escaped here: a caller that puts free text
// into the path must encode it first, as sendFacebookLogin does.
std::string RestCommunication::createURLWithOptions(const std::string& path, bool withSession) const {
    const auto& settings = BuildSettings::sharedBuildSettings();
    std::string url = settings.getWebApiBaseAddress() + "/apiv1/" + path + "?api_key=" + settings.getApiKey();
    if (withSession) url += "&PHPSESSID=" + SessionValues::sharedSessionValues()->sessionKey;
    return url;
}

std::string RestCommunication::createURLWithOptions(const std::string& path, std::uint32_t id,
                                                    bool withSession) const {
    // The id has to join the path before the query is added: "user/stats" with 42 becomes
    // "user/stats/42?api_key=...". Pass all three arguments when there is an id; with two, a
    // number would convert to bool and be taken as withSession.
    return createURLWithOptions(path + "/" + std::to_string(id), withSession);
}

std::uint64_t RestCommunication::queuePost(std::string url, std::string body, postType::type type) {
    postMessageStruct entry;
    entry.url = std::move(url);
    entry.body = std::move(body);
    entry.type = type;
    // Counting starts at 1 and POST and GET share the counter, so a serial identifies a request
    // across both queues and 0 stays free to mean that nothing was queued.
    entry.serial = m_nextSerial.fetch_add(1);
    entry.acceptLanguage = acceptLanguage();
    // Copied while the entry is still ours: once it is in the queue, the worker may take it as
    // soon as the lock is released.
    const std::uint64_t serial = entry.serial;
    std::lock_guard lock(m_mutex);
    m_postQueue.push_back(std::move(entry));
    return serial;
}

// Works like queuePost, without a body. A GET waits behind POST requests queued after it, so
// serial order is not the order of transfer.
std::uint64_t RestCommunication::queueGet(std::string url, getType::type type) {
    getMessageStruct entry;
    entry.url = std::move(url);
    entry.type = type;
    entry.serial = m_nextSerial.fetch_add(1);
    entry.acceptLanguage = acceptLanguage();
    const std::uint64_t serial = entry.serial;
    std::lock_guard lock(m_mutex);
    m_getQueue.push_back(std::move(entry));
    return serial;
}

// POST requests.

std::uint64_t RestCommunication::sendSendChips(int receiverUserId, const char* message, int quantity) {
    // A null message is sent as an empty string, so the "message" key is present in every such
    // request.
    boost::json::object body{
        {"receiverUserId", receiverUserId}, {"message", message ? message : ""}, {"qty", quantity}};
    return queuePost(createURLWithOptions("user/sendChips", true), writeBody(body), postType::SendChips);
}

std::uint64_t RestCommunication::sendLogout() {
    // The braces give an empty string, so the body has zero bytes rather than an empty JSON
    // object. Since the URL already carries the session key, the session values may be cleared
    // right after this call. The returned serial never comes back in a result.
    return queuePost(createURLWithOptions("user/logout", true), {}, postType::Logout);
}

std::uint64_t RestCommunication::sendGiveItem(int itemId, int receiverId, int gameId) {
    boost::json::object body{{"itemId", itemId}, {"receiverId", receiverId}, {"gameId", gameId}};
    return queuePost(createURLWithOptions("user/giveItem", true), writeBody(body), postType::GiveItem);
}

std::uint64_t RestCommunication::sendGiveItemToTable(int itemId, int gameId) {
    boost::json::object body{{"itemId", itemId}, {"gameId", gameId}};
    // This path always carries the id 0; the item and the game travel in the body.
    return queuePost(createURLWithOptions("user/giveItemToTable", 0u, true), writeBody(body),
                     postType::GiveItemToTable);
}

std::uint64_t RestCommunication::sendReportAbuse(int abuserUserId, const std::string& message,
                                                 const std::string& reason) {
    boost::json::object body{{"abuser", abuserUserId}, {"message", message}, {"abuseCode", reason}};
    return queuePost(createURLWithOptions("user/reportAbuse", true), writeBody(body), postType::ReportAbuse);
}

std::uint64_t RestCommunication::sendRegisterUser(const std::string& username, const std::string& email,
                                                  const std::string& sex, const std::string& forename,
                                                  const std::string& name, const std::string& city,
                                                  const std::string& country, const std::string& birthday,
                                                  const std::string& password) {
    // Both password keys are filled from the one argument, so comparing two typed passwords has to
    // happen before this call.
    boost::json::object body{{"username", username},       {"email", email},       {"sex", sex},
                             {"forename", forename},       {"name", name},         {"city", city},
                             {"country", country},         {"birthday", birthday}, {"password", password},
                             {"repeat_password", password}};
    return queuePost(createURLWithOptions("user/register", true), writeBody(body), postType::RegisterUser);
}

std::uint64_t RestCommunication::sendConvertUser(const std::string& username, const std::string& email,
                                                 const std::string& forename, const std::string& name,
                                                 const std::string& city, const std::string& country,
                                                 const std::string& birthday, const std::string& password) {
    boost::json::object body{{"username", username}, {"email", email},      {"forename", forename},
                             {"name", name},         {"city", city},        {"country", country},
                             {"birthday", birthday}, {"password", password}};
    return queuePost(createURLWithOptions("user/convert", true), writeBody(body), postType::ConvertUser);
}

std::uint64_t RestCommunication::sendLogin(const std::string& email, const std::string& password,
                                           bool rememberMe) {
    boost::json::object body{{"email", email}, {"password", password}, {"rememberMe", rememberMe}};
    // The one POST that goes out without a session key.
    return queuePost(createURLWithOptions("user/login", false), writeBody(body), postType::Login);
}

std::uint64_t RestCommunication::sendRegisterGuest(const std::string& sex) {
    return queuePost(createURLWithOptions("user/registerGuest", true),
                     writeBody(boost::json::object{{"sex", sex}}), postType::RegisterGuest);
}

std::uint64_t RestCommunication::sendLostPassword(const std::string& email) {
    return queuePost(createURLWithOptions("user/lostPassword", true),
                     writeBody(boost::json::object{{"email", email}}), postType::LostPassword);
}

std::uint64_t RestCommunication::sendChangePassword(const std::string& password) {
    return queuePost(createURLWithOptions("user/changePassword", true),
                     writeBody(boost::json::object{{"password", password}}), postType::ChangePassword);
}

std::uint64_t RestCommunication::sendRequestFriend(int friendId) {
    return queuePost(createURLWithOptions("user/requestFriend", true), friendBody(friendId),
                     postType::RequestFriend);
}

std::uint64_t RestCommunication::sendAcceptFriend(int friendId) {
    return queuePost(createURLWithOptions("user/acceptFriend", true), friendBody(friendId),
                     postType::AcceptFriend);
}

std::uint64_t RestCommunication::sendRejectFriend(int friendId) {
    return queuePost(createURLWithOptions("user/rejectFriend", true), friendBody(friendId),
                     postType::RejectFriend);
}

std::uint64_t RestCommunication::sendDeleteFriend(int friendId) {
    return queuePost(createURLWithOptions("user/deleteFriend", true), friendBody(friendId),
                     postType::DeleteFriend);
}

std::uint64_t RestCommunication::sendUserAvatar(const std::vector<int>& itemIds, bool save) {
    boost::json::object body{{"changingRoomItems", intArray(itemIds)}};
    // The flag is sent as the string "true", not as a JSON boolean, and the key is left out
    // altogether when the avatar is not to be saved.
    if (save) body["save"] = "true";
    return queuePost(createURLWithOptions("user/avatar", true), writeBody(body), postType::UserAvatar);
}

std::uint64_t RestCommunication::sendInviteFriends(const std::map<std::string, std::string>& recipients,
                                                   const std::string& message) {
    // The body is a top-level array here, while sendInviteFriend posts a single bare object to the
    // same path. Both use the kind InviteFriend, so only the serial tells their results apart. An
    // empty map still queues a request, with "[]" as its body.
    boost::json::array body;
    for (const auto& [name, email] : recipients)
        body.emplace_back(boost::json::object{{"name", name}, {"email", email}, {"message", message}});
    return queuePost(createURLWithOptions("user/inviteFriend", true), writeBody(body),
                     postType::InviteFriend);
}

std::uint64_t RestCommunication::sendInviteFriend(const std::string& name, const std::string& email,
                                                  const std::string& message) {
    boost::json::object body{{"name", name}, {"email", email}, {"message", message}};
    return queuePost(createURLWithOptions("user/inviteFriend", true), writeBody(body),
                     postType::InviteFriend);
}

std::uint64_t RestCommunication::sendJoinTable(int friendId, int gameId) {
    boost::json::object body{{"friend_id", friendId}, {"game_id", gameId}};
    return queuePost(createURLWithOptions("challenge/joinTable", true), writeBody(body), postType::JoinTable);
}

std::uint64_t RestCommunication::sendShopAvatar(const std::vector<int>& changingRoomItems,
                                                const std::vector<int>& cartItems) {
    // Both lists have the same type and the parameters come in the opposite order to these keys,
    // so a swapped call would compile and exchange the two lists unnoticed.
    boost::json::object body{{"cartItems", intArray(cartItems)},
                             {"changingRoomItems", intArray(changingRoomItems)}};
    return queuePost(createURLWithOptions("shop/avatar", true), writeBody(body), postType::ShopAvatar);
}

std::uint64_t RestCommunication::sendRemoveInvite(int invitationId) {
    return queuePost(
        createURLWithOptions("user/removeInvite", static_cast<std::uint32_t>(invitationId), true), {},
        postType::RemoveInvite);
}

std::uint64_t RestCommunication::sendResendInvite(int invitationId) {
    return queuePost(
        createURLWithOptions("user/resendInvite", static_cast<std::uint32_t>(invitationId), true), {},
        postType::ResendInvite);
}

std::uint64_t RestCommunication::sendGetPokerServer() {
    // Although it fetches a list, this is a POST with an empty body, so it runs ahead of waiting
    // GET requests and its result arrives as a "Post" kind.
    return queuePost(createURLWithOptions("user/getPokerServer", true), {}, postType::GetPokerServer);
}

std::uint64_t RestCommunication::sendUpdatePushTags() {
    const std::string token = SessionValues::sharedSessionValues()->pushDeviceToken;
    if (token.empty()) return 0;
    // Reads false until the setting has been stored. It is the only one of the three flags that
    // varies; the other two are sent as false every time.
    const bool dailyBonus = engine::UserDefault::getInstance().getBoolForKey("dailyBonus", false);
    boost::json::object body{
        {"device_token", token}, {"daily_bonus", dailyBonus}, {"gifts", false}, {"friends_request", false}};
    return queuePost(createURLWithOptions("user/updatePushTags", true), writeBody(body),
                     postType::UpdatePushTags);
}

// GET requests.

std::uint64_t RestCommunication::getInfo(int userId) {
    // This and getLevel go out without the session key, unlike getStats, which sends it for the
    // same sort of user id.
    return queueGet(createURLWithOptions("user/info", static_cast<std::uint32_t>(userId), false),
                    getType::UserInfo);
}

std::uint64_t RestCommunication::getLevel(int userId) {
    return queueGet(createURLWithOptions("user/level", static_cast<std::uint32_t>(userId), false),
                    getType::UserLevel);
}

std::uint64_t RestCommunication::getStats(int userId) {
    return queueGet(createURLWithOptions("user/stats", static_cast<std::uint32_t>(userId), true),
                    getType::UserStats);
}

std::uint64_t RestCommunication::getFriends() {
    return queueGet(createURLWithOptions("user/friends", true), getType::Friends);
}

std::uint64_t RestCommunication::getPendingFriends() {
    return queueGet(createURLWithOptions("user/pendingFriends", true), getType::PendingFriends);
}

std::uint64_t RestCommunication::getMissions() {
    return queueGet(createURLWithOptions("user/missions", true), getType::Missions);
}

std::uint64_t RestCommunication::getRewards() {
    return queueGet(createURLWithOptions("user/rewards", true), getType::Rewards);
}

std::uint64_t RestCommunication::getShopCategories() {
    return queueGet(createURLWithOptions("shop/shopCategories", true), getType::ShopCategories);
}

std::uint64_t RestCommunication::getTableCategories() {
    return queueGet(createURLWithOptions("shop/tableCategories", true), getType::TableCategories);
}

std::uint64_t RestCommunication::getShopItemsForCategory(int categoryId) {
    return queueGet(createURLWithOptions("shop/getShopItems", static_cast<std::uint32_t>(categoryId), true),
                    getType::ShopItems);
}

std::uint64_t RestCommunication::getEquippedItems() {
    return queueGet(createURLWithOptions("shop/getEquippedItems", true), getType::EquippedItems);
}

std::uint64_t RestCommunication::getJabberInfo() {
    return queueGet(createURLWithOptions("user/jabberInfo", true), getType::JabberInfo);
}

// Queued as a GET despite its name, so listeners must expect a "Get" result. The token is part of
// the path, where a raw '/', '?' or '&' would change the meaning of the URL, hence the encoding.
std::uint64_t RestCommunication::sendFacebookLogin(const std::string& accessToken) {
    return queueGet(
        createURLWithOptions("/user/facebookMobileLogin/accessToken/" + encodePathSegment(accessToken), true),
        getType::FacebookLogin);
}

// The worker.

void RestCommunication::threadedRunLoop() {
    while (!m_stopping) {
        performOneCycle();
        // The pause follows every cycle, even with work left: a GET behind three POST requests
        // waits for their transfers plus at least 150 ms.
        std::this_thread::sleep_for(kCyclePause);
    }
}

// Must be run by one thread at a time per client. The front entry is copied first and popped
// later, so two concurrent callers could perform the same request twice and then pop one that was
// never performed. With POST entries A and B and a GET entry C, the cycles perform A, B, C; a POST
// queued during A still goes before C.
bool RestCommunication::performOneCycle() {
    postMessageStruct post;
    bool havePost = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_postQueue.empty()) {
            post = m_postQueue.front();
            havePost = true;
        }
    }
    if (havePost) {
        // The transfer runs on a copy with the mutex released, so the main thread can go on
        // queuing while the network is slow. New entries are added at the back, so the front is
        // still this request when it is popped.
        postMessage(post);
        std::lock_guard lock(m_mutex);
        m_postQueue.pop_front();
        return true;
    }
    getMessageStruct get;
    {
        std::lock_guard lock(m_mutex);
        // Reached only when no POST was waiting at the start of the cycle.
        if (m_getQueue.empty()) return false;
        get = m_getQueue.front();
    }
    getMessage(get);
    std::lock_guard lock(m_mutex);
    m_getQueue.pop_front();
    return true;
}

void RestCommunication::postMessage(const postMessageStruct& message) {
    RestFetchBlock fetch(message.acceptLanguage);
    const std::string reply = fetch.postMessage(message.body, message.url);
    handlePostReply(message, reply);
}

void RestCommunication::getMessage(const getMessageStruct& message) {
    RestFetchBlock fetch(message.acceptLanguage);
    const std::string reply = fetch.getMessage(message.url);
    handleGetReply(message, reply);
}

void RestCommunication::handlePostReply(const postMessageStruct& message, const std::string& reply) {
    RestDelivery delivery;
    delivery.number = static_cast<int>(message.type);
    switch (message.type) {
        case postType::Logout:
            // Leaves before any delivery is posted, so nothing on the main thread is told that the
            // logout finished.
            return;
        case postType::Login:
        case postType::RegisterGuest:
            // Login and guest registration share a parser but keep their own numbers, so listeners
            // can still tell them apart.
            delivery.result = preParse::preParseLogin(reply).get();
            break;
        case postType::UserAvatar:
            delivery.result = preParse::preParseUserAvatar(reply).get();
            break;
        case postType::GetPokerServer:
            delivery.result = preParse::preParsePokerServerList(reply).get();
            break;
        default:
            // The remaining kinds report only whether the request succeeded. A new kind whose
            // reply carries data needs its own case, or that data is not read.
            delivery.result = preParse::postParseForSuccess(reply).get();
            break;
    }
    // Each parser used above has to return an object for whatever reply it gets, an empty one
    // included, because the result is used here without a null check. The serial lets the caller
    // match this result to the number it was given.
    delivery.result->requestSerial = message.serial;
    RestNotificationCenter::sharedNotificationCenter()->postPostNotification(std::move(delivery));
}

// Runs on the worker, so lists are parsed into the delivery and not into the session values, which
// belong to the main thread.
void RestCommunication::handleGetReply(const getMessageStruct& message, const std::string& reply) {
    RestDelivery delivery;
    delivery.number = static_cast<int>(message.type);
    switch (message.type) {
        case getType::UserInfo:
            delivery.result = preParse::preParseInfo(reply).get();
            break;
        case getType::UserLevel:
            delivery.result = preParse::preParseLevel(reply).get();
            break;
        case getType::UserStats:
            delivery.result = preParse::preParseStats(reply).get();
            break;
        case getType::Friends:
            // The optional must hold a vector before it is dereferenced for the parser. An empty
            // list also stays distinct from no list, which is what the other kinds leave in this
            // field.
            delivery.friends.emplace();
            delivery.result = preParse::preParseFriends(reply, *delivery.friends).get();
            break;
        case getType::PendingFriends:
            delivery.pendingFriendsIn.emplace();
            delivery.pendingFriendsOut.emplace();
            delivery.invitedFriends.emplace();
            delivery.result =
                preParse::preParsePendingFriends(reply, *delivery.pendingFriendsIn,
                                                 *delivery.pendingFriendsOut, *delivery.invitedFriends)
                    .get();
            break;
        case getType::Missions:
            delivery.missions.emplace();
            delivery.result = preParse::preParseMissions(reply, *delivery.missions).get();
            break;
        case getType::Rewards:
            delivery.rewards.emplace();
            delivery.result = preParse::preParseRewards(reply, *delivery.rewards).get();
            break;
        case getType::ShopCategories:
        // Both category requests are read alike; only the number in the delivery separates shop
        // from table categories.
        case getType::TableCategories:
            delivery.result = preParse::preParseShopCategories(reply).get();
            break;
        case getType::ShopItems:
        case getType::EquippedItems:
            delivery.result = preParse::preParseShopItems(reply).get();
            break;
        case getType::JabberInfo:
            delivery.result = preParse::preParseJabberInfo(reply).get();
            break;
        case getType::FacebookLogin:
            delivery.result = preParse::preParseLogin(reply).get();
            break;
        default:
            return;  // unknown kinds are performed and dropped
    }
    delivery.result->requestSerial = message.serial;
    // The delivery's kind string is not filled in here, so choosing this call over
    // postPostNotification is what marks the result as a GET one.
    RestNotificationCenter::sharedNotificationCenter()->postGetNotification(std::move(delivery));
}

std::deque<RestCommunication::postMessageStruct> RestCommunication::getPostQueue() const {
    std::lock_guard lock(m_mutex);
    // The copy includes a request whose transfer is still running, since entries are popped only
    // afterwards.
    return m_postQueue;
}

std::deque<RestCommunication::getMessageStruct> RestCommunication::getGetQueue() const {
    std::lock_guard lock(m_mutex);
    return m_getQueue;
}
