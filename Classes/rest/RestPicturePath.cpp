/*
 * Checks a path segment by segment against a fixed character set, with one log line on refusal for
 * the two public entry points.
 */
#include "rest/RestPicturePath.h"

#include "engine/Log.h"

namespace {

// Plain ASCII ranges, independent of the locale; "%", ":" and "\" are refused as well.
bool isSegmentCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

bool accepted(const std::string& value, const char* what) {
    if (RestPicturePath::hasSafeForm(value)) return true;
    engine::logPrint(engine::LogPriority::Warn, "RestImage", "refused %s from the server: %zu bytes", what,
                     value.size());
    // Logs the length only, not the refused text.
    return false;
}

}  // namespace

bool RestPicturePath::hasSafeForm(const std::string& path) {
    if (path.size() < 2 || path.front() != '/') return false;
    std::size_t start = 1;
    // The bound includes size() so that a trailing slash is seen: for "/a/" the last round starts
    // at 3, finds an empty segment and refuses.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "..") return false;
        for (char c : segment)
            if (!isSegmentCharacter(c)) return false;
        start = end + 1;
    }
    return true;
}

bool RestPicturePath::isAcceptedUrlPath(const std::string& path) {
    return accepted(path, "picture path");
}

bool RestPicturePath::isAcceptedResourceName(const std::string& name) {
    return accepted(name, "picture name");
}
