/*
 * Turns a reply text into a new result object whose success flag tells the receiver how to read
 * it. The readers follow one path: create the result, parse the text, check the JSON shape, then
 * let the parse functions fill the payload. An early return hands back the result with success
 * still false. Replies with a deciding member or a list go through shared templates, while login,
 * server lists, pending friends and the shop have rules of their own. Records for the session go
 * into the caller's vectors, which are cleared first, and the rest travels inside the result.
 */
#include "rest/RestPreParse.h"

#include <algorithm>

#include "frame/RestJson.h"
#include "rest/RestLoginConflict.h"
#include "rest/RestParse.h"

namespace preParse {

namespace {

template <class T>
Result<T> fresh() {
    return Result<T>::adopt(T::create());
}

// The reply as JSON; false for an empty or unreadable text.
bool read(std::string_view reply, boost::json::value& out) {
    // The empty text is sorted out first and never reaches the parser.
    return !reply.empty() && RestJson::parse(reply, out);
}

// Readers of one object reply with a deciding member.
template <class T, class Record, class Reader>
Result<T> objectReply(std::string_view reply, Record T::*payload, Reader reader) {
    // The member pointer picks which record of T the reader fills, so one body serves the user,
    // level, stats, jabber and avatar replies.
    auto result = fresh<T>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    const auto* object = json.if_object();
    if (!object) return result;
    // One call both fills the record and decides. On success the error stays at its defaults; on
    // failure the same object is read as an error, and fields already filled stay in the payload.
    if (reader((*result).*payload, *object))
        result->success = true;
    else
        parse::parseErrorCode(result->error, *object);
    return result;
}

// Appends without clearing, so a caller that wants a fresh list must empty it first. Elements that
// are not objects are skipped, and the output can be shorter than the array.
template <class Record, class Reader>
void objectElements(const boost::json::array& array, std::vector<Record>& out, Reader reader) {
    for (const auto& element : array) {
        if (const auto* object = element.if_object()) {
            // A new record per element, so a missing member gets the default and not the previous
            // element's value.
            Record record;
            reader(record, *object);
            out.push_back(std::move(record));
        }
    }
}

template <class Record, class Reader>
Result<RestStatusObject> listReply(std::string_view reply, std::vector<Record>& out, Reader reader) {
    // Cleared before parsing: a failed reply leaves an empty list, not the records from an earlier
    // call.
    out.clear();
    auto result = fresh<RestStatusObject>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    if (const auto* array = json.if_array()) {
        // Any array is a success, including an empty one, which means an empty list and not an
        // error.
        result->success = true;
        objectElements(*array, out, reader);
    } else if (const auto* object = json.if_object()) {
        // An object in place of the list is read as an error reply, and success stays false.
        parse::parseErrorCode(result->error, *object);
    }
    return result;
}

}  // namespace

Result<RestStatusObject> postParseForSuccess(std::string_view reply) {
    auto result = fresh<RestStatusObject>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    if (const auto* object = json.if_object()) {
        // The code has to be read before the comparison below. An object without a code keeps the
        // default 0 and so fails.
        parse::parseErrorCode(result->error, *object);
        result->success = result->error.code == 200;
    }
    return result;
}

Result<RestAuthToken> preParseLogin(std::string_view reply) {
    auto result = fresh<RestAuthToken>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    const auto* object = json.if_object();
    if (!object) return result;
    if (parse::parseAuthToken(result->token, *object)) {
        result->success = true;
    } else {
        parse::parseErrorCode(result->error, *object);
        // Must follow parseErrorCode, so that the result being tested already holds the code and
        // message. When this sets success, the reply had no "auth_key", so success alone does not
        // prove that the token holds a key.
        result->success = RestLoginConflict::isConflict(*result);
    }
    return result;
}

Result<RestUser> preParseInfo(std::string_view reply) {
    return objectReply(reply, &RestUser::user, parse::parseUser);
}

Result<RestUserLevel> preParseLevel(std::string_view reply) {
    return objectReply(reply, &RestUserLevel::level, parse::parseUserLevel);
}

Result<RestUserStats> preParseStats(std::string_view reply) {
    return objectReply(reply, &RestUserStats::stats, parse::parseUserStats);
}

Result<RestJabberInfo> preParseJabberInfo(std::string_view reply) {
    return objectReply(reply, &RestJabberInfo::info, parse::parseJabberInfo);
}

Result<RestAvatarPreview> preParseUserAvatar(std::string_view reply) {
    // Success needs avatarPath. A reply with only a conflict ends with success false but its
    // conflicts filled in.
    return objectReply(reply, &RestAvatarPreview::preview, parse::parseUserAvatar);
}

void interParsePokerServer(const boost::json::array& array,
                           std::vector<RestStructDefinition::PokerServer>& out) {
    objectElements(array, out, parse::parsePokerServer);
}

void interParsePendingFriend(const boost::json::array& array,
                             std::vector<RestStructDefinition::PendingFriend>& out) {
    objectElements(array, out, parse::parsePendingFriend);
}

Result<RestPokerServer> preParsePokerServerList(std::string_view reply) {
    auto result = fresh<RestPokerServer>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    const auto* object = json.if_object();
    if (!object) return result;
    // Success needs an array here and a "tourney_server" member, whose type is not checked. With
    // only the cash game array, its servers are stored but success goes back to false below.
    if (const auto* cash = RestJson::findArray(*object, "cashgame_server")) {
        result->success = true;
        interParsePokerServer(*cash, result->cashGameServers);
    }
    if (!RestJson::has(*object, "tourney_server")) result->success = false;
    if (const auto* tourney = RestJson::findArray(*object, "tourney_server"))
        interParsePokerServer(*tourney, result->tourneyServers);
    if (!RestJson::has(*object, "cashgame_server")) result->success = false;
    // Read even on success, unlike in objectReply.
    parse::parseErrorCode(result->error, *object);
    return result;
}

Result<RestStatusObject> preParseFriends(std::string_view reply,
                                         std::vector<RestStructDefinition::Friend>& friends) {
    return listReply(reply, friends, parse::parseFriends);
}

Result<RestStatusObject> preParseMissions(std::string_view reply,
                                          std::vector<RestStructDefinition::Mission>& missions) {
    return listReply(reply, missions, parse::parseMission);
}

Result<RestStatusObject> preParseRewards(std::string_view reply,
                                         std::vector<RestStructDefinition::Reward>& rewards) {
    return listReply(reply, rewards, parse::parseReward);
}

Result<RestStatusObject> preParsePendingFriends(std::string_view reply,
                                                std::vector<RestStructDefinition::PendingFriend>& received,
                                                std::vector<RestStructDefinition::PendingFriend>& sent,
                                                std::vector<RestStructDefinition::InvitedFriend>& invited) {
    // The three lists are emptied together before parsing, so a failed reply can't leave old
    // requests next to new ones.
    received.clear();
    sent.clear();
    invited.clear();
    auto result = fresh<RestStatusObject>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    const auto* object = json.if_object();
    if (!object) return result;
    // Only this array decides success. A reply without it still fills the received and invited
    // lists, but reports false.
    if (const auto* out = RestJson::findArray(*object, "relationsOut")) {
        result->success = true;
        interParsePendingFriend(*out, sent);
    }
    if (const auto* in = RestJson::findArray(*object, "relationsIn")) interParsePendingFriend(*in, received);
    if (const auto* invites = RestJson::findArray(*object, "invites"))
        objectElements(*invites, invited, parse::parseInvitedFriends);
    parse::parseErrorCode(result->error, *object);
    return result;
}

Result<RestShopItemList> preParseShopItems(std::string_view reply) {
    auto result = fresh<RestShopItemList>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    // An object reply is not read as an error here, so a refusal shows only as success false with
    // the error untouched.
    if (const auto* array = json.if_array()) {
        result->success = true;
        objectElements(*array, result->items, parse::parseShopItem);
    }
    return result;
}

Result<RestShopCategories> preParseShopCategories(std::string_view reply) {
    auto result = fresh<RestShopCategories>();
    boost::json::value json;
    if (!read(reply, json)) return result;
    const auto* array = json.if_array();
    if (!array) return result;
    result->success = true;
    for (const auto& element : *array) {
        const auto* object = element.if_object();
        if (!object) continue;
        RestStructDefinition::ShopCategory category;
        // The returned bool is ignored, so a category without an id is listed too.
        parse::parseShopCategory(category, *object);
        auto& names = result->levelOneNames;
        // A linear search keeps the names unique and in the order first seen. Categories (A, x),
        // (A, y), (A, x) give the names A, the pairs (A, x) and (A, y), and three categories.
        if (std::find(names.begin(), names.end(), category.lvl1) == names.end())
            names.push_back(category.lvl1);
        auto& pairs = result->levelPairs;
        auto pair = std::make_pair(category.lvl1, category.lvl2);
        if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(std::move(pair));
        // Moved last, because the name and pair steps above still copy from its texts.
        result->categories.push_back(std::move(category));
    }
    return result;
}

}  // namespace preParse
