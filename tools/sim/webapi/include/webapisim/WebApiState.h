#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include <boost/json/value.hpp>

namespace webapisim {

/// One answer of the web API: HTTP status and JSON body.
struct WebApiReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

/// The web API's data, seeded from a JSON fixture (see tests/fixtures/rest/webapi.json for the
/// layout: accounts, users, stats, friends, pendingFriends, missions, rewards, shopCategories,
/// tableCategories, shopItems, equippedItems, ownedItems, funds, products, pictures, pokerServers,
/// jabber, facebookTokens), and the answers to every request of the client. Thread-safe.
///
/// Shop: "shopItems" holds the items per sub-category id, "ownedItems" the item ids each user owns,
/// "funds" each user's "chips" and "gold". A preview's avatarPath names the outfit; a save
/// ("save": "true") charges the worn items the user does not own, answers 403 when chips or gold
/// fall short, else deducts, records them as owned and makes the outfit the equipped items.
/// "pictures" lists the picture paths served as small PNGs (with every preview path handed out);
/// every other picture path is 404.
///
/// Gifts: "user/giveItem" (itemId, receiverId, gameId) and "user/giveItemToTable" (itemId, gameId)
/// charge the item's chip price to the user's "funds" (404 for an item of no table-gift category,
/// 403 with a JSON error when the chips fall short) and append each gift given to "givenItems"
/// ({from, to, itemId, gameId, price}; "to" is 0 for the whole table).
///
/// Settings: "user/updatePushTags" keeps its four switches as the user's "settings". Statistics:
/// a user without a "stats" record has played nothing (zeros). "user/convert" gives the user's
/// account (a guest's is made) the e-mail address, password and user name sent.
class WebApiState {
  public:
    /// False (with the reason in `error`) when the fixture is not a JSON object.
    bool load(const std::string& fixtureJson, std::string& error);

    /// Answers one request. `route` is the path after "/apiv1/" with leading slashes removed;
    /// `sessionId` the PHPSESSID parameter (null when the request had none).
    WebApiReply handle(const std::string& method, const std::string& route, const std::string* sessionId,
                       const std::string& body);

    /// Answers a request outside the web API: a picture.
    WebApiReply picture(const std::string& method, const std::string& path);

    /// The user id of a live session, 0 when unknown.
    int userForSession(const std::string& sessionId) const;

    /// Whether a route is answered without a session ("user/info", "user/level", "user/login"), as
    /// webApiRoutes gives it.
    static bool isPublicRoute(const std::string& route);
    /// Whether a route is also answered with an empty or unknown session id: the requests a client
    /// sends before it has logged in (logout, registrations, lost password, social-network login).
    static bool isPreLoginRoute(const std::string& route);

    /// Ties a live session to the cookie of the client it was handed to: from then on, requests
    /// of that session must carry that cookie, as a server that keeps its sessions in cookies too
    /// wants them. The tie ends with the session.
    void bindSessionCookie(const std::string& sessionId, const std::string& cookie);
    /// False when the session is tied to another cookie.
    bool cookieFitsSession(const std::string& sessionId, const std::string& cookie) const;

    /// Answers a picture request outside the web API ("/images/avatar/thumbs/<id>.png",
    /// "/images/avatar/<id>.png"): a small PNG for a known user with a live session, 404 otherwise.
    WebApiReply avatarPicture(const std::string& path, const std::string* sessionId) const;

    /// Settles a store purchase the Android side reports (the body {"orderId", "productId",
    /// "userId"}): credits the product's "chips" or "gold" from the "products" seed to the user's
    /// funds (chips also to the user record) once per order id; a repeated order id credits nothing
    /// and answers as the first time did. 404 for an unknown product or user, 400 for a bad body.
    WebApiReply settlePurchase(const std::string& body);
    /// How many distinct orders were credited.
    std::size_t settledOrderCount() const;

    /// Replaces one top-level section of the data ("friends", "pendingFriends", ...) with the JSON
    /// text while the simulator runs; false when the text is not JSON.
    bool replaceSection(const std::string& key, const std::string& json);
    /// One top-level section of the data as JSON text ("null" when absent).
    std::string sectionText(const std::string& key) const;

  private:
    WebApiReply handleLocked(const std::string& method, const std::string& route, int userId,
                             const std::string& body);
    WebApiReply tokenReply(const boost::json::object& account);
    /// "user/register": a new account with its user record, empty statistics and lists.
    WebApiReply registerAccount(const boost::json::object* fields);
    /// "user/convert": the user's account (made for a guest) takes the e-mail address, password and
    /// user name given.
    WebApiReply convertAccount(int userId, const boost::json::object* fields);
    boost::json::value& userSection(const char* section, int userId);
    WebApiReply avatarReply(int userId, const boost::json::object& fields);
    const boost::json::object* findShopItem(std::int64_t id) const;
    /// An item of one of the "tableCategories", or null.
    const boost::json::object* findTableGift(std::int64_t id) const;
    WebApiReply giveItemReply(int userId, const boost::json::object* fields, bool toTable);
    /// The user's pending lists, created empty when absent.
    boost::json::object& pendingOf(int userId);
    WebApiReply handleSocial(const std::string& base, const std::string& id, int userId,
                             const boost::json::value& request, bool& handled);

    mutable std::mutex m_mutex;
    boost::json::object m_data;
    std::map<std::string, int> m_sessions;
    std::map<std::string, std::string> m_sessionCookies;
    int m_nextUserId = 900000;
    int m_nextSession = 1;
    std::set<std::string> m_previewPaths;
    int m_nextInvitation = 1;
    /// The answer of each credited order.
    std::map<std::string, WebApiReply> m_settledOrders;
};

}  // namespace webapisim
