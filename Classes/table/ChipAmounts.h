#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

/// Conversions of chip amounts that arrive as floating-point numbers (the session's balance, a
/// slider's product) into the 32-bit integers the table sends and shows. An amount outside the
/// integer's range is clamped to it and NaN counts as 0, instead of an undefined conversion.
namespace ChipAmounts {

/// Truncated toward zero, clamped to 0 .. 2^31 - 1; NaN gives 0.
inline std::int32_t balanceFromSession(double chips) {
    if (std::isnan(chips) || chips <= 0.0) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (chips >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(chips);
}

/// Truncated toward zero, clamped to the range of a signed 32-bit integer; NaN gives 0.
inline std::int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (value <= kMin) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace ChipAmounts
