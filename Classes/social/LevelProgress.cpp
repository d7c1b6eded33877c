/*
 * Converts experience totals to a percentage: 150 between 100 and 300 gives 50 / 200, or 25.
 */
#include "social/LevelProgress.h"

#include <cmath>

namespace LevelProgress {

std::optional<float> percentage(std::uint32_t userXp, std::uint32_t prevLevelXp, std::uint32_t nextLevelXp) {
    const std::uint32_t done = userXp - prevLevelXp;
    const std::uint32_t span = nextLevelXp - prevLevelXp;
    const float value = static_cast<float>(done) / static_cast<float>(span) * 100.f;
    // A zero span gives NaN for 0 / 0 and infinity otherwise; both are rejected.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace LevelProgress
