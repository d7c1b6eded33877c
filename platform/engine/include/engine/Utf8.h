#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The one UTF-8 codec of the tree, for every layer above the engine too.
///
/// Decoding never fails. A byte that does not begin a well-formed sequence becomes one U+FFFD and
/// decoding goes on with the next byte: a stray continuation byte, a lead byte 0xC0, 0xC1 or 0xF5 to
/// 0xFF, an overlong form, an encoded surrogate, a value past U+10FFFF, a sequence cut short by the
/// end of the text or by a byte that is no continuation. So "\xE0\x80\x80" gives three U+FFFD.
class Utf8 {
  public:
    static constexpr char32_t kReplacement = 0xFFFD;

    /// The well-formed sequence at the start of `utf8`: its length in bytes (1 to 4) with its code
    /// point, or 0 (and no code point) when the text is empty or its first byte begins none.
    static std::size_t decodeOne(std::string_view utf8, char32_t& codePoint);
    static std::u32string decode(std::string_view utf8);
    /// UTF-8 to UTF-16, with the same replacements as `decode`.
    static std::u16string toUtf16(std::string_view utf8);

    /// Appends the bytes of any value up to U+10FFFF, surrogates included (a JSON "\uDE00" escape is
    /// written through as it stands). False, and nothing appended, above U+10FFFF.
    [[nodiscard]] static bool appendCodePoint(std::string& out, char32_t codePoint);
    /// Encodes a text; surrogates and values past U+10FFFF become U+FFFD.
    static std::string encode(std::u32string_view text);
    /// UTF-16 to UTF-8: surrogate pairs are joined, a lone surrogate becomes U+FFFD.
    static std::string fromUtf16(std::u16string_view utf16);

    static bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
};

}  // namespace engine
