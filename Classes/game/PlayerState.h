#pragma once

#include <cstdint>

namespace playerState {

// The local player's state at the table; each state's entry action runs one frame after it is set.
enum PlayerState : std::uint32_t {
    Hover = 1,
    Seated = 2,
    Joining = 3,
    Shutdown = 4,
    BuyIn = 8,
};

}  // namespace playerState
