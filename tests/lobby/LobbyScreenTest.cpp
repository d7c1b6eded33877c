// The lobby as a player meets it after a login: its requests, refresh, buttons, badge, touch
// targets, deep links, notices, next tourney and back key.
#include <cstdlib>
#include <ctime>

#include "LobbyTestSupport.h"
#include "TestHooks.h"
#include "account/CreateAccount.h"
#include "account/SettingsScreen.h"
#include "account/WelcomeBonusPopup.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "frame/GameNodeActionDistributor.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "shop/AvatarShopScreen.h"
#include "social/FriendsAndGiftsScreen.h"
#include "social/PlayerInviteFriendsPopup.h"
#include "social/PlayerProfilePopup.h"
#include "social/PlayerProfileShort.h"
#include "table/TableScreen.h"

using namespace lobbytest;

namespace {

// Start times are shown in local time: a zone fixed for the whole program, before any thread.
void fixTimeZone() {
    // POSIX counts the offset westwards, so "CET-1" is one hour east of UTC. The string names no
    // summer time, which keeps the offset the same all year.
    setenv("TZ", "CET-1", 1);
    tzset();
}
// The comma expression only serves to register the hook while statics are initialised; the time
// zone is set later, when the hooks are run.
const bool kZoneFixed = (zelvaro::test::startupHooks().push_back(&fixTimeZone), true);

std::string loc(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

TEST_F(LobbyTest, EntryAsksForTheUserTwiceTheRequestsOnceAndTheStoreAndSignInLater) {
    // Drops the requests made up to here, so that the counts below belong to this lobby alone.
    api.simulator().clearRequests();
    JvmTestHost::reset();
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(waitFor([this] { return asked("user/stats") >= 2 && asked("user/pendingFriends") >= 1; }));
    // The wait above ends as soon as the smallest numbers are reached; this extra time lets
    // surplus requests arrive before the exact counts are compared.
    runFor(0.3f);
    EXPECT_EQ(asked("user/info"), 2u) << "node load and entry";
    EXPECT_EQ(asked("user/stats"), 2u);
    EXPECT_EQ(asked("user/pendingFriends"), 1u);
    EXPECT_EQ(JvmTestHost::calls("retrieveIAPItems").size(), 1u);
    // The lobby, not its header (a screen of its own), is current.
    EXPECT_EQ(current(), lobby);
    EXPECT_EQ(SessionValues::sharedSessionValues()->seatIndex, 255);
}

TEST_F(LobbyTest, TheGameServicesSignInFollowsOneSecondAfterEntry) {
    JvmTestHost::reset();
    ASSERT_NE(showScene(LobbyScreen::kSceneFile), nullptr);
    // The two steps bracket the second: nothing after 0.9 s, one call after 1.1 s.
    runFor(0.9f);
    EXPECT_TRUE(JvmTestHost::calls("postStartSignIn").empty());
    runFor(0.2f);
    EXPECT_EQ(JvmTestHost::calls("postStartSignIn").size(), 1u);
}

TEST_F(LobbyTest, TheRefreshTakesBothRepliesAndShowsChangedChipsAfterAPop) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    auto* chips = dynamic_cast<engine::LabelTTF*>(findMember(lobby, "ccb_label_chip_count"));
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->getString(), "12,500");
    // The label already shows the old 12,500 when the simulator's record changes. The new figure
    // can therefore only come from a fresh request, which the return from the settings screen
    // brings about.
    ASSERT_TRUE(api.simulator().state().replaceSection(
        "users", R"({"1001": {"id": 1001, "username": "Alice", "chips": "99,000", "chips_wf": 99000,
                     "level": {"user_xp": 1200, "level": 4, "xp": 2000, "prev_level_xp": 1000, "name": "Shark"}}})"));
    (void)lobby->pushSceneFromCCBI("SettingsScreen.ccbi");
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<SettingsScreen*>(runningRoot()) != nullptr; }, 60));
    engine::Director::getInstance()->popScene();
    ASSERT_TRUE(framesUntil([lobby] { return runningRoot() == lobby; }, 60));
    // The replies come some time after the lobby is back on stage, so the label is waited for
    // instead of read at once.
    ASSERT_TRUE(waitFor([chips] { return chips->getString() == "99,000"; }));
    EXPECT_EQ(SessionValues::sharedSessionValues()->chips, 99000.0);
}

TEST_F(LobbyTest, AnotherUsersRecordsAreIgnored) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    // The signed-in user is 1001, while both records are marked successful and belong to 1002.
    // Their values, 1 chip and 77 hands, differ from the session's, so they would be noticed if
    // they were taken over.
    auto user = engine::RefPtr<RestUser>::adopt(RestUser::create());
    user->success = true;
    user->user.id = 1002;
    user->user.chips = "1";
    auto stats = engine::RefPtr<RestUserStats>::adopt(RestUserStats::create());
    stats->success = true;
    stats->stats.user_id = 1002;
    stats->stats.hand_played = 77;
    // The handlers are called directly, without a request. Unchanged bits show that a foreign
    // record doesn't count as one of the replies the refresh is waiting for.
    const unsigned before = lobby->getRefreshBits();
    lobby->handleFetchUser(user.get());
    lobby->handleFetchStats(stats.get());
    EXPECT_EQ(lobby->getRefreshBits(), before);
    EXPECT_EQ(SessionValues::sharedSessionValues()->chipsText, "12,500");
    EXPECT_NE(SessionValues::sharedSessionValues()->handsPlayed, 77u);
}

TEST_F(LobbyTest, TheLevelCheckReloadsTheShopOnTheFirstEntryAndAfterALevelRise) {
    auto* session = SessionValues::sharedSessionValues();
    // The case rests on a fresh session: -1 lies below every level used here, so the first entry
    // already counts as a change.
    ASSERT_EQ(session->seenLevel, -1) << "a flushed session has seen no level";
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(session->seenLevel, 4);
    EXPECT_TRUE(waitFor([this] { return asked("shop/tableCategories") >= 1; }))
        << "the table gifts are preloaded";
    // Raises the user from level 4 to 5 behind the lobby's back; the next lobby reads the new
    // record and remembers 5 as seen.
    ASSERT_TRUE(api.simulator().state().replaceSection(
        "users", R"({"1001": {"id": 1001, "username": "Alice", "chips": "12,500", "chips_wf": 12500,
                     "level": {"user_xp": 2100, "level": 5, "xp": 4000, "prev_level_xp": 2000, "name": "Whale"}}})"));
    LobbyScreen* again = showLobby();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(session->seenLevel, 5);
}

TEST_F(LobbyTest, ButtonsFollowTheLoginAndTheBadgeTheReceivedRequests) {
    // pending replaces the simulator's friend requests before the lobby asks for them. Three
    // entries in relationsIn make the badge read "3"; with an empty list the badge stays hidden.
    struct Case {
        const char* name;
        bool loggedIn;
        const char* pending;
        bool badge;
    } cases[] = {
        {"logged in, three requests", true,
         R"({"1001": {"relationsIn": [{"user_id": 1005, "modified": 1700000000001},
                                      {"user_id": 1006, "modified": 1700000000002},
                                      {"user_id": 1007, "modified": 1700000000003}],
                      "relationsOut": [], "invites": []}})",
         true},
        {"logged out, none", false, R"({"1001": {"relationsIn": [], "relationsOut": [], "invites": []}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(api.simulator().state().replaceSection("pendingFriends", c.pending));
        SessionValues::sharedSessionValues()->loggedIn = c.loggedIn;
        LobbyScreen* lobby = showLobby();
        ASSERT_NE(lobby, nullptr);
        auto* badge = findMember(lobby, "ccb_sprite_gifts_badge");
        // The badge depends on a reply from the web API, so it is waited for, while the buttons
        // below are read directly.
        ASSERT_TRUE(waitFor([&] { return badge->isVisible() == c.badge; }));
        if (c.badge) {
            EXPECT_EQ(
                dynamic_cast<engine::LabelTTF*>(findMember(lobby, "ccb_label_gifts_badge"))->getString(),
                "3");
        }
        engine::Node* invite = findMember(lobby, "ccb_button_invite");
        engine::Node* reg = findMember(lobby, "ccb_button_register");
        auto* gifts = dynamic_cast<engine::Sprite*>(findMember(lobby, "ccb_sprite_gifts"));
        EXPECT_EQ(invite->isVisible(), c.loggedIn);
        EXPECT_EQ(reg->isVisible(), !c.loggedIn);
        // Logged out, the gifts sprite stays visible but is drawn at about half strength, 128 of
        // 255.
        EXPECT_EQ(gifts->getOpacity(), c.loggedIn ? 255 : 128);
        if (!c.loggedIn) {
            // Only one of the two buttons is visible at a time, so they can share one place.
            EXPECT_EQ(reg->getPosition(), invite->getPosition()) << "in the invite's place";
        }
    }
}

// The targets that open something after a delay, in the order of the touch table.
TEST_F(LobbyTest, EachTargetBumpsAndOpensItsScreenAfterItsDelay) {
    // One touch target: the login state it needs, the scale it swells to under the finger, the
    // seconds until its screen opens, and a test for that screen. A popup is looked for as the
    // lobby's child, a screen of its own as the current one.
    struct Case {
        const char* member;
        bool loggedIn;
        float factor;
        float delay;
        bool (*opened)(LobbyScreen*);
    } cases[] = {
        {"ccb_sprite_bg", true, 1.05f, 0.4f,
         [](LobbyScreen* l) { return childOf<PlayerProfilePopup>(l) != nullptr; }},
        {"ccb_sprite_settings", true, 1.05f, 0.3f,
         [](LobbyScreen*) { return dynamic_cast<SettingsScreen*>(current()) != nullptr; }},
        {"ccb_sprite_gifts", true, 1.05f, 0.3f,
         [](LobbyScreen*) { return dynamic_cast<FriendsAndGiftsScreen*>(current()) != nullptr; }},
        {"ccb_button_invite", true, 1.1f, 0.3f,
         [](LobbyScreen*) {
             // The invite button leads to the same screen as the gifts sprite, so the tab has to
             // be checked to tell them apart.
             auto* friends = dynamic_cast<FriendsAndGiftsScreen*>(current());
             return friends != nullptr && friends->getCurrentTab() == FriendsAndGiftsTab::Invites;
         }},
        {"ccb_button_register", false, 1.1f, 0.3f,
         [](LobbyScreen*) { return dynamic_cast<CreateAccount*>(current()) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Set before the lobby is built, because the login decides which of the invite and
        // register buttons is visible.
        SessionValues::sharedSessionValues()->loggedIn = c.loggedIn;
        LobbyScreen* lobby = showLobby();
        ASSERT_NE(lobby, nullptr);
        engine::Node* target = findMember(lobby, c.member);
        ASSERT_NE(target, nullptr);
        auto* touches = engine::TouchDispatcher::getInstance();
        touches->injectTouchBegan(1, centreOf(target));
        // The finger stays down while the scale is followed over ten frames, so that the peak is
        // caught and not the size after the release.
        EXPECT_NEAR(peakScale(target, 10), c.factor, 0.02f);
        touches->injectTouchEnded(1, centreOf(target));
        // The 0.22 s allow for the frames peakScale has already run and keep the check short of
        // the opening: a delay of 0.4 s leaves 0.18 s to run, one of 0.3 s leaves 0.08 s.
        runFor(c.delay - 0.22f);
        EXPECT_FALSE(c.opened(lobby)) << "not before its delay";
        ASSERT_TRUE(framesUntil([&] { return c.opened(lobby); }, 12));
        // Lets the opened screen settle before the next round replaces the lobby.
        frames(12);
    }
}

TEST_F(LobbyTest, InvisibleTargetsAndEmptyPlacesLetTheTouchThrough) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    // Counts the touches that the lobby doesn't claim; it is registered one step behind the lobby
    // and claims nothing exclusively.
    TouchWitness witness;
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->addTargetedDelegate(&witness, LobbyScreen::kTouchPriority + 1, false);
    // Logged in: the register button is hidden; no tourney: the to-tourney sprite too.
    for (const char* member : {"ccb_button_register", "ccb_sprite_to_tourney"}) {
        engine::Node* node = findMember(lobby, member);
        ASSERT_FALSE(node->isVisible()) << member;
        // The count grows by one with each hidden target, so after both it stands at 2.
        const int before = witness.began;
        tap(node);
        EXPECT_EQ(witness.began, before + 1) << member;
    }
    EXPECT_FALSE(findMember(lobby, "ccb_layer_tourney_countdown")->isVisible());
    tapAt(engine::Point(240, 240));
    // Two hidden targets and one empty place make three.
    EXPECT_EQ(witness.began, 3) << "a touch on nothing is not claimed";
    tap(findMember(lobby, "ccb_sprite_sitngo"));
    EXPECT_EQ(witness.began, 3) << "the sit-and-go sprite swallows";
    // The witness is a local object, so it has to be taken out of the dispatcher before it goes
    // out of scope.
    touches->removeDelegate(&witness);
    frame();
}

TEST_F(LobbyTest, WhileAPopupRunsTheLobbyClaimsAndActsOnNoTouch) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->addNodeFromCCBI("MessageBoxPopup.ccbi"), nullptr);
    frames(2);
    tap(findMember(lobby, "ccb_sprite_settings"));
    // The settings screen would open 0.3 s after an accepted tap; after 0.5 s it would be the
    // current one.
    runFor(0.5f);
    EXPECT_EQ(current(), lobby);
}

TEST_F(LobbyTest, TheBackKeyEndsTheApplicationAndWithAPopupReachesOnlyThePopup) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    auto* box = lobby->addNodeFromCCBI("MessageBoxPopup.ccbi");
    ASSERT_NE(box, nullptr);
    frames(2);
    // The first press closes the message box only. The application may end with the second press,
    // once the box has really gone, which is why its removal is waited for in between.
    pressBack();
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    ASSERT_TRUE(framesUntil([lobby] { return childOf<MessageBoxPopup>(lobby) == nullptr; }, 30));
    pressBack();
    frame();
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
    // The director is used again by the next cases.
    AppStartup::startFrameLoop();
    (void)GameNodeActionDistributor::sharedGameNodeActionDistributor();
    // The end of the application is undone for the cases that follow: the frame loop is started
    // again and the distributor is asked for anew, and these frames let both get going.
    frames(2);
}

TEST_F(LobbyTest, ALinkStoredBeforeLoginIsCarriedOutOnceWithoutTheNotice) {
    // Link and notice are both stored before the lobby is built, so that one entry finds the two
    // together and has to choose.
    engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", "shop/avatar");
    SessionValues::sharedSessionValues()->lobbyNotice = "timeoutPopup";
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    // The default "x" would come back if the key were missing; the empty string shows that the
    // lobby overwrote the link with an empty value.
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("incoming_intent_path", "x"), "");
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<AvatarShopScreen*>(current()) != nullptr; }, 60));
    EXPECT_EQ(childOf<MessageBoxPopup>(lobby), nullptr) << "no notice with a replayed link";
    // The notice is used up although it was not shown, so it can't turn up later on another entry.
    EXPECT_EQ(SessionValues::sharedSessionValues()->lobbyNotice, "");
    engine::Director::getInstance()->popScene();
    ASSERT_TRUE(framesUntil([lobby] { return runningRoot() == lobby; }, 60));
    // The lobby has been entered again by the pop. A link that was still stored would have opened
    // the shop once more within this time.
    runFor(0.7f);
    EXPECT_EQ(current(), lobby) << "carried out once";
}

TEST_F(LobbyTest, TheTimeoutNoticeShowsOnce) {
    // The notice is a mark in the session that the lobby turns into a message box. The second
    // lobby finds it used up and shows nothing.
    SessionValues::sharedSessionValues()->lobbyNotice = "timeoutPopup";
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    auto* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), loc("_reconnect_on_connection_lost_head_"));
    EXPECT_EQ(box->getText(), loc("_reconnect_on_connection_lost_body_"));
    LobbyScreen* again = showLobby();
    ASSERT_NE(again, nullptr);
    runFor(0.2f);
    EXPECT_EQ(childOf<MessageBoxPopup>(again), nullptr);
}

TEST_F(LobbyTest, TheEarlierRegisteredTourneyIsCountedDownAndEntered) {
    // 1 March 2013 20:30 and 21:00 in the fixed zone (one hour east of UTC).
    engine::UserDefault::getInstance().setStringForKey("tourney_ids", "77=1362169800,55=1362168000,");
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getNextTourneyId(), 55);
    EXPECT_TRUE(findMember(lobby, "ccb_layer_tourney_countdown")->isVisible());
    auto* label = dynamic_cast<engine::LabelTTF*>(findMember(lobby, "ccb_label_tourney_countdown"));
    EXPECT_EQ(label->getString(), loc("_tourney_countdown_") + "01.03.2013 21:00");
    engine::Node* toTourney = findMember(lobby, "ccb_sprite_to_tourney");
    ASSERT_TRUE(toTourney->isVisible());
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, centreOf(toTourney));
    // The tourney's id is in the session as soon as the finger is down; the table follows only
    // after the delay.
    frame();
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTourneyId, 55u);
    touches->injectTouchEnded(1, centreOf(toTourney));
    // Together with the single frame above, this stays just short of the 0.3 s after which the
    // table is entered.
    runFor(0.25f);
    EXPECT_EQ(runningRoot(), lobby) << "not before 0.3 s";
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<TableScreen*>(runningRoot()) != nullptr; }, 30))
        << "the tourney's table is entered";
    // The registrations are kept in the stored settings and would otherwise give later lobbies a
    // next tourney, so both are withdrawn.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->unregisterFromTourney(55, 0);
    Zelvaro::GameConfiguration::sharedGameConfiguration()->unregisterFromTourney(77, 0);
}

}  // namespace

namespace {

TEST_F(LobbyTest, TheInviteToTableButtonDropsAPendingConnectionAndOpensTheInvitePopup) {
    LobbyScreen* lobby = showLobby();
    ASSERT_NE(lobby, nullptr);
    // With no server to reach, the tap on immediate play leaves the lobby waiting and locked,
    // which is the state the button has to end.
    SessionValues::sharedSessionValues()->cashGameServers.clear();
    tap(findMember(lobby, "ccb_sprite_playnow"));
    ASSERT_TRUE(lobby->isScreenLocked());
    // The button works in spite of the lock. It clears both the lock and the mode, so a connection
    // that comes up later finds no wish to carry out.
    tap(findMember(lobby, "button_invite_table"));
    EXPECT_FALSE(lobby->isScreenLocked());
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::None);
    EXPECT_NE(childOf<PlayerInviteFriendsPopup>(lobby), nullptr);
}

}  // namespace
