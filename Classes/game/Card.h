#pragma once

#include <cstdint>

namespace cards {

// A card value: 0..51 is a card (suit * 13 + rank; suits hearts, diamonds, clubs, spades; ranks deuce
// to ace), 63 a card not yet known, 100 a card dealt face down. Packets may carry any byte here.
using Card = std::int32_t;

inline constexpr Card kHidden = 63;
inline constexpr Card kFaceDown = 100;
inline constexpr Card kCardCount = 52;

[[nodiscard]] constexpr bool isCard(Card card) {
    return card >= 0 && card < kCardCount;
}
[[nodiscard]] constexpr int rankOf(Card card) {
    return card % 13;
}
[[nodiscard]] constexpr int suitOf(Card card) {
    return card / 13;
}

}  // namespace cards
