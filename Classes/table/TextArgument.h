#pragma once

#include <string>

/// Fills a localised text that takes one text argument. The first "%s" is replaced by the
/// argument and nothing else of either is interpreted, so names and server texts holding "%"
/// show as they are, and a translation with a stray conversion reads nothing that is not there.
namespace TextArgument {

inline std::string fill(const std::string& format, const std::string& argument) {
    const std::size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

}  // namespace TextArgument
