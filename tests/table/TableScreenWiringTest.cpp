/*
 * Runs the real table screen against the package's own popups and checks what ends up in the
 * running scene. Input comes as taps through the touch dispatcher, as a posted chat packet or as
 * direct calls on the screen; frames then run and the scene tree is searched by popup type. The
 * tests share the table, session and steps singletons that the base fixture prepares, so a test
 * that swaps one of these hooks puts it back at its end.
 */
#include <algorithm>
#include <functional>

#include "TableScreenFixture.h"
#include "chat/XMPPNotificationCenter.h"
#include "chat/XMPPRewardMessage.h"
#include "social/PlayerInviteFriendsPopup.h"
#include "table/ChatPopup.h"
#include "table/TableAddChipsPopup.h"
#include "table/TableMessageScreen.h"
#include "table/TablePauseMenu.h"
#include "table/TablePlayerProfilePopup.h"
#include "table/TableScreenTransition.h"
#include "table/TableWaitNextHandPopup.h"

namespace tabletest {
namespace {

/// The table screen with the package's own popups: the stand-ins leave the search path once
/// "Table.ccbi" is shown.
class TableScreenWiringTest : public TableScreenTest {
  public:
    void SetUp() override {
        TableScreenTest::SetUp();
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        std::erase(paths, m_standIns);
        files.setSearchPaths(paths);
    }
    template <class Popup>
    Popup* childOf() const {
        // The search starts at the running scene, not at the table screen, so a popup attached
        // elsewhere in the scene is found too. With no match the cast of null stays null.
        return dynamic_cast<Popup*>(
            find(engine::Director::getInstance()->getRunningScene(),
                 [](engine::Node* node) { return dynamic_cast<Popup*>(node) != nullptr; }));
    }
};

TEST_F(TableScreenWiringTest, TheWaitPopupClosesThroughTheScreenAndCanBeShownAgain) {
    screen->showWaitForNextHandPopup();
    frames(2);
    auto* first = childOf<TableWaitNextHandPopup>();
    ASSERT_NE(first, nullptr);
    // The extra reference keeps the popup alive while its own closing is handled; the release
    // below balances it.
    first->retain();
    tapAt(centreOf(screen));
    // Closing may take up to 120 frames, which is two seconds of game time.
    EXPECT_TRUE(framesUntil([this] { return childOf<TableWaitNextHandPopup>() == nullptr; }, 120));
    first->release();

    screen->showWaitForNextHandPopup();
    frames(2);
    EXPECT_NE(childOf<TableWaitNextHandPopup>(), nullptr);
}

/// A tap on one of the screen's controls and the package's popup it must open.
struct OpenerCase {
    const char* name;
    std::function<void(TableScreenWiringTest&)> setup;
    // Returns the node whose middle is tapped, looked up after the set-up has run.
    std::function<engine::Node*(TableScreenWiringTest&)> control;
    std::function<engine::Node*(TableScreenWiringTest&)> opened;
};

TEST_F(TableScreenWiringTest, EachControlOpensThePackagesPopup) {
    // The cases run in order on one screen and their seating adds up: the first has no seated
    // user, while the user seated for the rebuy stays for those after it. Seat 5 must remain empty
    // for the invitation, so the profile case uses seat 4.
    const std::vector<OpenerCase> cases = {
        {"the back control opens the pause menu", [](TableScreenWiringTest&) {},
         [](TableScreenWiringTest& t) { return t.member("sprite_back"); },
         [](TableScreenWiringTest& t) -> engine::Node* { return t.childOf<TablePauseMenu>(); }},
        {"rebuy opens the add-chips popup", [](TableScreenWiringTest& t) { t.seatUser(1000); },
         [](TableScreenWiringTest& t) { return t.member("sprite_rebuy"); },
         [](TableScreenWiringTest& t) -> engine::Node* {
             auto* popup = t.childOf<TableAddChipsPopup>();
             EXPECT_EQ(t.screen->getAddChipsPopup(), popup);
             return popup;
         }},
        {"the chat symbol opens the chat",
         [](TableScreenWiringTest& t) {
             t.seatUser(1000);
             t.screen->setChatEnabled(true);
             // 0.3 s at 1/60 s a frame gives 18 frames before the tap.
             t.runFor(0.3f);
         },
         [](TableScreenWiringTest& t) { return t.member("sprite_chat"); },
         [](TableScreenWiringTest& t) -> engine::Node* { return t.childOf<ChatPopup>(); }},
        {"an empty seat invites friends for a seated user",
         [](TableScreenWiringTest& t) { t.seatUser(1000); },
         [](TableScreenWiringTest& t) -> engine::Node* { return t.seat(5)->getSpriteAvatarBox(); },
         [](TableScreenWiringTest& t) -> engine::Node* { return t.childOf<PlayerInviteFriendsPopup>(); }},
        {"an occupied seat opens the player's profile",
         [](TableScreenWiringTest& t) { t.seatPlayer(4, 500, 1000)->user.id = 500; },
         [](TableScreenWiringTest& t) -> engine::Node* { return t.seat(4)->getSpriteAvatarBox(); },
         [](TableScreenWiringTest& t) -> engine::Node* {
             auto* popup = t.childOf<TablePlayerProfilePopup>();
             // The checks below dereference the popup; a null goes back to the loop, whose
             // assertion reports it.
             if (popup == nullptr) return nullptr;
             EXPECT_EQ(popup->getPlayerSerial(), 500);
             EXPECT_EQ(popup->getUser().id, 500);
             EXPECT_EQ(popup->getTablePlayerProfilePopupDelegate(), t.screen);
             return popup;
         }},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(*this);
        frame();
        tap(c.control(*this));
        engine::Node* popup = c.opened(*this);
        ASSERT_NE(popup, nullptr);
        // The popup leaves before the next case, whose search and tap would otherwise meet it.
        popup->removeFromParent();
        frames(2);
        // The next case's tap relies on touches being allowed again, so the loop ends here if they
        // are not.
        ASSERT_TRUE(TableScreen::allowTouches());
    }
}

TEST_F(TableScreenWiringTest, TheProfileIsShownOnceItsDataIsIn) {
    seatPlayer(4, 500, 1000)->user.id = 500;
    tap(seat(4)->getSpriteAvatarBox());
    auto* popup = childOf<TablePlayerProfilePopup>();
    ASSERT_NE(popup, nullptr);
    // Hidden first, so that only the call below can account for it being visible.
    popup->setVisible(false);
    screen->handleTablePlayerProfileInfoLoaded(popup);
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(TableScreenWiringTest, ARewardFromTheChatLinkShowsTheBannerForIt) {
    std::vector<int> asked;
    SessionValues::sharedSessionValues()->setUserRecordRequests(
        {[&asked](int id) { asked.push_back(id); }, [](int) {}});
    auto* reward = XMPPRewardMessage::create();
    reward->body.id = 31;
    XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(reward, xmppType::Reward);
    ASSERT_TRUE(framesUntil([this] { return childOf<TableMessageScreen>() != nullptr; }, 10));
    // The banner took the reward: the session's record is asked for again.
    EXPECT_EQ(asked, std::vector<int>{static_cast<int>(kUser)});
    // The first callback holds a reference to the local list, so it is replaced while that list
    // still exists.
    SessionValues::sharedSessionValues()->setUserRecordRequests({});
}

/// The table steps that record the transition handed back for release, and release it.
class ReleasingSteps : public AffordableTable {
  public:
    void releaseTransition(TableScreenTransition* transition) override {
        released = transition;
        if (transition != nullptr) transition->release();
    }
    // Kept for comparing addresses only, since the transition may be gone after the release.
    TableScreenTransition* released = nullptr;
};

TEST_F(TableScreenWiringTest, AFailedJoinHandsItsTransitionToTheStepsForRelease) {
    ReleasingSteps releasing;
    TableSteps::install(&releasing);
    engine::Node* held = engine::Node::create();
    TableScreenTransition* transition = TableScreenTransition::create(0.5f, held, screen);
    ASSERT_NE(transition, nullptr);
    screen->handleJoinTableFailed(transition, "table full");
    EXPECT_EQ(releasing.released, transition);
    // The fixture's steps go back in before the local ones are destroyed, so the frames that
    // follow never reach a dead object.
    TableSteps::install(&steps);
    frames(2);
}

}  // namespace
}  // namespace tabletest
