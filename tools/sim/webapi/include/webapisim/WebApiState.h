#pragma once

#include <map>
#include <mutex>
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
/// tableCategories, shopItems, equippedItems, pokerServers, jabber, facebookTokens), and the
/// answers to every request of the client. Thread-safe.
class WebApiState {
  public:
    /// False (with the reason in `error`) when the fixture is not a JSON object.
    bool load(const std::string& fixtureJson, std::string& error);

    /// Answers one request. `route` is the path after "/apiv1/" with leading slashes removed;
    /// `sessionId` the PHPSESSID parameter (null when the request had none).
    WebApiReply handle(const std::string& method, const std::string& route, const std::string* sessionId,
                       const std::string& body);

    /// The user id of a live session, 0 when unknown.
    int userForSession(const std::string& sessionId) const;

    /// Whether a route is answered without a session ("user/info", "user/level", "user/login").
    static bool isPublicRoute(const std::string& route);
    /// Whether a route is also answered with an empty or unknown session id: the requests a client
    /// sends before it has logged in (logout, registrations, lost password, social-network login).
    static bool isPreLoginRoute(const std::string& route);

  private:
    WebApiReply handleLocked(const std::string& method, const std::string& route, int userId,
                             const std::string& body);
    WebApiReply tokenReply(const boost::json::object& account);
    /// "user/register": a new account with its user record, empty statistics and lists.
    WebApiReply registerAccount(const boost::json::object* fields);
    boost::json::value& userSection(const char* section, int userId);

    mutable std::mutex m_mutex;
    boost::json::object m_data;
    std::map<std::string, int> m_sessions;
    int m_nextUserId = 900000;
    int m_nextSession = 1;
};

}  // namespace webapisim
