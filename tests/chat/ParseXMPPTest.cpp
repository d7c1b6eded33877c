/*
 * Checks the functions that turn chat server text into message objects, mostly row by row from
 * tables. Push bodies go through readXMPPMessage, which hands back a counted object and sets its
 * kind; room lines go through readChatMessage, which takes the sender's id and name from the nick.
 * The last two tests cover the string helpers alone, with edges that also occur in the nicks:
 * empty pieces, stray letters, signs and numbers out of range. An object that comes back belongs
 * to the test, which reads it and then releases it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "chat/ParseXMPP.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPFriendShipSuccess.h"
#include "chat/XMPPItemNotify.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPMissionMessage.h"
#include "chat/XMPPMoneyUpdate.h"
#include "chat/XMPPRewardMessage.h"
#include "chat/XMPPUserLevelMessage.h"
#include "engine/Ref.h"

namespace {

// One push body and what must come of it. Rows with posted false stop there, since kind and check
// are looked at only when an object comes back.
struct PushCase {
    const char* name;
    std::string body;
    bool posted;
    xmppType::type kind = xmppType::FriendshipSuccess;
    std::function<void(engine::Ref*)> check = nullptr;
};

// The cast is unchecked, so T must be the class that belongs to the row's kind. The reference
// points into the object and must not be used after its release.
template <class T>
const auto& bodyOf(engine::Ref* object) {
    return static_cast<T*>(object)->body;
}

}  // namespace

TEST(ParseXMPPTest, PushBodiesOfEveryKindAndTheirEdges) {
    // Money needs whole-number chips: none at all, the text "1500" and 4294967296 (2 to the 32nd,
    // which would wrap to 0 in 32 bits) all give no object. Diamonds are optional there, and 2.5
    // reads as 0, not 2, without costing the push. The rows from the empty body on break the
    // envelope instead: no JSON, no object at the top, a wrong or missing type or content.
    const PushCase cases[] = {
        {"friendship",
         R"({"type":"friendship_success","content":{"buddy_user_id":17,"buddy_user_username":"ace"}})", true,
         xmppType::FriendshipSuccess,
         [](engine::Ref* o) {
             EXPECT_EQ(bodyOf<XMPPFriendShipSuccess>(o).buddy_user_id, 17);
             EXPECT_EQ(bodyOf<XMPPFriendShipSuccess>(o).buddy_user_username, "ace");
         }},
        {"friendship without id", R"({"type":"friendship_success","content":{"buddy_user_username":"ace"}})",
         false},
        {"item notify",
         R"({"type":"item_notify","content":{"item":{"id":5,"name":"rose"},"sender":3,"receiver":4,"buyRound":true}})",
         true, xmppType::ItemNotify,
         [](engine::Ref* o) {
             const auto& b = bodyOf<XMPPItemNotify>(o);
             EXPECT_EQ(b.item.id, 5);
             EXPECT_EQ(b.item.name, "rose");
             EXPECT_EQ(b.sender, 3);
             EXPECT_EQ(b.receiver, 4);
             EXPECT_TRUE(b.buyRound);
         }},
        {"item without id", R"({"type":"item_notify","content":{"item":{"name":"rose"},"sender":3}})", false},
        {"item not an object", R"({"type":"item_notify","content":{"item":5,"sender":3}})", false},
        {"mission", R"({"type":"mission","content":{"id":9,"name":"m","xp":10,"gold":2,"chips":300}})", true,
         xmppType::Mission,
         [](engine::Ref* o) {
             const auto& b = bodyOf<XMPPMissionMessage>(o);
             EXPECT_EQ(b.id, 9);
             EXPECT_EQ(b.name, "m");
             EXPECT_EQ(b.xp, 10);
             EXPECT_EQ(b.gold, 2);
             EXPECT_EQ(b.chips, 300);
         }},
        {"money without chips", R"({"type":"money_update","content":{"diamonds":4}})", false},
        {"money", R"({"type":"money_update","content":{"diamonds":4,"chips":1500}})", true,
         xmppType::MoneyUpdate,
         [](engine::Ref* o) {
             EXPECT_EQ(bodyOf<XMPPMoneyUpdate>(o).diamonds, 4);
             EXPECT_EQ(bodyOf<XMPPMoneyUpdate>(o).chips, 1500);
         }},
        {"money with chips as text", R"({"type":"money_update","content":{"chips":"1500"}})", false},
        {"money with chips beyond 32 bits", R"({"type":"money_update","content":{"chips":4294967296}})",
         false},
        {"money with a real diamonds", R"({"type":"money_update","content":{"chips":1,"diamonds":2.5}})",
         true, xmppType::MoneyUpdate,
         [](engine::Ref* o) { EXPECT_EQ(bodyOf<XMPPMoneyUpdate>(o).diamonds, 0); }},
        {"reward",
         R"({"type":"reward","content":{"id":2,"name":"r","xp":1,"diamonds":2,"chips":3,"image":"/r.png"}})",
         true, xmppType::Reward,
         [](engine::Ref* o) {
             const auto& b = bodyOf<XMPPRewardMessage>(o);
             EXPECT_EQ(b.id, 2);
             EXPECT_EQ(b.name, "r");
             EXPECT_EQ(b.xp, 1);
             EXPECT_EQ(b.diamonds, 2);
             EXPECT_EQ(b.chips, 3);
             EXPECT_EQ(b.image, "/r.png");
         }},
        {"reward content is an array", R"({"type":"reward","content":[{"id":2}]})", false},
        {"user level",
         R"({"type":"user_level","content":{"user_id":8,"user_xp":50,"level":3,"xp":100,"prev_level_xp":40,"name":"pro"}})",
         true, xmppType::UserLevel,
         [](engine::Ref* o) {
             const auto& b = bodyOf<XMPPUserLevelMessage>(o);
             EXPECT_EQ(b.user_id, 8);
             EXPECT_EQ(b.user_xp, 50);
             EXPECT_EQ(b.level, 3);
             EXPECT_EQ(b.xp, 100);
             EXPECT_EQ(b.prev_level_xp, 40);
             EXPECT_EQ(b.name, "pro");
         }},
        {"user level without user id", R"({"type":"user_level","content":{"level":3}})", false},
        {"join me", R"({"type":"joinMe","content":{"table":12,"buddyname":"bob","buddyId":7}})", true,
         xmppType::JoinMe,
         [](engine::Ref* o) {
             const auto& b = bodyOf<XMPPJoinMesMessage>(o);
             EXPECT_EQ(b.table, 12);
             EXPECT_EQ(b.buddyname, "bob");
             EXPECT_EQ(b.buddyId, 7);
         }},
        {"join me with empty content", R"({"type":"joinMe","content":{}})", true, xmppType::JoinMe,
         [](engine::Ref* o) {
             const auto& b = bodyOf<XMPPJoinMesMessage>(o);
             // Nothing inside a joinMe push is required: an empty content object is still posted,
             // with zeros and an empty name, while a missing content is refused.
             EXPECT_EQ(b.table, 0);
             EXPECT_EQ(b.buddyname, "");
             EXPECT_EQ(b.buddyId, 0);
         }},
        {"empty body", "", false},
        {"not JSON", "<html>oops</html>", false},
        {"JSON array", R"([{"type":"joinMe","content":{}}])", false},
        {"JSON string", R"("joinMe")", false},
        {"missing type", R"({"content":{}})", false},
        {"type not a string", R"({"type":7,"content":{}})", false},
        {"missing content", R"({"type":"joinMe"})", false},
        {"content not an object", R"({"type":"joinMe","content":"x"})", false},
        {"unknown type", R"({"type":"tourney_start","content":{"id":1}})", false},
        {"type differs in case", R"({"type":"JoinMe","content":{}})", false},
        {"truncated", R"({"type":"joinMe","content":{)", false},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        xmppType::type kind = xmppType::FriendshipSuccess;
        engine::Ref* object = parseXMPP::readXMPPMessage(c.body, kind);
        // A mismatch ends the whole test here, so later rows do not run and a null object is not
        // read.
        ASSERT_EQ(object != nullptr, c.posted);
        if (!object) continue;
        EXPECT_EQ(kind, c.kind);
        // The caller holds the sole reference, so the release below gives the object up; the row's
        // check has to run before it.
        EXPECT_EQ(object->getReferenceCount(), 1u);
        if (c.check) c.check(object);
        object->release();
    }
}

TEST(ParseXMPPTest, RoomLinesAreReadFromTheThreePieceNick) {
    // A nick must split into exactly three pieces at the percent signs, though pieces may be
    // empty: "42%ace%" passes, while "42%ace" has two pieces and "42%a%ce%7" has four. The id is
    // read as a leading int, so "  -5x" gives -5 and "abc" gives 0 without refusing the line.
    struct Case {
        const char* nick;
        bool posted;
        int userId;
        const char* name;
    } cases[] = {
        {"42%ace%7", true, 42, "ace"},    {"42%ace", false, 0, ""}, {"42%ace%", true, 42, "ace"},
        {"42%a%ce%7", false, 0, ""},      {"", false, 0, ""},       {"abc%ace%7", true, 0, "ace"},
        {"  -5x%ace%7", true, -5, "ace"}, {"%%", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nick);
        XMPPChatMessage* line = parseXMPP::readChatMessage(c.nick, "hi \\o/\n");
        ASSERT_EQ(line != nullptr, c.posted);
        if (!line) continue;
        EXPECT_EQ(line->body.userId, c.userId);
        EXPECT_EQ(line->body.name, c.name);
        EXPECT_EQ(line->body.text, "hi \\o/\n") << "room text stays as typed";
        line->release();
    }
    // Empty text does not drop the line, unlike a nick of the wrong shape.
    XMPPChatMessage* empty = parseXMPP::readChatMessage("1%a%2", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->body.text, "");
    empty->release();
}

TEST(ParseXMPPTest, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    // Splitting at n separators makes n + 1 pieces, so even empty text yields one empty piece.
    // This is how a nick that ends in a percent sign still counts as three.
    EXPECT_EQ(parseXMPP::split("a%b%c", '%'), (V{"a", "b", "c"}));
    EXPECT_EQ(parseXMPP::split("a%b%", '%'), (V{"a", "b", ""}));
    EXPECT_EQ(parseXMPP::split("%", '%'), (V{"", ""}));
    EXPECT_EQ(parseXMPP::split("", '%'), (V{""}));
    EXPECT_EQ(parseXMPP::split("abc", '%'), (V{"abc"}));
}

TEST(ParseXMPPTest, LeadingIntReadsLikeAtoiWithoutOverflow) {
    // 2147483647 is the largest int; one more gives 0 rather than a wrapped or clamped value,
    // while INT_MIN itself is still read. Leading blanks and a plus sign are skipped.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"42", 42},
                 {" \t+7z", 7},
                 {"-13", -13},
                 {"x1", 0},
                 {"", 0},
                 {"-", 0},
                 {"2147483647", 2147483647},
                 {"2147483648", 0},
                 {"-2147483648", INT_MIN},
                 {"99999999999999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(parseXMPP::readLeadingInt(c.text), c.value) << c.text;
}
