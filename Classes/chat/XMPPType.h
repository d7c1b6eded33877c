#pragma once

/// The kinds of messages the chat link delivers. Each names its notification: "XMPP" followed by
/// the kind in decimal (see buildXmppTypeString).
namespace xmppType {
enum type {
    FriendshipSuccess = 0,
    ItemNotify = 1,
    Mission = 2,
    MoneyUpdate = 3,
    Reward = 4,
    UserLevel = 5,
    // 6 is not used.
    JoinMe = 7,
    TableChat = 8,
};
}  // namespace xmppType
