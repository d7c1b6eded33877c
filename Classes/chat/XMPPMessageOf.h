/*
 * Maps each message kind to its message class at compile time, which lets
 * XMPPNotificationCenter::observe give a handler the right type. The primary template is only
 * declared, so using a kind without an entry, such as the unused 6, fails to compile.
 */
#pragma once

#include "chat/XMPPChatMessage.h"
#include "chat/XMPPFriendShipSuccess.h"
#include "chat/XMPPItemNotify.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPMissionMessage.h"
#include "chat/XMPPMoneyUpdate.h"
#include "chat/XMPPRewardMessage.h"
#include "chat/XMPPType.h"
#include "chat/XMPPUserLevelMessage.h"

namespace xmppType {

/// The message class posted for a kind: `MessageOf<xmppType::JoinMe>::type` is XMPPJoinMesMessage.
template <type Kind>
struct MessageOf;
// The class named in an entry must carry the same kind as the entry's key; observe asserts this
// when it is instantiated.
template <>
struct MessageOf<FriendshipSuccess> {
    using type = XMPPFriendShipSuccess;
};
template <>
struct MessageOf<ItemNotify> {
    using type = XMPPItemNotify;
};
template <>
struct MessageOf<Mission> {
    using type = XMPPMissionMessage;
};
template <>
struct MessageOf<MoneyUpdate> {
    using type = XMPPMoneyUpdate;
};
template <>
struct MessageOf<Reward> {
    using type = XMPPRewardMessage;
};
template <>
struct MessageOf<UserLevel> {
    using type = XMPPUserLevelMessage;
};
template <>
struct MessageOf<JoinMe> {
    using type = XMPPJoinMesMessage;
};
template <>
struct MessageOf<TableChat> {
    using type = XMPPChatMessage;
};

}  // namespace xmppType
