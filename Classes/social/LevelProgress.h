#pragma once

#include <cstdint>
#include <optional>

/// The experience bar's percentage: how far the experience lies between the start of the level
/// and the start of the next one, the differences taken as unsigned 32-bit numbers and divided in
/// single precision. Empty when no finite percentage results (the next level starts where this one
/// does), so a bar keeps its value instead of being given a NaN, which its range test lets pass.
namespace LevelProgress {

std::optional<float> percentage(std::uint32_t userXp, std::uint32_t prevLevelXp, std::uint32_t nextLevelXp);

}  // namespace LevelProgress
