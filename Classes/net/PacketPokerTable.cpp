/*
 * Turns betting-structure text into four numbers: the underscore parts blinds from buy-ins, then a
 * dash parts each pair.
 */
#include "net/PacketPokerTable.h"

#include <cstdlib>

namespace {

// Digits as the C library's string-to-long-long reads them; 0 when none lead.
unsigned long long readNumber(const std::string& s) {
    return static_cast<unsigned long long>(std::strtoll(s.c_str(), nullptr, 10));
}

// A part without a dash gives both values the same number, so "5" reads as 5 and 5. The cut is at
// the first dash.
void readPair(const std::string& part, unsigned long long& first, unsigned long long& second) {
    const size_t dash = part.find('-');
    if (dash == std::string::npos) {
        first = second = readNumber(part);
        return;
    }
    first = readNumber(part.substr(0, dash));
    second = readNumber(part.substr(dash + 1));
}

}  // namespace

void PacketPokerTable::parseBettingStructure(unsigned long long& smallBlind, unsigned long long& bigBlind,
                                             unsigned long long& minBuyIn,
                                             unsigned long long& maxBuyIn) const {
    parseBettingStructure(text<kBettingStructure>(), smallBlind, bigBlind, minBuyIn, maxBuyIn);
}

void PacketPokerTable::parseBettingStructure(const std::string& text, unsigned long long& smallBlind,
                                             unsigned long long& bigBlind, unsigned long long& minBuyIn,
                                             unsigned long long& maxBuyIn) {
    // Both halves start as the whole text, so without an underscore "1-2" gives blinds 1 and 2 and
    // buy-ins 1 and 2.
    std::string left = text, right = text;
    const size_t underscore = text.find('_');
    if (underscore != std::string::npos) {
        left = text.substr(0, underscore);
        // A second underscore ends the buy-in part: in "1-2_40-200_x" they stand at 3 and 10, so
        // the 6 characters "40-200" are kept.
        const size_t second = text.find('_', underscore + 1);
        right = text.substr(underscore + 1,
                            second == std::string::npos ? std::string::npos : second - underscore - 1);
    }
    readPair(left, smallBlind, bigBlind);
    readPair(right, minBuyIn, maxBuyIn);
}
