/*
 * Turns server records, errors, outside text and card numbers into short strings for the run's
 * output. Each function works from its arguments alone, and cards builds its list by calling card.
 */
#include "HostTexts.h"

namespace hostText {

std::string server(const RestStructDefinition::PokerServer& s) {
    return s.host + ":" + std::to_string(s.port) + " (server " + std::to_string(s.serial) + ")";
}

std::string error(const RestStructDefinition::Error& e) {
    if (e.code == 0)
        return "no reply could be read (" +
               (e.message.empty() ? std::string("server unreachable, or its certificate refused")
                                  : e.message) +
               ")";
    return "code " + std::to_string(e.code) + (e.message.empty() ? "" : ": " + e.message);
}

std::string escaped(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // Unsigned, so the bytes of UTF-8 characters (0x80 and above) fail the control-character
        // test and pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            // High half first: byte 0x1b gives 1, then b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string card(int value) {
    if (value < 0 || value > 51) return "??";
    static const char kRanks[] = "23456789TJQKA";
    static const char kSuits[] = "hdcs";
    // For 51, the rank is 51 % 13 = 12 (A) and the suit 51 / 13 = 3 (s), so the text is As.
    return {kRanks[value % 13], kSuits[value / 13]};
}

std::string cards(const std::vector<int>& values) {
    std::string out;
    for (const int value : values) out += (out.empty() ? "" : " ") + card(value);
    return out;
}

}  // namespace hostText
