/*
 * Converts between UTF-8, UTF-16 and code points. Both decoders loop over decodeOne, which either
 * accepts a whole sequence or returns 0, and on 0 they emit one replacement and skip a single
 * byte, so the loop moves forward on bad input too. Both encoders pass values through
 * scalarOrReplacement before appendCodePoint, which by itself would write surrogates.
 */
#include "engine/Utf8.h"

namespace engine {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// A scalar value (no surrogate, at most U+10FFFF): what may be encoded as it stands.
char32_t scalarOrReplacement(char32_t c) {
    return c > kMaxCodePoint || Utf8::isSurrogate(c) ? Utf8::kReplacement : c;
}

}  // namespace

std::size_t Utf8::decodeOne(std::string_view in, char32_t& codePoint) {
    if (in.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(in[0]);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The lowest value that needs this length; a smaller result is an overlong form.
    char32_t smallest = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
        smallest = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
        smallest = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
        smallest = 0x10000;
    } else {
        return 0;  // a continuation byte, 0xC0, 0xC1 or 0xF5 to 0xFF
    }
    // Checked before the loop, which indexes up to length - 1.
    if (in.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(in[k]);
        if (!isContinuation(b)) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // Catches what the lead byte alone cannot: E0 80 80 gives 0, below 0x800; ED A0 80 gives the
    // surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (value < smallest || value > kMaxCodePoint || isSurrogate(value)) return 0;
    codePoint = value;
    return length;
}

std::u32string Utf8::decode(std::string_view in) {
    std::u32string out;
    // Enough for the whole result, since a code point takes at least one byte.
    out.reserve(in.size());
    while (!in.empty()) {
        char32_t c = kReplacement;
        const std::size_t length = decodeOne(in, c);
        out.push_back(length ? c : kReplacement);
        in.remove_prefix(length ? length : 1);
    }
    return out;
}

std::u16string Utf8::toUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    while (!in.empty()) {
        char32_t c = kReplacement;
        const std::size_t length = decodeOne(in, c);
        if (!length) c = kReplacement;
        in.remove_prefix(length ? length : 1);
        if (c >= 0x10000) {
            // Splits the 20 bits left after the subtraction: U+1F600 gives 0xF600, whose top ten
            // bits 0x3D make 0xD83D and whose low ten bits 0x200 make 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// The lead byte carries the length mark and the top bits, and the following bytes carry six bits
// each: U+20AC is written as E2 82 AC.
bool Utf8::appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= kMaxCodePoint) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        return false;
    }
    return true;
}

std::string Utf8::encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) (void)appendCodePoint(out, scalarOrReplacement(c));
    return out;
}

std::string Utf8::fromUtf16(std::u16string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // The bounds test comes first, so a high surrogate at the end of the text stays alone and
        // is replaced below.
        if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // Reverses the split in toUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        (void)appendCodePoint(out, scalarOrReplacement(c));
    }
    return out;
}

}  // namespace engine
