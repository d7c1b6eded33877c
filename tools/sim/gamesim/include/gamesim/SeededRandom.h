#pragma once

#include <cstdint>
#include <random>

namespace gamesim {

/// Draws from the generator's raw output, reduced to a range by our own rejection: the standard
/// distributions differ between libraries, and one seed must give the same draws everywhere.
class SeededRandom {
  public:
    /// Seeded from a run's seed and a stream number (a table id, a bot's table), mixed so that close
    /// inputs give unrelated streams.
    SeededRandom(std::uint64_t seed, std::uint64_t stream);

    /// A uniform value in [0, bound); bound > 0.
    std::uint32_t below(std::uint32_t bound);
    /// True with the given chance in thousandths.
    bool perMille(std::uint32_t chance) { return below(1000) < chance; }

  private:
    std::mt19937_64 m_generator;
};

}  // namespace gamesim
