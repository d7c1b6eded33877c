#pragma once

/// The web API's POST request kinds. The number names the result notification ("Rest" + "Post" +
/// the number) and selects the reply reader.
namespace postType {
enum type {
    SendChips = 0,
    Logout = 1,
    GiveItem = 2,
    GiveItemToTable = 3,
    ReportAbuse = 4,
    RegisterUser = 5,
    ConvertUser = 6,
    Login = 7,
    RegisterGuest = 8,
    LostPassword = 9,
    ChangePassword = 10,
    RequestFriend = 11,
    AcceptFriend = 12,
    RejectFriend = 13,
    DeleteFriend = 14,
    UserAvatar = 15,
    InviteFriend = 16,
    JoinTable = 17,
    ShopAvatar = 18,
    RemoveInvite = 19,
    ResendInvite = 20,
    GetPokerServer = 21,
    UpdatePushTags = 22,
};
}  // namespace postType

/// The web API's GET request kinds ("Rest" + "Get" + the number).
namespace getType {
enum type {
    UserInfo = 0,
    UserLevel = 1,
    UserStats = 2,
    Friends = 3,
    PendingFriends = 4,
    Missions = 5,
    Rewards = 6,
    ShopCategories = 7,
    TableCategories = 8,
    ShopItems = 9,
    EquippedItems = 10,
    JabberInfo = 11,
    FacebookLogin = 12,
};
}  // namespace getType
