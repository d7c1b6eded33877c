#pragma once

#include <string>
#include <vector>

namespace webapisim {

/// Which session a request must carry in its "PHPSESSID" parameter.
enum class SessionRule {
    /// None: the request is answered with or without one.
    None,
    /// The parameter must be there, but may be empty or unknown: what a client sends before it has
    /// logged in.
    PreLogin,
    /// A live session.
    Live,
};

/// What follows a route's path in the request's path.
enum class PathTail {
    None,
    /// "/" and a decimal number.
    Id,
    /// "/" and a non-empty path segment.
    Token,
};

/// The body a request carries.
enum class BodyShape {
    /// A GET request: no body.
    None,
    /// A POST of zero bytes (a body sent anyway is ignored).
    Empty,
    /// A JSON object with the required fields.
    Object,
    /// A JSON object with the required fields, or an array of such objects.
    ObjectList,
};

enum class FieldType { Int, String, Bool, IntArray };

struct BodyField {
    const char* name;
    FieldType type;
};

/// One request kind of the web API as a server takes it.
struct WebApiRoute {
    const char* method;
    /// After "/apiv1/" ("user/info"); the client may write leading slashes, which do not count.
    const char* path;
    PathTail tail;
    SessionRule session;
    BodyShape body;
    std::vector<BodyField> required;
    /// The client's name for the kind ("postType::SendChips").
    const char* kind;
    /// Whether a successful answer hands out a session ("session_id").
    bool opensSession = false;
};

/// Every request kind the client sends, in the order of its two enumerations.
const std::vector<WebApiRoute>& webApiRoutes();

struct RouteMatch {
    /// The kind of that method and path; null when none.
    const WebApiRoute* route = nullptr;
    /// Whether some kind has that path, whatever its method (a wrong method, not an unknown request).
    bool pathKnown = false;
    /// The first kind with that path, whatever its method; null when none.
    const WebApiRoute* samePath = nullptr;
    /// The id or token after the path.
    std::string tail;
};

/// Finds the kind of a request; `route` is its path after "/apiv1/".
RouteMatch matchRoute(const std::string& method, const std::string& route);

/// Why the body does not fit the kind (a field missing or of another type, no JSON); empty when
/// it fits.
std::string bodyProblem(const WebApiRoute& route, const std::string& body);

}  // namespace webapisim
