#pragma once

#include <cstdint>
#include <string>

#include "engine/Geometry.h"

namespace qelkit {

/// Static text helpers. Texts are byte strings holding UTF-8. No operation raises an error, and all
/// are free of shared state, so any thread may call them.
class StringUtils {
  public:
    /// The UTF-8 bytes of a code point; empty above 0x10FFFF. Surrogates are encoded like any other.
    static std::string codePointToUTF8(std::uint32_t codePoint);
    /// Reads four hexadecimal digits at `pos` (moving past each digit read). False without moving
    /// when fewer than four characters remain before `end`, false after a non-digit.
    [[nodiscard]] static bool decodeUnicodeEscapeSequence(const std::string& text, std::size_t& pos,
                                                          std::size_t end, std::uint32_t& value);
    /// Reads the code point of a "\u" escape, `pos` just after the "\u"; a high surrogate needs a
    /// second "\u" escape right after it, and the two are joined.
    [[nodiscard]] static bool decodeUnicodeCodePoint(const std::string& text, std::size_t& pos,
                                                     std::size_t end, std::uint32_t& codePoint);
    /// Resolves the JSON escapes of a text: "\/", "\\", "\b", "\f", "\n", "\r", "\t" and "\u"
    /// (to UTF-8); an escaped quote stays as backslash and quote. An unknown escape, a bad "\u"
    /// or a backslash at the very end gives the empty text as a whole.
    static std::string decodeUnicodeString(const std::string& text);

    static std::string intToString(std::int32_t value);
    static std::string uintToString(std::uint32_t value);
    /// The standard stream form, six significant digits: "1.5", "100000", "1e+06".
    static std::string floatToString(float value);
    static std::string temporaryAppendToString(std::string first, std::string second);
    /// Replaces every occurrence of `search`, left to right; the search goes on after each inserted
    /// replacement, so a replacement containing the search text is not replaced again. An empty
    /// search text leaves the text unchanged.
    static std::string stringReplaceString(std::string text, std::string search, std::string replacement);

    static engine::Color4F ccc4Float(float r, float g, float b, float a);
    /// Each component divided by 255.
    static engine::Color4F ccc4FFrom4B(int r, int g, int b, int a);
};

}  // namespace qelkit
