#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace gamesim {

/// The simulator's own hand evaluator, written apart from the client's: it reads a hand as a
/// category and its kickers and compares those. Values number the 7,462 classes of five-card hands
/// in strength order, 1 the best (a royal flush) to 7,462 (seven high), so they compare directly with
/// the client's. Cards are wire values: suit * 13 + rank, rank 0 a deuce and 12 an ace.
class HandRanker {
  public:
    enum Category : int {
        HighCard = 0,
        OnePair,
        TwoPair,
        Trips,
        Straight,
        Flush,
        FullHouse,
        Quads,
        StraightFlush,
    };

    /// A hand's category and its deciding ranks, most significant first (unused ones are -1).
    struct Reading {
        Category category = HighCard;
        std::array<int, 5> ranks{-1, -1, -1, -1, -1};
        friend auto operator<=>(const Reading&, const Reading&) = default;
    };

    struct Best {
        int value = 0;  ///< 1..7462
        Reading reading;
        std::array<int, 5> cards{};  ///< the five cards that make it, in the hand's order
    };

    /// The reading of five cards (each 0..51, distinct).
    static Reading read(std::span<const int, 5> cards);
    /// The class number of five cards.
    static int rankFive(std::span<const int, 5> cards);
    /// The class number of a reading.
    static int valueOf(const Reading& reading);
    /// The best five of seven; on equal value the first subset in lexicographic order of positions.
    static Best bestOfSeven(std::span<const int, 7> cards);
    /// The client's category numbering: 1 straight flush ... 9 high card.
    static int clientCategory(Category category) { return 9 - static_cast<int>(category); }
    /// "Two Pair", "Full House", ...
    static const char* categoryName(Category category);
};

}  // namespace gamesim
