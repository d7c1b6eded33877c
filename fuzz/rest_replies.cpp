// Arbitrary reply texts through every web-API reply reader and the JSON layer. The readers must
// never crash, hang or leak, whatever the server sends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/RestJson.h"
#include "rest/RestLoginConflict.h"
#include "rest/RestParse.h"
#include "rest/RestPreParse.h"

// Views the input bytes as text, without a copy, and hands the same view to each reader in turn,
// so one input exercises them all whether or not it is valid JSON. The record readers at the end
// run only when the text parses and its top-level value is an object. Results are not compared
// with anything, so a failure shows only as a crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    std::vector<RestStructDefinition::Friend> friends;
    std::vector<RestStructDefinition::Mission> missions;
    std::vector<RestStructDefinition::Reward> rewards;
    std::vector<RestStructDefinition::PendingFriend> in, out;
    std::vector<RestStructDefinition::InvitedFriend> invited;

    preParse::postParseForSuccess(reply);
    auto login = preParse::preParseLogin(reply);
    // The parity of the length picks the flag, so a given input repeats the same path: 10 bytes
    // pass true, 11 pass false.
    RestLoginConflict::settle(*login, size % 2 == 0);
    preParse::preParseInfo(reply);
    preParse::preParseLevel(reply);
    preParse::preParseStats(reply);
    preParse::preParseJabberInfo(reply);
    preParse::preParseUserAvatar(reply);
    preParse::preParsePokerServerList(reply);
    preParse::preParseFriends(reply, friends);
    preParse::preParsePendingFriends(reply, in, out, invited);
    preParse::preParseMissions(reply, missions);
    preParse::preParseRewards(reply, rewards);
    preParse::preParseShopItems(reply);
    preParse::preParseShopCategories(reply);

    // Every record reader on any object the text holds, and writing it back.
    boost::json::value value;
    if (RestJson::parse(reply, value)) {
        if (const auto* object = value.if_object()) {
            RestStructDefinition::User user;
            parse::parseUser(user, *object);
            RestStructDefinition::UserStats stats;
            parse::parseUserStats(stats, *object);
            RestStructDefinition::ShopCategory category;
            parse::parseShopCategory(category, *object);
            RestStructDefinition::InvitedFriend invite;
            parse::parseInvitedFriends(invite, *object);
        }
        // Also reached for a top-level array or plain value such as [1], which skips the record
        // readers.
        RestJson::write(value);
    }
    return 0;
}
