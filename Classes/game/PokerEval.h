#pragma once

#include "game/Card.h"

#include <array>
#include <span>
#include <string>

namespace Zelvaro {

// The prime-product evaluator. An evaluator card is a 32-bit int: bit 16 + r for rank r, one suit bit
// in 12..15 (0x8000 clubs, 0x4000 diamonds, 0x2000 hearts, 0x1000 spades), the rank in 8..11 and the
// prime of the rank in 0..7; -1 is a hidden card. A hand value runs from 1 (royal flush) to 7462 (the
// worst high card); 0 is no value and 9999 means no five-card subset had one.
class PokerEval {
  public:
    static constexpr int kNoValue = 0;
    static constexpr int kNoSubset = 9999;
    static constexpr int kWeakestPair = 6185;
    static constexpr int kHiddenCard = -1;
    static constexpr int kHandClasses = 7462;
    static constexpr int kRankPatterns = 7937;
    static constexpr int kProductCount = 4888;
    static constexpr int kSubsetCount = 21;

    static constexpr std::array<int, 13> primes{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41};
    // Localisation keys: entry 0 is the empty text, 1..9 the categories of hand_rank.
    static const std::array<const char*, 10> value_str;
    // Localisation keys of the rank names, deuce to ace.
    static const std::array<const char*, 13> card_str;
    // The five-card subsets of seven positions, in ascending lexicographic order.
    static const std::array<std::array<int, 5>, kSubsetCount> perm7;

    // Entry 13 * s + r gets suit bit 0x8000 >> s and rank r.
    static void init_deck(std::span<int, 52> deck);
    // The first deck entry with that rank and suit bit, or -1.
    [[nodiscard]] static int find_card(int rank, int suit, std::span<const int, 52> deck);
    // Index of the product in products, or -1 (and the error line) when it is not a hand's product.
    [[nodiscard]] static int findit(int product);

    [[nodiscard]] static int eval_5cards(int c1, int c2, int c3, int c4, int c5);
    [[nodiscard]] static int eval_5hand(std::span<const int, 5> hand);
    // The best value of the seven cards; its five cards go to best (the earlier subset on ties).
    [[nodiscard]] static int eval_7hand(std::span<const int, 7> hand, std::span<int, 5> best);

    [[nodiscard]] static int hand_rank(int value);
    [[nodiscard]] static int card_rank(int card);
    // "Th": rank from "23456789TJQKA", suit "c", "d", "h" or "s" by the suit bit (none counts as "s").
    [[nodiscard]] static std::string print_card(int card);

    // The evaluator card of a card value; every value that is not a card is hidden (-1).
    [[nodiscard]] static int evaluatorCard(cards::Card card);

    // The generated lookup tables, indexed by the 13-bit rank pattern or by product position.
    [[nodiscard]] static std::span<const short, kRankPatterns> flushes();
    [[nodiscard]] static std::span<const short, kRankPatterns> unique5();
    [[nodiscard]] static std::span<const int, kProductCount> products();
    [[nodiscard]] static std::span<const short, kProductCount> values();
};

}  // namespace Zelvaro
