#pragma once

#include <cstdint>

namespace playerAction {

// What the local player's buttons ask for; 5 is also sent as a raise.
enum PlayerAction : std::uint32_t {
    Check = 2,
    Raise = 3,
    Fold = 6,
    Call = 7,
};

}  // namespace playerAction
