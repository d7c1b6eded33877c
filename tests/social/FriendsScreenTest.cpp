// The friends screen itself: tabs, the back sprite and key, the interstitial advert, the badges and
// what happens after it has gone.
#include "SocialTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/SceneAnimationManager.h"
#include "social/DynamicTableViewDataSourcePlayerRank.h"
#include "social/TableViewCellPlayerRank.h"

using namespace socialtest;

namespace {

// Gives the tests two outside signs of what the screen did: the timeline that is running and the
// number of scenes on the director's stack.
class FriendsScreenTest : public SocialTest {
  protected:
    // The animation manager is attached to the screen as its user object. The cast gives null for
    // anything else, which the first test checks before it uses the result.
    static engine::SceneAnimationManager* timelines(FriendsAndGiftsScreen* screen) {
        return dynamic_cast<engine::SceneAnimationManager*>(screen->getUserObject());
    }
    static unsigned sceneCount() { return engine::Director::getInstance()->getSceneCount(); }
};

// Goes through the three ways of choosing a tab: the button of the current tab, the gifts control,
// and a button the screen handles as its own touch.
TEST_F(FriendsScreenTest, TheCurrentTabKeepsItsHighlightAndASwitchShowsOnlyItsListWithItsTimeline) {
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(timelines(screen), nullptr);
    ASSERT_EQ(screen->getCurrentTab(), FriendsAndGiftsTab::Ranking);
    engine::ControlButton* ranking = screen->getTabButton(FriendsAndGiftsTab::Ranking);
    // Ranking is already the current tab, so the handler must leave its highlight on and start no
    // timeline.
    screen->handleButtonTapped(ranking, 32);
    EXPECT_TRUE(ranking->isHighlighted());
    EXPECT_TRUE(timelines(screen)->getRunningSequenceName().empty());

    // The gifts tab is reached through its control.
    tap(screen->getTabButton(FriendsAndGiftsTab::Gifts));
    EXPECT_EQ(screen->getCurrentTab(), FriendsAndGiftsTab::Gifts);
    EXPECT_EQ(timelines(screen)->getRunningSequenceName(), "Gifts");
    EXPECT_TRUE(screen->getTabButton(FriendsAndGiftsTab::Gifts)->isHighlighted());
    EXPECT_FALSE(ranking->isHighlighted());
    // Each of the other lists must be hidden and also refuse touches, so that it can't take a
    // touch meant for the list in front.
    for (auto tab :
         {FriendsAndGiftsTab::Ranking, FriendsAndGiftsTab::Requests, FriendsAndGiftsTab::Invites}) {
        EXPECT_FALSE(screen->getTableView(tab)->isVisible()) << tab;
        EXPECT_FALSE(screen->getTableView(tab)->isTouchEnabled()) << tab;
    }
    EXPECT_TRUE(screen->getTableView(FriendsAndGiftsTab::Gifts)->isVisible());
    EXPECT_EQ(screen->getCurrentTableView(), screen->getTableView(FriendsAndGiftsTab::Gifts));
    // Lets the "Gifts" timeline run out. After that, an empty sequence name shows that the second
    // tap on the same tab did not start it again.
    runFor(0.5f);
    tap(screen->getTabButton(FriendsAndGiftsTab::Gifts));
    EXPECT_TRUE(screen->getTabButton(FriendsAndGiftsTab::Gifts)->isHighlighted());
    EXPECT_TRUE(timelines(screen)->getRunningSequenceName().empty());

    // The other tab buttons are the screen's own touches: bumped, switched, no timeline.
    tap(screen->getTabButton(FriendsAndGiftsTab::Requests));
    EXPECT_EQ(screen->getCurrentTab(), FriendsAndGiftsTab::Requests);
    EXPECT_TRUE(screen->getTableView(FriendsAndGiftsTab::Requests)->isVisible());
    EXPECT_FALSE(screen->getTableView(FriendsAndGiftsTab::Gifts)->isVisible());
}

// Both ways back must remove one scene; they differ in when that happens.
TEST_F(FriendsScreenTest, TheBackSpritePopsOnceAfterAPauseAndTheBackKeyAtOnce) {
    for (bool useKey : {false, true}) {
        SCOPED_TRACE(useKey ? "back key" : "back sprite");
        FriendsAndGiftsScreen* screen = openFriendsScreen();
        ASSERT_NE(screen, nullptr);
        // Counted with the friends screen already on the stack, so one pop leads to before - 1.
        const unsigned before = sceneCount();
        if (useKey) {
            pressBack();
            frames(2);
        } else {
            engine::Node* back = findMember(screen, "ccb_button_back");
            // Two taps in a row: the second falls within the pause, before the first has popped
            // the scene, and must not lead to a pop of its own.
            tap(back);
            tap(back);
            runFor(0.2f);
            // Still there after 0.2 seconds and gone after 0.2 more, which brackets the pause
            // without fixing its exact length.
            EXPECT_EQ(sceneCount(), before);
            runFor(0.2f);
        }
        EXPECT_EQ(sceneCount(), before - 1);
        // Waits beyond the pause, so a second pop left over from the second tap would show as a
        // lower count.
        runFor(0.5f);
        EXPECT_EQ(sceneCount(), before - 1);
        drainClient();
    }
}

TEST_F(FriendsScreenTest, TheSendChipsSpriteAndARanksButtonStartNothing) {
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_TRUE(settle(screen));
    // Scene count, boxes and current tab are the places where an action would show; all three are
    // compared after the taps.
    const unsigned scenes = sceneCount();
    tap(findMember(screen, "ccb_button_send_chips"));
    TableViewCellPlayerRank* row = screen->getRankDataSource()->cellWithPlayerID(2001);
    ASSERT_NE(row, nullptr);
    // The row has to be part of the running scene; otherwise a tap without effect would prove
    // nothing about the button.
    ASSERT_TRUE(row->isRunning());
    tap(row->getSendChipsButton());
    runFor(0.5f);
    EXPECT_EQ(sceneCount(), scenes);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(screen->getCurrentTab(), FriendsAndGiftsTab::Ranking);
}

// The pause is checked from both sides: no call after 0.8 seconds, one after 1.2.
TEST_F(FriendsScreenTest, TheAdvertComesASecondAfterOpeningOnTheRankingButNeverOnInvitations) {
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_NE(screen, nullptr);
    runFor(0.8f);
    EXPECT_EQ(javaCalls("showInterstitial"), 0u);
    runFor(0.4f);
    EXPECT_EQ(javaCalls("showInterstitial"), 1u);
    // The call has to reach the expected Java class; the count above goes by method name alone.
    EXPECT_EQ(standin::JvmTestHost::calls("showInterstitial").front().className,
              "com/zelvaro/zelvaromobile/ZelvaroJNI");
    drainClient();
    engine::Director::getInstance()->popScene();
    frames(3);
    // Clears the recorded calls, so the zero expected below is not spoiled by the advert of the
    // first screen.
    standin::JvmTestHost::reset();

    screen = openFriendsScreen(true);
    ASSERT_NE(screen, nullptr);
    // Half a second longer than the advert took on the ranking, so a missing call is not merely a
    // late one.
    runFor(1.5f);
    EXPECT_EQ(javaCalls("showInterstitial"), 0u);
}

TEST_F(FriendsScreenTest, TheRequestsBadgeCountsReceivedRequests) {
    struct Case {
        int received;
        bool visible;
        const char* text;
    };
    // With no requests the badge is hidden and its text is not looked at, hence the null pointer.
    // Twelve tests a number of two digits.
    for (const Case& c : {Case{0, false, nullptr}, Case{12, true, "12"}}) {
        SCOPED_TRACE(c.received);
        // Builds the JSON list by hand, with ids counting up from 3000 and a comma before each
        // entry but the first: twelve entries end at 3011, none give "[]".
        std::string in = "[";
        for (int i = 0; i < c.received; ++i)
            in +=
                std::string(i ? "," : "") + R"({"user_id":)" + std::to_string(3000 + i) + R"(,"modified":0})";
        in += "]";
        ASSERT_TRUE(api.simulator().state().replaceSection(
            "pendingFriends", R"({"1001":{"relationsIn":)" + in + R"(,"relationsOut":[],"invites":[]}})"));
        FriendsAndGiftsScreen* screen = openFriendsScreen();
        ASSERT_TRUE(settle(screen));
        // The badge follows the session's list, so the test waits until that has the expected size
        // before looking at the sprite.
        ASSERT_TRUE(pumpUntil([&] {
            return SessionValues::sharedSessionValues()->pendingFriendsIn.size() ==
                   static_cast<std::size_t>(c.received);
        }));
        frames(2);
        EXPECT_EQ(findMember(screen, "sprite_requests_badge")->isVisible(), c.visible);
        if (c.text) {
            EXPECT_EQ(
                dynamic_cast<engine::LabelTTF*>(findMember(screen, "label_requests_badge"))->getString(),
                c.text);
        }
        // Received requests must leave the other badge alone, in both cases.
        EXPECT_FALSE(findMember(screen, "sprite_gifts_badge")->isVisible());
        drainClient();
        engine::Director::getInstance()->popScene();
        frames(3);
    }
}

// Replies and timers that come due after the pop must leave the rows, their texts and the advert
// count unchanged.
TEST_F(FriendsScreenTest, NothingReachesTheScreenAfterItWasPopped) {
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_TRUE(settle(screen));
    // Lets the advert's second pass while the screen is open, so the count taken next already
    // includes it and a later call would stand out.
    runFor(1.1f);
    const std::size_t adverts = javaCalls("showInterstitial");
    // Holds a reference across the pop. Without it the screen could be destroyed with its scene,
    // and the checks below would read through dangling pointers.
    engine::RefPtr<FriendsAndGiftsScreen> kept(screen);
    TableViewCellPlayerRank* row = screen->getRankDataSource()->cellWithPlayerID(2001);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getNameText(), "Dora");
    pressBack();
    frames(3);
    ASSERT_FALSE(screen->isRunning());
    // The server now has another name for 2001, and both requests are made without the screen. If
    // the screen still listened, the row would change to "Renamed".
    ASSERT_TRUE(api.simulator().state().replaceSection(
        "users", R"({"2001":{"id":2001,"username":"Renamed","chips":"1","chips_wf":1}})"));
    (void)RestCommunication::sharedRestCommunication()->getInfo(2001);
    (void)RestCommunication::sharedRestCommunication()->getFriends();
    drainClient();
    runFor(1.5f);
    // Comparing the pointer shows that the new friends list did not rebuild the rows; comparing
    // the name shows that the record was not applied to the old one.
    EXPECT_EQ(screen->getRankDataSource()->cellWithPlayerID(2001), row);
    EXPECT_EQ(row->getNameText(), "Dora");
    EXPECT_EQ(javaCalls("showInterstitial"), adverts);
}

}  // namespace
