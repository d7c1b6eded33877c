#pragma once

/// The tabs of the friends-and-gifts screen.
namespace FriendsAndGiftsTab {
enum type { Ranking = 0, Requests = 1, Invites = 2, Gifts = 3 };
}  // namespace FriendsAndGiftsTab
