// Failed replies of the friends screens: list loads asked again a second later, the guest's
// requests list, user records, row requests and their boxes, and lifetimes under the sanitizers.
#include <chrono>
#include <cstdint>
#include <thread>

#include "SocialTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/LabelTTF.h"
#include "qelkit/Loca.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "social/DynamicTableDataSourcePlayerInvite.h"
#include "social/DynamicTableDataSourcePlayerInvitePopup.h"
#include "social/DynamicTableDataSourcePlayerRequest.h"
#include "social/DynamicTableViewDataSourcePlayerRank.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellInviteNameMail.h"
#include "social/PlayerCellRequest.h"
#include "social/PlayerCellRequestMailDate.h"
#include "social/PlayerCellSendRequest.h"
#include "social/PlayerInviteFriendsPopup.h"
#include "social/TableViewCellPlayerInvitePopup.h"
#include "social/TableViewCellPlayerRank.h"

using namespace socialtest;
using webapisim::Failure;
using webapisim::FailureKind;

namespace {

/// Hears every friends reply, whoever asked.
class FriendsListener : public engine::Ref {
  public:
    // One entry per reply in order of arrival, true for success. Tests that need a fresh failure
    // clear it first.
    std::vector<bool> outcomes;
    // Serial of the latest failed reply, by which failedRequestLeftTheQueue finds the request in
    // the queue.
    std::uint64_t failedSerial = 0;
};

// Adds an observer of its own beside the screens, so a test learns of a failed friends reply even
// when nothing on screen changes. The usual order is failRoute, opening a screen or popup, then
// heardFailure; failedRequestLeftTheQueue relies on the serial stored by that failure.
class SocialFailuresTest : public SocialTest {
  protected:
    void SetUp() override {
        SocialTest::SetUp();
        // adopt takes over the reference that new created instead of adding one, so the listener
        // goes away with the fixture's pointer.
        m_listener = engine::RefPtr<FriendsListener>::adopt(new FriendsListener());
        RestNotificationCenter::sharedNotificationCenter()->observe<getType::Friends>(
            m_listener.get(), [this](RestStatusObject* result) {
                m_listener->outcomes.push_back(result->success);
                if (!result->success) m_listener->failedSerial = result->requestSerial;
            });
    }
    // The observer is removed first because its handler captures the fixture and writes to
    // m_listener. The guest flag lives in the shared session and would otherwise carry over into
    // the next test.
    void TearDown() override {
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_listener.get());
        SessionValues::sharedSessionValues()->isGuest = false;
        SocialTest::TearDown();
    }
    // Any failure since the last clear satisfies this, including an old one. The limit of 30
    // seconds leaves room for the stalled transfer.
    bool heardFailure() {
        return pumpUntil(
            [this] {
                return std::find(m_listener->outcomes.begin(), m_listener->outcomes.end(), false) !=
                       m_listener->outcomes.end();
            },
            30s);
    }
    /// The worker hands a reply to the main thread before it takes the request off its queue: waits,
    /// without frames (they would run the retry's timer), until the failed request has left it.
    bool failedRequestLeftTheQueue() const {
        // The serial is copied once, so the wait is for this one request; a later friends request
        // in the queue does not prolong it.
        const std::uint64_t serial = m_listener->failedSerial;
        const auto queued = [serial] {
            for (const auto& entry : RestCommunication::sharedRestCommunication()->getGetQueue())
                if (entry.serial == serial) return true;
            return false;
        };
        // A steady clock is not moved by changes of the system time, so the limit holds. When it
        // passes, the result is false and the test's assertion stops there.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (queued()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Goes by type and not by serial, so it also finds a retry or a request made by another
    // object.
    static bool friendsQueued() {
        for (const auto& entry : RestCommunication::sharedRestCommunication()->getGetQueue())
            if (entry.type == getType::Friends) return true;
        return false;
    }
    static std::string loca(const char* key) { return qelkit::Loca::getLocalizedString(key); }
    // Looks at the last box only and compares both texts exactly. A box with other texts does not
    // end the wait early; it fails when the time runs out.
    bool boxSays(const std::string& title, const std::string& message) {
        return pumpUntil([&] {
            MessageBoxPopup* box = lastBox();
            return box != nullptr && box->getTitle() == title && box->getText() == message;
        });
    }
    // Null means that the screen did not open or did not settle. The wait for rows has its result
    // dropped, so each test asserts the row it needs.
    FriendsAndGiftsScreen* openRequests() {
        FriendsAndGiftsScreen* screen = openFriendsScreen();
        if (screen == nullptr || !settle(screen)) return nullptr;
        screen->switchToRequests();
        (void)pumpUntil([&] { return screen->getRequestDataSource()->getCellCount() > 0; });
        frames(2);
        return screen;
    }

    engine::RefPtr<FriendsListener> m_listener;
};

struct ListFailure {
    const char* what;
    Failure failure;
};

// Four ways for a list to fail: by status, by content that is no JSON, by JSON cut off in the
// middle of a key, and by time. The middle two arrive with status 200, so the status alone cannot
// reveal them. Each is set to fail once, because the test needs the second request to succeed.
std::vector<ListFailure> listFailures() {
    Failure error{FailureKind::ErrorCode, 500, "", 1};
    Failure html{FailureKind::HtmlPage, 200, "", 1};
    Failure truncated{FailureKind::ErrorCode, 200, R"([{"name":"Dora","id":2001,"sta)", 1};
    Failure stalled{FailureKind::Stall, 200, "", 1};
    // Longer than the transfer limits set by the test, so the client gives up before the server
    // would go on.
    stalled.stallSeconds = 20.0;
    return {
        {"status 500", error}, {"an HTML page", html}, {"truncated JSON", truncated}, {"stalled", stalled}};
}

TEST_F(SocialFailuresTest, AFailedFriendListIsAskedAgainASecondLaterThenTheRowsCome) {
    // A stalled transfer ends at the low-speed limit.
    BuildSettings::sharedBuildSettings().setTransferLimits(5, 1, 1);
    // Eight passes in all: the screen and then the popup, each with the four failures.
    for (bool popupCase : {false, true}) {
        for (const ListFailure& c : listFailures()) {
            SCOPED_TRACE(std::string(popupCase ? "popup, " : "screen, ") + c.what);
            // Starts the count at zero for this pass, so that the exact numbers below hold.
            api.simulator().clearRequests();
            api.simulator().failRoute("user/friends", c.failure);
            RestStructDefinition::Friend emil;
            emil.id = 2002;
            emil.chips = 2000;
            RestStructDefinition::Friend dora;
            dora.id = 2001;
            dora.chips = 500;
            // Seeds the session with Dora's 500 chips ahead of Emil's 2000. The ranking must
            // therefore sort by itself to give Emil the counter "1", and the rows must come from
            // here while the server's list fails.
            SessionValues::sharedSessionValues()->friends = {dora, emil};
            m_listener->outcomes.clear();
            FriendsAndGiftsScreen* screen = nullptr;
            PlayerInviteFriendsPopup* popup = nullptr;
            if (popupCase) {
                screenstest::FixtureScreen* base = showPlainScreen();
                ASSERT_NE(base, nullptr);
                popup = dynamic_cast<PlayerInviteFriendsPopup*>(
                    base->addNodeFromCCBI("PlayerInviteFriendsPopup.ccbi"));
                ASSERT_NE(popup, nullptr);
            } else {
                screen = openFriendsScreen();
                ASSERT_NE(screen, nullptr);
            }
            ASSERT_TRUE(heardFailure());
            // Needed before the frames below: the failed request itself could still be queued, and
            // friendsQueued would take it for a retry.
            ASSERT_TRUE(failedRequestLeftTheQueue());
            // Fifty frames have to stay short of the retry's second; at 60 frames a second they
            // take about 0.83. The count must still be one, which shows that the retry waits.
            frames(50);
            EXPECT_EQ(countTo("user/friends"), 1u);
            EXPECT_FALSE(friendsQueued());
            if (popup != nullptr) {
                // The popup has nothing to show yet, so it stays locked across the failure until
                // the retry brings the friends.
                EXPECT_TRUE(popup->isScreenLocked());
                EXPECT_EQ(popup->getDataSource()->getCellCount(), 0u);
            } else {
                // Still the rows by chips: no rebuild from the emptied list.
                auto* ranking = screen->getRankDataSource();
                EXPECT_EQ(ranking->getCellCount(), 2u);
                EXPECT_EQ(ranking->cellWithPlayerID(2002)->getCounterText(), "1");
            }
            ASSERT_TRUE(pumpUntil([&] { return countTo("user/friends") >= 2; }, 30s));
            if (popup != nullptr) {
                ASSERT_TRUE(pumpUntil([&] { return popup->getDataSource()->getCellCount() == 4; }, 30s));
                ASSERT_TRUE(pumpUntil([&] { return !popup->isScreenLocked(); }, 30s));
            } else {
                // Player 2004 is not among the two seeded friends, so a cell for that id can only
                // come from the server's list.
                ASSERT_TRUE(pumpUntil(
                    [&] { return screen->getRankDataSource()->cellWithPlayerID(2004) != nullptr; }, 30s));
            }
            drainClient();
            // Asked again after draining, and exactly two this time: the wait above accepts more,
            // this line does not.
            EXPECT_EQ(countTo("user/friends"), 2u);
            api.simulator().clearFailures();
            // Drops the screen or popup of this pass, so that it cannot send requests into the
            // counts of the next one.
            engine::Director::getInstance()->popToRootScene();
            frames(3);
        }
    }
}

TEST_F(SocialFailuresTest, AnotherObjectsFailedFriendListStartsNoRetry) {
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_TRUE(settle(screen));
    const std::size_t before = countTo("user/friends");
    api.simulator().failRoute("user/friends", Failure{FailureKind::ErrorCode, 500, "", 1});
    // The list loaded on opening has already been heard. Clearing makes heardFailure wait for the
    // request made here.
    m_listener->outcomes.clear();
    (void)RestCommunication::sharedRestCommunication()->getFriends();
    ASSERT_TRUE(heardFailure());
    // Half a second more than the retry delay, so a retry started by the screen would show up in
    // the count.
    runFor(1.5f);
    drainClient();
    EXPECT_EQ(countTo("user/friends"), before + 1);
}

TEST_F(SocialFailuresTest, AFailedPendingListIsRetriedForAPlayerAndShownEmptyForAGuest) {
    for (bool guest : {false, true}) {
        SCOPED_TRACE(guest ? "guest" : "player");
        // Set before the screen opens, since the failed reply is treated differently depending on
        // it.
        SessionValues::sharedSessionValues()->isGuest = guest;
        api.simulator().clearRequests();
        api.simulator().failRoute("user/pendingFriends", Failure{FailureKind::ErrorCode, 503, "", 1});
        FriendsAndGiftsScreen* screen = openFriendsScreen();
        ASSERT_NE(screen, nullptr);
        auto* requests = screen->getRequestDataSource();
        if (guest) {
            // For a guest the failed reply itself fills the tab with six rows. The 1.5 seconds
            // that follow show that no second request is sent and that the rows stay.
            ASSERT_TRUE(pumpUntil([&] { return requests->getCellCount() == 6; }));
            runFor(1.5f);
            drainClient();
            EXPECT_EQ(countTo("user/pendingFriends"), 1u);
            EXPECT_EQ(requests->getCellCount(), 6u);
        } else {
            // For a player the rows wait for the second reply: seven of them, with the incoming
            // request of player 2005 among them.
            ASSERT_TRUE(pumpUntil([&] { return countTo("user/pendingFriends") == 2; }));
            ASSERT_TRUE(pumpUntil([&] { return requests->getCellCount() == 7; }));
            EXPECT_NE(requests->cellPlayerRequestWithPlayerID(2005), nullptr);
        }
        drainClient();
        api.simulator().clearFailures();
        engine::Director::getInstance()->popToRootScene();
        frames(3);
    }
}

TEST_F(SocialFailuresTest, AMissingUserRecordLeavesTheRowsSceneTextsAndNoAvatar) {
    api.simulator().failRoute("user/info/2001", Failure{FailureKind::ErrorCode, 404, "", -1});
    FriendsAndGiftsScreen* screen = openFriendsScreen();
    ASSERT_TRUE(settle(screen));
    auto* ranking = screen->getRankDataSource();
    // Emil's record is not scripted to fail, so his name on the row shows that user records are
    // arriving and being applied. Only then does Dora's unchanged "-" mean something.
    ASSERT_TRUE(pumpUntil([&] {
        return ranking->cellWithPlayerID(2002) && ranking->cellWithPlayerID(2002)->getNameText() == "Emil";
    }));
    frames(2);
    TableViewCellPlayerRank* dora = ranking->cellWithPlayerID(2001);
    ASSERT_NE(dora, nullptr);
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(findMember(dora, "ccb_label_player_name"))->getString(), "-");
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(findMember(dora, "ccb_label_player_chip_count"))->getString(),
              "-");
    EXPECT_TRUE(dora->getPicture()->getUrl().empty());
}

TEST_F(SocialFailuresTest, AFailedAcceptIsSentAgainASecondLaterWithoutABox) {
    api.simulator().failRoute("user/acceptFriend", Failure{FailureKind::ErrorCode, 500, "", 1});
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    PlayerCellRequest* row = screen->getRequestDataSource()->cellPlayerRequestWithPlayerID(2005);
    ASSERT_NE(row, nullptr);
    // Calling the row's handler directly avoids scrolling the button into sight first; the touch
    // path is not under test here.
    row->handleButtonTapped(row->getConfirmButton(), 32);
    ASSERT_TRUE(pumpUntil([&] { return countTo("user/acceptFriend") == 1; }));
    drainClient();
    // Forty frames stay below the retry's second. Until then there is neither a second request nor
    // a box, so the player does not learn of the first failure.
    frames(40);
    EXPECT_EQ(countTo("user/acceptFriend"), 1u);
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(boxSays(loca("_information_"), loca("_invite accept successful_")));
    // The success box belongs to the second request; had the first been answered well, the count
    // would be one.
    EXPECT_EQ(countTo("user/acceptFriend"), 2u);
}

TEST_F(SocialFailuresTest, AClosedConnectionOnWithdrawShowsTheNoConnectionBoxAndKeepsTheRequest) {
    api.simulator().failRoute("user/deleteFriend", Failure{FailureKind::CloseConnection, 0, "", 1});
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    PlayerCellSendRequest* row = screen->getRequestDataSource()->cellPlayerSendRequestWithPlayerID(2006);
    ASSERT_NE(row, nullptr);
    row->handleButtonTapped(row->getDeleteButton(), 32);
    // The lock is looked for within five frames, before the wait for the box, because the failed
    // reply takes it off again.
    ASSERT_TRUE(framesUntil([&] { return screen->isScreenLocked(); }, 5));
    ASSERT_TRUE(boxSays(loca("_noconnectionhead_"), loca("_noconnectiontxt_")));
    EXPECT_FALSE(screen->isScreenLocked());
    // The refreshed lists still hold it.
    ASSERT_TRUE(pumpUntil(
        [&] { return screen->getRequestDataSource()->cellPlayerSendRequestWithPlayerID(2006) != nullptr; }));
}

TEST_F(SocialFailuresTest, FailedInvitationRequestsShowTheServersMessageUnderError) {
    // An invitation the server no longer knows.
    FriendsAndGiftsScreen* screen = openRequests();
    ASSERT_NE(screen, nullptr);
    // Replaced only after the rows are built: the row still offers the invitation while the server
    // has dropped it, so the removal is refused.
    ASSERT_TRUE(api.simulator().state().replaceSection(
        "pendingFriends", R"({"1001":{"relationsIn":[],"relationsOut":[],"invites":[]}})"));
    auto* mail = dynamic_cast<PlayerCellRequestMailDate*>(contents(screen->getRequestDataSource()).back());
    ASSERT_NE(mail, nullptr);
    mail->handleButtonTapped(mail->getRemoveButton(), 32);
    ASSERT_TRUE(boxSays(loca("_error_"), "No such invitation."));
    EXPECT_FALSE(screen->isScreenLocked());
    auto rows = contents(screen->getRequestDataSource());
    // Compares pointers, so the very same row must still be there; a rebuilt one for the same
    // invitation would not pass.
    EXPECT_NE(std::find(rows.begin(), rows.end(), mail), rows.end());
    // Closes the first box. The next one carries the same title, and it should come up on a screen
    // without boxes.
    tapAt(engine::Point(5.f, 5.f));
    runFor(0.5f);

    // A failed invitation by mail.
    api.simulator().failRoute("user/inviteFriend", Failure{FailureKind::ErrorCode, 500, "", 1});
    screen->switchToInvites();
    PlayerCellInviteMessage* message = nullptr;
    for (engine::Node* content : contents(screen->getInviteDataSource())) {
        if (auto* m = dynamic_cast<PlayerCellInviteMessage*>(content)) message = m;
        if (auto* row = dynamic_cast<PlayerCellInviteNameMail*>(content))
            row->getTextFieldMail()->setText("a@x.org");
    }
    ASSERT_NE(message, nullptr);
    // Called directly with the message row. The address set on the name row above matters, as a
    // form without any address sends nothing and would bring no box.
    screen->handleSendInvitationButtonTapped(message);
    ASSERT_TRUE(boxSays(loca("_error_"), "scripted failure"));
    // The failure goes straight to a box, unlike the failed accept, which is first sent again
    // silently.
    EXPECT_EQ(countTo("user/inviteFriend"), 1u);
}

TEST_F(SocialFailuresTest, AnInvitationToSomeoneWhoIsNoFriendShowsTheServersMessage) {
    screenstest::FixtureScreen* base = showPlainScreen();
    ASSERT_NE(base, nullptr);
    auto* popup =
        dynamic_cast<PlayerInviteFriendsPopup*>(base->addNodeFromCCBI("PlayerInviteFriendsPopup.ccbi"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !popup->isScreenLocked(); }));
    // Emptied after the popup has loaded, so the popup still knows player 2001 while the server no
    // longer counts that player as a friend.
    ASSERT_TRUE(api.simulator().state().replaceSection("friends", "{}"));
    popup->invitePlayerToGame(2001, 5);
    ASSERT_TRUE(boxSays(loca("_error_"), "This player is not your friend."));
}

TEST_F(SocialFailuresTest, LeavingWithRequestsAndPicturesInFlight) {
    for (int round = 0; round < 3; ++round) {
        FriendsAndGiftsScreen* screen = openFriendsScreen();
        ASSERT_NE(screen, nullptr);
        // The rounds leave after 0, 3 and 6 frames, so the screen goes at different stages of its
        // loading.
        frames(round * 3);
        engine::Director::getInstance()->popScene();
        frames(2);
        // Releases what the pool still holds, so that a screen kept alive only by it is destroyed
        // now, while replies may still be on their way.
        engine::AutoreleasePool::shared().drain();
    }
    screenstest::FixtureScreen* base = showPlainScreen();
    ASSERT_NE(base, nullptr);
    auto* popup =
        dynamic_cast<PlayerInviteFriendsPopup*>(base->addNodeFromCCBI("PlayerInviteFriendsPopup.ccbi"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return popup->getDataSource()->getCellCount() > 0; }));
    // The popup may be destroyed here, so the pointer is not used again below.
    popup->removeFromParentAndCleanup(true);
    drainClient();
    // Longer than the one second of a retry: a timer that outlived its owner would fire within
    // this time, where the sanitizers can catch it.
    runFor(1.5f);
    // An empty queue shows that the requests in flight were finished and that none was asked
    // again.
    EXPECT_TRUE(RestCommunication::sharedRestCommunication()->getGetQueue().empty());
}

}  // namespace
