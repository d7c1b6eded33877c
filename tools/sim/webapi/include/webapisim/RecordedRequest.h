#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace webapisim {

/// How the simulator took a request.
enum class Verdict {
    /// Answered by its kind (an answer of the kind's own may still be an error, "user not found").
    Served,
    /// A request of a known kind refused as a server refuses it: a wrong API key, method, session or
    /// cookie, or a body without the kind's fields.
    Refused,
    /// No request the web API knows: answered 404.
    Unknown,
};

/// One request as the simulator received it, and how it was answered.
struct RecordedRequest {
    std::string method;
    /// The target's path, percent-escapes left as sent ("/apiv1/user/login").
    std::string path;
    /// Everything after "?", empty when there was none.
    std::string query;
    /// Header fields in arrival order, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Verdict verdict = Verdict::Served;
    /// Why it was refused; empty unless Refused.
    std::string refusal;
    /// The answer's HTTP status; 0 when none was sent (a scripted closed connection or stall).
    int status = 0;

    /// The first header of that name (case-insensitive); empty when absent.
    std::string header(const std::string& name) const;
    /// The value of a query parameter (no percent-decoding); empty when absent.
    std::string queryParameter(const std::string& name) const;
    bool hasQueryParameter(const std::string& name) const;
};

/// What a scripted failure does to the requests it matches.
enum class FailureKind {
    /// Answers with an HTTP error status and a JSON error body (or the body given).
    ErrorCode,
    /// Closes the connection without an answer.
    CloseConnection,
    /// Answers 200 with an HTML page instead of JSON.
    HtmlPage,
    /// Reads the request and sends nothing until the simulator stops (or stallSeconds pass).
    Stall,
    /// Sends the route's own answer, padded to paddedBytes, bytesPerSecond at a time (header first),
    /// until it is sent, the client leaves or the simulator stops.
    Trickle,
    /// Sends the route's own answer padded with blanks after its JSON to paddedBytes bytes.
    Oversized,
};

struct Failure {
    FailureKind kind = FailureKind::ErrorCode;
    int status = 500;
    /// For ErrorCode: the body to send; empty sends {"code":status,"message":"..."}.
    std::string body;
    /// How many requests it applies to; negative: all of them.
    int times = -1;
    double stallSeconds = 30.0;
    /// For Trickle and Oversized: the body's length in bytes (a shorter answer is padded with
    /// blanks, which keep it valid JSON; a longer one is sent whole).
    std::size_t paddedBytes = 0;
    /// For Trickle.
    double bytesPerSecond = 20.0;
};

}  // namespace webapisim
