#pragma once

#include <string>

#include "webapisim/RecordedRequest.h"
#include "webapisim/WebApiRoutes.h"
#include "webapisim/WebApiState.h"

namespace webapisim {

/// The web API's front door: takes each request as a server takes it and hands what passes to the
/// state. Under "/apiv1/", in a server's order: a path of no kind (webApiRoutes) is answered 404
/// and marked Unknown; then a wrong API key 403, another method 405, a missing or dead session 401,
/// a session tied to another cookie 401, a body without the kind's fields 400, each marked Refused
/// with the reason. Outside it, a GET under "/images/" is a picture; anything else is Unknown.
/// Every refusal is a JSON error object {"code", "message"}, which the client reads as the
/// server's error.
class RequestGate {
  public:
    RequestGate(WebApiState& state, std::string apiKey) : m_state(state), m_apiKey(std::move(apiKey)) {}

    /// A request under "/apiv1/"; `route` is its path after that prefix, `cookie` the client's
    /// cookie (the one just given to it when it had none).
    WebApiReply answer(RecordedRequest& request, const std::string& route, const std::string& cookie);
    /// A request outside the web API.
    WebApiReply answerOutside(RecordedRequest& request);

  private:
    static WebApiReply refuse(RecordedRequest& request, int status, const std::string& why);
    static WebApiReply unknown(RecordedRequest& request);
    /// Why the request's session does not do for the kind; empty when it does.
    std::string sessionProblem(const WebApiRoute& route, const RecordedRequest& request,
                               const std::string& cookie) const;
    /// After a kind that hands out a session: ties it to the client's cookie.
    void bindSession(const WebApiReply& reply, const std::string& cookie);

    WebApiState& m_state;
    std::string m_apiKey;
};

}  // namespace webapisim
