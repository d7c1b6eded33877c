// The own profile popup on a host screen that takes the replies into the session as the lobby
// does, against the web-API simulator over TLS.
#include "ProfilesTestSupport.h"
#include "controls/QelCCControlProgressBar.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestCommunication.h"
#include "social/PlayerProfilePopup.h"
#include "social/PlayerProfilePopupDelegate.h"

namespace profilestest {
namespace {

// Counts the calls it gets, so a test can tell a picture that was loaded again (one more) from a
// return that changed nothing (still 0).
class RecordingDelegate : public PlayerProfilePopupDelegate {
  public:
    int reloaded = 0;
    void handleAvatarImageReloaded() override { ++reloaded; }
};

// The popups handed around here are plain pointers kept alive by the host's node tree. A test that
// looks at a popup after it has closed has to hold its own reference.
class PlayerProfilePopupTest : public SocialTest {
  protected:
    /// Opens the popup as the lobby does and waits until both replies are in.
    PlayerProfilePopup* open() {
        // The cast gives null when the scene file's root is of another kind. EXPECT is used
        // because ASSERT cannot return from a function with a result, so callers have to check for
        // null themselves.
        auto* popup =
            dynamic_cast<PlayerProfilePopup*>(host->addNodeFromCCBI(PlayerProfilePopup::kSceneFile));
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return nullptr;
        popup->setPlayerProfilePopupDelegate(&delegate);
        // The statistics reply is what ends the lock. Running into the 10 seconds is recorded as a
        // failure, but the popup is still returned.
        EXPECT_TRUE(zelvaro::test::runFramesUntil([popup] { return !popup->isScreenLocked(); }, 10s));
        return popup;
    }
    PlayerProfilePopup* openAndSettle() {
        PlayerProfilePopup* popup = open();
        runFor(0.6f);
        return popup;
    }
    static std::string text(PlayerProfilePopup* popup, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(popup, member));
        return label ? label->getString() : "<none>";
    }
    // Tests compare the returned pointer with a sprite's texture, so equality means both came from
    // the same cache entry, not merely that the pictures look alike.
    static engine::Texture2D* texture(const std::string& name) {
        return engine::TextureCache::getInstance()->addImage(name);
    }
    /// The simulator answers from this tests' fixture, with that many hands played.
    void serveHandsPlayed(unsigned hands) { serveSocialFixture({{"HANDS_PLAYED", std::to_string(hands)}}); }

    // Lives in the fixture because the popup is given its address: fixture members are destroyed
    // only after TearDown, so it is still there while the popup is.
    RecordingDelegate delegate;
};

// The expected texts come from the simulator's fixture by way of the session that the host fills.
// The 310 hands, for example, are the default replacement for HANDS_PLAYED. Chips are written out
// in full with separators, while experience and the two record amounts use the short form with one
// decimal.
TEST_F(PlayerProfilePopupTest, EveryLabelShowsItsSessionValueInItsForm) {
    PlayerProfilePopup* popup = openAndSettle();
    ASSERT_NE(popup, nullptr);
    // The name is read through its getter because its label takes the place of the scene file's
    // one, so text() would find no such member.
    ASSERT_NE(popup->getNameLabel(), nullptr);
    EXPECT_EQ(popup->getNameLabel()->getString(), "Alice");
    EXPECT_EQ(findMember(popup, "ccb_label_player_name"), nullptr);  // replaced
    EXPECT_EQ(text(popup, "ccb_label_xp_xpneeded"), "1.2K / 2.0K");
    EXPECT_EQ(text(popup, "ccb_label_rank"), "Shark");
    EXPECT_EQ(text(popup, "ccb_label_chip_count"), "12,500");
    EXPECT_EQ(text(popup, "ccb_label_gold_count"), "40");
    EXPECT_EQ(text(popup, "ccb_label_level"), "4");
    EXPECT_EQ(text(popup, "ccb_label_friends_value"), "2");
    EXPECT_EQ(text(popup, "ccb_label_played_hands_value"), "310");
    EXPECT_EQ(text(popup, "ccb_label_won_hands_value"), "77");
    EXPECT_EQ(text(popup, "ccb_label_biggest_pot_value"), "40.0K");
    EXPECT_EQ(text(popup, "ccb_label_max_chip_count_value"), "52.0K");
    EXPECT_EQ(text(popup, "ccb_label_friends"), "Friends");  // captions keep the file's localised text
    EXPECT_EQ(popup->getScreenName(), std::string("PlayerProfilePopup"));
    EXPECT_EQ(popup->getPopupType(), popupType::PlayerProfile);
}

TEST_F(PlayerProfilePopupTest, HandCountsUseTheShortFormOfTheDeviceLanguage) {
    struct Case {
        const char* language;
        unsigned hands;
        const char* shown;
    };
    // 1500 is shortened to one decimal, with the decimal sign of the language: 1.5K or 1,5K. 999
    // is below a thousand and stays a whole number.
    const Case cases[] = {{"en", 1500, "1.5K"}, {"de", 1500, "1,5K"}, {"en", 999, "999"}};
    for (const Case& c : cases) {
        // Language and fixture both have to be in place before the popup opens, since its labels
        // are filled while open() waits.
        setLanguage(c.language);
        serveHandsPlayed(c.hands);
        PlayerProfilePopup* popup = open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(text(popup, "ccb_label_played_hands_value"), c.shown) << c.language << " " << c.hands;
        // Taken away so that the next case has a single popup listening to the replies.
        popup->remove();
    }
}

TEST_F(PlayerProfilePopupTest, TheInvitationBannerFollowsTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* picture;  // null: the banner of the scene file stays
    };
    const Case cases[] = {{"en", "player_profile_invite_friends_banner_en.png"},
                          {"de", "player_profile_invite_friends_banner.png"},
                          {"es", nullptr}};
    for (const Case& c : cases) {
        setLanguage(c.language);
        PlayerProfilePopup* popup = open();
        ASSERT_NE(popup, nullptr);
        engine::Sprite* banner = popup->getInviteBanner();
        ASSERT_NE(banner, nullptr) << c.language;
        // Looked up by its member name, this is the scene file's own sprite, or null once a banner
        // for the language has replaced it.
        engine::Node* fromFile = findMember(popup, "ccb_sprite_invite");
        if (c.picture == nullptr) {
            EXPECT_EQ(banner, fromFile) << c.language;
        } else {
            EXPECT_EQ(fromFile, nullptr) << c.language;  // removed with clean-up
            EXPECT_EQ(banner->getTexture(), texture(c.picture)) << c.language;
            EXPECT_EQ(banner->getPosition().x, 330.f);
            EXPECT_EQ(banner->getPosition().y, 150.f);
        }
        popup->remove();
    }
}

TEST_F(PlayerProfilePopupTest, BestHandCardsShowOnlyCardCodesAndTheBackOtherwise) {
    auto* session = SessionValues::sharedSessionValues();
    // The first text is the name of the hand and the cards follow, so card i shows texts[i + 1].
    // The empty text at index 3 is therefore card 2, which shows the back.
    session->bestHand.texts = {"Flush", "Ad", "Kd", "", "Qs", "Th"};
    PlayerProfilePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const char* expected[] = {"Ad.png", "Kd.png", "table_cards_face_down_hd.png", "Qs.png", "Th.png"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(popup->getBestHandCard(i), nullptr);
        EXPECT_EQ(popup->getBestHandCard(i)->getTexture(), texture(expected[i])) << i;
    }
    popup->remove();
    frame();
    // Server texts that are no card's two letters never name a picture.
    session->bestHand.texts = {"", "Zz", "../Ad", "Adx", "ad", "A"};
    // Each card now gets a different kind of bad text: two letters that name no card, a path, a
    // code with a letter too many, a code in the wrong case and one that is too short.
    popup = open();
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(popup->getBestHandCard(i)->getTexture(), texture("table_cards_face_down_hd.png")) << i;
}

TEST_F(PlayerProfilePopupTest, TheLevelBarIsGivenOnlyAFinitePercentageInItsRange) {
    struct Case {
        std::uint32_t userXp, prevLevelXp, xp;
        float value;
    };
    // The value is the share of the level already done: (1200 - 1000) / (2000 - 1000) is 20
    // percent. The next two cases would divide by zero, as 0 / 0 and 500 / 0, and the last would
    // give -10 percent. All three have to end up as 0.
    const Case cases[] = {
        {1200, 1000, 2000, 20.f}, {1000, 1000, 1000, 0.f}, {1500, 1000, 1000, 0.f}, {900, 1000, 2000, 0.f}};
    for (const Case& c : cases) {
        auto* session = SessionValues::sharedSessionValues();
        session->userXp = c.userXp;
        session->prevLevelXp = c.prevLevelXp;
        session->nextLevelXp = c.xp;
        // Not opened with open(): that runs frames, in which the host would take in the own record
        // and overwrite the experience values set above before the bar is checked.
        auto* popup =
            dynamic_cast<PlayerProfilePopup*>(host->addNodeFromCCBI(PlayerProfilePopup::kSceneFile));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getLevelBar(), nullptr);
        EXPECT_EQ(popup->getLevelBar()->getProgressValue(), c.value) << c.userXp << " " << c.xp;
        // The bar stands in for the proxy node of the scene file: it hangs under the background
        // sprite and the proxy is gone.
        EXPECT_EQ(popup->getLevelBar()->getParent(), findMember(popup, "ccb_sprite_bg"));
        EXPECT_EQ(findMember(popup, "ccb_progressbar_proxy_level"), nullptr);
        // Lets this popup's statistics reply come in before it is removed, so that it does not
        // turn up during the next case.
        ASSERT_TRUE(zelvaro::test::runFramesUntil([popup] { return !popup->isScreenLocked(); }, 10s));
        popup->remove();
    }
}

TEST_F(PlayerProfilePopupTest, LockedUntilAStatisticsReplyAndOnlyOwnUserRepliesRefresh) {
    // Added directly, because open() returns only after the lock has ended and the first check
    // needs to see it still on.
    auto* popup = dynamic_cast<PlayerProfilePopup*>(host->addNodeFromCCBI(PlayerProfilePopup::kSceneFile));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isScreenLocked());
    ASSERT_TRUE(zelvaro::test::runFramesUntil([popup] { return !popup->isScreenLocked(); }, 10s));
    ASSERT_EQ(text(popup, "ccb_label_chip_count"), "12,500");

    // A foreign record (another screen asked for it) changes nothing, even with the session edited.
    auto* session = SessionValues::sharedSessionValues();
    // Serves as a marker: if the foreign record made the popup refresh, the label would turn to
    // "edited".
    session->chipsText = "edited";
    // Taken before asking, because waitForRequests counts all requests since the simulator started
    // serving, not just new ones.
    const std::size_t before = api.simulator().requests().size();
    (void)RestCommunication::sharedRestCommunication()->getInfo(1002);
    ASSERT_TRUE(waitForRequests(before + 1));
    // The request has reached the simulator, but its reply may still be on the way. These frames
    // give it time to arrive before the label is checked for not having changed.
    runFor(0.3f);
    (void)zelvaro::test::runFramesUntil([] { return false; }, 100ms);
    EXPECT_EQ(text(popup, "ccb_label_chip_count"), "12,500");

    // The own record refreshes from the session the host filled in.
    serveSocialFixture({{"HANDS_PLAYED", "310"}, {"\"12,500\"", "\"13,000\""}});
    (void)RestCommunication::sharedRestCommunication()->getInfo(1001);
    // The host hears the reply before the popup does, so the session already holds 13,000 when the
    // popup reads it. In the other order the label would show "edited".
    EXPECT_TRUE(
        zelvaro::test::runFramesUntil([&] { return text(popup, "ccb_label_chip_count") == "13,000"; }, 10s));

    // A statistics reply of anyone ends a lock.
    popup->setScreenLockedWithSpinner(true, engine::Point(0, 0));
    (void)RestCommunication::sharedRestCommunication()->getStats(1002);
    EXPECT_TRUE(zelvaro::test::runFramesUntil([popup] { return !popup->isScreenLocked(); }, 10s));
}

TEST_F(PlayerProfilePopupTest, TouchesActInTheirOrderAndShortcutsPushAfterAQuarterSecond) {
    useShortcutStandIns();
    struct Case {
        const char* member;  // null: the avatar picture
        const char* pushed;
        bool bumped;
    };
    const Case cases[] = {{nullptr, "AvatarShopScreen.ccbi", false},
                          {"ccb_sprite_style_avatar", "AvatarShopScreen.ccbi", true},
                          {"ccb_sprite_invite", "FriendsAndGiftsScreen.ccbi", true},
                          {"ccb_sprite_rewards", "RewardsScreen.ccbi", true}};
    for (const Case& c : cases) {
        ShortcutTarget::created.clear();
        PlayerProfilePopup* popup = openAndSettle();
        ASSERT_NE(popup, nullptr);
        // The invitation sprite may have been replaced by the banner of the language, in which
        // case its member name finds nothing. That case takes its target from the getter instead.
        engine::Node* target = c.member ? findMember(popup, c.member) : popup->getAvatarImage();
        if (c.member && std::string(c.member) == "ccb_sprite_invite") target = popup->getInviteBanner();
        ASSERT_NE(target, nullptr) << (c.member ? c.member : "avatar");
        // The press is sent without its release so that the bump can be seen while the finger is
        // down. The avatar picture is the one target that has none.
        engine::TouchDispatcher::getInstance()->injectTouchBegan(1, centreOf(target));
        frame();
        EXPECT_EQ(target->numberOfRunningActions() > 0, c.bumped) << c.pushed;
        // A second tap while the first shortcut is pending pushes nothing more.
        engine::TouchDispatcher::getInstance()->injectTouchEnded(1, centreOf(target));
        frame();
        tap(target);
        // After 0.1 seconds nothing may have been pushed yet. The 0.3 seconds that follow bring
        // the total past the quarter second, and the last 0.5 would reveal a push from the second
        // tap.
        runFor(0.1f);
        EXPECT_TRUE(ShortcutTarget::created.empty()) << c.pushed;
        runFor(0.3f);
        ASSERT_EQ(ShortcutTarget::created.size(), 1u) << c.pushed;
        EXPECT_EQ(ShortcutTarget::created.front(), c.pushed);
        runFor(0.5f);
        EXPECT_EQ(ShortcutTarget::created.size(), 1u) << c.pushed;
        // Going back brings the popup's scene on stage again, and by then the pending mark has to
        // be cleared or no further shortcut would work.
        engine::Director::getInstance()->popScene();
        ASSERT_TRUE(framesUntil([popup] { return popup->isRunning(); }, 60));
        EXPECT_FALSE(popup->isShortcutPending());
        popup->remove();
        frame();
    }
}

TEST_F(PlayerProfilePopupTest, TheCloseSpriteClosesAtOnceWithinItsGrownArea) {
    PlayerProfilePopup* popup = openAndSettle();
    ASSERT_NE(popup, nullptr);
    // Closing takes the popup out of its parent, which may drop the last reference. This one keeps
    // it alive for the getParent() call in the condition.
    engine::RefPtr<PlayerProfilePopup> kept(popup);
    engine::Node* close = findMember(popup, "ccb_close_sprite");
    ASSERT_NE(close, nullptr);
    // Just outside the sprite, within the area grown by 4.
    const engine::Size size = close->getContentSize();
    // One and a half widths from the left edge is half a width beyond the right edge, at mid
    // height. The point is in the sprite's own coordinates and has to be converted for the touch.
    tapAt(close->convertToWorldSpace(engine::Point(size.width * 1.5f, size.height * 0.5f)));
    EXPECT_TRUE(framesUntil([popup] { return popup->getParent() == nullptr; }, 30));
}

TEST_F(PlayerProfilePopupTest, TheBackKeyCloses) {
    PlayerProfilePopup* popup = openAndSettle();
    ASSERT_NE(popup, nullptr);
    // Needed for the same reason as in the close sprite's test: the condition asks the popup for
    // its parent after it has closed.
    engine::RefPtr<PlayerProfilePopup> kept(popup);
    pressBack();
    EXPECT_TRUE(framesUntil([popup] { return popup->getParent() == nullptr; }, 30));
}

TEST_F(PlayerProfilePopupTest, AMissingSceneFilePushesNothingAndFreesTheShortcut) {
    dropShortcutStandIns();
    // The package holds the rewards screen: a file of that name that cannot be read stands before it.
    const std::string unreadable = fixtures + "unreadable/";
    engine::FileUtils::getInstance().addSearchPath(unreadable, true);
    PlayerProfilePopup* popup = openAndSettle();
    ASSERT_NE(popup, nullptr);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Called directly, without a touch. The half second that follows is longer than the shortcut's
    // delay, so the push has been tried by the time the scene is compared.
    popup->pushRewards();
    runFor(0.5f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
    EXPECT_FALSE(popup->isShortcutPending());
    // The search paths are shared by the whole process, so the unreadable folder is taken out
    // again for the tests that follow.
    auto paths = engine::FileUtils::getInstance().getSearchPaths();
    std::erase(paths, unreadable);
    engine::FileUtils::getInstance().setSearchPaths(paths);
}

TEST_F(PlayerProfilePopupTest, BackFromTheShopWithASavedAvatarLoadsThePictureAgainAndTellsTheDelegate) {
    PlayerProfilePopup* popup = openAndSettle();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getAvatarImage(), nullptr);
    // The first load has to be counted before the shop returns, or it could be mistaken for a
    // reload.
    ASSERT_TRUE(zelvaro::test::runFramesUntil(
        [&] { return requestsTo("/images/avatar/thumbs/1001.png") == 1; }, 10s));
    popup->handleAvatarShopReturned(false);
    (void)zelvaro::test::runFramesUntil([] { return false; }, 200ms);
    EXPECT_EQ(requestsTo("/images/avatar/thumbs/1001.png"), 1u);
    EXPECT_EQ(delegate.reloaded, 0);
    popup->handleAvatarShopReturned(true);
    // Checked without running a frame: the delegate is told within the call itself, while the new
    // request needs frames to go out.
    EXPECT_EQ(delegate.reloaded, 1);
    EXPECT_TRUE(zelvaro::test::runFramesUntil(
        [&] { return requestsTo("/images/avatar/thumbs/1001.png") == 2; }, 10s));
}

TEST_F(PlayerProfilePopupTest, AFailedUserRecordLeavesTheLabelsAsTheyWere) {
    auto* session = SessionValues::sharedSessionValues();
    // Set before opening, so the popup shows this text from the start and a failed reply must
    // leave it there. The statistics request is not failed and still ends the lock.
    session->chipsText = "from before";
    webapisim::Failure failure;
    failure.status = 500;
    api.simulator().failRoute("user/info/1001", failure);
    PlayerProfilePopup* popup = openAndSettle();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return requestsTo("/apiv1/user/info/1001") >= 1; }, 10s));
    (void)zelvaro::test::runFramesUntil([] { return false; }, 200ms);
    EXPECT_EQ(text(popup, "ccb_label_chip_count"), "from before");
}

TEST_F(PlayerProfilePopupTest, AStalledStatisticsRequestKeepsTheLockUntilItsFailedReply) {
    BuildSettings::sharedBuildSettings().setTransferLimits(5, 16, 1);
    webapisim::Failure failure;
    failure.kind = webapisim::FailureKind::Stall;
    // Longer than the 15 seconds allowed at the end, so the lock can only end in time because the
    // client gives the transfer up, not because the stall runs out.
    failure.stallSeconds = 20.0;
    failure.times = 1;
    api.simulator().failRoute("user/stats/1001", failure);
    // open() is of no use here, as it would wait for the very lock this test has to find still on.
    auto* popup = dynamic_cast<PlayerProfilePopup*>(host->addNodeFromCCBI(PlayerProfilePopup::kSceneFile));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        zelvaro::test::runFramesUntil([&] { return requestsTo("/apiv1/user/stats/1001") == 1; }, 10s));
    (void)zelvaro::test::runFramesUntil([] { return false; }, 300ms);
    EXPECT_TRUE(popup->isScreenLocked());
    EXPECT_TRUE(zelvaro::test::runFramesUntil([popup] { return !popup->isScreenLocked(); }, 15s));
}

TEST_F(PlayerProfilePopupTest, AMissingThumbnailShowsThePicturesErrorPlaceholder) {
    PlayerProfilePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getAvatarImage(), nullptr);
    // The picture of player 1001 has to be finished first. If it were still loading, it could
    // arrive after the change of user and confuse the check for the placeholder.
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return !popup->getAvatarImage()->getisBusy(); }, 10s));
    // The simulator has no picture of an unknown player.
    SessionValues::sharedSessionValues()->userId = 999999;
    // The address is built anew from the session's user id, which is why changing the id above is
    // enough to ask for a picture that does not exist.
    popup->refreshAvatarImage();
    EXPECT_TRUE(zelvaro::test::runFramesUntil(
        [&] { return popup->getAvatarImage()->getTexture() == texture("404.png"); }, 10s));
}

}  // namespace
}  // namespace profilestest
