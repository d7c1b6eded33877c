// The invite-to-table popup on a plain screen: locked while the friends load, its header cases, the
// notice that opens the friends screen, invitations to the session's table and closing.
#include "SocialTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "social/DynamicTableDataSourcePlayerInvitePopup.h"
#include "social/PlayerInviteFriendsPopup.h"
#include "social/TableViewCellPlayerInvitePopup.h"

using namespace socialtest;

namespace {

// Opens the popup on a plain screen and follows it from the friends request to its rows, header
// and notice. Tests that need a certain friend list replace the simulator's section before
// openPopup, because the popup starts loading when it opens. loaded() then waits for the lock to
// go, and only after that do the tests read rows or send invitations. An invitation goes through a
// cell's button or a direct call and ends in a recorded request and a message box.
class InviteFriendsPopupTest : public SocialTest {
  protected:
    // Returns null when the plain screen is missing or the scene file yields another class; the
    // second case is also recorded as a failure. Callers assert the pointer before using it.
    PlayerInviteFriendsPopup* openPopup() {
        screenstest::FixtureScreen* screen = showPlainScreen();
        if (screen == nullptr) return nullptr;
        auto* popup =
            dynamic_cast<PlayerInviteFriendsPopup*>(screen->addNodeFromCCBI("PlayerInviteFriendsPopup.ccbi"));
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr) frames(2);
        return popup;
    }
    // The comma expression drains the client only once the lock is gone and then yields true. If
    // the wait runs out, the draining is skipped and the result is false.
    bool loaded(PlayerInviteFriendsPopup* popup) {
        return pumpUntil([popup] { return !popup->isScreenLocked(); }) && (drainClient(), true);
    }
    // Ids in table order, with cells of other classes passed over, so a test can compare the whole
    // list at once.
    static std::vector<int> players(PlayerInviteFriendsPopup* popup) {
        std::vector<int> ids;
        for (engine::Node* content : contents(popup->getDataSource()))
            if (auto* row = dynamic_cast<TableViewCellPlayerInvitePopup*>(content))
                ids.push_back(row->getPlayerId());
        return ids;
    }
    static std::string header(PlayerInviteFriendsPopup* popup) {
        return popup->getHeaderLabel()->getString();
    }
};

TEST_F(InviteFriendsPopupTest, LockedWhileLoadingThenTheFriendsWithoutThePlayerHimself) {
    // The section is keyed by the player's own id, 1001, and also lists that id as a friend. The
    // popup has to drop that entry, which leaves 2001 and 2002.
    ASSERT_TRUE(api.simulator().state().replaceSection(
        "friends", R"({"1001":[{"name":"Alice","id":1001,"status":"online","chips":1},
                               {"name":"Dora","id":2001,"status":"online","chips":500},
                               {"name":"Emil","id":2002,"status":"Online","chips":2000}]})"));
    PlayerInviteFriendsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Checked before anything waits for the reply; after loaded() the lock would already be gone.
    EXPECT_TRUE(popup->isScreenLocked());
    EXPECT_EQ(popup->getZOrder(), 170);
    ASSERT_TRUE(loaded(popup));
    EXPECT_EQ(players(popup), (std::vector<int>{2001, 2002}));
    EXPECT_EQ(header(popup), "Invite friends to this table");
    EXPECT_FALSE(popup->getNoFriendsLayer()->isVisible());
    frames(2);
    auto* dora = popup->getDataSource()->cellWithPlayerID(2001);
    auto* emil = popup->getDataSource()->cellWithPlayerID(2002);
    ASSERT_TRUE(dora && emil);
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(findMember(dora, "ccb_label_name"))->getString(), "Dora");
    EXPECT_EQ(dora->getChipsLabel()->getString(), "500");
    EXPECT_TRUE(findMember(dora, "ccb_online_status")->isVisible());
    // Emil's status is "Online" with a capital and he still gets the offline sprite: only the
    // exact lower-case word counts as online.
    EXPECT_TRUE(findMember(emil, "ccb_offline_status")->isVisible());
    EXPECT_NE(dora->getPicture()->getUrl().find("/images/avatar/thumbs/2001.png"), std::string::npos);
}

TEST_F(InviteFriendsPopupTest, TheHeaderAndTheNoticeFollowTheFriendList) {
    struct Case {
        const char* friends;
        const char* header;
        bool notice;
    };
    // Header and notice go by the list as received, not by the rows left over. With Alice (1001)
    // alone, who is the player himself, the popup still says "Invite friends to this table" and
    // hides the notice; only a reply without friends shows it. An empty status does not matter
    // either.
    for (const Case& c : {Case{R"({})", "You have no friends yet", true},
                          Case{R"({"1001":[{"name":"Alice","id":1001,"status":"online","chips":1}]})",
                               "Invite friends to this table", false},
                          Case{R"({"1001":[{"name":"Dora","id":2001,"status":"","chips":1}]})",
                               "Invite friends to this table", false}}) {
        SCOPED_TRACE(c.friends);
        ASSERT_TRUE(api.simulator().state().replaceSection("friends", c.friends));
        PlayerInviteFriendsPopup* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(loaded(popup));
        EXPECT_EQ(header(popup), c.header);
        EXPECT_EQ(popup->getNoFriendsLayer()->isVisible(), c.notice);
    }
}

TEST_F(InviteFriendsPopupTest, TheNoticeButtonOpensTheFriendsScreenOnInvitationsOnce) {
    ASSERT_TRUE(api.simulator().state().replaceSection("friends", "{}"));
    PlayerInviteFriendsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(loaded(popup));
    const unsigned scenes = engine::Director::getInstance()->getSceneCount();
    tap(popup->getInviteFriendsButton());
    // The second tap comes at once, while the first may still be opening the screen. The scene
    // count may grow by one only.
    tap(popup->getInviteFriendsButton());
    frames(20);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), scenes + 1);
    auto* friends = dynamic_cast<FriendsAndGiftsScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->getCurrentTab(), FriendsAndGiftsTab::Invites);
    EXPECT_FALSE(friends->isInterstitialPending());
}

TEST_F(InviteFriendsPopupTest, AnInviteTapSendsTheFriendAndTheTableAndATapBesideItNothing) {
    // Set before the popup opens, and expected again as game_id 77 in the request body.
    SessionValues::sharedSessionValues()->currentTableId = 77;
    PlayerInviteFriendsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(loaded(popup));
    TableViewCellPlayerInvitePopup* dora = popup->getDataSource()->cellWithPlayerID(2001);
    ASSERT_NE(dora, nullptr);
    ASSERT_TRUE(dora->isRunning());
    // The point is given in the cell's own coordinates and converted, because tapAt works on the
    // screen. It lies inside the row but off the button.
    const engine::Point beside = dora->convertToWorldSpace(engine::Point(120.f, 22.f));
    tapAt(beside);
    runFor(0.3f);
    drainClient();
    EXPECT_EQ(countTo("challenge/joinTable"), 0u);

    tap(dora->getButtonInvite());
    drainClient();
    const auto sent = requestsTo("challenge/joinTable");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().body, R"({"friend_id":2001,"game_id":77})");
    ASSERT_TRUE(pumpUntil([] { return lastBox() != nullptr; }));
    EXPECT_EQ(lastBox()->getTitle(), "Information");
    EXPECT_EQ(lastBox()->getText(), "Your friend was invited to your table.");
}

TEST_F(InviteFriendsPopupTest, TwoInvitationsBeforeTheFirstReplyShowOneBox) {
    PlayerInviteFriendsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(loaded(popup));
    popup->invitePlayerToGame(2001, 5);
    // No frame runs between the two calls, so the second invitation is made before the first reply
    // can be handled.
    popup->invitePlayerToGame(2002, 5);
    ASSERT_TRUE(pumpUntil([&] { return countTo("challenge/joinTable") == 2; }));
    drainClient();
    frames(5);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(InviteFriendsPopupTest, TheCloseSpriteWithItsGrownAreaAndTheBackKeyClose) {
    for (bool useKey : {false, true}) {
        SCOPED_TRACE(useKey ? "back key" : "close sprite");
        PlayerInviteFriendsPopup* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        // Holds a reference of its own, so that getParent() can still be asked after closing has
        // taken the popup off the screen.
        engine::RefPtr<PlayerInviteFriendsPopup> kept(popup);
        if (useKey) {
            pressBack();
        } else {
            // Beside the sprite, inside the area grown by four.
            engine::Node* close = popup->getCloseSprite();
            const engine::Size size = close->getContentSize();
            // One and a half times the size lies half a size outside the sprite's far corner: for
            // a sprite of 20 by 20 the point is (30, 30), 10 beyond each edge.
            tapAt(close->convertToWorldSpace(engine::Point(size.width * 1.5f, size.height * 1.5f)));
        }
        runFor(0.3f);
        EXPECT_EQ(popup->getParent(), nullptr);
        drainClient();
    }
}

}  // namespace
