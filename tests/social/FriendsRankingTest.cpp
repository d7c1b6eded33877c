// The ranking tab: rows by chips at creation, the server's order after the reply, names, chips and
// avatars from the user records, and the placeholder without friends.
#include "SocialTestSupport.h"
#include "controls/CollapseableCellHeader.h"
#include "engine/LabelTTF.h"
#include "rest/RestImage.h"
#include "social/DynamicTableViewDataSourcePlayerRank.h"
#include "social/TableViewCellPlayerRank.h"

using namespace socialtest;

namespace {

// Reads the ranking as plain lists of ids, counters and label texts, so order and content can be
// compared at two moments: when the screen has just been created from the session's friends, and
// after the server's reply.
class FriendsRankingTest : public SocialTest {
  protected:
    // The status is stored exactly as given, which lets a test pass spellings such as "Online" or
    // an empty text.
    static RestStructDefinition::Friend friendRecord(int id, const char* name, int chips,
                                                     const char* status) {
        RestStructDefinition::Friend entry;
        entry.id = id;
        entry.name = name;
        entry.chips = chips;
        entry.status = status;
        return entry;
    }
    // Ids come in the order of the rows. Content that is not a ranking row, such as the
    // placeholder, is skipped, so a table without friends gives an empty list.
    static std::vector<unsigned> playerIds(DynamicTableViewDataSourcePlayerRank* source) {
        std::vector<unsigned> ids;
        for (engine::Node* content : contents(source))
            if (auto* cell = dynamic_cast<TableViewCellPlayerRank*>(content))
                ids.push_back(cell->getPlayerID());
        return ids;
    }
    static std::vector<std::string> counters(DynamicTableViewDataSourcePlayerRank* source) {
        std::vector<std::string> texts;
        for (engine::Node* content : contents(source))
            if (auto* cell = dynamic_cast<TableViewCellPlayerRank*>(content))
                texts.push_back(
                    dynamic_cast<engine::LabelTTF*>(findMember(cell, "ccb_label_counter"))->getString());
        return texts;
    }
    static std::string labelOf(engine::Node* cell, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(cell, member));
        return label != nullptr ? label->getString() : "<none>";
    }
};

// The session's friends are filled before the screen opens, so the first rows can be built without
// waiting for the server.
TEST_F(FriendsRankingTest, RowsFollowTheChipsAtCreationAndTheServersOrderAfterTheReply) {
    SessionValues::sharedSessionValues()->friends = {friendRecord(2001, "Dora", 500, "online"),
                                                     friendRecord(2002, "Emil", 2000, "Online"),
                                                     friendRecord(2003, "Finn", 900, "")};
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_NE(screen, nullptr);
    auto* ranking = screen->getRankDataSource();
    ASSERT_NE(ranking, nullptr);
    // Sorted by chips, highest first: 2000 for 2002, 900 for 2003, 500 for 2001. The counters
    // number the positions, not the players.
    EXPECT_EQ(playerIds(ranking), (std::vector<unsigned>{2002, 2003, 2001}));
    EXPECT_EQ(counters(ranking), (std::vector<std::string>{"1", "2", "3"}));

    // Player 2004 is not among the three friends stored above, so a fourth row marks the arrival
    // of the server's list.
    ASSERT_TRUE(pumpUntil([&] { return playerIds(ranking).size() == 4; }));
    // The order is now the server's and not that of the chips: 2001 with 500 stands above 2002
    // with 2,000. The counters are numbered anew from the top.
    EXPECT_EQ(playerIds(ranking), (std::vector<unsigned>{2001, 2002, 2003, 2004}));
    EXPECT_EQ(counters(ranking), (std::vector<std::string>{"1", "2", "3", "4"}));
    // Only the exact "online" is online.
    EXPECT_TRUE(ranking->cellWithPlayerID(2001)->isOnline());
    EXPECT_FALSE(ranking->cellWithPlayerID(2002)->isOnline());
    EXPECT_FALSE(ranking->cellWithPlayerID(2003)->isOnline());

    // Names come from the user records, which are requested after the list, so the rows exist
    // before their texts do.
    ASSERT_TRUE(pumpUntil(
        [&] { return labelOf(ranking->cellWithPlayerID(2003), "ccb_label_player_name") == "Finn"; }));
    ASSERT_TRUE(settle(screen));
    // Chips are shown with a thousands separator, so 2000 becomes "2,000" while 500 and 900 stay
    // as they are.
    for (const auto& [id, name, chips] : {std::tuple{2001, "Dora", "500"}, std::tuple{2002, "Emil", "2,000"},
                                          std::tuple{2003, "Finn", "900"}}) {
        TableViewCellPlayerRank* cell = ranking->cellWithPlayerID(static_cast<unsigned>(id));
        EXPECT_EQ(labelOf(cell, "ccb_label_player_name"), name);
        EXPECT_EQ(labelOf(cell, "ccb_label_player_chip_count"), chips);
        EXPECT_EQ(cell->getAvatarFile(), std::to_string(id) + ".png");
        const bool online = id == 2001;
        // The two status sprites exclude each other: for each of the three rows one is visible and
        // the other hidden.
        EXPECT_EQ(findMember(cell, "ccb_online_status")->isVisible(), online) << id;
        EXPECT_EQ(findMember(cell, "ccb_offline_status")->isVisible(), !online) << id;
        const std::string picture = "/images/avatar/thumbs/" + std::to_string(id) + ".png";
        // Pictures are fetched separately from the records, so each path is awaited before its
        // requests are examined.
        ASSERT_TRUE(pumpUntil([&] { return pathRequested(picture); })) << picture;
        // Every recorded request for the picture is checked, not just the first: it carries the
        // session as a query parameter and no api_key.
        for (const auto& request : api.simulator().requests()) {
            if (request.path != picture) continue;
            EXPECT_EQ(request.queryParameter("PHPSESSID"), "session-1001");
            EXPECT_FALSE(request.hasQueryParameter("api_key"));
        }
    }
    // The friend without a user record keeps the scene file's texts and loads no avatar.
    TableViewCellPlayerRank* ghost = ranking->cellWithPlayerID(2004);
    EXPECT_EQ(labelOf(ghost, "ccb_label_player_name"), "-");
    // An empty address means that no picture was even asked for, as opposed to one that failed to
    // load.
    EXPECT_TRUE(ghost->getPicture()->getUrl().empty());

    // The list first, then statistics and record of each friend in the stored order.
    std::vector<std::string> order;
    // Keeps the list, all statistics and the records of the friends under test. The length check
    // and the last digit do the sorting: user/info/2004 stays, user/info/2006 is dropped because
    // '6' is above '4'.
    for (const std::string& route : routes())
        if (route == "user/friends" || route.rfind("user/stats/", 0) == 0 ||
            (route.rfind("user/info/200", 0) == 0 && route.size() == std::string("user/info/2001").size() &&
             route.back() <= '4'))
            order.push_back(route);
    // Statistics and record are requested for 2004 too; that no record exists for this friend is
    // known only from the reply.
    EXPECT_EQ(order, (std::vector<std::string>{"user/friends", "user/stats/2001", "user/info/2001",
                                               "user/stats/2002", "user/info/2002", "user/stats/2003",
                                               "user/info/2003", "user/stats/2004", "user/info/2004"}));
}

// Covers the placeholder twice, first as the scene file delivers it and then with the localised
// title.
TEST_F(FriendsRankingTest, WithoutFriendsThePlaceholderAndThenItsLocalisedTitle) {
    ASSERT_TRUE(api.simulator().state().replaceSection("friends", "{}"));
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_NE(screen, nullptr);
    auto* ranking = screen->getRankDataSource();
    ASSERT_EQ(ranking->getCellCount(), 1u);
    ASSERT_NE(ranking->getPlaceholder(), nullptr);
    const std::string sceneTitle = ranking->getPlaceholder()->getLabel_title()->getString();
    // The scene's own title has to differ from the localised one; otherwise the comparison after
    // settling would pass even if nothing had set it.
    EXPECT_NE(sceneTitle, "No friends found");
    ASSERT_TRUE(settle(screen));
    // The empty reply must neither add a second placeholder nor remove the one there.
    ASSERT_EQ(ranking->getCellCount(), 1u);
    ASSERT_NE(ranking->getPlaceholder(), nullptr);
    EXPECT_EQ(ranking->getPlaceholder()->getLabel_title()->getString(), "No friends found");
    // The placeholder the data source reports has to be the very node in the table's single row,
    // not one left over from an earlier build.
    EXPECT_EQ(dynamic_cast<engine::Node*>(ranking->getPlaceholder()), contents(ranking).front());
}

}  // namespace
