#include "webapisim/WebApiState.h"

#include <exception>

#include <boost/json.hpp>

namespace webapisim {

namespace json = boost::json;

namespace {

WebApiReply jsonReply(int status, const json::value& body) {
    return {status, json::serialize(body)};
}

WebApiReply error(int status, const char* message) {
    return jsonReply(status, json::object{{"code", status}, {"message", message}});
}

WebApiReply ok() {
    return jsonReply(200, json::object{{"code", 200}, {"message", "OK"}});
}

// "user/info/5" -> ("user/info", "5"); "user/friends" -> ("user/friends", "").
std::pair<std::string, std::string> splitRoute(const std::string& route) {
    const std::size_t first = route.find('/');
    if (first == std::string::npos) return {route, {}};
    const std::size_t second = route.find('/', first + 1);
    if (second == std::string::npos) return {route, {}};
    return {route.substr(0, second), route.substr(second + 1)};
}

const json::value* member(const json::object& object, const char* key) {
    return object.if_contains(key);
}

}  // namespace

bool WebApiState::load(const std::string& fixtureJson, std::string& errorText) {
    boost::system::error_code ec;
    json::value parsed = json::parse(fixtureJson, ec);
    if (ec || !parsed.is_object()) {
        errorText = ec ? ec.message() : "fixture is not a JSON object";
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_data = std::move(parsed.as_object());
    m_sessions.clear();
    if (const auto* accounts = member(m_data, "accounts"); accounts && accounts->is_array()) {
        for (const auto& a : accounts->as_array()) {
            if (!a.is_object()) continue;
            const auto& account = a.as_object();
            const auto* session = member(account, "session_id");
            const auto* user = member(account, "user_id");
            if (session && session->is_string() && user && user->is_int64())
                m_sessions[std::string(session->as_string())] = static_cast<int>(user->as_int64());
            if (user && user->is_int64() && user->as_int64() >= m_nextUserId)
                m_nextUserId = static_cast<int>(user->as_int64()) + 1;
        }
    }
    return true;
}

int WebApiState::userForSession(const std::string& sessionId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(sessionId);
    return it == m_sessions.end() ? 0 : it->second;
}

bool WebApiState::isPublicRoute(const std::string& route) {
    const std::string base = splitRoute(route).first;
    return base == "user/info" || base == "user/level" || base == "user/login";
}

bool WebApiState::isPreLoginRoute(const std::string& route) {
    const std::string base = splitRoute(route).first;
    return base == "user/logout" || base == "user/register" || base == "user/registerGuest" ||
           base == "user/lostPassword" || route.rfind("user/facebookMobileLogin/accessToken/", 0) == 0;
}

json::value& WebApiState::userSection(const char* section, int userId) {
    json::value& all = m_data[section];
    if (!all.is_object()) all = json::object{};
    return all.as_object()[std::to_string(userId)];
}

WebApiReply WebApiState::tokenReply(const json::object& account) {
    if (const auto* conflict = member(account, "conflict");
        conflict && conflict->is_bool() && conflict->as_bool())
        return error(409, "already logged in");
    json::object token;
    for (const char* key : {"auth_key", "session_id", "user_id", "welcome_text"})
        if (const auto* v = member(account, key)) token[key] = *v;
    if (const auto* session = member(account, "session_id"); session && session->is_string()) {
        const auto* user = member(account, "user_id");
        m_sessions[std::string(session->as_string())] =
            user && user->is_int64() ? static_cast<int>(user->as_int64()) : 0;
    }
    return jsonReply(200, token);
}

WebApiReply WebApiState::registerAccount(const json::object* fields) {
    if (!fields) return error(400, "bad request body");
    const auto text = [fields](const char* key) {
        const auto* v = member(*fields, key);
        return v && v->is_string() ? std::string(v->as_string()) : std::string();
    };
    const std::string email = text("email");
    const std::string password = text("password");
    if (email.empty() || password.empty()) return error(400, "e-mail address and password are required");
    json::value& accounts = m_data["accounts"];
    if (!accounts.is_array()) accounts = json::array{};
    for (const auto& a : accounts.as_array())
        if (a.is_object() && a.as_object().if_contains("email") && a.as_object().at("email") == email.c_str())
            return error(404, "This e-mail address is already registered");
    const int newId = m_nextUserId++;
    const std::string id = std::to_string(newId);
    accounts.as_array().push_back(
        json::object{{"email", email},
                     {"password", password},
                     {"user_id", newId},
                     {"auth_key", "auth-" + id + "-" + std::to_string(m_nextSession)},
                     {"session_id", "session-" + id + "-" + std::to_string(m_nextSession)},
                     {"welcome_text", ""}});
    ++m_nextSession;
    userSection("users", newId) = json::object{{"id", newId},        {"username", text("username")},
                                               {"sex", text("sex")}, {"birthday", text("birthday")},
                                               {"chips", "1000"},    {"chips_wf", 1000},
                                               {"diamonds", 0}};
    json::object stats{{"user_id", newId}, {"hand_best", json::array{}}};
    for (const char* key : {"hand_played", "hand_won", "hand_best_value", "biggest_pot", "highest_money"})
        stats[key] = 0;
    userSection("stats", newId) = stats;
    userSection("friends", newId) = json::array{};
    userSection("pendingFriends", newId) = json::object{
        {"relationsIn", json::array{}}, {"relationsOut", json::array{}}, {"invites", json::array{}}};
    userSection("missions", newId) = json::array{};
    userSection("rewards", newId) = json::array{};
    return ok();
}

WebApiReply WebApiState::handle(const std::string& method, const std::string& route,
                                const std::string* sessionId, const std::string& body) {
    std::lock_guard lock(m_mutex);
    int userId = 0;
    if (!isPublicRoute(route)) {
        auto it = sessionId ? m_sessions.find(*sessionId) : m_sessions.end();
        if (it != m_sessions.end())
            userId = it->second;
        else if (!sessionId || !isPreLoginRoute(route))
            return error(401, "invalid session");
    }
    try {
        return handleLocked(method, route, userId, body);
    } catch (const std::exception& e) {
        return error(500, e.what());
    }
}

WebApiReply WebApiState::handleLocked(const std::string& method, const std::string& route, int userId,
                                      const std::string& body) {
    const auto [base, id] = splitRoute(route);
    const bool post = method == "POST";
    json::value request;
    if (post && !body.empty()) {
        boost::system::error_code ec;
        request = json::parse(body, ec);
        if (ec) return error(400, "bad request body");
    }
    const json::object* fields = request.if_object();

    if (!post) {
        if (base == "user/info" || base == "user/level") {
            const json::value* user = nullptr;
            if (const auto* users = member(m_data, "users"); users && users->is_object())
                user = users->as_object().if_contains(id);
            if (!user) return error(404, "user not found");
            if (base == "user/info") return jsonReply(200, *user);
            json::object level;
            if (const auto* l = user->as_object().if_contains("level"); l && l->is_object())
                level = l->as_object();
            level["user_id"] = std::atoi(id.c_str());
            return jsonReply(200, level);
        }
        if (base == "user/stats") {
            if (const auto* stats = member(m_data, "stats"); stats && stats->is_object())
                if (const auto* s = stats->as_object().if_contains(id)) return jsonReply(200, *s);
            return error(404, "user not found");
        }
        if (base == "user/friends" || base == "user/missions" || base == "user/rewards") {
            json::value& list = userSection(base.c_str() + 5, userId);
            return jsonReply(200, list.is_null() ? json::value(json::array{}) : list);
        }
        if (base == "user/pendingFriends") {
            json::value& pending = userSection("pendingFriends", userId);
            if (pending.is_null())
                pending = json::object{{"relationsIn", json::array{}},
                                       {"relationsOut", json::array{}},
                                       {"invites", json::array{}}};
            return jsonReply(200, pending);
        }
        if (base == "user/jabberInfo") {
            json::value& info = userSection("jabber", userId);
            if (info.is_null()) return error(404, "no chat account");
            return jsonReply(200, info);
        }
        if (base == "shop/shopCategories" || base == "shop/tableCategories") {
            const auto* list =
                member(m_data, base == "shop/shopCategories" ? "shopCategories" : "tableCategories");
            return jsonReply(200, list ? *list : json::value(json::array{}));
        }
        if (base == "shop/getShopItems") {
            if (const auto* items = member(m_data, "shopItems"); items && items->is_object())
                if (const auto* list = items->as_object().if_contains(id)) return jsonReply(200, *list);
            return jsonReply(200, json::array{});
        }
        if (base == "shop/getEquippedItems") {
            json::value& items = userSection("equippedItems", userId);
            return jsonReply(200, items.is_null() ? json::value(json::array{}) : items);
        }
        if (route.rfind("user/facebookMobileLogin/accessToken/", 0) == 0) {
            const std::string token =
                route.substr(std::string("user/facebookMobileLogin/accessToken/").size());
            const auto* tokens = member(m_data, "facebookTokens");
            const json::value* email =
                tokens && tokens->is_object() ? tokens->as_object().if_contains(token) : nullptr;
            if (email && email->is_string()) {
                if (const auto* accounts = member(m_data, "accounts"); accounts && accounts->is_array())
                    for (const auto& a : accounts->as_array())
                        if (a.is_object() && a.as_object().if_contains("email") &&
                            a.as_object().at("email") == *email)
                            return tokenReply(a.as_object());
            }
            return error(401, "unknown access token");
        }
        return error(404, "unknown route");
    }

    if (base == "user/login") {
        if (!fields) return error(400, "bad request body");
        const auto* email = member(*fields, "email");
        const auto* password = member(*fields, "password");
        if (const auto* accounts = member(m_data, "accounts");
            accounts && accounts->is_array() && email && password)
            for (const auto& a : accounts->as_array()) {
                if (!a.is_object()) continue;
                const auto& account = a.as_object();
                const auto* e = member(account, "email");
                const auto* p = member(account, "password");
                if (e && p && *e == *email && *p == *password) return tokenReply(account);
            }
        return error(401, "wrong e-mail or password");
    }
    if (base == "user/register") return registerAccount(fields);
    if (base == "user/registerGuest") {
        const int newId = m_nextUserId++;
        const std::string session = "guest-session-" + std::to_string(m_nextSession++);
        m_sessions[session] = newId;
        json::object user{{"id", newId},
                          {"username", "Guest" + std::to_string(newId)},
                          {"chips", "1000"},
                          {"chips_wf", 1000}};
        json::value& users = m_data["users"];
        if (!users.is_object()) users = json::object{};
        users.as_object()[std::to_string(newId)] = user;
        return jsonReply(200, json::object{{"auth_key", "guest-auth-" + std::to_string(newId)},
                                           {"session_id", session},
                                           {"user_id", newId},
                                           {"welcome_text", ""}});
    }
    if (base == "user/logout") {
        for (auto it = m_sessions.begin(); it != m_sessions.end();)
            it = it->second == userId ? m_sessions.erase(it) : std::next(it);
        return ok();
    }
    if (base == "user/getPokerServer") {
        const auto* servers = member(m_data, "pokerServers");
        return jsonReply(200, servers ? *servers
                                      : json::value(json::object{{"cashgame_server", json::array{}},
                                                                 {"tourney_server", json::array{}}}));
    }
    if (base == "user/avatar") {
        if (!fields) return error(400, "bad request body");
        return jsonReply(
            200, json::object{{"avatarPath", "/images/avatar/preview/" + std::to_string(userId) + ".png"},
                              {"conflict", json::object{}}});
    }
    if (base == "user/changePassword") {
        if (!fields) return error(400, "bad request body");
        if (auto* accounts = m_data.if_contains("accounts"); accounts && accounts->is_array())
            for (auto& a : accounts->as_array())
                if (a.is_object() && a.as_object().if_contains("user_id") &&
                    a.as_object().at("user_id") == userId)
                    if (const auto* p = member(*fields, "password")) a.as_object()["password"] = *p;
        return ok();
    }
    if (base == "user/inviteFriend") {
        if (!request.is_array() && !fields) return error(400, "bad request body");
        return ok();
    }
    static const char* plain[] = {"user/sendChips",     "user/giveItem",       "user/giveItemToTable",
                                  "user/reportAbuse",   "user/convert",        "user/lostPassword",
                                  "user/requestFriend", "user/acceptFriend",   "user/rejectFriend",
                                  "user/deleteFriend",  "challenge/joinTable", "shop/avatar",
                                  "user/removeInvite",  "user/resendInvite",   "user/updatePushTags"};
    for (const char* name : plain) {
        if (base != name) continue;
        const bool emptyBody = base == "user/removeInvite" || base == "user/resendInvite";
        if (!emptyBody && !fields) return error(400, "bad request body");
        return ok();
    }
    return error(404, "unknown route");
}

}  // namespace webapisim
