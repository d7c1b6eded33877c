#include "qelkit/StringUtils.h"

#include <sstream>

#include "engine/Utf8.h"

namespace qelkit {

std::string StringUtils::codePointToUTF8(std::uint32_t codePoint) {
    std::string out;
    (void)engine::Utf8::appendCodePoint(out, codePoint);
    return out;
}

bool StringUtils::decodeUnicodeEscapeSequence(const std::string& text, std::size_t& pos, std::size_t end,
                                              std::uint32_t& value) {
    if (end > text.size()) end = text.size();
    // Tests pos > end first because the unsigned subtraction would wrap around.
    if (pos > end || end - pos < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = text[pos++];
        // Each digit shifts the earlier ones up by four bits, so 00e9 gives 0xE9. On a bad digit
        // pos has already passed that character and value holds a partial result.
        value <<= 4;
        if (c >= '0' && c <= '9')
            value += static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

bool StringUtils::decodeUnicodeCodePoint(const std::string& text, std::size_t& pos, std::size_t end,
                                         std::uint32_t& codePoint) {
    if (end > text.size()) end = text.size();
    std::uint32_t high = 0;
    if (!decodeUnicodeEscapeSequence(text, pos, end, high)) return false;
    if (high < 0xD800 || high > 0xDBFF) {
        codePoint = high;
        return true;
    }
    // A high surrogate needs six more characters: a backslash, u and four digits.
    if (pos > end || end - pos <= 5) return false;
    if (text[pos++] != '\\') return false;
    if (text[pos++] != 'u') return false;
    std::uint32_t low = 0;
    if (!decodeUnicodeEscapeSequence(text, pos, end, low)) return false;
    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    codePoint = 0x10000 + ((high & 0x3FF) << 10) + (low & 0x3FF);
    return true;
}

std::string StringUtils::decodeUnicodeString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t end = text.size();
    std::size_t pos = 0;
    while (pos < end) {
        const char c = text[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash at the end is malformed.
        if (pos == end) return {};
        const char e = text[pos++];
        switch (e) {
            case '/':
                out += '/';
                break;
            case '\\':
                out += '\\';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                // Writes the backslash as well as the quote, unlike the other escapes.
                out += "\\\"";
                break;
            case 'u': {
                std::uint32_t codePoint = 0;
                if (!decodeUnicodeCodePoint(text, pos, end, codePoint)) return {};
                if (!engine::Utf8::appendCodePoint(out, codePoint)) return {};
                break;
            }
            default:
                return {};
        }
    }
    return out;
}

std::string StringUtils::intToString(std::int32_t value) {
    return std::to_string(value);
}

std::string StringUtils::uintToString(std::uint32_t value) {
    return std::to_string(value);
}

std::string StringUtils::floatToString(float value) {
    std::ostringstream out;
    // The default stream format keeps six significant digits, so 1234567 becomes 1.23457e+06.
    out << value;
    return out.str();
}

std::string StringUtils::temporaryAppendToString(std::string first, std::string second) {
    first += second;
    return first;
}

std::string StringUtils::stringReplaceString(std::string text, std::string search, std::string replacement) {
    // An empty search text would match at every position and keep the loop below running forever.
    if (search.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        // Continues behind the inserted text, so replacing a with aa ends: aba becomes aabaa.
        pos += replacement.size();
    }
    return text;
}

engine::Color4F StringUtils::ccc4Float(float r, float g, float b, float a) {
    return {r, g, b, a};
}

engine::Color4F StringUtils::ccc4FFrom4B(int r, int g, int b, int a) {
    // Maps 255 to 1 and 51 to 0.2; values outside 0 to 255 are not clamped.
    return {static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0),
            static_cast<float>(a / 255.0)};
}

}  // namespace qelkit
