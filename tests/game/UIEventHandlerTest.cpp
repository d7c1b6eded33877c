/*
 * Sends game events and hand stages through the game logic and compares what reaches the screen,
 * as lines of a text log, with an expected list in exact order. Player events act at once; stages
 * are queued by setGameState and play on the next frame, live or as a replay depending on the
 * batch flag at queueing time. The rows lean on the seating: Ann, the user, has seat 3 and visual
 * key 0, Bob has seat 5 and key 2, and Cid has no visual unless a row links one.
 */
#include "ListenerFixture.h"

#include "game/FlipCard.h"
#include "game/TableScreenAnimationManagerInterface.h"

#include <functional>
#include <optional>

namespace {

using listenertest::ListenerTest;

using Lines = std::vector<std::string>;

// One event: arrange prepares the table and may be null, raise fires the event on the logic, and
// lines is the exact log it must leave. bobMoneyAndBet stays empty where the row makes no claim
// about Bob's chips.
struct EventRow {
    const char* name;
    std::function<void(Table*)> arrange;
    std::function<void(GameLogic*, ListenerTest&)> raise;
    Lines lines;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> bobMoneyAndBet = std::nullopt;
};

class ScreenListenerEvents : public ListenerTest, public ::testing::WithParamInterface<EventRow> {};

// Each player event plays at once on the seat visual of its player, through the manager.
TEST_P(ScreenListenerEvents, PlayAtOnceOnThePlayersSeat) {
    const EventRow& row = GetParam();
    if (row.arrange) row.arrange(table());
    // Cleared after arrange, so the log holds nothing but what the event itself wrote.
    screen.log.clear();
    row.raise(logic, *this);
    EXPECT_EQ(screen.log, row.lines) << row.name;
    // The model is checked next to the screen: a bet that is only animated must leave Bob at 1000
    // and 0.
    if (row.bobMoneyAndBet) {
        EXPECT_EQ(bob()->money, row.bobMoneyAndBet->first) << row.name;
        EXPECT_EQ(bob()->bet, row.bobMoneyAndBet->second) << row.name;
    }
}

RestStructDefinition::ShopItem item17() {
    RestStructDefinition::ShopItem item;
    item.id = 17;
    return item;
}

// Sets the three numbers a call depends on; seat 5 is Bob's. With 100, 20 and 1000 the call moves
// 100 - 20 = 80, which leaves 920 and a bet of 100. With a stack of 50 it moves those 50 and the
// bet ends at 70.
void betting(Table* t, std::uint32_t currentBet, std::uint32_t bobBet, std::uint32_t bobMoney) {
    t->bettingStructure.currentBet = currentBet;
    t->getPlayerAtSeat(5)->bet = bobBet;
    t->getPlayerAtSeat(5)->money = bobMoney;
}

// The last number of a seat rotation fits (seatOrder[0] - 3 + 9) % 9 for the user's seat 3: 6 when
// seatOrder[0] is 0, 4 when it is 7. Two rows guard unsigned subtractions: a bet of 200 above a
// current bet of 100 moves nothing, and a raise of 300 from a stack of 100 ends at 0. The label
// reads All in when a call or raise empties the stack.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenListenerEvents,
    ::testing::Values(
        EventRow{"the user sits down: the seats turn the user's seat to key 0", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionSatDown(ListenerTest::ann(), 3); },
                 {"anim rotateSeatsClockwise 9 6"}},
        EventRow{"the user sits down with the seats turned already",
                 [](Table* t) { t->seatOrder[0] = 7; },
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionSatDown(ListenerTest::ann(), 3); },
                 {"anim rotateSeatsClockwise 9 4"}},
        EventRow{"another player sits down", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionSatDown(ListenerTest::bob(), 5); },
                 {}},
        EventRow{"a player leaves", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionLeavesSeat(ListenerTest::bob(), 5); },
                 {"anim cleanupPlayerFrame seat2", "seat2 removeFlipCards"}},
        EventRow{"a call moves the difference to the current bet",
                 [](Table* t) { betting(t, 100, 20, 1000); },
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionCalled(ListenerTest::bob()); },
                 {"anim playerPlaceBet seat2 80", "seat2 money 920", "seat2 bet 100", "seat2 name Call"},
                 std::pair{920u, 100u}},
        EventRow{"a call larger than the stack moves all of it",
                 [](Table* t) { betting(t, 100, 20, 50); },
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionCalled(ListenerTest::bob()); },
                 {"anim playerPlaceBet seat2 50", "seat2 money 0", "seat2 bet 70", "seat2 name All in"},
                 std::pair{0u, 70u}},
        EventRow{"a call with a bet above the current bet moves nothing",
                 [](Table* t) { betting(t, 100, 200, 1000); },
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionCalled(ListenerTest::bob()); },
                 {},
                 std::pair{1000u, 200u}},
        EventRow{"a check", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionChecked(ListenerTest::bob()); },
                 {"seat2 name Check"}},
        EventRow{"a raise", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionRaised(ListenerTest::bob(), 300); },
                 {"anim playerPlaceBet seat2 300", "seat2 money 700", "seat2 bet 300", "seat2 name Raise"},
                 std::pair{700u, 300u}},
        EventRow{"a raise of 0 changes nothing", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionRaised(ListenerTest::bob(), 0); },
                 {},
                 std::pair{1000u, 0u}},
        EventRow{"a raise of the whole stack", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionRaised(ListenerTest::bob(), 1000); },
                 {"anim playerPlaceBet seat2 1000", "seat2 money 0", "seat2 bet 1000", "seat2 name All in"},
                 std::pair{0u, 1000u}},
        EventRow{"a raise above the stack leaves it empty, not wrapped",
                 [](Table* t) { betting(t, 0, 0, 100); },
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionRaised(ListenerTest::bob(), 300); },
                 {"anim playerPlaceBet seat2 300", "seat2 money 0", "seat2 bet 300", "seat2 name All in"},
                 std::pair{0u, 300u}},
        EventRow{"another player folds", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionFolded(ListenerTest::bob()); },
                 {"seat2 name Fold", "seat2 updateVisual", "anim foldPlayerCards seat2"}},
        EventRow{"the user folds: the raise panel folds in too", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionFolded(ListenerTest::ann()); },
                 {"seat0 name Fold", "seat0 updateVisual", "anim foldPlayerCards seat0", "cancelRaiseSlider"}},
        EventRow{"a blind moves both amounts", nullptr,
                 [](GameLogic* l, ListenerTest&) {
                     // Both parts are charged as one bet: 10 + 5 = 15, so Bob goes from 1000 to
                     // 985.
                     l->playerPerformedActionPayedBlind(ListenerTest::bob(), 10, 5);
                 },
                 {"anim playerPlaceBet seat2 15", "seat2 money 985", "seat2 bet 15"},
                 std::pair{985u, 15u}},
        EventRow{"a blind of nothing", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionPayedBlind(ListenerTest::bob(), 0, 0); },
                 {},
                 std::pair{1000u, 0u}},
        EventRow{"a bet is only animated", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionPlacedBet(ListenerTest::bob(), 60); },
                 {"anim playerPlaceBet seat2 60"},
                 std::pair{1000u, 0u}},
        EventRow{"a pot won", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionWinsPot(ListenerTest::bob(), 900); },
                 {"anim playerWinsPot seat2 900"}},
        EventRow{"winners with a seat visual are highlighted", nullptr,
                 [](GameLogic* l, ListenerTest&) {
                     // Cid, in the middle of the list, has no visual and is skipped without ending
                     // the walk. The highlights carry the table seats 5 and 3, not the visual keys
                     // 2 and 0, and keep the order of the list.
                     std::vector<BasePlayer*> winners{ListenerTest::bob(), ListenerTest::cid(), ListenerTest::ann()};
                     l->performedActionWins(winners);
                 },
                 {"anim hideAnimatedPlayerFrames", "anim highlightWinner 5", "anim highlightWinner 3"}},
        EventRow{"a turn starts the countdown with the table's turn time", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionTurnStarted(ListenerTest::bob()); },
                 {"anim hideAnimatedPlayerFrames", "anim runTurnCountdownAnimation 20 seat2 0"}},
        EventRow{"the turn of a player without a seat visual only hides the frames", nullptr,
                 [](GameLogic* l, ListenerTest&) { l->playerPerformedActionTurnStarted(ListenerTest::cid()); },
                 {"anim hideAnimatedPlayerFrames"}},
        EventRow{"a gift", nullptr,
                 [](GameLogic* l, ListenerTest&) {
                     l->playerPerformedActionGaveGift(ListenerTest::bob(), ListenerTest::ann(), item17());
                 },
                 {"anim animateGift seat2 seat0 17"}},
        EventRow{"a gift to a player without a seat visual", nullptr,
                 [](GameLogic* l, ListenerTest&) {
                     // A receiver without a visual does not cancel the gift: the manager is still
                     // called, with none as the target.
                     l->playerPerformedActionGaveGift(ListenerTest::bob(), ListenerTest::cid(), item17());
                 },
                 {"anim animateGift seat2 none 17"}},
        EventRow{"a gift to everyone", nullptr,
                 [](GameLogic* l, ListenerTest&) {
                     l->playerPerformedActionGaveGiftToAll(ListenerTest::bob(), item17());
                 },
                 {"anim animateGiftToAll seat2 17"}},
        EventRow{"a player without a seat visual shows nothing",
                 [](Table* t) { t->bettingStructure.currentBet = 100; },
                 [](GameLogic* l, ListenerTest&) {
                     l->playerPerformedActionCalled(ListenerTest::cid());
                     l->playerPerformedActionRaised(ListenerTest::cid(), 50);
                     l->playerPerformedActionFolded(ListenerTest::cid());
                 },
                 {}}));

// A card's number is its rank plus 13 per suit: ranks run from 0 for a two to 12 for an ace, suits
// from hearts over diamonds and clubs to spades. So 51 is 39 + 12. With Ann's two aces the first
// three cards give a full house, and the fourth makes four twos.
const std::vector<cards::Card> kBoard{0, 13, 26, 39, 51};  // 2h 2d 2c 2s As

// One stage to play: arrange may be null and runs before the log is cleared, batch chooses a
// replay over live play, and played lists the exact lines the stage must write.
struct StateRow {
    const char* name;
    std::function<void(ListenerTest&)> arrange;
    gameState::GameState state;
    bool batch;
    Lines played;
};

class ScreenListenerStates : public ListenerTest, public ::testing::WithParamInterface<StateRow> {
  protected:
    void SetUp() override {
        ListenerTest::SetUp();
        ann()->cardLeft = 12;   // Ah
        ann()->cardRight = 25;  // Ad
        bob()->cardLeft = 1;
        bob()->cardRight = 2;
        // Bob at seat 5 as dealer is what puts the 5 into the dealer button and dealing lines.
        table()->setDealer(bob());
        table()->board.clear();  // as the hand's start leaves it
    }
};

// A state plays on the next frame: live with animations, replayed without flips.
TEST_P(ScreenListenerStates, PlayOnTheNextFrame) {
    const StateRow& row = GetParam();
    if (row.arrange) row.arrange(*this);
    screen.log.clear();
    // Written after arrange and just before the stage is queued, since the flag in force at that
    // moment decides how it plays.
    table()->batchMode = row.batch;
    EXPECT_EQ(playState(row.state), row.played) << row.name;
}

// Builds one line per visual key, 0 to 8, whether or not a player is linked to it.
Lines everySeat(const char* call) {
    Lines lines;
    for (int key = 0; key < 9; ++key) lines.push_back("seat" + std::to_string(key) + " " + call);
    return lines;
}

// The winner mark is taken off on all nine visuals, but a name is written just where a player is
// linked, on keys 0 and 2, right after that seat's mark. The last line ends in a blank because its
// text is empty.
Lines handStartLines() {
    Lines lines;
    for (int key = 0; key < 9; ++key) {
        lines.push_back("seat" + std::to_string(key) + " showWinner false");
        if (key == 0) lines.emplace_back("seat0 name Ann");
        if (key == 2) lines.emplace_back("seat2 name Bob");
    }
    lines.emplace_back("dynamicText ");
    return lines;
}

// A replayed stage: every seat visual refreshed and its cards shown, then the pot and the board.
Lines replayedStage(const Lines& board) {
    Lines lines;
    // Refresh and cards are expected on all nine keys, name and bet on the two linked ones. Within
    // a seat the order is name, refresh, bet, cards.
    for (int key = 0; key < 9; ++key) {
        const std::string seat = "seat" + std::to_string(key) + " ";
        if (key == 0) lines.push_back(seat + "name Ann");
        if (key == 2) lines.push_back(seat + "name Bob");
        lines.push_back(seat + "updateVisual");
        if (key == 0 || key == 2) lines.push_back(seat + "bet 0");
        lines.push_back(seat + "showCards");
    }
    lines.emplace_back("updatePot");
    // The end stage passes an empty list, so its replay stops at the pot.
    lines.insert(lines.end(), board.begin(), board.end());
    return lines;
}

// Ann's and Bob's seats at a new live stage; Bob's visual still shows the 100 he bet.
Lines liveStage(bool bobMovesToPot) {
    Lines lines{"seat0 moneyValue 500", "seat0 name Ann", "seat0 updateVisual", "seat0 bet 0"};
    // The move is logged before the seat is refreshed, while the visual still has its old figures.
    // The 100 is both Bob's bet and the gap between the 1000 shown and the 900 on his record.
    if (bobMovesToPot) lines.emplace_back("anim playerMoveBetToPot seat2 100");
    for (const char* line :
         {"seat2 moneyValue 900", "seat2 name Bob", "seat2 updateVisual", "seat2 bet 0", "updatePot"})
        lines.emplace_back(line);
    return lines;
}

// The board as far as the stage has dealt it, the rest not yet known.
void bobBetHundred(ListenerTest& t, bool potMove, std::size_t boardCards) {
    std::vector<cards::Card>& board = ListenerTest::table()->board;
    // Five hidden slots first, then the dealt cards over the front: with boardCards 3 the board
    // reads 0, 13, 26 and two hidden cards. boardCards must not exceed the five of kBoard, or the
    // copy would run past both vectors.
    board.assign(kBoard.size(), cards::kHidden);
    std::copy_n(kBoard.begin(), boardCards, board.begin());
    ListenerTest::bob()->money = 900;
    ListenerTest::bob()->bet = 100;
    ListenerTest::bob()->potMoveEnabled = potMove;
    ListenerTest::ann()->potMoveEnabled = true;
    t.screen.seats[2].moneyValue = 1000;
}

// Takes the first list by value, so the caller's lines stay as they were and the joined copy is
// returned.
Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The last word of a showFlop, showTurn or showRiver line says whether the cards flip: true here,
// false in the replays. Bob's visual ends with bet 0 even where potMoveEnabled forbids the chip
// move; just the animation is missing. The text follows the board, a full house on the flop and
// four of a kind from the turn on.
INSTANTIATE_TEST_SUITE_P(
    Live, ScreenListenerStates,
    ::testing::Values(
        StateRow{"hand started: winners cleared, names back, text empty", nullptr, gameState::HandStarted,
                 false, handStartLines()},
        StateRow{"pre-flop: the deal, and the user's two cards turned up",
                 [](ListenerTest& t) {
                     // Without chips Cid is left out of the deal, which then lists seats 3 and 5.
                     ListenerTest::cid()->money = 0;
                     for (auto* card : {&t.screen.seats[0].flipCardLeft, &t.screen.seats[0].flipCardRight})
                         *card = FlipCard::createWithId(cards::kFaceDown, true);
                 },
                 gameState::PreFlop,
                 false,
                 {"anim hideAnimatedPlayerFrames", "anim removeFlipCardsCommunity",
                  "anim removeFlipCardsOfCompetingPlayers", "seat0 name Ann", "seat2 name Bob",
                  "anim passDealerButtonToPlayer 5", "anim handOutCards 5 3 5 2", "updatePot",
                  "anim highlightCurrentDealerButton", "anim flipCard card", "anim flipCard card",
                  "dynamicText One Pair"}},
        StateRow{"pre-flop with the user out of the hand: no cards turned, no text",
                 [](ListenerTest& t) {
                     // Ann drops out of the deal and Cid, who keeps his chips here, comes in at
                     // seat 8, first after the dealer at 5. Her flip card stays unturned and no
                     // hand is named.
                     ListenerTest::ann()->outOfHand = true;
                     t.screen.seats[0].flipCardLeft = FlipCard::createWithId(cards::kFaceDown, true);
                 },
                 gameState::PreFlop,
                 false,
                 {"anim hideAnimatedPlayerFrames", "anim removeFlipCardsCommunity",
                  "anim removeFlipCardsOfCompetingPlayers", "seat0 name Ann", "seat2 name Bob",
                  "anim passDealerButtonToPlayer 5", "anim handOutCards 5 8 5 2", "updatePot",
                  "anim highlightCurrentDealerButton"}},
        StateRow{"flop: the bet moves to the pot, the board turns up",
                 [](ListenerTest& t) { bobBetHundred(t, true, 3); }, gameState::Flop, false,
                 concat(liveStage(true), {"anim showFlop 0 13 26 true", "dynamicText Full House"})},
        StateRow{"flop of a seat whose chips may not move",
                 [](ListenerTest& t) { bobBetHundred(t, false, 3); }, gameState::Flop, false,
                 concat(liveStage(false), {"anim showFlop 0 13 26 true", "dynamicText Full House"})},
        StateRow{"turn", [](ListenerTest& t) { bobBetHundred(t, true, 4); }, gameState::Turn, false,
                 concat(liveStage(true), {"anim showTurn 39 true", "dynamicText Four of a Kind"})},
        StateRow{"river", [](ListenerTest& t) { bobBetHundred(t, true, 5); }, gameState::River, false,
                 concat(liveStage(true), {"anim showRiver 51 true", "dynamicText Four of a Kind"})},
        StateRow{"end: winners who showed get the best hand, the others still in the dimmed display",
                 [](ListenerTest& t) {
                     // Gives Cid a visual, so that his missing best-hand line can be put down to
                     // his cards.
                     t.screen.link(4, ListenerTest::cid());
                     ListenerTest::cid()->cardLeft = 7;
                     // One hidden card is enough to count as not shown: Cid is among the winners,
                     // yet playerShowBestHand is expected for keys 0 and 2 alone.
                     ListenerTest::cid()->cardRight = cards::kHidden;
                     ListenerTest::table()->winners = {ListenerTest::bob(), ListenerTest::cid()};
                     ListenerTest::table()->winningCards = {3, 25, 0, 13, 26};
                     // A set value brings the text line. The following row leaves the value alone
                     // and expects no text, and its best-hand lines carry no cards.
                     ListenerTest::table()->winningValue = 7000;
                 },
                 gameState::End,
                 false,
                 {"seat0 moneyValue 500", "seat0 updateVisual", "seat0 bet 0", "seat2 moneyValue 1000",
                  "seat2 updateVisual", "seat2 bet 0", "seat4 moneyValue 800", "seat4 updateVisual",
                  "seat4 bet 0", "fadeOutCards", "anim playerShowBestHand seat0 3 25 0 13 26 false",
                  "anim playerShowBestHand seat2 3 25 0 13 26 true", "dynamicText High Card Ace"}},
        StateRow{"end without a winning value writes no text",
                 [](ListenerTest&) { ListenerTest::table()->winners = {ListenerTest::bob()}; },
                 gameState::End,
                 false,
                 {"seat0 moneyValue 500", "seat0 updateVisual", "seat0 bet 0", "seat2 moneyValue 1000",
                  "seat2 updateVisual", "seat2 bet 0", "fadeOutCards", "anim playerShowBestHand seat0 false",
                  "anim playerShowBestHand seat2 true"}},
        StateRow{"idle plays nothing", nullptr, gameState::Idle, false, {}}));

// Replays skip the deal, the chip moves, the naming of hands and the flips. The hand start clears
// the winner mark on the two linked seats, where live play clears nine. The flop, turn and river
// rows find the complete board at once, so the stage must pick its own cards: 0 13 26, then 39,
// then 51.
INSTANTIATE_TEST_SUITE_P(
    Replayed, ScreenListenerStates,
    ::testing::Values(StateRow{"hand started",
                               [](ListenerTest&) { ListenerTest::cid()->money = 0; },
                               gameState::HandStarted,
                               true,
                               {"anim removeFlipCardsCommunity", "anim removeFlipCardsOfCompetingPlayers",
                                "seat0 showWinner false", "seat2 showWinner false", "dynamicText ",
                                "anim passDealerButtonToPlayer 5"}},
                      StateRow{"pre-flop shows every seat's cards", nullptr, gameState::PreFlop, true,
                               everySeat("showCards")},
                      StateRow{"flop without flips",
                               [](ListenerTest&) { ListenerTest::table()->board = kBoard; }, gameState::Flop,
                               true, replayedStage({"anim showFlop 0 13 26 false"})},
                      StateRow{"turn without flips",
                               [](ListenerTest&) { ListenerTest::table()->board = kBoard; }, gameState::Turn,
                               true, replayedStage({"anim showTurn 39 false"})},
                      StateRow{"the river card goes to the river, without a flip",
                               [](ListenerTest&) { ListenerTest::table()->board = kBoard; }, gameState::River,
                               true, replayedStage({"anim showRiver 51 false"})},
                      StateRow{"end", nullptr, gameState::End, true, replayedStage({})},
                      StateRow{"idle", nullptr, gameState::Idle, true, {}}));

TEST_F(ListenerTest, ReplayedHandStartKeepsChipsMovingOnlyForStacksAndPutsEmptyStacksOut) {
    cid()->money = 0;
    // Set to the opposite of the expected result, so the check below shows that the stage wrote
    // it.
    cid()->potMoveEnabled = true;
    table()->batchMode = true;
    playState(gameState::HandStarted);
    // Having chips decides both flags: Bob's stack keeps him in the hand with his chips free to
    // move, and Cid's 0 does the reverse.
    EXPECT_TRUE(bob()->potMoveEnabled);
    EXPECT_FALSE(bob()->outOfHand);
    EXPECT_FALSE(cid()->potMoveEnabled);
    EXPECT_TRUE(cid()->outOfHand);
}

TEST_F(ListenerTest, LivePreFlopHidesTheUsersMiniCardsAndTurnsUpTheUsersOwnCards) {
    // Face-down cards must be on the visual before the stage plays, as the flip works on the cards
    // it finds there.
    screen.seats[0].flipCardLeft = FlipCard::createWithId(cards::kFaceDown, true);
    screen.seats[0].flipCardRight = FlipCard::createWithId(cards::kFaceDown, true);
    ann()->cardLeft = 12;
    ann()->cardRight = 25;
    cid()->money = 0;
    table()->setDealer(bob());
    playState(gameState::PreFlop);
    EXPECT_FALSE(screen.seats[0].miniLeft->isVisible());
    EXPECT_FALSE(screen.seats[0].miniRight->isVisible());
    EXPECT_TRUE(screen.seats[2].miniLeft->isVisible()) << "only the user's";
    // Compares addresses: the same two card objects the test placed must reach the manager, left
    // before right.
    EXPECT_EQ(
        screen.lastAnimationManager->flipped,
        (std::vector<FlipCard*>{screen.seats[0].flipCardLeft.get(), screen.seats[0].flipCardRight.get()}));
    // The manager here turns nothing over; the next side shown is the face the user's card was given.
    for (auto [card, face] : {std::pair{screen.seats[0].flipCardLeft.get(), "Ah.png"},
                              std::pair{screen.seats[0].flipCardRight.get(), "Ad.png"}}) {
        EXPECT_NE(card->getTextureName().find(FlipCard::kBackPicture), std::string::npos)
            << "still face down";
        card->displayNewSide();
        const std::string shown = card->getTextureName();
        // Cuts the directory off the path. Without a slash, npos + 1 wraps to 0 and the full name
        // is compared.
        EXPECT_EQ(shown.substr(shown.find_last_of('/') + 1), face);
    }
    EXPECT_TRUE(cid()->outOfHand) << "a seat without chips is out of the hand";
}

TEST_F(ListenerTest, StatesWaitForTheNextFrameAndPlayInOrder) {
    table()->board = kBoard;
    logic->setGameState(gameState::Flop);
    logic->setGameState(gameState::Turn);
    // rfind with start 0 matches at the front or not at all, so no line may begin with the anim
    // prefix yet; lines of other kinds are allowed.
    for (const std::string& line : screen.log) EXPECT_NE(line.rfind("anim ", 0), 0u) << line;
    const std::size_t mark = screen.log.size();
    zelvaro::test::runFrame();
    Lines board;
    for (const std::string& line : since(mark))
        if (line.rfind("anim show", 0) == 0) board.push_back(line);
    EXPECT_EQ(board, (Lines{"anim showFlop 0 13 26 true", "anim showTurn 39 true"}));
    // A second frame must find the queue used up; a stage left in it would write its lines again.
    const std::size_t after = screen.log.size();
    zelvaro::test::runFrame();
    EXPECT_EQ(screen.log.size(), after) << "each state plays once";
}

TEST_F(ListenerTest, TheBatchFlagIsTakenWhenTheStateIsQueued) {
    ann()->cardLeft = 12;
    ann()->cardRight = 25;
    table()->board = kBoard;
    // The flag is true when the stage is queued and false by the frame that plays it. The closing
    // false of the expected line, a board shown without a flip, proves that the first value was
    // used.
    table()->batchMode = true;
    logic->setGameState(gameState::River);
    table()->batchMode = false;
    zelvaro::test::runFrame();
    EXPECT_EQ(screen.log.back(), "anim showRiver 51 false") << "replayed though streaming now";

    // The other way round. A replayed river ends on the board line, so a hand text at the end
    // marks live play.
    logic->setGameState(gameState::River);
    table()->batchMode = true;
    zelvaro::test::runFrame();
    EXPECT_EQ(screen.log.back(), "dynamicText Four of a Kind") << "played live though replaying now";
}

TEST_F(ListenerTest, StatesTakenWithoutATableScreenAreDropped) {
    table()->board = kBoard;
    logic->setGameState(gameState::Flop);
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
    const std::size_t mark = screen.log.size();
    zelvaro::test::runFrame();
    // With the screen back, another frame must bring nothing: the stage was dropped, not kept for
    // later.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
    zelvaro::test::runFrame();
    EXPECT_EQ(since(mark), Lines{});
}

struct HandTextRow {
    const char* name;
    cards::Card left;
    cards::Card right;
    std::vector<cards::Card> board;
    gameState::GameState state;
    const char* text;  // null: no text written
};

class HandText : public ListenerTest, public ::testing::WithParamInterface<HandTextRow> {};

// The info line names the user's hand at each live stage; a high card names its rank too.
TEST_P(HandText, NamesTheUsersHand) {
    const HandTextRow& row = GetParam();
    ann()->cardLeft = row.left;
    ann()->cardRight = row.right;
    table()->board = row.board;
    table()->setDealer(bob());
    Lines texts;
    // A stage writes many lines. The info lines are picked out into a list, which also catches a
    // text written twice.
    for (const std::string& line : playState(row.state))
        if (line.rfind("dynamicText", 0) == 0) texts.push_back(line);
    // A null text expects an empty list, which is not the same as an info line written with empty
    // text.
    EXPECT_EQ(texts, row.text ? Lines{std::string("dynamicText ") + row.text} : Lines{}) << row.name;
}

// By card number, 0 and 11 are 2h and Kh, so the king is named. 9 and 46 are Jh and 9s, and over
// 2h 3d 5c the jack stays highest. 3 and 12 with 0, 1 and 2 make a straight flush from the ace,
// counted low, to the five. 5, 9, 0, 2 and 11 are five hearts, which outrank the pair of sevens
// that 5 and 44 make. 5, 18, 0 and 13 pair sevens and twos.
INSTANTIATE_TEST_SUITE_P(
    Rows, HandText,
    ::testing::Values(
        HandTextRow{"pre-flop pair", 12, 25, {}, gameState::PreFlop, "One Pair"},
        HandTextRow{"pre-flop pair of deuces", 0, 13, {}, gameState::PreFlop, "One Pair"},
        HandTextRow{
            "pre-flop high card names the higher card", 0, 11, {}, gameState::PreFlop, "High Card King"},
        HandTextRow{
            "pre-flop with a card not yet known", 12, cards::kHidden, {}, gameState::PreFlop, nullptr},
        HandTextRow{"pre-flop with cards face down",
                    cards::kFaceDown,
                    cards::kFaceDown,
                    {},
                    gameState::PreFlop,
                    nullptr},
        HandTextRow{"flop full house", 12, 25, {0, 13, 26}, gameState::Flop, "Full House"},
        HandTextRow{"flop high card", 9, 46, {0, 14, 29}, gameState::Flop, "High Card Jack"},
        HandTextRow{"turn straight flush", 3, 12, {0, 1, 2, 40}, gameState::Turn, "Straight Flush"},
        HandTextRow{"river flush", 5, 9, {0, 2, 11, 30, 44}, gameState::River, "Flush"},
        HandTextRow{"river two pair", 5, 18, {0, 13, 37, 30, 48}, gameState::River, "Two Pair"}));

TEST_F(ListenerTest, WithoutAManagerTheScreenListenerPlaysNothing) {
    // The running listener already has a manager, so it is removed before the screen is told to
    // make none and the set-up runs again.
    logic->removeEventHandler();
    screen.makeAnimationManager = false;
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    table()->board = kBoard;
    // Gives the call an amount to move, so the untouched 1000 at the end shows that the chips were
    // not booked either.
    table()->bettingStructure.currentBet = 100;
    screen.log.clear();
    logic->playerPerformedActionCalled(bob());
    logic->playerPerformedActionChecked(bob());
    logic->playerPerformedActionTurnStarted(bob());
    logic->setGameState(gameState::Flop);
    zelvaro::test::runFrame();
    EXPECT_EQ(screen.log, Lines{}) << "the table-model listener writes nothing to the screen here";
    EXPECT_EQ(bob()->money, 1000u);
}

TEST_F(ListenerTest, RemovalEndsTheScreenListenerAndItsManagerAndTheNextInitStartsAgain) {
    auto* manager = screen.lastAnimationManager;
    // The reference count is read after the listener has given its own reference up. This one
    // keeps the manager alive until then; without it the read could touch a destroyed object.
    manager->retain();
    table()->board = kBoard;
    logic->setGameState(gameState::Flop);
    logic->removeEventHandler();
    EXPECT_EQ(logic->getUIEventHandler(), nullptr);
    EXPECT_EQ(logic->getReferencedTableScreen(), nullptr);
    const std::size_t mark = screen.log.size();
    // Two frames, so that work put off by one frame would show up too.
    zelvaro::test::runFrame();
    zelvaro::test::runFrame();
    EXPECT_EQ(since(mark), Lines{}) << "the queued state never plays";
    EXPECT_EQ(manager->getReferenceCount(), 1u) << "the screen listener is gone and gave its manager up";
    // Pairs with the retain above. The count was 1, so the pointer must not be used after this.
    manager->release();

    // The same logic object takes a new listener after the removal, and the Check label proves
    // that events reach the screen again.
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    screen.log.clear();
    logic->playerPerformedActionChecked(bob());
    EXPECT_EQ(screen.log, Lines{"seat2 name Check"});
}

}  // namespace
