/*
 * Decides whether a request is answered from the state or turned away, and notes the decision in
 * the request's record. Requests under the API prefix go through answer, which runs its checks in
 * a fixed order and hands over to the state only when all pass. Pictures go through answerOutside,
 * which knows no routes. An answered request keeps the verdict it came with; only refuse and
 * unknown change it.
 */
#include "webapisim/RequestGate.h"

#include <boost/json.hpp>

namespace webapisim {

namespace json = boost::json;

namespace {

WebApiReply errorReply(int status, const std::string& message) {
    return {status, json::serialize(json::object{{"code", status}, {"message", message}})};
}

}  // namespace

// The same text goes into the record and into the client's JSON, so a test can compare either one.
WebApiReply RequestGate::refuse(RecordedRequest& request, int status, const std::string& why) {
    request.verdict = Verdict::Refused;
    request.refusal = why;
    return errorReply(status, why);
}

WebApiReply RequestGate::unknown(RecordedRequest& request) {
    request.verdict = Verdict::Unknown;
    return errorReply(404, "unknown request");
}

// The first failing check decides the status: 404 for an unknown path, 403 for the key, 405 for
// the method, 401 for the session, 400 for the body. A POST to "user/info/5" with the right key
// thus gets 405, "POST is not allowed here, only GET".
WebApiReply RequestGate::answer(RecordedRequest& request, const std::string& route,
                                const std::string& cookie) {
    const RouteMatch match = matchRoute(request.method, route);
    if (!match.pathKnown) return unknown(request);
    if (request.queryParameter("api_key") != m_apiKey) return refuse(request, 403, "invalid api key");
    if (!match.route)
        return refuse(request, 405, request.method + " is not allowed here, only " + match.samePath->method);
    if (std::string why = sessionProblem(*match.route, request, cookie); !why.empty())
        return refuse(request, 401, why);
    if (std::string why = bodyProblem(*match.route, request.body); !why.empty())
        return refuse(request, 400, why);
    // matchRoute strips the slashes from its own copy only, and the state expects a path without
    // them.
    std::string path = route;
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    const bool hasSession = request.hasQueryParameter("PHPSESSID");
    const std::string session = request.queryParameter("PHPSESSID");
    // The null pointer keeps "no parameter" apart from an empty session id.
    WebApiReply reply = m_state.handle(request.method, path, hasSession ? &session : nullptr, request.body);
    if (match.route->opensSession) bindSession(reply, cookie);
    return reply;
}

std::string RequestGate::sessionProblem(const WebApiRoute& route, const RecordedRequest& request,
                                        const std::string& cookie) const {
    if (route.session == SessionRule::None) return {};
    if (!request.hasQueryParameter("PHPSESSID")) return "no session";
    if (route.session == SessionRule::PreLogin) return {};
    const std::string session = request.queryParameter("PHPSESSID");
    if (m_state.userForSession(session) == 0) return "invalid session";
    if (!m_state.cookieFitsSession(session, cookie)) return "the session belongs to another client";
    return {};
}

// Reads the session id back out of the reply's JSON; a reply that is not 200 or holds no string
// "session_id" ties nothing.
void RequestGate::bindSession(const WebApiReply& reply, const std::string& cookie) {
    if (reply.status != 200) return;
    boost::system::error_code ec;
    const json::value token = json::parse(reply.body, ec);
    const json::value* session =
        !ec && token.is_object() ? token.as_object().if_contains("session_id") : nullptr;
    if (session && session->is_string()) m_state.bindSessionCookie(std::string(session->as_string()), cookie);
}

WebApiReply RequestGate::answerOutside(RecordedRequest& request) {
    const std::string& path = request.path;
    if (path.rfind("/images/", 0) != 0) return unknown(request);
    if (request.method != "GET")
        return refuse(request, 405, request.method + " is not allowed here, only GET");
    // The public pictures are tried first. Only a 404 on a request without an "api_key" parameter
    // falls through to the avatars.
    WebApiReply reply = m_state.picture(request.method, path);
    // A player's avatar is served for a known session only.
    if (reply.status == 404 && !request.hasQueryParameter("api_key")) {
        const bool hasSession = request.hasQueryParameter("PHPSESSID");
        const std::string session = request.queryParameter("PHPSESSID");
        reply = m_state.avatarPicture(path, hasSession ? &session : nullptr);
    }
    return reply;
}

}  // namespace webapisim
