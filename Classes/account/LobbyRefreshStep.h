#pragma once

/// The bits of the lobby's refresh of the own user: which of the two replies has arrived.
namespace LobbyRefreshStep {
enum type : unsigned {
    None = 0,
    /// The user-info reply for the session user.
    UserInfo = 1,
    /// The statistics reply for the session user.
    UserStats = 2,
    Complete = UserInfo | UserStats,
};
}  // namespace LobbyRefreshStep
