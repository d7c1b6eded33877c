#pragma once

/// What the lobby does once the game-server connection it asked for is up.
enum class LobbyConnectMode {
    /// Nothing (initial, and after the invite-to-table button).
    None = 0,
    /// Immediate play: the transition to a random affordable table.
    PlayNow = 1,
    /// The stake popup on the cash-table list.
    HoldEmList = 2,
};
