#pragma once

#include <string_view>

#include "game/Card.h"

namespace cardtext {

// "Ah" -> 12; the two-letter texts of the card sprite.
inline cards::Card parseCard(std::string_view text) {
    constexpr std::string_view kRanks = "23456789TJQKA";
    constexpr std::string_view kSuits = "hdcs";
    return static_cast<cards::Card>(kSuits.find(text[1]) * 13 + kRanks.find(text[0]));
}

}  // namespace cardtext
