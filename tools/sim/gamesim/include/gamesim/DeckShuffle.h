#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gamesim/SeededRandom.h"

namespace gamesim {

/// The deck of one table, seeded from the run's seed and the table id.
class DeckShuffle {
  public:
    DeckShuffle(std::uint64_t runSeed, std::uint32_t tableId) : m_random(runSeed, tableId) {}

    /// A fresh deck, shuffled; `next` then deals from its top.
    void shuffle();
    /// Moves the given cards, in order, to the top of the shuffled deck (a test deals a known hand).
    void putOnTop(const std::vector<int>& cards);
    /// The next card (0..51); a new shuffle starts when all 52 are dealt.
    int next();

  private:
    SeededRandom m_random;
    std::array<int, 52> m_cards{};
    std::size_t m_top = 52;
};

}  // namespace gamesim
