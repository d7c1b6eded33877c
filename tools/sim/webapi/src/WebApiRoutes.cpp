/*
 * Holds the table of request kinds and checks requests against it. matchRoute finds the entry for
 * a method and path, and bodyProblem then checks the body against that entry's required fields.
 * The table is built once and never changed, so pointers to its entries can be handed out freely.
 * Adding a request kind to the checks means adding one line to makeRoutes.
 */
#include "webapisim/WebApiRoutes.h"

#include <algorithm>
#include <cctype>

#include <boost/json.hpp>

namespace webapisim {

namespace json = boost::json;

namespace {

using F = FieldType;

// The two lambdas fill in what the entries of one method share: `get` fixes the body shape to None
// and leaves the required fields empty. The short constants below them keep each entry to the
// values in which it differs. `opens` is given only for the kinds whose answer carries a session
// id: login, guest registration and the Facebook login.
std::vector<WebApiRoute> makeRoutes() {
    const auto post = [](const char* path, PathTail tail, SessionRule session, BodyShape body,
                         std::vector<BodyField> required, const char* kind, bool opens = false) {
        return WebApiRoute{"POST", path, tail, session, body, std::move(required), kind, opens};
    };
    const auto get = [](const char* path, PathTail tail, SessionRule session, const char* kind,
                        bool opens = false) {
        return WebApiRoute{"GET", path, tail, session, BodyShape::None, {}, kind, opens};
    };
    constexpr auto none = PathTail::None;
    constexpr auto id = PathTail::Id;
    constexpr auto open = SessionRule::None;
    constexpr auto early = SessionRule::PreLogin;
    constexpr auto live = SessionRule::Live;
    constexpr auto object = BodyShape::Object;
    constexpr auto empty = BodyShape::Empty;
    const std::vector<BodyField> friendId{{"friend_id", F::Int}};
    return {
        post("user/sendChips", none, live, object,
             {{"receiverUserId", F::Int}, {"message", F::String}, {"qty", F::Int}}, "postType::SendChips"),
        post("user/logout", none, early, empty, {}, "postType::Logout"),
        post("user/giveItem", none, live, object,
             {{"itemId", F::Int}, {"receiverId", F::Int}, {"gameId", F::Int}}, "postType::GiveItem"),
        post("user/giveItemToTable", id, live, object, {{"itemId", F::Int}, {"gameId", F::Int}},
             "postType::GiveItemToTable"),
        post("user/reportAbuse", none, live, object,
             {{"abuser", F::Int}, {"message", F::String}, {"abuseCode", F::String}}, "postType::ReportAbuse"),
        post("user/register", none, early, object,
             {{"username", F::String},
              {"email", F::String},
              {"sex", F::String},
              {"forename", F::String},
              {"name", F::String},
              {"city", F::String},
              {"country", F::String},
              {"birthday", F::String},
              {"password", F::String},
              {"repeat_password", F::String}},
             "postType::RegisterUser"),
        post("user/convert", none, live, object,
             {{"username", F::String},
              {"email", F::String},
              {"forename", F::String},
              {"name", F::String},
              {"city", F::String},
              {"country", F::String},
              {"birthday", F::String},
              {"password", F::String}},
             "postType::ConvertUser"),
        post("user/login", none, open, object,
             {{"email", F::String}, {"password", F::String}, {"rememberMe", F::Bool}}, "postType::Login",
             true),
        post("user/registerGuest", none, early, object, {{"sex", F::String}}, "postType::RegisterGuest",
             true),
        post("user/lostPassword", none, early, object, {{"email", F::String}}, "postType::LostPassword"),
        post("user/changePassword", none, live, object, {{"password", F::String}},
             "postType::ChangePassword"),
        post("user/requestFriend", none, live, object, friendId, "postType::RequestFriend"),
        post("user/acceptFriend", none, live, object, friendId, "postType::AcceptFriend"),
        post("user/rejectFriend", none, live, object, friendId, "postType::RejectFriend"),
        post("user/deleteFriend", none, live, object, friendId, "postType::DeleteFriend"),
        post("user/avatar", none, live, object, {{"changingRoomItems", F::IntArray}}, "postType::UserAvatar"),
        post("user/inviteFriend", none, live, BodyShape::ObjectList,
             {{"name", F::String}, {"email", F::String}, {"message", F::String}}, "postType::InviteFriend"),
        post("challenge/joinTable", none, live, object, {{"friend_id", F::Int}, {"game_id", F::Int}},
             "postType::JoinTable"),
        post("shop/avatar", none, live, object,
             {{"cartItems", F::IntArray}, {"changingRoomItems", F::IntArray}}, "postType::ShopAvatar"),
        post("user/removeInvite", id, live, empty, {}, "postType::RemoveInvite"),
        post("user/resendInvite", id, live, empty, {}, "postType::ResendInvite"),
        post("user/getPokerServer", none, live, empty, {}, "postType::GetPokerServer"),
        post("user/updatePushTags", none, live, object,
             {{"device_token", F::String},
              {"daily_bonus", F::Bool},
              {"gifts", F::Bool},
              {"friends_request", F::Bool}},
             "postType::UpdatePushTags"),
        get("user/info", id, open, "getType::UserInfo"),
        get("user/level", id, open, "getType::UserLevel"),
        get("user/stats", id, live, "getType::UserStats"),
        get("user/friends", none, live, "getType::Friends"),
        get("user/pendingFriends", none, live, "getType::PendingFriends"),
        get("user/missions", none, live, "getType::Missions"),
        get("user/rewards", none, live, "getType::Rewards"),
        get("shop/shopCategories", none, live, "getType::ShopCategories"),
        get("shop/tableCategories", none, live, "getType::TableCategories"),
        get("shop/getShopItems", id, live, "getType::ShopItems"),
        get("shop/getEquippedItems", none, live, "getType::EquippedItems"),
        get("user/jabberInfo", none, live, "getType::JabberInfo"),
        get("user/facebookMobileLogin/accessToken", PathTail::Token, early, "getType::FacebookLogin", true),
    };
}

// Digits only: a sign, a space or an empty text fails. The length is not limited, so a number that
// passes need not fit an int.
bool isDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Whether the path names the route, and what follows its path.
bool pathFits(const WebApiRoute& route, const std::string& path, std::string& tail) {
    // Without a tail the whole path must be equal, which keeps "user/giveItem" from matching
    // "user/giveItemToTable/7".
    const std::string base = route.path;
    if (route.tail == PathTail::None) return path == base;
    // At least one character must follow the slash: "user/info/" is exactly one longer than its
    // base "user/info" and fails, "user/info/5" passes with the tail "5". The size test comes
    // first because it also keeps the index into `path` in range.
    if (path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 || path[base.size()] != '/')
        return false;
    tail = path.substr(base.size() + 1);
    // The tail is a single segment, so "user/info/5/6" names no route. `tail` may be filled even
    // when the answer is false; the caller must look at it only on true.
    if (tail.find('/') != std::string::npos) return false;
    return route.tail == PathTail::Token || isDecimal(tail);
}

bool hasType(const json::value& value, FieldType type) {
    switch (type) {
        case FieldType::Int:
            return value.is_int64() || value.is_uint64();
        case FieldType::String:
            return value.is_string();
        case FieldType::Bool:
            return value.is_bool();
        case FieldType::IntArray:
            return value.is_array() && std::all_of(value.as_array().begin(), value.as_array().end(),
                                                   [](const json::value& v) { return v.is_int64(); });
    }
    return false;
}

const char* typeName(FieldType type) {
    switch (type) {
        case FieldType::Int:
            return "an integer";
        case FieldType::String:
            return "a string";
        case FieldType::Bool:
            return "true or false";
        case FieldType::IntArray:
            return "an array of integers";
    }
    return "?";
}

// Reports the first problem in the order of `required`. Fields beyond the required ones are
// ignored, and a field set to null counts as present but of the wrong type.
std::string objectProblem(const WebApiRoute& route, const json::value& value) {
    const json::object* fields = value.if_object();
    if (!fields) return "the body is not a JSON object";
    for (const BodyField& field : route.required) {
        const json::value* member = fields->if_contains(field.name);
        if (!member) return std::string("the body has no \"") + field.name + "\"";
        if (!hasType(*member, field.type))
            return std::string("\"") + field.name + "\" must be " + typeName(field.type);
    }
    return {};
}

}  // namespace

// The static table is built on the first call, which C++ makes safe across threads. RouteMatch
// points into it, so it must stay unmodified for the life of the program.
const std::vector<WebApiRoute>& webApiRoutes() {
    static const std::vector<WebApiRoute> routes = makeRoutes();
    return routes;
}

// Walks the table in order and stops at the first entry that fits both path and method. An entry
// that fits the path alone is remembered, and the search goes on in case a later entry has the
// same path with the right method. The caller can so answer 405 rather than 404.
RouteMatch matchRoute(const std::string& method, const std::string& route) {
    std::string path = route;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    RouteMatch match;
    for (const WebApiRoute& candidate : webApiRoutes()) {
        // A fresh string for each candidate, so a tail left by an entry that did not fit never
        // reaches the result.
        std::string tail;
        if (!pathFits(candidate, path, tail)) continue;
        match.pathKnown = true;
        // Set whenever `pathKnown` is, so a caller that has seen `pathKnown` may use it without a
        // null check.
        if (!match.samePath) match.samePath = &candidate;
        if (method != candidate.method) continue;
        match.route = &candidate;
        match.tail = std::move(tail);
        break;
    }
    return match;
}

// Expects the route that matchRoute found. For kinds without a body, whatever was sent is ignored;
// for the others an empty body is already a problem, as it does not parse as JSON.
std::string bodyProblem(const WebApiRoute& route, const std::string& body) {
    if (route.body == BodyShape::None || route.body == BodyShape::Empty) return {};
    boost::system::error_code ec;
    const json::value value = json::parse(body, ec);
    if (ec) return "the body is not JSON";
    if (route.body == BodyShape::ObjectList && value.is_array()) {
        // The first bad element decides the answer. An empty array has none and therefore fits.
        for (const json::value& element : value.as_array())
            if (std::string problem = objectProblem(route, element); !problem.empty()) return problem;
        return {};
    }
    // Also reached by an array sent to a kind that takes a single object, which is then reported
    // as not being a JSON object.
    return objectProblem(route, value);
}

}  // namespace webapisim
