#pragma once

#include "records/RestAuthToken.h"
#include "records/RestAvatarPreview.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "records/RestUserLevel.h"
#include "records/RestUserStats.h"
#include "rest/RestRequestTypes.h"

namespace postType {

/// The result class a POST kind is delivered as (the reply reader RestCommunication picks for it).
template <type T>
struct ResultOf {
    using type = RestStatusObject;
};
template <>
struct ResultOf<Login> {
    using type = RestAuthToken;
};
template <>
struct ResultOf<RegisterGuest> {
    using type = RestAuthToken;
};
template <>
struct ResultOf<UserAvatar> {
    using type = RestAvatarPreview;
};
template <>
struct ResultOf<GetPokerServer> {
    using type = RestPokerServer;
};

}  // namespace postType

namespace getType {

/// The result class a GET kind is delivered as. The list replies (friends, requests, missions,
/// rewards) are status objects; their records go into the session values.
template <type T>
struct ResultOf {
    using type = RestStatusObject;
};
template <>
struct ResultOf<UserInfo> {
    using type = RestUser;
};
template <>
struct ResultOf<UserLevel> {
    using type = RestUserLevel;
};
template <>
struct ResultOf<UserStats> {
    using type = RestUserStats;
};
template <>
struct ResultOf<ShopCategories> {
    using type = RestShopCategories;
};
template <>
struct ResultOf<TableCategories> {
    using type = RestShopCategories;
};
template <>
struct ResultOf<ShopItems> {
    using type = RestShopItemList;
};
template <>
struct ResultOf<EquippedItems> {
    using type = RestShopItemList;
};
template <>
struct ResultOf<JabberInfo> {
    using type = RestJabberInfo;
};
template <>
struct ResultOf<FacebookLogin> {
    using type = RestAuthToken;
};

}  // namespace getType
