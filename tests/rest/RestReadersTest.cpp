/*
 * Checks how the REST reply readers turn JSON text into result records, with no network involved.
 * The first group of cases goes through the `preParse` functions, which take the raw reply and
 * hand back a result carrying a success flag and, for most kinds, an error. The `RestRecords`
 * cases mostly call the `parse` functions below them, which fill one record from JSON that is
 * already parsed. Together they pin down what counts as success, what is stored even on failure,
 * and which defaults remain when a member is missing or has the wrong type.
 */
#include <gtest/gtest.h>

#include <functional>

#include <boost/json.hpp>

#include "frame/RestJson.h"
#include "rest/RestLoginConflict.h"
#include "rest/RestParse.h"
#include "rest/RestPreParse.h"

namespace {

using namespace preParse;

// Success flag and error code of whatever a reader made of a reply.
struct Outcome {
    bool success;
    // Stays 0 for readers wrapped by `withoutError`, whose results are not asked for an error.
    int code;
};

using Reader = std::function<Outcome(std::string_view)>;

// Adapts a reader to the common `Reader` shape. The readers return different result types, so the
// template only relies on a pointer-like return with `success` and `error.code`; the result itself
// is dropped once both are copied.
template <class F>
Reader withError(F f) {
    return [f](std::string_view reply) {
        auto r = f(reply);
        return Outcome{r->success, r->error.code};
    };
}

// Same adapter for results from which only `success` is taken. Since the code is fixed at 0, a
// check for code 0 says nothing about these readers; only the flag is really tested.
template <class F>
Reader withoutError(F f) {
    return [f](std::string_view reply) { return Outcome{f(reply)->success, 0}; };
}

// Pairs each reader with a name, which the failure messages print. Readers that also fill
// caller-owned lists are wrapped in lambdas with local vectors, so only success and code are
// compared here and the lists are discarded. A new reader has to be added to this table to be
// covered by the unreadable-reply test.
std::vector<std::pair<const char*, Reader>> everyReader() {
    return {
        {"postParseForSuccess", withError(postParseForSuccess)},
        {"preParseLogin", withError(preParseLogin)},
        {"preParseInfo", withError(preParseInfo)},
        {"preParseLevel", withError(preParseLevel)},
        {"preParseStats", withError(preParseStats)},
        {"preParseJabberInfo", withError(preParseJabberInfo)},
        {"preParseUserAvatar", withError(preParseUserAvatar)},
        {"preParsePokerServerList", withError(preParsePokerServerList)},
        {"preParseFriends", withError([](std::string_view r) {
             std::vector<RestStructDefinition::Friend> friends;
             return preParseFriends(r, friends);
         })},
        {"preParseMissions", withError([](std::string_view r) {
             std::vector<RestStructDefinition::Mission> missions;
             return preParseMissions(r, missions);
         })},
        {"preParseRewards", withError([](std::string_view r) {
             std::vector<RestStructDefinition::Reward> rewards;
             return preParseRewards(r, rewards);
         })},
        {"preParsePendingFriends", withError([](std::string_view r) {
             std::vector<RestStructDefinition::PendingFriend> in, out;
             std::vector<RestStructDefinition::InvitedFriend> invited;
             return preParsePendingFriends(r, in, out, invited);
         })},
        {"preParseShopItems", withoutError(preParseShopItems)},
        {"preParseShopCategories", withoutError(preParseShopCategories)},
    };
}

// Runs each of the 6 replies through each of the 14 readers. The first three are not complete JSON
// documents; the last three are valid JSON but neither an object nor an array. Both groups must
// end the same way: failure with code 0, not an exception.
TEST(RestReaders, UnreadableRepliesFailWithCodeZeroForEveryReader) {
    const char* replies[] = {"",           "<!DOCTYPE html><html><body>502 Bad Gateway</body></html>",
                             "{\"code\":", "\"just a string\"",
                             "42",         "null"};
    for (const auto& [name, reader] : everyReader()) {
        for (const char* reply : replies) {
            const Outcome o = reader(reply);
            EXPECT_FALSE(o.success) << name << " on " << reply;
            EXPECT_EQ(o.code, 0) << name << " on " << reply;
        }
    }
}

// The flag depends on the number 200 alone, while the code is reported as read. So 201 fails but
// still shows 201, whereas the string "200" is not accepted as a number and leaves 0, just like a
// missing code or an array reply.
TEST(RestReaders, PlainPostSucceedsOnlyWithCode200) {
    struct Case {
        const char* reply;
        bool success;
        int code;
    };
    for (const Case& c : {Case{R"({"code":200,"message":"OK"})", true, 200}, Case{"{}", false, 0},
                          Case{R"({"message":"no code"})", false, 0}, Case{R"({"code":201})", false, 201},
                          Case{R"({"code":"200"})", false, 0}, Case{"[]", false, 0}}) {
        auto r = postParseForSuccess(c.reply);
        EXPECT_EQ(r->success, c.success) << c.reply;
        EXPECT_EQ(r->error.code, c.code) << c.reply;
    }
    // A refusal must carry the server's own message along with the code.
    EXPECT_EQ(postParseForSuccess(R"({"code":403,"message":"Not enough money"})")->error.message,
              "Not enough money");
}

TEST(RestReaders, LoginTokenAndConflict) {
    auto ok = preParseLogin(R"({"auth_key":"A","session_id":"S","user_id":9,"welcome_text":"Hi"})");
    EXPECT_TRUE(ok->success);
    EXPECT_EQ(ok->token.auth_key, "A");
    EXPECT_EQ(ok->token.session_id, "S");
    EXPECT_EQ(ok->token.user_id, 9);
    EXPECT_EQ(ok->token.welcome_text, "Hi");

    // An ordinary refusal fails at once, unlike the 409 below, which needs a second step.
    auto wrong = preParseLogin(R"({"code":401,"message":"Wrong password"})");
    EXPECT_FALSE(wrong->success);
    EXPECT_EQ(wrong->error.message, "Wrong password");

    // 409: success as read, then settled against the keys an earlier login stored.
    auto conflict = preParseLogin(R"({"code":409,"message":"Already logged in"})");
    EXPECT_TRUE(conflict->success);
    EXPECT_TRUE(conflict->token.auth_key.empty());
    // The order of the two calls matters: `true` leaves the success standing, so the same object
    // can then be settled with `false`, which turns it into a failure. The 409 and its message
    // were kept from the reply all along and show up as the error.
    RestLoginConflict::settle(*conflict, true);
    EXPECT_TRUE(conflict->success);
    RestLoginConflict::settle(*conflict, false);
    EXPECT_FALSE(conflict->success);
    EXPECT_EQ(conflict->error.code, 409);
    EXPECT_EQ(conflict->error.message, "Already logged in");
    // A reply with a key is never undone.
    RestLoginConflict::settle(*ok, false);
    EXPECT_TRUE(ok->success);
}

// For user info the deciding member is `id`: without it the result fails and takes code and
// message from the reply, yet the members that did arrive, such as `username`, are still filled
// in.
TEST(RestReaders, ObjectRepliesKeepPayloadAndReadTheErrorWhenTheDecidingMemberIsMissing) {
    auto user = preParseInfo(R"({"username":"ghost","code":404,"message":"not found"})");
    EXPECT_FALSE(user->success);
    EXPECT_EQ(user->error.code, 404);
    EXPECT_EQ(user->user.username, "ghost");

    // `chips` is text and keeps its thousands separator, while `chips_wf` is a number, so the two
    // are compared in different ways.
    auto full = preParseInfo(R"({"id":5,"username":"u","chips":"1,000","chips_wf":1000.5,"table":3,
        "level":{"user_xp":1,"level":2,"xp":3,"prev_level_xp":4,"name":"L"},"booster_chips":true})");
    EXPECT_TRUE(full->success);
    EXPECT_EQ(full->user.chips, "1,000");
    EXPECT_DOUBLE_EQ(full->user.chips_wf, 1000.5);
    EXPECT_EQ(full->user.level.prev_level_xp, 4);
    EXPECT_EQ(full->user.level.name, "L");
    EXPECT_TRUE(full->user.booster_chips);

    // A `level` that is a number instead of an object is ignored, and the nested record keeps its
    // defaults.
    auto noLevel = preParseInfo(R"({"id":5,"level":7})");
    EXPECT_EQ(noLevel->user.level.level, 0);
    EXPECT_EQ(noLevel->user.level.name, "");

    auto jabber =
        preParseJabberInfo(R"({"username":"u","password":"p","jabberHost":"chat.local","resource":"r"})");
    EXPECT_TRUE(jabber->success);
    EXPECT_EQ(jabber->info.jabberHost, "chat.local");
    // What is enough differs by kind: `user_xp` alone does not make a level reply succeed, but
    // `user_id` alone does for stats.
    EXPECT_FALSE(preParseLevel(R"({"user_xp":3})")->success);
    EXPECT_TRUE(preParseStats(R"({"user_id":3})")->success);
}

// The vector starts with 3 entries so that a reader which merely appends, or leaves the list alone
// on an empty reply, would be caught.
TEST(RestReaders, ListRepliesStoreTheirListInEveryCase) {
    std::vector<RestStructDefinition::Friend> friends(3);
    auto empty = preParseFriends("[]", friends);
    EXPECT_TRUE(empty->success);
    EXPECT_TRUE(friends.empty());

    // The previous case emptied the list, so it is filled again to show that an error reply clears
    // it too.
    friends.resize(2);
    auto error = preParseFriends(R"({"code":500,"message":"down"})", friends);
    EXPECT_FALSE(error->success);
    EXPECT_EQ(error->error.code, 500);
    EXPECT_TRUE(friends.empty());

    // The stray 7 between the objects is skipped without failing the reply, leaving 2 entries from
    // 3 elements. A null `fb_id` reads as the empty string.
    auto two =
        preParseFriends(R"([{"name":"a","id":1,"fb_id":null},7,{"name":"b","id":2,"fb_id":"99"}])", friends);
    EXPECT_TRUE(two->success);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].fb_id, "");
    EXPECT_EQ(friends[1].fb_id, "99");

    std::vector<RestStructDefinition::Mission> missions;
    EXPECT_TRUE(preParseMissions(R"([{"id":1,"name":"Play","done":true}])", missions)->success);
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].name, "Play");
    EXPECT_TRUE(missions[0].done);
}

// Success hinges on `relationsOut`. A reply with only `relationsIn` fails, but its entries are
// stored anyway, so callers may find a filled list beside a failed result.
TEST(RestReaders, PendingFriendsNeedRelationsOutYetStoreWhatCame) {
    std::vector<RestStructDefinition::PendingFriend> in, out;
    std::vector<RestStructDefinition::InvitedFriend> invited;
    // The `modified` value is 2 to the power of 33, which does not fit in 32 bits; a narrower
    // field or conversion would change it.
    auto onlyIn =
        preParsePendingFriends(R"({"relationsIn":[{"user_id":4,"modified":8589934592}]})", in, out, invited);
    EXPECT_FALSE(onlyIn->success);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].user_id, 4);
    EXPECT_EQ(in[0].modified, 8589934592LL);
    EXPECT_TRUE(out.empty());

    // `in` still holds the entry from the first call, so the empty `relationsIn` here also proves
    // that the list is replaced, not extended.
    auto all = preParsePendingFriends(
        R"({"relationsIn":[],"relationsOut":[{"user_id":6}],"invites":[{"id":3,"email":"e@x","modified":1}]})",
        in, out, invited);
    EXPECT_TRUE(all->success);
    EXPECT_TRUE(in.empty());
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0].email, "e@x");
}

// Both members must be present for success, but a list may be null: the first case succeeds with a
// null `tourney_server`. Leaving one out, or sending an object for `cashgame_server`, fails.
// Servers from the list that did arrive are kept even then, and the "x" element is skipped.
TEST(RestReaders, ServerLists) {
    struct Case {
        const char* reply;
        bool success;
        std::size_t cash, tourney;
    };
    for (const Case& c : {
             Case{R"({"cashgame_server":[{"serial":1,"host":"h","port":2},"x"],"tourney_server":null})", true,
                  1, 0},
             Case{R"({"cashgame_server":[],"tourney_server":[{"serial":3},{"serial":4}]})", true, 0, 2},
             Case{R"({"cashgame_server":[{"serial":1}]})", false, 1, 0},
             Case{R"({"tourney_server":[{"serial":1}]})", false, 0, 1},
             Case{R"({"cashgame_server":{},"tourney_server":[]})", false, 0, 0},
         }) {
        auto r = preParsePokerServerList(c.reply);
        EXPECT_EQ(r->success, c.success) << c.reply;
        EXPECT_EQ(r->cashGameServers.size(), c.cash) << c.reply;
        EXPECT_EQ(r->tourneyServers.size(), c.tourney) << c.reply;
    }
    auto r = preParsePokerServerList(R"({"cashgame_server":[{"serial":11,"host":"10.0.0.1","port":7001}],
        "tourney_server":[]})");
    EXPECT_EQ(r->cashGameServers[0].host, "10.0.0.1");
    EXPECT_EQ(r->cashGameServers[0].port, 7001);
}

// All 4 categories are kept, duplicates included, while the derived lists drop repeats. The rows
// a/x, a/y, a/x, b/x give the names a, b and the pairs a/x, a/y, b/x, so the second pair is a/y.
TEST(RestReaders, ShopCategoriesDeriveNamesAndPairsInFirstAppearanceOrder) {
    auto r = preParseShopCategories(
        R"([{"lvl1":"a","lvl2":"x"},{"lvl1":"a","lvl2":"y"},{"lvl1":"a","lvl2":"x"},{"lvl1":"b","lvl2":"x"}])");
    EXPECT_TRUE(r->success);
    EXPECT_EQ(r->categories.size(), 4u);
    EXPECT_EQ(r->levelOneNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r->levelPairs.size(), 3u);
    EXPECT_EQ(r->levelPairs[1], (std::pair<std::string, std::string>{"a", "y"}));
    EXPECT_FALSE(preParseShopCategories(R"({"code":500})")->success);
}

// An object that merely contains an `items` array is refused; the array has to be the whole reply.
// A flag missing from an item, like `undressable`, reads as false.
TEST(RestReaders, ShopItemsOnlyFromAnArray) {
    auto items = preParseShopItems(R"([{"id":1,"picture":"/p/1.png","is_skinnable":true}])");
    EXPECT_TRUE(items->success);
    ASSERT_EQ(items->items.size(), 1u);
    EXPECT_TRUE(items->items[0].is_skinnable);
    EXPECT_FALSE(items->items[0].undressable);
    EXPECT_FALSE(preParseShopItems(R"({"items":[]})")->success);
}

// Parses text for the record tests. It uses `EXPECT_TRUE` because the `ASSERT_` macros only work
// in functions returning void. Callers pass references into the returned temporary, which lives
// until the end of the full expression and thus through the parse call.
boost::json::value json(const char* text) {
    boost::json::value v;
    EXPECT_TRUE(RestJson::parse(text, v));
    return v;
}

// Six texts are kept by position: of the seven given, "8d" is dropped. A number in the first place
// leaves an empty text there without shifting the cards after it, and short arrays leave the tail
// empty.
TEST(RestRecords, BestHand) {
    RestStructDefinition::BestHand seven;
    parse::parseBestHand(seven, json(R"(["Flush","Ad","Kd","Qd","Jd","9d","8d"])").as_array());
    EXPECT_EQ(seven.texts, (std::array<std::string, 6>{"Flush", "Ad", "Kd", "Qd", "Jd", "9d"}));
    RestStructDefinition::BestHand numbered;
    parse::parseBestHand(numbered, json(R"([5,"Ad","Kd"])").as_array());
    EXPECT_EQ(numbered.texts, (std::array<std::string, 6>{"", "Ad", "Kd", "", "", ""}));
    RestStructDefinition::UserStats stats;
    // A string where the array belongs is ignored, and the stats still parse.
    EXPECT_TRUE(parse::parseUserStats(stats, json(R"({"user_id":1,"hand_best":"Ad"})").as_object()));
    EXPECT_EQ(stats.hand_best.texts[1], "");
}

// Only one conflict member is taken, the first when names are compared as text. That is why "10"
// wins over "9" although it comes later in the reply and is the larger number. Its ids are strings
// turned into numbers, with "x" becoming 0. A value that is not an array gives an entry with no
// ids, and an empty or non-object `conflict` gives no entry at all.
TEST(RestRecords, AvatarConflictTakesTheFirstMemberByName) {
    struct Case {
        const char* reply;
        std::map<std::int32_t, std::vector<std::int32_t>> conflicts;
    };
    for (const Case& c : {
             Case{R"({"avatarPath":"/a.png","conflict":{"12":["3","4","x"]}})", {{12, {3, 4, 0}}}},
             Case{R"({"avatarPath":"/a.png","conflict":{"12":"3"}})", {{12, {}}}},
             Case{R"({"avatarPath":"/a.png","conflict":{"9":["1"],"10":["2"]}})", {{10, {2}}}},
             Case{R"({"avatarPath":"/a.png","conflict":{}})", {}},
             Case{R"({"avatarPath":"/a.png","conflict":[1]})", {}},
         }) {
        RestStructDefinition::AvatarPreview preview;
        EXPECT_TRUE(parse::parseUserAvatar(preview, json(c.reply).as_object()));
        EXPECT_EQ(preview.conflicts, c.conflicts) << c.reply;
        EXPECT_EQ(preview.avatarPath, "/a.png");
    }
}

TEST(RestRecords, WrongTypesLeaveDefaultsAndTheRestIsRead) {
    RestStructDefinition::User user;
    // No conversion between types takes place: the string "7" is no id, 2.5 is no diamond count
    // and 1 is no boolean. The call still returns true, and `country`, placed after several bad
    // members, is read normally.
    EXPECT_TRUE(parse::parseUser(
        user, json(R"({"id":"7","username":5,"chips":1000,"diamonds":2.5,"country":"AT","online":1})")
                  .as_object()));
    EXPECT_EQ(user.id, 0);
    EXPECT_EQ(user.username, "");
    EXPECT_EQ(user.chips, "");
    EXPECT_EQ(user.diamonds, 0);
    EXPECT_FALSE(user.online);
    EXPECT_EQ(user.country, "AT");
}

TEST(RestRecords, EscapesArriveDecodedThroughTheParser) {
    // The reply is parsed as received: an escaped backslash before "n" stays two characters, an
    // escaped quote stays a quote, and a name ending in a backslash keeps the document readable.
    std::vector<RestStructDefinition::Friend> friends;
    auto r = preParseFriends(R"([{"name":"caf\u00e9 \\n \"q\" end\\","id":1}])", friends);
    ASSERT_TRUE(r->success);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].name, "caf\xC3\xA9 \\n \"q\" end\\");
}

}  // namespace
