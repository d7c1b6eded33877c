/*
 * Tests the table screen's five action buttons, the listener that sets their looks from game
 * events, and the raise slider. A look set on a button is queued and takes effect on the next
 * frame, so the tests run frames between acting and checking. The listener tests put buttons and
 * players into a known state, send events and compare looks and captions. The start of the user's
 * turn can take a second path, in which a checked auto-action sends a packet at once and the
 * turn's choices are not offered.
 */
#include "TableScreenFixture.h"

#include <map>

#include "engine/LabelTTF.h"
#include "engine/TextureCache.h"
#include "table/TableButtonsStateEventHandler.h"

namespace tabletest {
namespace {

using namespace playerButtonVisualState;
using Looks = TableButtonsStateEventHandler::Looks;

// What a button must show in one state; the picture is matched as a part of the texture name, and
// the caption's opacity runs up to 255.
struct LookCase {
    PlayerButtonVisualState state;
    bool active;
    const char* picture;
    std::uint8_t captionOpacity;
    bool shown;
};

// The order matters: Hidden changes neither picture nor caption, so its row repeats the values of
// the AutoActionChecked row before it and has to change if it is moved.
const LookCase kLooks[] = {
    {Active, true, TableButton::kBaseFile, 255, true},
    {Inactive, false, TableButton::kBaseFile, 64, true},
    {AutoAction, true, TableButton::kToggleFile, 255, true},
    {AutoActionInactive, false, TableButton::kToggleFile, 64, true},
    {AutoActionChecked, true, TableButton::kCheckedFile, 255, true},
    {Hidden, false, TableButton::kCheckedFile, 255, false},  // picture and caption as they were
};

class TableButtonTest : public TableScreenTest {};

TEST_F(TableButtonTest, EachLookShowsFromTheNextFrame) {
    TableButton* b = button(playerButtonType::Fold);
    for (const LookCase& c : kLooks) {
        const PlayerButtonVisualState before = b->getGetState();
        b->setState(c.state);
        EXPECT_EQ(b->getGetState(), before) << "queued: " << c.state;
        frame();
        EXPECT_EQ(b->getGetState(), c.state);
        EXPECT_EQ(b->getIsActive(), c.active) << c.state;
        EXPECT_NE(b->getTextureName().find(c.picture), std::string::npos)
            << c.state << ": " << b->getTextureName();
        EXPECT_EQ(b->getLabel()->getOpacity(), c.captionOpacity) << c.state;
        EXPECT_EQ(b->isVisible(), c.shown) << c.state;
    }
}

// A screen left empties the texture cache (the lobby does, with the table screen read while it was
// up): each look's picture is then held by the button alone, and every look still shows, twice round.
TEST_F(TableButtonTest, EachLookStillShowsOnceTheTextureCacheLetGoOfItsPictures) {
    TableButton* b = button(playerButtonType::CheckCall);
    engine::TextureCache::getInstance()->removeAllTextures();
    // The second round goes from Hidden back to Active and asks for each picture again after the
    // button has already changed away from it.
    for (int round = 0; round < 2; ++round)
        for (const LookCase& c : kLooks) {
            b->setState(c.state);
            frame();
            EXPECT_EQ(b->getGetState(), c.state);
            EXPECT_NE(b->getTextureName().find(c.picture), std::string::npos)
                << c.state << ": " << b->getTextureName();
        }
}

// Checking takes effect only in the AutoAction and AutoActionChecked states. In the others,
// AutoActionInactive included, the request is ignored and the look stays as it was.
TEST_F(TableButtonTest, OnlyAToggleCanBeChecked) {
    TableButton* b = button(playerButtonType::CallAlways);
    for (PlayerButtonVisualState state :
         {Active, Inactive, AutoAction, AutoActionInactive, AutoActionChecked, Hidden}) {
        // Each pass starts from an unchecked toggle, so that a check from the pass before cannot
        // carry over.
        setLook(playerButtonType::CallAlways, AutoAction);
        b->setIsChecked(false);
        frame();
        setLook(playerButtonType::CallAlways, state);
        b->setIsChecked(true);
        const bool toggle = state == AutoAction || state == AutoActionChecked;
        // The checked flag answers at once, while the matching look is there only after the frame.
        EXPECT_EQ(b->getIsChecked(), toggle) << state;
        frame();
        EXPECT_EQ(b->getGetState(), toggle ? AutoActionChecked : state) << state;
    }
}

/// The listener on the screen shown, with the user at seat 0.
class ButtonsListenerTest : public TableScreenTest {
  public:
    void SetUp() override {
        TableScreenTest::SetUp();
        listener = TableButtonsStateEventHandler::createRetained();
        user = seatUser(1000);
        other = seatPlayer(3, 500, 1000);
        // Lets looks queued by seating the players take effect before a test sets its own.
        frame();
    }
    // Gives back the reference obtained from createRetained, before the base class takes down its
    // own part.
    void TearDown() override {
        listener->release();
        TableScreenTest::TearDown();
    }
    // The button kind, 0 to 4, is also the index into Looks, so both helpers and the expected
    // tables depend on the same order.
    Looks looks() const {
        Looks result{};
        for (int kind = 0; kind < 5; ++kind)
            result[static_cast<std::size_t>(kind)] = button(kind)->getGetState();
        return result;
    }
    void setAll(const Looks& l) {
        for (int kind = 0; kind < 5; ++kind)
            screen->setTableButtonVisualState(kind, l[static_cast<std::size_t>(kind)]);
        frame();
    }
    std::string caption(int kind) const { return button(kind)->getLabel()->getString(); }

    TableButtonsStateEventHandler* listener = nullptr;
    BasePlayer* user = nullptr;
    BasePlayer* other = nullptr;
};

// One event with its outcome. The captions map names just those captions the event has to write; a
// kind left out must keep its old text.
struct EventCase {
    const char* name;
    std::function<void(ButtonsListenerTest&)> event;
    Looks expected;
    std::map<int, std::string> captions;
};

// The starting point for the event cases: slot 1, CheckFold, is checked so that a case shows
// whether its event keeps or clears a check, and the last slot, Raise, is no toggle here.
const Looks kToggles = {AutoAction, AutoActionChecked, AutoAction, AutoAction, Active};
const Looks kInactive = {Inactive, Inactive, Inactive, Inactive, Inactive};

// Each event is applied to the same starting looks, so a slot that equals kToggles in the expected
// value is one the event left alone. A call by the user, for example, changes only slot 2 to
// Inactive, whereas the flop also clears the check in slot 1.
TEST_F(ButtonsListenerTest, EachEventSetsItsLooksAndCaptions) {
    const std::vector<EventCase> cases = {
        {"a hand starts",
         [](ButtonsListenerTest& t) { t.listener->gameStateChanged(gameState::HandStarted); },
         kInactive,
         {{playerButtonType::CallAlways, "Call"}, {playerButtonType::CheckCall, "Check"}}},
        {"the flop: toggles end unchecked",
         [](ButtonsListenerTest& t) { t.listener->gameStateChanged(gameState::Flop); },
         {AutoAction, AutoAction, AutoAction, AutoAction, Inactive},
         {{playerButtonType::CheckCall, "Check"}}},
        {"the end",
         [](ButtonsListenerTest& t) { t.listener->gameStateChanged(gameState::End); },
         {AutoAction, AutoAction, AutoAction, AutoAction, Inactive},
         {}},
        {"the user sits down",
         [](ButtonsListenerTest& t) { t.listener->playerSatDown(t.user, 0); },
         kInactive,
         {{playerButtonType::CallAlways, "Call"}}},
        {"another sits down",
         [](ButtonsListenerTest& t) { t.listener->playerSatDown(t.other, 3); },
         kToggles,
         {}},
        {"the user calls",
         [](ButtonsListenerTest& t) { t.listener->playerCalled(t.user); },
         {AutoAction, AutoActionChecked, Inactive, AutoAction, Active},
         {{playerButtonType::CheckCall, "Check"}}},
        {"another raises",
         [](ButtonsListenerTest& t) { t.listener->playerRaised(t.other, 40); },
         {AutoAction, AutoActionChecked, AutoAction, AutoAction, Active},
         {{playerButtonType::CheckCall, "Call"}}},
        {"the user cannot raise",
         [](ButtonsListenerTest& t) { t.listener->playerIsUnableToRaise(t.user); },
         {AutoAction, AutoActionChecked, AutoAction, AutoAction, Inactive},
         {}},
        {"the user goes all in",
         [](ButtonsListenerTest& t) { t.listener->playerWentAllIn(t.user); },
         {AutoAction, AutoActionChecked, AutoAction, Inactive, Active},
         {{playerButtonType::CallAlways, "Call"}}},
        {"the user folds",
         [](ButtonsListenerTest& t) { t.listener->playerFolded(t.user); },
         kInactive,
         {{playerButtonType::CallAlways, "Call"}}},
        {"the game ends",
         [](ButtonsListenerTest& t) { t.listener->gameEnded(); },
         kInactive,
         {{playerButtonType::CallAlways, "Call"}}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        setAll(kToggles);
        button(playerButtonType::CheckFold)->setIsChecked(true);
        frame();
        // The placeholder text makes an unwanted caption write visible: any kind not listed in the
        // case must still read "x" afterwards.
        for (int kind = 0; kind < 5; ++kind) button(kind)->setLabel("x");
        c.event(*this);
        // The looks are compared only after frames have run, since a queued look would still read
        // as the old one.
        frames(2);
        EXPECT_EQ(looks(), c.expected);
        for (const auto& [kind, text] : c.captions) EXPECT_EQ(caption(kind), text) << kind;
        for (int kind = 0; kind < 5; ++kind)
            if (!c.captions.count(kind)) {
                EXPECT_EQ(caption(kind), "x") << kind;
            }
    }
}

TEST_F(ButtonsListenerTest, HoverDisablesEveryButtonOnTheNextFrame) {
    setAll({Active, Active, Active, Active, Active});
    listener->localPlayerStateChanged(playerState::Hover);
    // Nothing has changed yet right after the call; the buttons stay active until frames run.
    EXPECT_TRUE(button(0)->getIsActive());
    frames(2);
    EXPECT_EQ(looks(), kInactive);
}

// The toggle that is checked, the user's own bet, the table's current bet and the user's stack,
// with the packets that must be sent; an empty list means that the auto-action does not apply.
struct AutoCase {
    const char* name;
    int checked;
    std::uint32_t bet, current, money;
    std::vector<unsigned> packets;
};

// What is to call is the current bet less the user's own bet. Fold is sent regardless; the others
// send Check when the difference is 0. With 20 against 40, check/fold folds and both call toggles
// call. If the own bet is already above the current one, or the call of 400 exceeds a stack of
// 100, nothing is sent and the user gets the normal turn.
TEST_F(ButtonsListenerTest, TheTurnStartTakesTheCheckedAutoAction) {
    const AutoCase cases[] = {
        {"fold", playerButtonType::Fold, 0, 40, 1000, {packetType::Fold}},
        {"check/fold, nothing to call", playerButtonType::CheckFold, 40, 40, 1000, {packetType::Check}},
        {"check/fold, a bet to call", playerButtonType::CheckFold, 20, 40, 1000, {packetType::Fold}},
        {"check/call, nothing to call", playerButtonType::CheckCall, 40, 40, 1000, {packetType::Check}},
        {"check/call, a bet to call", playerButtonType::CheckCall, 20, 40, 1000, {packetType::Call}},
        {"check/call, own bet above", playerButtonType::CheckCall, 60, 40, 1000, {}},
        {"call, nothing to call", playerButtonType::CallAlways, 40, 40, 1000, {packetType::Check}},
        {"call, a bet to call", playerButtonType::CallAlways, 20, 40, 1000, {packetType::Call}},
        {"call, beyond the stack", playerButtonType::CallAlways, 0, 400, 100, {}},
        {"call, own bet above", playerButtonType::CallAlways, 60, 40, 1000, {}},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        setAll({AutoAction, AutoAction, AutoAction, AutoAction, Inactive});
        // Exactly one toggle is checked, so the packet can come from that one alone.
        for (int kind = 0; kind < 4; ++kind) button(kind)->setIsChecked(kind == c.checked);
        frame();
        user->bet = c.bet;
        user->money = c.money;
        table()->bettingStructure.currentBet = c.current;
        table()->bettingStructure.bigBlind = 20;
        // Drops packets from the pass before, so that sent() holds just those of this turn.
        TCPWriter::sharedTCPWriter()->resetForTesting();
        listener->playersTurnStarted(user);
        EXPECT_TRUE(user->onTurn);
        EXPECT_FALSE(other->onTurn);
        EXPECT_EQ(sent(), c.packets);
        const bool acted = !c.packets.empty();
        EXPECT_EQ(button(c.checked)->getIsChecked(), !acted) << "a used auto-action is unchecked";
        // After an auto-action the other buttons must be inactive immediately, before a frame has
        // run, so that no second action can be tapped for the same turn.
        for (int kind = 0; kind < 5; ++kind)
            if (kind != c.checked && acted) {
                EXPECT_FALSE(button(kind)->getIsActive()) << kind;
            }
        frames(2);
        if (acted) {
            EXPECT_EQ(button(c.checked)->getGetState(), AutoAction) << "no turn looks";
        } else {
            // Hidden tells the two paths apart: a normal turn hides CheckFold, whereas a used
            // auto-action leaves its own button as an unchecked toggle.
            EXPECT_EQ(button(playerButtonType::CheckFold)->getGetState(), Hidden) << "the turn looks";
        }
    }
}

// With 100 - 20 = 80 to call, the smallest raise is 2 * 80 = 160. A stack of 150 falls short, so
// Raise is inactive and the call button reads "All in"; at exactly 160 Raise becomes active and
// the caption is "Call" again.
TEST_F(ButtonsListenerTest, TheOwnTurnLooksFollowWhatTheStackAllows) {
    table()->bettingStructure.bigBlind = 20;
    table()->bettingStructure.currentBet = 100;
    user->bet = 20;
    user->money = 150;
    listener->playersTurnStarted(user);
    frames(2);
    EXPECT_EQ(looks(), (Looks{Active, Hidden, Inactive, Active, Inactive})) << "m = 160 > 150";
    EXPECT_EQ(caption(playerButtonType::CallAlways), "All in");
    user->money = 160;
    listener->playersTurnStarted(user);
    frames(2);
    EXPECT_EQ(looks(), (Looks{Active, Hidden, Inactive, Active, Active}));
    EXPECT_EQ(caption(playerButtonType::CallAlways), "Call");
    // The bets are now equal and nothing is to call, so CheckCall becomes active in place of
    // CallAlways, and the smallest raise drops to 2 * 20 = 40.
    user->bet = 100;
    listener->playersTurnStarted(user);
    frames(2);
    EXPECT_EQ(looks(), (Looks{Active, Hidden, Active, Inactive, Active}));
}

// While another player is on turn, the four toggles let the user choose in advance. The start of a
// further turn must keep a check already made, since the choice still means the same.
TEST_F(ButtonsListenerTest, AnotherPlayersTurnOffersTheToggles) {
    setAll(kInactive);
    listener->playersTurnStarted(other);
    frames(2);
    EXPECT_EQ(looks(), (Looks{AutoAction, AutoAction, AutoAction, AutoAction, Inactive}));
    EXPECT_EQ(caption(playerButtonType::CallAlways), "Call any");
    button(playerButtonType::CheckCall)->setIsChecked(true);
    listener->playersTurnStarted(other);
    frames(2);
    EXPECT_TRUE(button(playerButtonType::CheckCall)->getIsChecked()) << "a checked toggle keeps its check";
    // A raise turns the CheckCall toggle from "Check" into "Call", so its check is dropped;
    // otherwise the user would call a bet after having agreed only to check.
    listener->playerRaised(other, 40);
    frames(2);
    EXPECT_FALSE(button(playerButtonType::CheckCall)->getIsChecked());
    EXPECT_EQ(caption(playerButtonType::CheckCall), "Call");
    user->handStatus = BasePlayer::kFolded;
    listener->playersTurnStarted(other);
    frames(2);
    EXPECT_EQ(looks(), kInactive) << "a folded user gets no toggles";
}

struct SliderCase {
    std::uint32_t bigBlind, currentBet, ownBet, money;
    float value;
    std::int32_t amount;
};

// The amount is minimum + value * (stack - minimum), where the minimum is twice the larger of the
// big blind and what is to call. For 50 against an own bet of 10 that is 80, and the middle of a
// stack of 1000 gives 80 + 0.5 * 920 = 540. Results are held between 0 and 2147483647, the largest
// 32-bit signed value.
TEST(TableSliderAmount, RaisesFromTheMinimumToTheWholeStack) {
    const SliderCase cases[] = {
        {20, 50, 10, 1000, 0.f, 80},  // twice what is to call
        {20, 20, 20, 1000, 0.f, 40},  // twice the big blind
        {20, 50, 10, 1000, 0.5f, 540},
        {20, 50, 10, 1000, 1.f, 1000},
        {20, 20, 60, 1000, 0.f, 40},                         // own bet above the current one: nothing to call
        {20, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0.f, 2147483647},  // the minimum beyond 32 bits
        {20, 50, 10, 0x80000005u, 1.f, 2147483647},          // a stack of 2^31 and more
        {20, 50, 10, 0, 1.f, 0},                             // more than the stack: never negative
    };
    for (const SliderCase& c : cases)
        EXPECT_EQ(TableScreen::raiseAmount(c.bigBlind, c.currentBet, c.ownBet, c.money, c.value), c.amount)
            << c.bigBlind << " " << c.currentBet << " " << c.ownBet << " " << c.money << " " << c.value;
    // Doubling the largest 32-bit bet needs a 64-bit result. In the next line the own bet of 60
    // exceeds 40, so the difference must count as 0 and not wrap around, which leaves twice the
    // big blind.
    EXPECT_EQ(TableButtonsStateEventHandler::minimumRaise(0xFFFFFFFFu, 0, 20), 2ull * 0xFFFFFFFFu);
    EXPECT_EQ(TableButtonsStateEventHandler::minimumRaise(40, 60, 20), 40u);
}

// The user has 1000 chips and a bet of 10, which gives the same range of 80 to 1000 as in the
// amount test.
TEST_F(TableScreenTest, TheBubbleFollowsTheThumbAndTheAllInMarkerComesAtTheTop) {
    seatUser(1000, 10);
    table()->bettingStructure.bigBlind = 20;
    table()->bettingStructure.currentBet = 50;
    engine::Node* bubble = screen->getSpriteRaiseBubble();
    const engine::Point rest(370, 170);  // its place in the scene file
    const float raiseY = button(playerButtonType::Raise)->getPositionY();
    screen->handleSliderUpdate(TableScreen::kSliderTag, 0.f);
    EXPECT_EQ(bubble->getPosition(), engine::Point(rest.x + 20.f, raiseY));
    screen->getSlider()->setValue(0.5f);
    // Moving up from 0 to 1, the bubble rises from the height of the Raise button to its rest
    // height while its offset to the right shrinks from 20 to 0; halfway it is 10 to the right and
    // half the way up.
    EXPECT_EQ(bubble->getPosition(), engine::Point(rest.x + 10.f, raiseY + (rest.y - raiseY) * 0.5f));
    EXPECT_EQ(screen->getLabelRaiseAmount()->getString(), "540");
    engine::Node* allIn = screen->getSpriteAllIn();
    // The marker's starting height has to be taken before the slider reaches the top, because that
    // starts its movement.
    const float hidden = allIn->getPositionY();
    screen->getSlider()->setValue(1.f);
    EXPECT_EQ(screen->getLabelRaiseAmount()->getString(), "1,000");
    EXPECT_TRUE(allIn->isVisible());
    runFor(0.3f);
    EXPECT_FLOAT_EQ(allIn->getPositionY(), hidden + allIn->getContentSize().height - 4.f);
    // Any value below 1 sends the marker back down, even one as close as 0.99.
    screen->getSlider()->setValue(0.99f);
    runFor(0.2f);
    EXPECT_FLOAT_EQ(allIn->getPositionY(), hidden);
}

}  // namespace
}  // namespace tabletest
