#pragma once

// A plain poker ranker that shares nothing with the evaluator's tables: it counts ranks and suits
// and builds a key that orders hands (higher is better). The evaluator's values must order every
// hand the same way.

#include "game/Card.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace reference {

// 0 high card ... 8 straight flush.
inline int categoryOfKey(int key) {
    return key >> 20;
}

// The evaluator's category (1 straight flush ... 9 high card) of a key.
inline int evaluatorCategory(int key) {
    return 9 - categoryOfKey(key);
}

inline int rankKey(std::span<const cards::Card, 5> hand) {
    std::array<int, 13> counts{};
    bool flush = true;
    for (const cards::Card card : hand) {
        ++counts[static_cast<std::size_t>(cards::rankOf(card))];
        flush = flush && cards::suitOf(card) == cards::suitOf(hand[0]);
    }
    // Groups ordered by size, then by rank, both descending.
    std::array<std::pair<int, int>, 5> groups{};
    std::size_t groupCount = 0;
    for (int rank = 12; rank >= 0; --rank)
        if (counts[static_cast<std::size_t>(rank)] > 0)
            groups[groupCount++] = {counts[static_cast<std::size_t>(rank)], rank};
    std::stable_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(groupCount),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    int tiebreak = 0;
    for (std::size_t i = 0; i < groupCount; ++i) tiebreak = tiebreak * 16 + groups[i].second;
    for (std::size_t i = groupCount; i < 5; ++i) tiebreak *= 16;

    int category = 0;
    if (groupCount == 5) {
        const int high = groups[0].second;
        const int low = groups[4].second;
        int straightTop = -1;
        if (high - low == 4)
            straightTop = high;
        else if (high == 12 && groups[1].second == 3)
            straightTop = 3;  // the wheel plays five high
        if (straightTop >= 0) {
            category = flush ? 8 : 4;
            tiebreak = straightTop;
        } else {
            category = flush ? 5 : 0;
        }
    } else if (groups[0].first == 4) {
        category = 7;
    } else if (groups[0].first == 3) {
        category = groups[1].first == 2 ? 6 : 3;
    } else if (groups[0].first == 2) {
        category = groups[1].first == 2 ? 2 : 1;
    }
    return (category << 20) | tiebreak;
}

// The best key of seven cards and the first subset (lexicographic positions) that reaches it.
struct SevenResult {
    int key = -1;
    std::array<cards::Card, 5> best{};
};

inline SevenResult rankSeven(std::span<const cards::Card, 7> hand) {
    SevenResult result;
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            for (int c = b + 1; c < 7; ++c)
                for (int d = c + 1; d < 7; ++d)
                    for (int e = d + 1; e < 7; ++e) {
                        const std::array<cards::Card, 5> five{
                            hand[static_cast<std::size_t>(a)], hand[static_cast<std::size_t>(b)],
                            hand[static_cast<std::size_t>(c)], hand[static_cast<std::size_t>(d)],
                            hand[static_cast<std::size_t>(e)]};
                        const int key = rankKey(five);
                        if (key > result.key) {
                            result.key = key;
                            result.best = five;
                        }
                    }
    return result;
}

// "Ah" -> 12; the texts of the card sprite.
inline cards::Card parseCard(std::string_view text) {
    constexpr std::string_view kRanks = "23456789TJQKA";
    constexpr std::string_view kSuits = "hdcs";
    return static_cast<cards::Card>(kSuits.find(text[1]) * 13 + kRanks.find(text[0]));
}

}  // namespace reference
