#pragma once

#include <string_view>
#include <vector>

#include <boost/json/array.hpp>

#include "engine/Ref.h"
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

/// The reply readers, one per reply shape. Each turns a reply text, exactly as received, into one
/// result object (and, for list replies, the records the session keeps). An empty reply, a text
/// that is not JSON or a JSON value of an unexpected shape gives the result's defaults: success
/// false, error code 0. They never throw and keep nothing, so any thread may call them.
namespace preParse {

template <class T>
using Result = engine::RefPtr<T>;

/// Plain POST replies: success exactly when the object's "code" is 200.
Result<RestStatusObject> postParseForSuccess(std::string_view reply);
/// Login, guest registration and social-network login: success when "auth_key" is present, or
/// when the reply is the login conflict (RestLoginConflict, which settles it on the main thread).
Result<RestAuthToken> preParseLogin(std::string_view reply);
Result<RestUser> preParseInfo(std::string_view reply);
Result<RestUserLevel> preParseLevel(std::string_view reply);
Result<RestUserStats> preParseStats(std::string_view reply);
Result<RestJabberInfo> preParseJabberInfo(std::string_view reply);
Result<RestAvatarPreview> preParseUserAvatar(std::string_view reply);
Result<RestPokerServer> preParsePokerServerList(std::string_view reply);
Result<RestStatusObject> preParseFriends(std::string_view reply,
                                         std::vector<RestStructDefinition::Friend>& friends);
Result<RestStatusObject> preParsePendingFriends(std::string_view reply,
                                                std::vector<RestStructDefinition::PendingFriend>& received,
                                                std::vector<RestStructDefinition::PendingFriend>& sent,
                                                std::vector<RestStructDefinition::InvitedFriend>& invited);
Result<RestStatusObject> preParseMissions(std::string_view reply,
                                          std::vector<RestStructDefinition::Mission>& missions);
Result<RestStatusObject> preParseRewards(std::string_view reply,
                                         std::vector<RestStructDefinition::Reward>& rewards);
Result<RestShopItemList> preParseShopItems(std::string_view reply);
Result<RestShopCategories> preParseShopCategories(std::string_view reply);

/// The object elements of an array as server records, appended in order.
void interParsePokerServer(const boost::json::array& array,
                           std::vector<RestStructDefinition::PokerServer>& out);
void interParsePendingFriend(const boost::json::array& array,
                             std::vector<RestStructDefinition::PendingFriend>& out);

}  // namespace preParse
