#pragma once

#include <cstdint>

namespace gameState {

// The stage of the hand in play.
enum GameState : std::uint32_t {
    Idle = 0,
    HandStarted = 1,
    PreFlop = 5,
    Flop = 6,
    Turn = 7,
    River = 8,
    End = 11,
};

}  // namespace gameState
