/*
 * Answers a JSON web API for accounts, friends, shop and chips out of one JSON document in memory,
 * which load replaces and requests then change in place. A request enters through handle, which
 * takes the lock, turns the session id into a user id and passes it to handleLocked, where the
 * route picks the branch or helper that builds the reply. Purchases come in apart from that,
 * through settlePurchase, and pictures through picture and avatarPicture. Sessions, bound cookies,
 * settled orders and preview paths sit beside the document under the same mutex. Helpers such as
 * userSection, tokenReply and handleSocial take no lock and rely on the caller holding it.
 */
#include "webapisim/WebApiState.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include <boost/json.hpp>

#include "webapisim/WebApiRoutes.h"

namespace webapisim {

namespace json = boost::json;

namespace {

// Leaves the reply member that the picture replies set to "image/png" at its default.
WebApiReply jsonReply(int status, const json::value& body) {
    return {status, json::serialize(body)};
}

// The status is repeated in the body, so error(404, "x") gives status 404 with
// {"code":404,"message":"x"}.
WebApiReply error(int status, const char* message) {
    return jsonReply(status, json::object{{"code", status}, {"message", message}});
}

WebApiReply ok() {
    return jsonReply(200, json::object{{"code", 200}, {"message", "OK"}});
}

// "user/info/5" -> ("user/info", "5"); "user/friends" -> ("user/friends", "").
std::pair<std::string, std::string> splitRoute(const std::string& route) {
    // The cut is at the second slash and later slashes stay in the id, so "a/b/c/d" gives ("a/b",
    // "c/d"). A route with fewer than two slashes comes back whole with an empty id.
    const std::size_t first = route.find('/');
    if (first == std::string::npos) return {route, {}};
    const std::size_t second = route.find('/', first + 1);
    if (second == std::string::npos) return {route, {}};
    return {route.substr(0, second), route.substr(second + 1)};
}

const json::value* member(const json::object& object, const char* key) {
    return object.if_contains(key);
}

// A 4 by 4 PNG, what every served picture shows.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9,
    0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38,
    0x51, 0xa1, 0xf1, 0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0x18, 0xc7, 0x26, 0x71, 0x37,
    0xc6, 0x1e, 0x5a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Reads a number in whichever form it is stored, since amounts occur here as integers, as doubles
// (user/sendChips writes those) and as text. The string "1000" gives 1000, 2.9 gives 2, and a
// missing key, a text without leading digits or another kind gives 0.
std::int64_t number(const json::object& object, const char* key) {
    const json::value* v = object.if_contains(key);
    if (!v) return 0;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64()) return static_cast<std::int64_t>(v->as_uint64());
    if (v->is_double()) return static_cast<std::int64_t>(v->as_double());
    if (v->is_string()) return std::atoll(std::string(v->as_string()).c_str());
    return 0;
}

// A null pointer or a value that is not an array gives an empty list, and entries that are not
// signed integers are skipped. Order and duplicates are kept, which matters to avatarReply because
// the preview path is built from them.
std::vector<std::int64_t> idList(const json::value* value) {
    std::vector<std::int64_t> ids;
    if (!value || !value->is_array()) return ids;
    for (const auto& v : value->as_array())
        if (v.is_int64()) ids.push_back(v.as_int64());
    return ids;
}

// Same body as error, but it takes a std::string and also carries successes, such as the 200 texts
// of the social routes.
WebApiReply message(int status, const std::string& text) {
    return jsonReply(status, json::object{{"code", status}, {"message", text}});
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Stricter than number: only a JSON integer counts, so the string "5" gives 0. A null object is
// accepted, which lets handleSocial read friend_id before it knows whether the body is an object.
int intMember(const json::object* fields, const char* key) {
    if (fields == nullptr) return 0;
    const json::value* v = fields->if_contains(key);
    return v && v->is_int64() ? static_cast<int>(v->as_int64()) : 0;
}

// Drops every entry of the list whose key holds the id; whether one was dropped.
bool dropEntries(json::array& list, const char* key, std::int64_t id) {
    const auto before = list.size();
    // erase returns the entry after the removed one, so the iterator moves on by itself only when
    // nothing was erased. With ids 3, 7, 7, 4 and id 7, both sevens go and 3 and 4 stay.
    for (auto it = list.begin(); it != list.end();) {
        const auto* o = it->if_object();
        const json::value* v = o ? o->if_contains(key) : nullptr;
        if (v && v->is_int64() && v->as_int64() == id)
            it = list.erase(it);
        else
            ++it;
    }
    return list.size() != before;
}

// Used both for a newly registered player and for a known player without a stored record, so the
// two get the same set of keys.
json::object emptyStats(int userId) {
    json::object stats{{"user_id", userId}, {"hand_best", json::array{}}};
    for (const char* key : {"hand_played", "hand_won", "hand_best_value", "biggest_pot", "highest_money"})
        stats[key] = 0;
    return stats;
}

// A missing key and a value that is not a string both come back empty, so callers need only one
// empty() test.
std::string textMember(const json::object& fields, const char* key) {
    const json::value* v = fields.if_contains(key);
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

json::array& arrayMember(json::object& object, const char* key) {
    // operator[] inserts a null for a missing key, and the next step turns that, or a value of
    // another kind, into an empty array. Adding further keys to the object can invalidate the
    // returned reference.
    json::value& v = object[key];
    if (!v.is_array()) v = json::array{};
    return v.as_array();
}

}  // namespace

bool WebApiState::load(const std::string& fixtureJson, std::string& errorText) {
    boost::system::error_code ec;
    // Parsing happens before the lock and before any member changes, so a bad fixture leaves the
    // old state in force and only sets errorText.
    json::value parsed = json::parse(fixtureJson, ec);
    if (ec || !parsed.is_object()) {
        errorText = ec ? ec.message() : "fixture is not a JSON object";
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_data = std::move(parsed.as_object());
    // Sessions, cookies and settled orders belong to the previous document. Forgetting the orders
    // also means an order id used before the load can be settled again afterwards.
    m_sessions.clear();
    m_sessionCookies.clear();
    m_settledOrders.clear();
    if (const auto* accounts = member(m_data, "accounts"); accounts && accounts->is_array()) {
        for (const auto& a : accounts->as_array()) {
            if (!a.is_object()) continue;
            const auto& account = a.as_object();
            const auto* session = member(account, "session_id");
            const auto* user = member(account, "user_id");
            // An account with both a session id and an integer user id is logged in from the
            // start, so its session works without a call to user/login.
            if (session && session->is_string() && user && user->is_int64())
                m_sessions[std::string(session->as_string())] = static_cast<int>(user->as_int64());
            // Keeps the next new id above the accounts' ids: with accounts 3 and 7 and a counter
            // at 1, the counter passes through 4 and ends at 8. It is never lowered here, so a
            // second load does not reset it.
            if (user && user->is_int64() && user->as_int64() >= m_nextUserId)
                m_nextUserId = static_cast<int>(user->as_int64()) + 1;
        }
    }
    return true;
}

// Returns 0 when the session is unknown, so 0 has to be read as "no user".
int WebApiState::userForSession(const std::string& sessionId) const {
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(sessionId);
    return it == m_sessions.end() ? 0 : it->second;
}

namespace {
SessionRule sessionRuleOf(const std::string& route) {
    // Only samePath is read from the match. A route without one counts as Live, so handle answers
    // 401 to an unknown route without a session and gets as far as "unknown route" only with a
    // known one.
    const RouteMatch match = matchRoute("", route);
    return match.samePath ? match.samePath->session : SessionRule::Live;
}
}  // namespace

// Takes no lock and reads no member, which is why handle can call it while holding the mutex. The
// same goes for isPreLoginRoute.
bool WebApiState::isPublicRoute(const std::string& route) {
    return sessionRuleOf(route) == SessionRule::None;
}

// On such a route handle accepts a session id it does not know, but one must still be sent.
bool WebApiState::isPreLoginRoute(const std::string& route) {
    return sessionRuleOf(route) == SessionRule::PreLogin;
}

void WebApiState::bindSessionCookie(const std::string& sessionId, const std::string& cookie) {
    std::lock_guard lock(m_mutex);
    // A cookie for an unknown session is dropped, so the map holds no entry for a session that did
    // not exist. Binding again replaces the earlier cookie.
    if (m_sessions.count(sessionId)) m_sessionCookies[sessionId] = cookie;
}

bool WebApiState::cookieFitsSession(const std::string& sessionId, const std::string& cookie) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_sessionCookies.find(sessionId);
    // A session without a bound cookie fits whatever cookie comes in; the comparison counts only
    // once bindSessionCookie has stored one.
    return it == m_sessionCookies.end() || it->second == cookie;
}

// The session is checked before the path, so a caller without one gets 401 even for a picture that
// does not exist. After that, "/images/avatar/5.png" is served if the users section has a key "5".
WebApiReply WebApiState::avatarPicture(const std::string& path, const std::string* sessionId) const {
    std::lock_guard lock(m_mutex);
    if (sessionId == nullptr || m_sessions.find(*sessionId) == m_sessions.end())
        return error(401, "invalid session");
    std::string file;
    // The longer prefix has to be tried first, because the shorter one matches thumbs paths too
    // and would leave "thumbs/5.png", whose slash is refused further down.
    for (const char* prefix : {"/images/avatar/thumbs/", "/images/avatar/"})
        if (path.rfind(prefix, 0) == 0) {
            file = path.substr(std::string(prefix).size());
            break;
        }
    const std::string suffix = ".png";
    // A path with neither prefix has left file empty and ends here. So does a bare ".png", since
    // nothing would remain as the id.
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return error(404, "no such picture");
    const std::string id = file.substr(0, file.size() - suffix.size());
    const auto* users = member(m_data, "users");
    if (id.find('/') != std::string::npos || !users || !users->is_object() ||
        !users->as_object().if_contains(id))
        return error(404, "no such picture");
    // The length is passed explicitly because the picture contains zero bytes, at which a plain C
    // string would stop.
    return {200, std::string(reinterpret_cast<const char*>(kPicture), sizeof kPicture), "image/png"};
}

// The text is parsed before anything is touched, so false means the section is unchanged. Any kind
// of JSON value is accepted. Replacing "accounts" this way does not rebuild the sessions or raise
// the next user id, as load does.
bool WebApiState::replaceSection(const std::string& key, const std::string& text) {
    boost::system::error_code ec;
    json::value parsed = json::parse(text, ec);
    if (ec) return false;
    std::lock_guard lock(m_mutex);
    m_data[key] = std::move(parsed);
    return true;
}

std::string WebApiState::sectionText(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const json::value* section = m_data.if_contains(key);
    // A missing section reads as the text "null", the same as one that holds a JSON null.
    return section ? json::serialize(*section) : std::string("null");
}

// Gives the user's three lists, creating or repairing whatever is absent or of the wrong kind, so
// callers need no checks of their own. The reference points into the document, and changes through
// it are stored at once.
json::object& WebApiState::pendingOf(int userId) {
    json::value& pending = userSection("pendingFriends", userId);
    if (!pending.is_object()) pending = json::object{};
    json::object& lists = pending.as_object();
    // All three lists are made up front, so a later arrayMember call on one of them finds it and
    // adds no key.
    for (const char* key : {"relationsIn", "relationsOut", "invites"}) (void)arrayMember(lists, key);
    return lists;
}

WebApiReply WebApiState::handleSocial(const std::string& base, const std::string& id, int userId,
                                      const json::value& request, bool& handled) {
    // Set at the start so that every early return below counts as handled. Only the end of the
    // method clears it, and then the caller ignores the returned reply.
    handled = true;
    const json::object* fields = request.if_object();
    const int friendId = intMember(fields, "friend_id");
    // These routes need a friend, and a missing, zero or non-integer friend_id is refused here
    // once for all of them. user/inviteFriend is left out because its body may be an array.
    if (base == "user/requestFriend" || base == "user/acceptFriend" || base == "user/rejectFriend" ||
        base == "user/deleteFriend" || base == "challenge/joinTable") {
        if (!fields || friendId == 0) return error(400, "bad request body");
    }
    if (base == "user/requestFriend") {
        json::array& out = arrayMember(pendingOf(userId), "relationsOut");
        // A second request to the same friend adds no new entry and leaves the old time as it is;
        // the caller still gets a 200.
        const bool again = std::any_of(out.begin(), out.end(), [&](const json::value& v) {
            const auto* o = v.if_object();
            return o && o->if_contains("user_id") && o->at("user_id") == friendId;
        });
        if (again) return message(200, "A reminder was sent to your friend.");
        // One time is used for both entries, so the sender's relationsOut and the friend's
        // relationsIn agree on when the request was made.
        const std::int64_t now = nowSeconds();
        out.emplace_back(json::object{{"user_id", friendId}, {"modified", now}});
        arrayMember(pendingOf(friendId), "relationsIn")
            .emplace_back(json::object{{"user_id", userId}, {"modified", now}});
        return message(200, "Your friend request was sent.");
    }
    if (base == "user/acceptFriend" || base == "user/rejectFriend") {
        // Accepting and rejecting both clear the request on both sides: from this user's
        // relationsIn and from the friend's relationsOut, mirroring where user/requestFriend wrote
        // it.
        dropEntries(arrayMember(pendingOf(userId), "relationsIn"), "user_id", friendId);
        dropEntries(arrayMember(pendingOf(friendId), "relationsOut"), "user_id", userId);
        if (base == "user/rejectFriend") return message(200, "The friend request was declined.");
        // Builds the entry that one player's friends list holds about another, from the users
        // section as it is now. The name and chips are copies and do not follow later changes; a
        // player without a record gets an empty name and 0 chips.
        const auto record = [this](int who) {
            json::object entry{{"name", ""},       {"id", who},  {"status", "online"},
                               {"fb_id", nullptr}, {"chips", 0}, {"diamonds", 0}};
            if (const auto* users = member(m_data, "users"); users && users->is_object())
                if (const auto* u = users->as_object().if_contains(std::to_string(who));
                    u && u->is_object()) {
                    if (const auto* name = u->as_object().if_contains("username")) entry["name"] = *name;
                    // is_number also admits a double, the form user/sendChips stores, and the cast
                    // then drops any fraction.
                    if (const auto* chips = u->as_object().if_contains("chips_wf");
                        chips && chips->is_number())
                        entry["chips"] = static_cast<std::int64_t>(chips->to_number<double>());
                }
            return entry;
        };
        // Friendship is stored twice: for users 5 and 9, an entry for 9 goes into the list of 5
        // and one for 5 into the list of 9.
        for (const auto& [owner, other] : {std::pair{userId, friendId}, std::pair{friendId, userId}}) {
            json::value& list = userSection("friends", owner);
            if (!list.is_array()) list = json::array{};
            // Removing an older entry first keeps one entry per friend when a request is accepted
            // twice, and refreshes the name and chips.
            dropEntries(list.as_array(), "id", other);
            list.as_array().emplace_back(record(other));
        }
        return message(200, "You are friends now.");
    }
    // Takes back a request this user sent, on both sides. The friends lists are not touched.
    if (base == "user/deleteFriend") {
        dropEntries(arrayMember(pendingOf(userId), "relationsOut"), "user_id", friendId);
        dropEntries(arrayMember(pendingOf(friendId), "relationsIn"), "user_id", userId);
        return message(200, "The friend request was withdrawn.");
    }
    if (base == "user/inviteFriend") {
        const json::array* list = request.if_array();
        json::array single;
        // A body that is a single object is wrapped in an array of one, so the loop below serves
        // both forms.
        if (!list && fields) {
            single.push_back(*fields);
            list = &single;
        }
        if (!list) return error(400, "bad request body");
        json::array& invites = arrayMember(pendingOf(userId), "invites");
        for (const auto& element : *list) {
            const auto* o = element.if_object();
            const json::value* email = o ? o->if_contains("email") : nullptr;
            invites.emplace_back(
                json::object{{"id", m_nextInvitation++},
                             {"email", email && email->is_string() ? *email : json::value("")},
                             {"invitee_user_id", 0},
                             {"status", "sent"},
                             {"modified", nowSeconds()}});
        }
        return message(200, "Your invitations were sent.");
    }
    if (base == "user/removeInvite" || base == "user/resendInvite") {
        json::array& invites = arrayMember(pendingOf(userId), "invites");
        const std::int64_t invitation = std::atoll(id.c_str());
        // Only the caller's own invitations are searched, so the id of another player's invitation
        // gives 404.
        auto it = std::find_if(invites.begin(), invites.end(), [&](const json::value& v) {
            const auto* o = v.if_object();
            const json::value* i = o ? o->if_contains("id") : nullptr;
            return i && i->is_int64() && i->as_int64() == invitation;
        });
        if (it == invites.end()) return message(404, "No such invitation.");
        if (base == "user/removeInvite") {
            invites.erase(it);
            return message(200, "The invitation was withdrawn.");
        }
        // as_object cannot throw here, because the search matches only entries that are objects.
        // Sending again just renews the time; id and status stay.
        it->as_object()["modified"] = nowSeconds();
        return message(200, "The invitation was sent again.");
    }
    if (base == "challenge/joinTable") {
        const json::value& list = userSection("friends", userId);
        // The caller's own friends list decides the answer, and nothing is stored for the
        // invitation. A user without a list has no friends and gets the 404.
        const bool isFriend =
            list.is_array() &&
            std::any_of(list.as_array().begin(), list.as_array().end(), [&](const json::value& v) {
                const auto* o = v.if_object();
                return o && o->if_contains("id") && o->at("id") == friendId;
            });
        if (!isFriend) return message(404, "This player is not your friend.");
        return message(200, "Your friend was invited to your table.");
    }
    handled = false;
    return {};
}

// Finds the user's slot in a section and creates both if needed, so even a read leaves a null slot
// behind for a new user. Callers must therefore check for null or for the expected kind. A section
// that is not an object is replaced by an empty one. Adding other users or sections can invalidate
// the reference.
json::value& WebApiState::userSection(const char* section, int userId) {
    json::value& all = m_data[section];
    if (!all.is_object()) all = json::object{};
    return all.as_object()[std::to_string(userId)];
}

// Shared end of the password and access token logins. An account whose conflict flag is true gets
// 409, and no session is registered for it.
WebApiReply WebApiState::tokenReply(const json::object& account) {
    if (const auto* conflict = member(account, "conflict");
        conflict && conflict->is_bool() && conflict->as_bool())
        return error(409, "already logged in");
    json::object token;
    // Only these four keys are copied, which keeps the password and the e-mail address out of the
    // reply.
    for (const char* key : {"auth_key", "session_id", "user_id", "welcome_text"})
        if (const auto* v = member(account, key)) token[key] = *v;
    if (const auto* session = member(account, "session_id"); session && session->is_string()) {
        const auto* user = member(account, "user_id");
        // Makes the account's stored session id valid, again if user/logout had removed it. Each
        // login of an account hands out the same id. An account without an integer user id is
        // mapped to 0.
        m_sessions[std::string(session->as_string())] =
            user && user->is_int64() ? static_cast<int>(user->as_int64()) : 0;
    }
    return jsonReply(200, token);
}

// Creates the account and the player's sections but does not log in: the new session id enters
// m_sessions only when user/login reaches tokenReply.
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
    // Runs before an id is drawn, so a refused registration uses up no user id and changes no
    // existing account.
    for (const auto& a : accounts.as_array())
        if (a.is_object() && a.as_object().if_contains("email") && a.as_object().at("email") == email.c_str())
            return error(404, "This e-mail address is already registered");
    // User id 12 with the session counter at 4 gives "auth-12-4" and "session-12-4". The counter
    // moves on only after both texts are built, and guest sessions draw from it too.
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
    // The text in chips and the number in chips_wf stand for the same amount, so code that changes
    // a balance has to write both.
    userSection("users", newId) = json::object{{"id", newId},        {"username", text("username")},
                                               {"sex", text("sex")}, {"birthday", text("birthday")},
                                               {"chips", "1000"},    {"chips_wf", 1000},
                                               {"diamonds", 0}};
    userSection("stats", newId) = emptyStats(newId);
    userSection("friends", newId) = json::array{};
    userSection("pendingFriends", newId) = json::object{
        {"relationsIn", json::array{}}, {"relationsOut", json::array{}}, {"invites", json::array{}}};
    userSection("missions", newId) = json::array{};
    userSection("rewards", newId) = json::array{};
    return ok();
}

// Gives the user's account an e-mail address and password, creating the account first for a guest.
// A user who has one keeps its id and session.
WebApiReply WebApiState::convertAccount(int userId, const json::object* fields) {
    if (!fields) return error(400, "bad request body");
    const std::string email = textMember(*fields, "email");
    const std::string password = textMember(*fields, "password");
    if (email.empty() || password.empty()) return error(400, "e-mail address and password are required");
    json::value& accounts = m_data["accounts"];
    if (!accounts.is_array()) accounts = json::array{};
    json::object* own = nullptr;
    for (auto& a : accounts.as_array()) {
        if (!a.is_object()) continue;
        json::object& account = a.as_object();
        // The user's own account is exempt from the duplicate test, so its present address may be
        // kept. The loop goes on after finding it, because a later account may hold the address.
        if (number(account, "user_id") == userId)
            own = &account;
        else if (textMember(account, "email") == email)
            return error(404, "This e-mail address is already registered");
    }
    if (!own) {
        // A guest has a session but no account yet.
        std::string session;
        // The map runs from session to user, so the lookup goes by value. If the user has several
        // sessions the last one visited is kept, and with none the id stays empty.
        for (const auto& [key, user] : m_sessions)
            if (user == userId) session = key;
        // The pointer is taken from the element just added, because growing the array may move its
        // elements and an earlier pointer would no longer hold.
        own = &accounts.as_array()
                   .emplace_back(json::object{{"user_id", userId},
                                              {"auth_key", "auth-" + std::to_string(userId)},
                                              {"session_id", session},
                                              {"welcome_text", ""}})
                   .as_object();
    }
    (*own)["email"] = email;
    (*own)["password"] = password;
    json::value& user = userSection("users", userId);
    if (user.is_object()) user.as_object()["username"] = textMember(*fields, "username");
    return ok();
}

WebApiReply WebApiState::picture(const std::string& method, const std::string& path) {
    std::lock_guard lock(m_mutex);
    // A path is known if avatarReply has handed it out as a preview or if the pictures section
    // lists it. Any other path, and any method but GET, gives 404.
    bool known = m_previewPaths.count(path) != 0;
    if (const auto* pictures = member(m_data, "pictures"); !known && pictures && pictures->is_array())
        for (const auto& p : pictures->as_array())
            if (p.is_string() && p.as_string() == path) known = true;
    if (method != "GET" || !known) return error(404, "no such picture");
    return {200, std::string(reinterpret_cast<const char*>(kPicture), sizeof kPicture), "image/png"};
}

// Searches the lists of all categories and returns the first item with the id, or null. The
// pointer leads into the document, so it must not be kept across changes to the shop items.
const json::object* WebApiState::findShopItem(std::int64_t id) const {
    const auto* lists = member(m_data, "shopItems");
    if (!lists || !lists->is_object()) return nullptr;
    for (const auto& entry : lists->as_object()) {
        if (!entry.value().is_array()) continue;
        for (const auto& item : entry.value().as_array())
            if (item.is_object() && number(item.as_object(), "id") == id) return &item.as_object();
    }
    return nullptr;
}

// Unlike findShopItem, looks only into the lists of the table categories, so an item sold
// elsewhere in the shop is not found. A category with id 7 points to the list under the key "7" in
// shopItems.
const json::object* WebApiState::findTableGift(std::int64_t id) const {
    const auto* categories = member(m_data, "tableCategories");
    const auto* lists = member(m_data, "shopItems");
    if (!categories || !categories->is_array() || !lists || !lists->is_object()) return nullptr;
    for (const auto& category : categories->as_array()) {
        if (!category.is_object()) continue;
        const auto* items =
            lists->as_object().if_contains(std::to_string(number(category.as_object(), "id")));
        if (!items || !items->is_array()) continue;
        for (const auto& item : items->as_array())
            if (item.is_object() && number(item.as_object(), "id") == id) return &item.as_object();
    }
    return nullptr;
}

// Pays for a gift from the purse in the funds section and records it. The price comes from the
// stored item and not from the request, and nothing is paid or recorded unless the item exists and
// the chips suffice.
WebApiReply WebApiState::giveItemReply(int userId, const json::object* fields, bool toTable) {
    if (!fields) return error(400, "bad request body");
    const json::object* item = findTableGift(number(*fields, "itemId"));
    if (!item) return error(404, "unknown item");
    const std::int64_t price = number(*item, "price");
    json::value& funds = userSection("funds", userId);
    // A user without a purse starts with an empty one, so any gift with a price above 0 is then
    // refused.
    if (!funds.is_object()) funds = json::object{{"chips", 0}, {"gold", 0}};
    const std::int64_t chips = number(funds.as_object(), "chips");
    if (chips < price) return error(403, "You do not have enough chips for this gift.");
    funds.as_object()["chips"] = chips - price;
    // The user record shows the chips the purse holds, as after an avatar purchase.
    if (auto* users = m_data.if_contains("users"); users && users->is_object())
        if (auto* user = users->as_object().if_contains(std::to_string(userId)); user && user->is_object()) {
            user->as_object()["chips"] = std::to_string(chips - price);
            user->as_object()["chips_wf"] = chips - price;
        }
    arrayMember(m_data, "givenItems")
        .emplace_back(json::object{{"from", userId},
                                   {"to", toTable ? 0 : number(*fields, "receiverId")},
                                   {"itemId", number(*item, "id")},
                                   {"gameId", number(*fields, "gameId")},
                                   {"price", price}});
    return ok();
}

// The preview names the outfit, so each outfit has a picture of its own.
WebApiReply WebApiState::avatarReply(int userId, const json::object& fields) {
    // Without a list of items this is empty and the path names the user alone. User 5 wearing 12
    // and 30 gets "/images/avatar/preview/5_12_30.png", and the same items in another order give
    // another path.
    const std::vector<std::int64_t> worn = idList(fields.if_contains("changingRoomItems"));
    std::string path = "/images/avatar/preview/" + std::to_string(userId);
    for (std::int64_t id : worn) path += "_" + std::to_string(id);
    path += ".png";
    const auto* save = fields.if_contains("save");
    // Only the string "true" buys and equips. With anything else, a JSON true included, the
    // request is a preview and changes neither purse nor outfit.
    if (save && save->is_string() && save->as_string() == "true") {
        json::value& owned = userSection("ownedItems", userId);
        if (!owned.is_array()) owned = json::array{};
        std::vector<std::int64_t> ownedIds = idList(&owned);
        std::int64_t chips = 0;
        std::int64_t gold = 0;
        json::array outfit;
        std::vector<std::int64_t> bought;
        // This loop only looks up and adds up. The payment, the owned items and the outfit are
        // written after each item is found and both totals are covered, so a refusal costs
        // nothing.
        for (std::int64_t id : worn) {
            const json::object* item = findShopItem(id);
            if (!item) return error(400, "unknown item");
            outfit.push_back(*item);
            // An owned item joins the outfit without being paid again: wearing an owned 12 and a
            // new 30 priced at 200 chips costs 200.
            if (std::find(ownedIds.begin(), ownedIds.end(), id) != ownedIds.end()) continue;
            chips += number(*item, "price");
            // The item's diamonds are paid from the purse's gold, and the user record shows that
            // gold as diamonds again below.
            gold += number(*item, "diamonds");
            bought.push_back(id);
        }
        json::value& funds = userSection("funds", userId);
        if (!funds.is_object()) funds = json::object{{"chips", 0}, {"gold", 0}};
        const std::int64_t haveChips = number(funds.as_object(), "chips");
        const std::int64_t haveGold = number(funds.as_object(), "gold");
        if (haveChips < chips || haveGold < gold) return error(403, "not enough chips or gold");
        funds.as_object()["chips"] = haveChips - chips;
        funds.as_object()["gold"] = haveGold - gold;
        for (std::int64_t id : bought) owned.as_array().push_back(id);
        // Replaces the former outfit with full copies of the items, in the form
        // shop/getEquippedItems sends out.
        userSection("equippedItems", userId) = outfit;
        if (auto* users = m_data.if_contains("users"); users && users->is_object())
            if (auto* user = users->as_object().if_contains(std::to_string(userId));
                user && user->is_object()) {
                // Brings the user record in line with the purse after the payment, in both the
                // text and the number form of the chips.
                user->as_object()["chips"] = std::to_string(haveChips - chips);
                user->as_object()["chips_wf"] = haveChips - chips;
                user->as_object()["diamonds"] = haveGold - gold;
            }
    }
    // Reached by previews and by successful saves, and it is what makes picture serve the path. A
    // refused save has returned earlier and registers nothing.
    m_previewPaths.insert(path);
    return jsonReply(200, json::object{{"avatarPath", path}, {"conflict", json::object{}}});
}

WebApiReply WebApiState::handle(const std::string& method, const std::string& route,
                                const std::string* sessionId, const std::string& body) {
    // Held for the whole request, so requests run one after another and the handlers can keep
    // references into the document without locking.
    std::lock_guard lock(m_mutex);
    int userId = 0;
    if (!isPublicRoute(route)) {
        auto it = sessionId ? m_sessions.find(*sessionId) : m_sessions.end();
        if (it != m_sessions.end())
            userId = it->second;
        else if (!sessionId || !isPreLoginRoute(route))
            return error(401, "invalid session");
    }
    // Boost.JSON accessors such as as_object throw when the value is of another kind, and a badly
    // shaped record then becomes a 500 reply. Changes made before the throw stay.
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
    // Only a POST body is read. An empty one leaves request null and fields a null pointer, which
    // the branches that need fields answer with 400. Malformed JSON is refused before the route is
    // looked at.
    if (post && !body.empty()) {
        boost::system::error_code ec;
        request = json::parse(body, ec);
        if (ec) return error(400, "bad request body");
    }
    const json::object* fields = request.if_object();

    // Every method other than POST is treated as a read. This block always returns, so the code
    // after it sees only POST requests.
    if (!post) {
        // These two take the player from the route and not from the session, so "user/info/5"
        // shows player 5 to any logged-in user.
        if (base == "user/info" || base == "user/level") {
            const json::value* user = nullptr;
            if (const auto* users = member(m_data, "users"); users && users->is_object())
                user = users->as_object().if_contains(id);
            if (!user) return error(404, "user not found");
            if (base == "user/info") return jsonReply(200, *user);
            json::object level;
            // Works on a copy, so adding user_id below does not change the stored record. A player
            // without a level object gets just {"user_id": 5}.
            if (const auto* l = user->as_object().if_contains("level"); l && l->is_object())
                level = l->as_object();
            level["user_id"] = std::atoi(id.c_str());
            return jsonReply(200, level);
        }
        if (base == "user/stats") {
            if (const auto* stats = member(m_data, "stats"); stats && stats->is_object())
                if (const auto* s = stats->as_object().if_contains(id)) return jsonReply(200, *s);
            // Every player has statistics; one without a seeded record has played nothing yet.
            if (const auto* users = member(m_data, "users");
                users && users->is_object() && users->as_object().if_contains(id))
                return jsonReply(200, emptyStats(std::atoi(id.c_str())));
            return error(404, "user not found");
        }
        if (base == "user/friends" || base == "user/missions" || base == "user/rewards") {
            // Skipping the five characters of "user/" leaves the section name, so "user/friends"
            // reads "friends". A route added to this condition must carry its section's name in
            // the same way.
            json::value& list = userSection(base.c_str() + 5, userId);
            return jsonReply(200, list.is_null() ? json::value(json::array{}) : list);
        }
        if (base == "user/pendingFriends") {
            json::value& pending = userSection("pendingFriends", userId);
            // Here the empty lists are stored, while the friends, missions and rewards above only
            // show an empty array for a null slot.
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
        // The whole route is tested and cut, because splitRoute leaves "accessToken/" at the front
        // of the id. A token that contains slashes is kept entire.
        if (route.rfind("user/facebookMobileLogin/accessToken/", 0) == 0) {
            const std::string token =
                route.substr(std::string("user/facebookMobileLogin/accessToken/").size());
            const auto* tokens = member(m_data, "facebookTokens");
            // The login takes two steps: the token leads to an e-mail address and the address to
            // an account. If either step finds nothing, the reply is 401.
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
                // The comparison is between JSON values, so a password sent as a number does not
                // match one stored as text. An unknown address and a wrong password get the same
                // reply.
                if (e && p && *e == *email && *p == *password) return tokenReply(account);
            }
        return error(401, "wrong e-mail or password");
    }
    if (base == "user/register") return registerAccount(fields);
    if (base == "user/registerGuest") {
        // A guest is logged in at once but gets no entry in accounts, only a session and a user
        // record; user/convert adds the account later. Id 12 gives the name "Guest12".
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
        // Ends all sessions of the user, not just the one that sent the request.
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if (it->second != userId) {
                ++it;
                continue;
            }
            // The cookie has to go first, because the key in it->first no longer exists once the
            // session is erased.
            m_sessionCookies.erase(it->first);
            it = m_sessions.erase(it);
        }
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
        return avatarReply(userId, *fields);
    }
    if (base == "user/lostPassword") {
        if (!fields) return error(400, "bad request body");
        const auto* email = member(*fields, "email");
        // Only checks that the address belongs to an account. Nothing is sent or changed.
        if (const auto* accounts = member(m_data, "accounts"); accounts && accounts->is_array() && email)
            for (const auto& a : accounts->as_array())
                if (a.is_object() && a.as_object().if_contains("email") &&
                    a.as_object().at("email") == *email)
                    return ok();
        return error(404, "_lost password unknown mail_");
    }
    if (base == "user/changePassword") {
        if (!fields) return error(400, "bad request body");
        const auto* password = member(*fields, "password");
        if (!password || !password->is_string() || password->as_string().empty())
            return error(400, "the new password is empty");
        if (auto* accounts = m_data.if_contains("accounts"); accounts && accounts->is_array())
            for (auto& a : accounts->as_array())
                if (a.is_object() && a.as_object().if_contains("user_id") &&
                    a.as_object().at("user_id") == userId)
                    if (const auto* p = member(*fields, "password")) a.as_object()["password"] = *p;
        return ok();
    }
    if (base == "user/sendChips") {
        if (!fields) return error(400, "bad request body");
        const auto* receiverId = fields->if_contains("receiverUserId");
        const auto* quantity = fields->if_contains("qty");
        // The quantity must be an integer of at least 0, as a negative one would move chips from
        // the receiver to the sender.
        if (!receiverId || !receiverId->is_int64() || !quantity || !quantity->is_int64() ||
            quantity->as_int64() < 0)
            return error(400, "bad request body");
        auto* users = m_data.if_contains("users");
        json::object* all = users && users->is_object() ? &users->as_object() : nullptr;
        json::value* sender = all ? all->if_contains(std::to_string(userId)) : nullptr;
        json::value* receiver = all ? all->if_contains(std::to_string(receiverId->as_int64())) : nullptr;
        if (!receiver || !receiver->is_object()) return error(404, "receiver not found");
        if (!sender || !sender->is_object()) return error(404, "user not found");
        // The balance is taken from chips_wf, which may be an integer or, after an earlier
        // transfer, a double. A missing one counts as 0.
        const auto chipsOf = [](json::object& user) {
            const auto* c = user.if_contains("chips_wf");
            return c && c->is_number() ? c->to_number<double>() : 0.0;
        };
        // Writes both forms of the balance together, for example 750.0 and "750", so that they
        // cannot drift apart.
        const auto setChips = [](json::object& user, double chips) {
            user["chips_wf"] = chips;
            user["chips"] = std::to_string(static_cast<long long>(chips));
        };
        const double qty = static_cast<double>(quantity->as_int64());
        json::object& from = sender->as_object();
        json::object& to = receiver->as_object();
        if (chipsOf(from) < qty) return error(403, "You do not have enough chips.");
        setChips(from, chipsOf(from) - qty);
        // The receiver's balance is read after the sender's was written. Sending 200 of 1000 chips
        // to oneself therefore goes to 800 and back to 1000.
        setChips(to, chipsOf(to) + qty);
        return ok();
    }
    if (base == "user/reportAbuse") {
        if (!fields) return error(400, "bad request body");
        json::object report;
        // Copies just these keys, so anything else in the body is not stored, and a missing key is
        // simply left out of the report.
        for (const char* key : {"abuser", "message", "abuseCode"})
            if (const auto* v = fields->if_contains(key)) report[key] = *v;
        json::value& reports = m_data["abuseReports"];
        if (!reports.is_array()) reports = json::array{};
        reports.as_array().push_back(std::move(report));
        return jsonReply(200, json::object{{"code", 200}, {"message", "Thank you, we will look into it."}});
    }
    if (base == "user/convert") return convertAccount(userId, fields);
    if (base == "user/updatePushTags") {
        if (!fields) return error(400, "bad request body");
        json::object tags;
        for (const char* key : {"device_token", "daily_bonus", "gifts", "friends_request"})
            if (const auto* v = fields->if_contains(key)) tags[key] = *v;
        // Replaces the user's whole settings entry, so a tag missing from this request is gone
        // even if an earlier one had set it.
        userSection("settings", userId) = std::move(tags);
        return ok();
    }
    if (base == "user/giveItem" || base == "user/giveItemToTable")
        return giveItemReply(userId, fields, base == "user/giveItemToTable");
    bool social = false;
    // Tried once none of the routes above has matched. The flag, not the reply, tells whether the
    // route was a social one, since a social reply can be an error too.
    WebApiReply socialReply = handleSocial(base, id, userId, request, social);
    if (social) return socialReply;
    // Accepts any JSON object and changes nothing; outfits are bought and equipped through
    // user/avatar.
    if (base == "shop/avatar") {
        if (!fields) return error(400, "bad request body");
        return ok();
    }
    return error(404, "unknown route");
}

// Credits a purchased package to a player at most once per order id. It does not pass through
// handle and looks at no session: the player is the userId in the body.
WebApiReply WebApiState::settlePurchase(const std::string& body) {
    std::lock_guard lock(m_mutex);
    boost::system::error_code ec;
    const json::value request = json::parse(body, ec);
    // A parse error or a body that is not an object makes fields null, and the three lookups after
    // it follow suit, so one test below covers every bad form.
    const json::object* fields = !ec && request.is_object() ? &request.as_object() : nullptr;
    const json::value* order = fields ? fields->if_contains("orderId") : nullptr;
    const json::value* product = fields ? fields->if_contains("productId") : nullptr;
    const json::value* user = fields ? fields->if_contains("userId") : nullptr;
    if (!order || !order->is_string() || order->as_string().empty() || !product || !product->is_string() ||
        !user || !user->is_int64())
        return error(400, "bad request body");
    const std::string orderId(order->as_string());
    // A repeated order gets the first reply again and no second credit, even if the balance has
    // changed since. Refusals are not stored, so an order that failed with 404 can be sent again
    // and succeed later.
    if (auto done = m_settledOrders.find(orderId); done != m_settledOrders.end()) return done->second;

    const json::value* products = m_data.if_contains("products");
    const json::value* package = products && products->is_object()
                                     ? products->as_object().if_contains(std::string(product->as_string()))
                                     : nullptr;
    if (!package || !package->is_object()) return error(404, "unknown product");
    const std::int64_t userId = user->as_int64();
    json::value* users = m_data.if_contains("users");
    json::value* record =
        users && users->is_object() ? users->as_object().if_contains(std::to_string(userId)) : nullptr;
    // Product and player are both checked before the purse is touched, so a refused order leaves
    // no trace in the balances.
    if (!record || !record->is_object()) return error(404, "unknown user");

    // A negative amount in the package counts as 0, so a purchase cannot lower a balance.
    const std::int64_t chips = std::max<std::int64_t>(number(package->as_object(), "chips"), 0);
    const std::int64_t gold = std::max<std::int64_t>(number(package->as_object(), "gold"), 0);
    json::value& funds = userSection("funds", static_cast<int>(userId));
    if (!funds.is_object()) funds = json::object{{"chips", 0}, {"gold", 0}};
    json::object& purse = funds.as_object();
    purse["chips"] = number(purse, "chips") + chips;
    purse["gold"] = number(purse, "gold") + gold;
    if (chips > 0) {
        json::object& shown = record->as_object();
        // number reads chips_wf as an integer or as the double a transfer leaves. 1000 and a
        // package of 500 give 1500 in chips_wf and "1500" in chips.
        const std::int64_t now = number(shown, "chips_wf") + chips;
        shown["chips_wf"] = now;
        shown["chips"] = std::to_string(now);
    }
    // The user record shows the gold the purse holds, as after an avatar purchase.
    if (gold > 0) record->as_object()["diamonds"] = purse["gold"];
    WebApiReply reply = jsonReply(
        200, json::object{
                 {"code", 200}, {"orderId", orderId}, {"chips", purse["chips"]}, {"gold", purse["gold"]}});
    // Stored only after the credit and under the same lock, so two deliveries of one order cannot
    // both be paid out. The reply carries the purse as it stood after this purchase.
    m_settledOrders[orderId] = reply;
    return reply;
}

// Counts the distinct orders credited since the last load; refused and repeated ones do not add to
// it.
std::size_t WebApiState::settledOrderCount() const {
    std::lock_guard lock(m_mutex);
    return m_settledOrders.size();
}

}  // namespace webapisim
