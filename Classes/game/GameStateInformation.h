#pragma once

#include <cstdint>

namespace gameStateInformation {

// The last table notice of the server.
enum GameStateInformation : std::uint32_t {
    RemoteConnectionLost = 0,
    RemoteTableEphemeral = 1,
    ShuttingDown = 2,
};

}  // namespace gameStateInformation
