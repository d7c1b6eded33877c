#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "records/RestStructDefinition.h"

/// Readers of the web API's records: each fills the fields whose members are present with the
/// expected type (see RestJson) into a record that starts at its defaults. The readers that return
/// a bool report whether their deciding member was present.
namespace parse {

void parseErrorCode(RestStructDefinition::Error& error, const boost::json::object& object);
bool parseAuthToken(RestStructDefinition::AuthToken& token, const boost::json::object& object);
bool parseUserLevel(RestStructDefinition::UserLevel& level, const boost::json::object& object);
bool parseUser(RestStructDefinition::User& user, const boost::json::object& object);
void parseBestHand(RestStructDefinition::BestHand& hand, const boost::json::array& array);
bool parseUserStats(RestStructDefinition::UserStats& stats, const boost::json::object& object);
bool parseJabberInfo(RestStructDefinition::JabberInfo& info, const boost::json::object& object);
void parseFriends(RestStructDefinition::Friend& record, const boost::json::object& object);
void parsePendingFriend(RestStructDefinition::PendingFriend& record, const boost::json::object& object);
void parseInvitedFriends(RestStructDefinition::InvitedFriend& record, const boost::json::object& object);
void parseMission(RestStructDefinition::Mission& mission, const boost::json::object& object);
void parseReward(RestStructDefinition::Reward& reward, const boost::json::object& object);
bool parseShopCategory(RestStructDefinition::ShopCategory& category, const boost::json::object& object);
void parseShopItem(RestStructDefinition::ShopItem& item, const boost::json::object& object);
void parsePokerServer(RestStructDefinition::PokerServer& server, const boost::json::object& object);
bool parseUserAvatar(RestStructDefinition::AvatarPreview& preview, const boost::json::object& object);

}  // namespace parse
