/*
 * Looks up headers and query parameters in a request that was already taken apart. The first match
 * wins, and a missing name gives an empty string, so hasQueryParameter is what tells "absent" from
 * "empty".
 */
#include "webapisim/RecordedRequest.h"

#include <strings.h>

namespace webapisim {

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

namespace {
// Values come back as sent, with no percent-decoding. In "a=&b", both "a" and "b" are found with
// an empty value, while "c" is not found.
bool findParameter(const std::string& query, const std::string& name, std::string* value) {
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(pos, end - pos);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) {
            if (value) *value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            return true;
        }
        pos = end + 1;
    }
    return false;
}
}  // namespace

std::string RecordedRequest::queryParameter(const std::string& name) const {
    std::string value;
    findParameter(query, name, &value);
    return value;
}

bool RecordedRequest::hasQueryParameter(const std::string& name) const {
    return findParameter(query, name, nullptr);
}

}  // namespace webapisim
