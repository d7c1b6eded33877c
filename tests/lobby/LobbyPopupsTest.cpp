// The welcome bonus popup over the lobby and the tourney information popup.
#include "LobbyTestSupport.h"
#include "TablePackets.h"
#include "account/TourneyInfoPopup.h"
#include "account/TutorialScreen.h"
#include "account/WelcomeBonusPopup.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "net/PacketMembers.h"

using namespace lobbytest;

namespace {

class WelcomeBonusPopupTest : public LobbyTest {
  protected:
    /// The lobby with the welcome text of a login, and the popup it added.
    WelcomeBonusPopup* showWelcome(const std::string& text = "Welcome back") {
        // The text has to be in the session before the lobby is built, because the lobby decides
        // on entry whether to add the popup.
        SessionValues::sharedSessionValues()->welcomeText = text;
        lobby = showLobby();
        EXPECT_NE(lobby, nullptr);
        return childOf<WelcomeBonusPopup>(lobby);
    }
    LobbyScreen* lobby = nullptr;
};

TEST_F(WelcomeBonusPopupTest, TheMarkerGoesAndABreakMakesTwoLines) {
    // The marker stands right before the break, so the expected text also shows that removing it
    // leaves no blank behind.
    WelcomeBonusPopup* popup = showWelcome("You got 500 chips!-wantsToShowWelcome-<br>Have fun");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDescriptionLabel()->getString(), "You got 500 chips!\nHave fun");
}

TEST_F(WelcomeBonusPopupTest, EveryExitConsumesTheText) {
    // Each way out with the action that takes it. The tutorial button is marked as not closing
    // because it leads to another screen, so the popup's disappearance isn't waited for there.
    const struct {
        const char* name;
        void (*leave)(WelcomeBonusPopup*);
        bool closes;
    } exits[] = {
        {"play button", [](WelcomeBonusPopup* p) { tap(findMember(p, "ccb_button_play")); }, true},
        {"close sprite", [](WelcomeBonusPopup* p) { tap(findMember(p, "ccb_close_sprite")); }, true},
        {"back key", [](WelcomeBonusPopup*) { pressBack(); }, true},
        {"tutorial button", [](WelcomeBonusPopup* p) { tap(findMember(p, "ccb_button_tutorial")); }, false},
    };
    // Each round stores the text anew and builds a new lobby, so the exits don't depend on one
    // another.
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.name);
        WelcomeBonusPopup* popup = showWelcome();
        ASSERT_NE(popup, nullptr);
        exit.leave(popup);
        // Checked before the wait for the closing: the text is already gone when the popup may
        // still be on its way out.
        EXPECT_EQ(SessionValues::sharedSessionValues()->welcomeText, "");
        if (exit.closes) {
            EXPECT_TRUE(framesUntil([this] { return childOf<WelcomeBonusPopup>(lobby) == nullptr; }, 30));
        }
        // A later lobby does not show it again.
        LobbyScreen* again = showLobby();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(childOf<WelcomeBonusPopup>(again), nullptr);
    }
}

TEST_F(WelcomeBonusPopupTest, TouchesOutsideItsButtonsNeverReachTheLobby) {
    WelcomeBonusPopup* popup = showWelcome();
    ASSERT_NE(popup, nullptr);
    TouchWitness witness;
    auto* touches = engine::TouchDispatcher::getInstance();
    // The witness is registered one step behind the lobby and would see a touch that nobody before
    // it claims. A count of zero shows that the touch was claimed, and the lobby staying current
    // shows that it wasn't the settings target that acted on it.
    touches->addTargetedDelegate(&witness, LobbyScreen::kTouchPriority + 1, false);
    tap(findMember(lobby, "ccb_sprite_settings"));
    tapAt(engine::Point(240, 300));
    // Longer than the 0.3 s the settings target takes to open its screen, so an action started by
    // the tap would have shown.
    runFor(0.5f);
    EXPECT_EQ(witness.began, 0);
    EXPECT_EQ(current(), lobby);
    EXPECT_EQ(childOf<WelcomeBonusPopup>(lobby), popup);
    // The witness lives on the stack and has to leave the dispatcher before the case ends.
    touches->removeDelegate(&witness);
    frame();
}

TEST_F(WelcomeBonusPopupTest, ThePlayButtonOverALobbyTargetOnlyClosesThePopup) {
    WelcomeBonusPopup* popup = showWelcome();
    ASSERT_NE(popup, nullptr);
    engine::Node* play = findMember(popup, "ccb_button_play");
    // A precondition of the case: without the overlap, the tap couldn't show that the touch stops
    // at the popup.
    ASSERT_TRUE(findMember(lobby, "ccb_sprite_holdem")->boundingBox().containsPoint(centreOf(play)))
        << "the button lies over the cash-list target";
    tap(play);
    ASSERT_TRUE(framesUntil([this] { return childOf<WelcomeBonusPopup>(lobby) == nullptr; }, 30));
    // Had the touch reached the cash-list target as well, the lobby would now be locked and in its
    // list mode.
    EXPECT_FALSE(lobby->isScreenLocked());
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::None);
}

TEST_F(WelcomeBonusPopupTest, TheTutorialButtonPushesTheTutorialOverTheLobby) {
    WelcomeBonusPopup* popup = showWelcome();
    ASSERT_NE(popup, nullptr);
    tap(findMember(popup, "ccb_button_tutorial"));
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<TutorialScreen*>(current()) != nullptr; }, 60));
    // The tutorial becomes current first and the root of the running scene possibly some frames
    // later, so both are waited for in this order.
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<TutorialScreen*>(runningRoot()) != nullptr; }, 60));
    EXPECT_EQ(dynamic_cast<TutorialScreen*>(current())->getCurrentPage(), 1u) << "the first picture";
    EXPECT_FALSE(lobby->isScreenLocked());
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::None) << "nothing in the lobby behind it";
    engine::Director::getInstance()->popScene();
    // Leaves the lobby as the running scene, so that no pushed tutorial is left for the next case.
    ASSERT_TRUE(framesUntil([this] { return runningRoot() == lobby; }, 60));
}

class TourneyInfoPopupTest : public LobbyTest {
  protected:
    TourneyInfoPopup* showPopup() {
        // The popup takes its texts from the shared table model when it is built, so the model is
        // filled before the popup is added.
        auto& settings = Table::sharedTable()->tourneySettings;
        settings.name = "Sunday Major";
        settings.description = "Deep stacks";
        settings.playersQuota = 90;
        lobby = showLobby();
        if (lobby == nullptr) return nullptr;
        auto* popup = dynamic_cast<TourneyInfoPopup*>(lobby->addNodeFromCCBI(TourneyInfoPopup::kSceneFile));
        frames(2);
        return popup;
    }
    LobbyScreen* lobby = nullptr;
};

TEST_F(TourneyInfoPopupTest, ShowsTheTableModelsTourneyAndAPacketsDescription) {
    TourneyInfoPopup* popup = showPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNameLabel()->getString(), "Sunday Major");
    EXPECT_EQ(popup->getDescriptionLabel()->getString(), "Deep stacks");
    EXPECT_EQ(popup->getPlayersQuotaLabel()->getString(), "90");
    // The packet arrives while the popup is open: the label has to follow without a new popup, and
    // the table model takes the new description too.
    auto* info = zelvaro::test::makePacket<packetType::TourneyInfo>();
    info->get<packetMember::TourneyInfo::kDescription>().second = "Now with rebuys";
    zelvaro::test::deliver(info);  // the centre takes the packet
    EXPECT_EQ(popup->getDescriptionLabel()->getString(), "Now with rebuys");
    EXPECT_EQ(Table::sharedTable()->tourneySettings.description, "Now with rebuys");
}

TEST_F(TourneyInfoPopupTest, EveryTouchIsSwallowed) {
    TourneyInfoPopup* popup = showPopup();
    ASSERT_NE(popup, nullptr);
    TouchWitness witness;
    auto* touches = engine::TouchDispatcher::getInstance();
    // The witness stands directly behind the popup's own priority, so it counts what the popup
    // lets through. One tap lies on a lobby target and one in the corner, and neither may arrive.
    touches->addTargetedDelegate(&witness, TourneyInfoPopup::kTouchPriority + 1, false);
    tap(findMember(lobby, "ccb_sprite_settings"));
    tapAt(engine::Point(5, 5));
    runFor(0.5f);
    EXPECT_EQ(witness.began, 0);
    EXPECT_EQ(current(), lobby);
    touches->removeDelegate(&witness);
    frame();
}

}  // namespace
