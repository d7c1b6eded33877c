/*
 * Sends touches through the table screen and checks which control takes them, what is sent and
 * whether the touch travels on to a listener behind. A list of cases runs through one routine that
 * sets up, lets a frame pass, clears the sent packets, touches and compares. Separate tests follow
 * controls that need several steps: the pause menu, the auto-action toggles and the raise panel
 * with its slider. What a button does depends on whether the user is on turn as well as on its
 * look, so tests set both before they tap.
 */
#include "TableScreenFixture.h"

#include <functional>

#include "controls/QelCCControlSlider.h"
#include "engine/LabelTTF.h"

namespace tabletest {
namespace {

using namespace playerButtonVisualState;

/// One touch through the screen's handler: what is set up, where the finger goes, whether the
/// screen claims it, the packets it sends and what else must hold.
struct TouchCase {
    const char* name;
    // Set-up and position are functions because the fixture is rebuilt for each case. Nodes that
    // exist while the list is being built are gone by the time a case runs.
    std::function<void(TableScreenTest&)> setup;
    std::function<engine::Point(TableScreenTest&)> where;
    bool claimed;
    std::vector<unsigned> packets;
    std::function<void(TableScreenTest&)> check;
};

class TableScreenTouchTest : public TableScreenTest {
  protected:
    engine::Point at(const char* name) { return centreOf(member(name)); }
    engine::Point atButton(int kind) { return centreOf(button(kind)); }
    // Runs one case on a fresh fixture. The frame after the set-up lets the screen take in the
    // changed state, and the packets are cleared after it, so that what the set-up sent is not
    // counted.
    void run(const TouchCase& c) {
        SCOPED_TRACE(c.name);
        c.setup(*this);
        frame();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        addProbe();
        probe.began = 0;
        touchAt(c.where(*this));
        frame();
        // The probe listens behind the screen, so a count of 0 means that the screen claimed the
        // touch. A control may act and still pass the touch on, which is why this is checked apart
        // from the packets.
        EXPECT_EQ(probe.began == 0, c.claimed) << "claimed";
        EXPECT_EQ(sent(), c.packets);
        if (c.check) c.check(*this);
    }
    // Opens the raise panel by a tap. It expects the user to be seated and on turn already. A
    // failed assertion here returns from this helper only, and the calling test goes on.
    void openPanel() {
        setLook(playerButtonType::Raise, Active);
        tap(button(playerButtonType::Raise));
        ASSERT_TRUE(screen->isSliderShown());
    }
    /// The user on turn or not, with toggles offered.
    void userWithLooks(bool onTurn, playerButtonVisualState::PlayerButtonVisualState look) {
        seatUser(1000)->onTurn = onTurn;
        // Gives the five buttons the same look, so that a tap on one can be checked for its effect
        // on the others.
        for (int kind = 0; kind < 5; ++kind) screen->setTableButtonVisualState(kind, look);
        frame();
    }
};

// An empty set-up for cases that start from the fixture as it is. run calls the set-up without
// testing it, so a null there would throw, whereas a null check is skipped.
const auto nothing = [](TableScreenTest&) {};

TEST_F(TableScreenTouchTest, EachControlIsTestedInItsTurn) {
    const std::vector<TouchCase> cases = {
        {"a registered popup claims everything",
         [](TableScreenTest& t) {
             // The user is on turn with an active fold button, so the touch would send a Fold if
             // the popup did not claim it first.
             t.seatUser(1000)->onTurn = true;
             t.setLook(playerButtonType::Fold, Active);
             (void)Zelvaro::GameConfiguration::sharedGameConfiguration()->addPopup(&t.listedPopup);
         },
         [](TableScreenTest& t) { return centreOf(t.button(playerButtonType::Fold)); },
         true,
         {},
         [](TableScreenTest& t) {
             // The shared configuration holds the address of a popup that belongs to the fixture,
             // so it is taken out before the fixture goes.
             Zelvaro::GameConfiguration::sharedGameConfiguration()->removePopup(&t.listedPopup);
         }},
        {"fold on turn acts",
         [](TableScreenTest& t) {
             t.seatUser(1000)->onTurn = true;
             t.setLook(playerButtonType::Fold, Active);
         },
         [](TableScreenTest& t) { return centreOf(t.button(playerButtonType::Fold)); },
         true,
         {packetType::Fold},
         nullptr},
        {"check on turn acts",
         [](TableScreenTest& t) {
             // With no bet to meet, the check/call button sends a Check. The hand test taps the
             // same kind of button with 20 still owed and gets a Call.
             t.seatUser(1000)->onTurn = true;
             t.setLook(playerButtonType::CheckCall, Active);
         },
         [](TableScreenTest& t) { return centreOf(t.button(playerButtonType::CheckCall)); },
         true,
         {packetType::Check},
         nullptr},
        {"call in a toggle look while on turn acts",
         [](TableScreenTest& t) {
             // Being on turn outweighs the look: a button that still looks like a toggle acts at
             // once and does not check itself.
             t.seatUser(1000)->onTurn = true;
             t.setLook(playerButtonType::CallAlways, AutoAction);
         },
         [](TableScreenTest& t) { return centreOf(t.button(playerButtonType::CallAlways)); },
         true,
         {packetType::Call},
         nullptr},
        {"an inactive button is passed on",
         [](TableScreenTest& t) { t.seatUser(1000)->onTurn = true; },
         [](TableScreenTest& t) { return centreOf(t.button(playerButtonType::Fold)); },
         false,
         {},
         nullptr},
        {"check/fold on turn sends nothing",
         [](TableScreenTest& t) {
             // The check/fold button is claimed on turn but neither sends nor checks itself.
             t.seatUser(1000)->onTurn = true;
             t.setLook(playerButtonType::CheckFold, AutoAction);
         },
         [](TableScreenTest& t) { return centreOf(t.button(playerButtonType::CheckFold)); },
         true,
         {},
         [](TableScreenTest& t) { EXPECT_FALSE(t.button(playerButtonType::CheckFold)->getIsChecked()); }},
        {"the chat button while chat is off is claimed and opens nothing",
         nothing,
         [](TableScreenTest& t) { return centreOf(t.member("sprite_chat")); },
         true,
         {},
         [](TableScreenTest& t) { EXPECT_EQ(t.standIn(kChatPopup), nullptr); }},
        {"the chat button while chat is on opens the chat and passes the touch on",
         [](TableScreenTest& t) {
             // The popup opens and yet the touch is passed on, the reverse of the case before,
             // where nothing opens and the touch is claimed.
             t.seatUser(1000);
             t.screen->setChatEnabled(true);
             t.runFor(0.3f);
         },
         [](TableScreenTest& t) { return centreOf(t.member("sprite_chat")); },
         false,
         {},
         [](TableScreenTest& t) { EXPECT_NE(t.standIn(kChatPopup), nullptr); }},
        {"rebuy while seated opens the add-chips popup and passes the touch on",
         [](TableScreenTest& t) { t.seatUser(1000); },
         [](TableScreenTest& t) { return centreOf(t.member("sprite_rebuy")); },
         false,
         {},
         [](TableScreenTest& t) { EXPECT_EQ(t.screen->getAddChipsPopup(), t.standIn(kAddChipsPopup)); }},
        {"rebuy after chips were added opens nothing",
         [](TableScreenTest& t) {
             // The user is seated as in the case before, so the chipsAdded flag alone keeps the
             // popup shut.
             t.seatUser(1000);
             t.table()->bettingStructure.chipsAdded = true;
         },
         [](TableScreenTest& t) { return centreOf(t.member("sprite_rebuy")); },
         false,
         {},
         [](TableScreenTest& t) { EXPECT_EQ(t.standIn(kAddChipsPopup), nullptr); }},
        {"rebuy without a seat opens nothing",
         nothing,
         [](TableScreenTest& t) { return centreOf(t.member("sprite_rebuy")); },
         false,
         {},
         [](TableScreenTest& t) { EXPECT_EQ(t.standIn(kAddChipsPopup), nullptr); }},
        {"keep playing while out of the hand sits the user in",
         [](TableScreenTest& t) {
             // The user has to be out of the hand for the tap to send Sit and hide the button. The
             // next case leaves the flag as seatUser sets it, and there the tap sends nothing and
             // the button stays.
             t.seatUser(1000)->outOfHand = true;
             t.screen->setKeepPlayingButtonVisible(true);
         },
         [](TableScreenTest& t) { return centreOf(t.screen->getSpriteKeepPlaying()); },
         false,
         {packetType::Sit},
         [](TableScreenTest& t) { EXPECT_FALSE(t.screen->getSpriteKeepPlaying()->isVisible()); }},
        {"keep playing while in the hand sends nothing",
         [](TableScreenTest& t) {
             t.seatUser(1000);
             t.screen->setKeepPlayingButtonVisible(true);
         },
         [](TableScreenTest& t) { return centreOf(t.screen->getSpriteKeepPlaying()); },
         false,
         {},
         [](TableScreenTest& t) { EXPECT_TRUE(t.screen->getSpriteKeepPlaying()->isVisible()); }},
        {"anything else is passed on",
         nothing,
         [](TableScreenTest&) { return engine::Point(240, 240); },
         false,
         {},
         nullptr},
    };
    for (const TouchCase& c : cases) {
        // A fresh fixture for each case keeps seats, popups and looks from leaking into the next
        // one. The framework has already set one up, so the tear-down comes first.
        TearDown();
        SetUp();
        run(c);
    }
}

TEST_F(TableScreenTouchTest, TheBackSpriteOpensThePauseMenuOffsetAndTheKeyWithout) {
    engine::Node* back = member("sprite_back");
    tap(back);
    engine::Node* menu = standIn(kPauseMenu);
    ASSERT_NE(menu, nullptr);
    const engine::Size box = back->getContentSize();  // unscaled: the bump runs now
    // The menu is moved by half the sprite's width to the left and half its height upward. For a
    // sprite of 40 by 20 at (100, 50) that would be (80, 60).
    EXPECT_EQ(menu->getPosition(),
              engine::Point(back->getPositionX() - box.width / 2, back->getPositionY() + box.height / 2));
    EXPECT_GT(back->numberOfRunningActions(), 0u) << "bumped";
    // The first menu has to go, or the lookup after the key press could find it again. The wait
    // lets the bump finish, so the count of running actions at the end can be 0.
    menu->removeFromParent();
    runFor(0.3f);
    pressBack();
    menu = standIn(kPauseMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), back->getPosition());
    EXPECT_EQ(back->numberOfRunningActions(), 0u) << "no bump by key";
}

// Off turn the toggles are a local choice of at most one: checking Fold unchecks CheckCall, and a
// second tap on Fold leaves neither checked. No packet is sent until the turn comes.
TEST_F(TableScreenTouchTest, AToggleOffTurnChecksItselfAndUnchecksTheOthers) {
    userWithLooks(false, AutoAction);
    tap(button(playerButtonType::CheckCall));
    tap(button(playerButtonType::Fold));
    EXPECT_TRUE(button(playerButtonType::Fold)->getIsChecked());
    EXPECT_FALSE(button(playerButtonType::CheckCall)->getIsChecked());
    EXPECT_EQ(button(playerButtonType::Fold)->getGetState(), AutoActionChecked);
    EXPECT_EQ(button(playerButtonType::CheckCall)->getGetState(), AutoAction);
    EXPECT_TRUE(screen->getTableAutoButtonChecked(playerButtonType::Fold));
    tap(button(playerButtonType::Fold));
    EXPECT_FALSE(button(playerButtonType::Fold)->getIsChecked());
    EXPECT_TRUE(sent().empty());
    tap(button(playerButtonType::CheckFold));
    EXPECT_TRUE(button(playerButtonType::CheckFold)->getIsChecked());
    EXPECT_FALSE(screen->getTableAutoButtonChecked(playerButtonType::Raise));
}

TEST_F(TableScreenTouchTest, RaiseOpensThePanelThenRaisesByTheSliderAndFolds) {
    BasePlayer* user = seatUser(1000, 10);
    user->onTurn = true;
    table()->bettingStructure.bigBlind = 20;
    table()->bettingStructure.currentBet = 50;
    setLook(playerButtonType::Raise, Active);
    tap(button(playerButtonType::Raise));
    EXPECT_TRUE(screen->isSliderShown());
    EXPECT_FLOAT_EQ(screen->getSlider()->getValue(), 0.f);
    // The first tap opens the panel and gives the raise button the checked look. The second tap,
    // further down, is the one that sends.
    EXPECT_EQ(button(playerButtonType::Raise)->getGetState(), AutoActionChecked);
    // The slider stands at 0, so the label shows the lowest raise for a current bet of 50, the
    // user's 10 already in and a big blind of 20.
    EXPECT_EQ(screen->getLabelRaiseAmount()->getString(), "80") << "the minimum raise";
    EXPECT_TRUE(sent().empty());
    // isSliderShown turns true at the tap, but the panel needs this time to unfold to its full
    // height.
    runFor(0.2f);
    EXPECT_FLOAT_EQ(member("sprite_proxy_raise")->getScaleY(), 1.f);

    addProbe();
    touchAt(centreOf(member("sprite_raise_bg")));
    // The background has to claim the touch, because a touch elsewhere folds the panel, and a
    // finger that just misses the slider would close it.
    EXPECT_EQ(probe.began, 0) << "the panel's background is claimed";
    EXPECT_TRUE(screen->isSliderShown());

    screen->getSlider()->setValue(0.5f);
    tap(button(playerButtonType::Raise));
    EXPECT_EQ(sent(), std::vector<unsigned>{packetType::Raise});
    EXPECT_FALSE(screen->isSliderShown());
    EXPECT_EQ(button(playerButtonType::Raise)->getGetState(), Active);
}

TEST_F(TableScreenTouchTest, TheSliderTakesAFingerAnywhereOnItAndTheSecondTapRaisesWhatItShows) {
    // Where a finger lands on the slider, in the slider's own space; the drag ends at its far end.
    struct Grab {
        const char* name;
        std::function<engine::Point(QelCCControlSlider*)> where;
    };
    // Turns fractions of the thumb's box into a point in the slider's own space. With x at 0.05
    // the finger lands a twentieth of the way in from the box's low end, with 0.5 in its middle.
    const auto thumbAt = [](float x, float y) {
        return [x, y](QelCCControlSlider* slider) {
            const engine::Rect thumb = slider->getThumbSprite()->boundingBox();
            return engine::Point(thumb.getMinX() + x * thumb.size.width,
                                 thumb.getMinY() + y * thumb.size.height);
        };
    };
    const std::vector<Grab> grabs = {
        {"the thumb's middle", thumbAt(0.5f, 0.5f)},
        {"the thumb's end toward the raise button", thumbAt(0.05f, 0.5f)},
        {"the thumb's end toward the track", thumbAt(0.95f, 0.5f)},
    };
    for (const Grab& grab : grabs) {
        SCOPED_TRACE(grab.name);
        TearDown();
        SetUp();
        BasePlayer* user = seatUser(500);
        user->onTurn = true;
        table()->bettingStructure.bigBlind = 2;
        openPanel();
        // The panel must have finished unfolding before positions are converted, since its scale
        // goes into the world coordinates.
        runFor(0.3f);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        QelCCControlSlider* slider = screen->getSlider();
        const engine::Size size = slider->getContentSize();
        const engine::Point from = slider->convertToWorldSpace(grab.where(slider));
        // The end point is the far end of the slider at half its height. The conversion carries it
        // through the slider's scale of 0.8 and its rotation of 270 degrees, so the finger travels
        // along the drawn track.
        const engine::Point to = slider->convertToWorldSpace(engine::Point(size.width, size.height * 0.5f));
        auto* touches = engine::TouchDispatcher::getInstance();
        touches->injectTouchBegan(1, from);
        frame();
        for (int step = 1; step <= 4; ++step) {
            // Four equal moves at t = 0.25, 0.5, 0.75 and 1, so the last move already lands on the
            // end point before the finger lifts.
            const float t = static_cast<float>(step) / 4.f;
            touches->injectTouchMoved(
                1, engine::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
            frame();
        }
        touches->injectTouchEnded(1, to);
        frame();
        EXPECT_TRUE(sent().empty()) << "the drag sends nothing";
        ASSERT_TRUE(screen->isSliderShown()) << "the drag leaves the panel out";
        // The value reaches exactly 1 wherever on the thumb the finger took hold, and the label
        // then shows the full 500 the user was seated with.
        EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
        EXPECT_EQ(screen->getLabelRaiseAmount()->getString(), "500") << "the whole stack";

        tap(button(playerButtonType::Raise));
        EXPECT_EQ(sent(), std::vector<unsigned>{packetType::Raise});
        EXPECT_FALSE(screen->isSliderShown());
    }
}

TEST_F(TableScreenTouchTest, AnotherTouchFoldsThePanelAndGoesOn) {
    seatUser(1000)->onTurn = true;
    openPanel();
    runFor(0.2f);
    // The look is set after the panel has opened, so fold is ready to act when the tap reaches it.
    // One touch then does two things: it closes the panel and sends the Fold.
    setLook(playerButtonType::Fold, Active);
    tap(button(playerButtonType::Fold));
    EXPECT_FALSE(screen->isSliderShown());
    EXPECT_EQ(button(playerButtonType::Raise)->getGetState(), Active);
    EXPECT_EQ(sent(), std::vector<unsigned>{packetType::Fold}) << "the touch went on to the fold button";
    // The panel counts as hidden at once, while its scale needs this time to run back to 0.
    runFor(0.2f);
    EXPECT_FLOAT_EQ(member("sprite_proxy_raise")->getScaleY(), 0.f);
}

}  // namespace
}  // namespace tabletest
