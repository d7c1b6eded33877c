/*
 * Walks a user name as UTF-8 and copies across the sequences that decode to a permitted code
 * point, then joins the result into a nick. The filter loops over the text: decode() validates and
 * measures one sequence, and refused() judges the code point it yields. No state is kept between
 * calls, so they may come in any order.
 */
#include "chat/RoomNick.h"

#include <array>
#include <utility>

namespace {

/// Decodes one UTF-8 sequence at `at`; returns its length, 0 for bytes that are not one.
std::size_t decode(const std::string& text, std::size_t at, char32_t& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    // The lead byte's high bits give the length and its low bits start the value; `least` is the
    // smallest value needing that length. For 0xC3 0xA9 the value starts at 3 and becomes (3 << 6)
    // | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Must precede the loop, which would otherwise read past a sequence cut off by the end of the
    // text.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

// Ranges (inclusive) the resource profile of the address format prohibits, besides the controls.
constexpr std::array<std::pair<char32_t, char32_t>, 22> kProhibited{{
    {0x00A0, 0x00A0},     {0x0340, 0x0341},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x1680, 0x1680},
    {0x180E, 0x180E},     {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2063},   {0x206A, 0x206F},
    {0x2FF0, 0x2FFB},     {0x3000, 0x3000},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFD},     {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD},
    {0x100000, 0x10FFFD}, {0x0080, 0x009F},
}};

}  // namespace

bool RoomNick::refused(char32_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    // The last two code points of every plane are non-characters.
    if ((c & 0xFFFE) == 0xFFFE) return true;
    // A linear scan, so the table need not be sorted.
    for (const auto& [first, last] : kProhibited)
        if (c >= first && c <= last) return true;
    return false;
}

std::string RoomNick::withoutRefusedCharacters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode(text, at, c);
        if (length == 0) {
            // Skips one byte only, so a valid character right after a broken lead byte survives:
            // 0xE2 0x41 keeps the "A".
            ++at;
            continue;
        }
        if (!refused(c)) out.append(text, at, length);
        at += length;
    }
    return out;
}

// Only the name is filtered. If nothing of it remains, both separators still stand: id 7 and
// suffix "42" give "7%%42".
std::string RoomNick::build(std::uint32_t userId, const std::string& userName, const std::string& suffix) {
    return std::to_string(userId) + "%" + withoutRefusedCharacters(userName) + "%" + suffix;
}
