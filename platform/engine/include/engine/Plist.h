#pragma once

#include <string>
#include <string_view>

#include "engine/Value.h"

namespace engine {

/// XML property lists: dictionaries, arrays, strings, integers, reals, true and false.
///
/// Reading never throws and never crashes on bad input: a malformed document (bad XML, no
/// <plist> root, an unknown element, a key without a value, a number that does not parse,
/// nesting deeper than kMaxDepth) gives a null Value and one log line naming the source.
class Plist {
  public:
    static constexpr int kMaxDepth = 256;

    /// Parses a document held in memory; sourceName only labels the log line.
    static Value parse(std::string_view xml, const std::string& sourceName = "<memory>");
    /// Reads a file through FileUtils (a name is resolved through the search paths; package files
    /// are read from the archive). A missing file gives null and one log line.
    static Value readFile(const std::string& path);
    /// As readFile, but the top level must be a dictionary; anything else gives null and a log line.
    static Value readDictionaryFromFile(const std::string& path);

    /// Writes a value as a plist document (UTF-8, tab-indented). Null values inside arrays and
    /// dictionaries are left out; a null top level is written as an empty dictionary.
    static std::string serialize(const Value& value);
};

}  // namespace engine
