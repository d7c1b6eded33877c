/*
 * Delivers single packets to the packet handler of a GameLogic and checks the events it raises,
 * the calls it makes on a recording screen and the table model it leaves behind. events() gives
 * the game events, while screen.log holds the raw record, which grows until it is cleared. Players
 * are found by serial: seat 4 starts out taken, kUnseated belongs to no seat, and 0 must not match
 * an empty seat. Some effects come a frame or a second later, so those tests run frames before
 * they look. The last tests check which notifications the handler observes as its groups are
 * registered and removed.
 */
#include "PacketHandlerFixture.h"

#include "chat/XMPPNotificationCenter.h"

#include <functional>

namespace {

using namespace gametest;

// One betting packet with the events it should raise. An unknown player still raises the events,
// with "none" in place of the seat.
struct ActionCase {
    const char* name;
    // A factory and not a finished packet, because the test delivers a new packet for each serial.
    std::function<TCPBasePacket*(std::uint32_t serial)> make;
    std::vector<std::string> seated;  // events for the seated player (seat 4)
    std::vector<std::string> nobody;  // for an unseated serial and for serial 0
};

class ActionPackets : public PacketHandlerTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionPackets, RaiseTheirEventsForSeatedPlayersAndNoneOtherwise) {
    const ActionCase& c = GetParam();
    deliver(c.make(kSeated));
    EXPECT_EQ(events(), c.seated) << c.name;
    for (const std::uint32_t serial : {kUnseated, 0u}) {
        // The log keeps growing, so without this the events of the earlier delivery would be
        // compared again.
        screen.log.clear();
        deliver(c.make(serial));
        EXPECT_EQ(events(), c.nobody) << c.name << " serial " << serial;
    }
}

// Builds a packet of type T with just its serial filled in. Serial is the member index, which is
// passed in because it belongs to the packet type. An instance such as
// withSerial<packetType::Call, member::Call::kSerial> fits ActionCase::make directly.
template <packetType::type T, std::size_t Serial>
TCPBasePacket* withSerial(std::uint32_t serial) {
    auto* p = makePacket<T>();
    // The word template is required, as the type of p depends on T and the compiler would
    // otherwise read the < as a comparison.
    p->template get<Serial>() = serial;
    return p;
}

// Call, check and fold need just a serial; raise and blind also carry amounts, which are reported
// even when nobody is found. A blind cancels the running turn before it is announced, and an ante
// or a request for either does nothing but cancel the turn.
INSTANTIATE_TEST_SUITE_P(
    Packets, ActionPackets,
    ::testing::Values(
        ActionCase{
            "call", withSerial<packetType::Call, member::Call::kSerial>, {"called 4"}, {"called none"}},
        ActionCase{
            "check", withSerial<packetType::Check, member::Check::kSerial>, {"checked 4"}, {"checked none"}},
        ActionCase{
            "fold", withSerial<packetType::Fold, member::Fold::kSerial>, {"folded 4"}, {"folded none"}},
        ActionCase{"raise",
                   [](std::uint32_t serial) {
                       auto* p = makePacket<packetType::Raise>();
                       p->get<member::Raise::kSerial>() = serial;
                       p->get<member::Raise::kAmount>() = 120;
                       return p;
                   },
                   {"raised 4 120"},
                   {"raised none 120"}},
        ActionCase{"blind",
                   [](std::uint32_t serial) {
                       auto* p = makePacket<packetType::Blind>();
                       p->get<member::Blind::kSerial>() = serial;
                       // The event lists the amount first and the second amount after it, "blind 4
                       // 20 10", so different numbers are used to show a swap.
                       p->get<member::Blind::kAmount>() = 20;
                       p->get<member::Blind::kSecondAmount>() = 10;
                       return p;
                   },
                   {"turnCancelled 4", "blind 4 20 10"},
                   {"turnCancelled none", "blind none 20 10"}},
        ActionCase{"ante",
                   withSerial<packetType::Ante, member::Ante::kSerial>,
                   {"turnCancelled 4"},
                   {"turnCancelled none"}},
        ActionCase{"blind request",
                   withSerial<packetType::BlindRequest, member::BlindRequest::kSerial>,
                   {"turnCancelled 4"},
                   {"turnCancelled none"}},
        ActionCase{"ante request",
                   withSerial<packetType::AnteRequest, member::AnteRequest::kSerial>,
                   {"turnCancelled 4"},
                   {"turnCancelled none"}}));

TEST_F(PacketHandlerTest, DealerIsTheSeatOfThePacket) {
    // 8 is the highest seat that is accepted. 9 and 255 are reported as no dealer and not as a
    // seat.
    const std::vector<std::pair<std::uint8_t, std::string>> seats{
        {4, "dealer 4"}, {8, "dealer 8"}, {9, "dealer none"}, {255, "dealer none"}};
    for (const auto& [seat, expected] : seats) {
        screen.log.clear();
        auto* p = makePacket<packetType::Dealer>();
        p->get<member::Dealer::kDealerSeat>() = seat;
        deliver(p);
        EXPECT_EQ(events(), std::vector<std::string>{expected}) << int(seat);
    }
}

TEST_F(PacketHandlerTest, PositionStartsATurnOnlyInABettingRound) {
    // Only the rounds from PreFlop to River let a Position packet start a turn; the states before
    // and after ignore it.
    const std::vector<std::pair<gameState::GameState, bool>> states{
        {gameState::Idle, false}, {gameState::HandStarted, false}, {gameState::PreFlop, true},
        {gameState::Flop, true},  {gameState::Turn, true},         {gameState::River, true},
        {gameState::End, false}};
    for (const auto& [state, starts] : states) {
        // Nothing clears the log in this loop, so the comparison below relies on enterState
        // leaving it empty.
        enterState(state);
        deliver(withSerial<packetType::Position, member::Position::kSerial>(kSeated));
        // Serial 0 and an unknown serial differ here. 0 raises "turnStarted none", while kUnseated
        // raises nothing, so three deliveries give two events.
        deliver(withSerial<packetType::Position, member::Position::kSerial>(0));
        deliver(withSerial<packetType::Position, member::Position::kSerial>(kUnseated));
        const std::vector<std::string> expected =
            starts ? std::vector<std::string>{"turnStarted 4", "turnStarted none"}
                   : std::vector<std::string>{};
        EXPECT_EQ(events(), expected) << "state " << state;
    }
}

// One PlayerChips packet for seat 4, with the table state it arrives in and the events expected
// from comparing its values with the stored ones.
struct ChipsCase {
    const char* name;
    // In batch mode packets are replayed: the values are stored but no bet or win is raised.
    bool batch;
    gameState::GameState state;
    std::uint64_t money;
    std::uint64_t bet;
    std::vector<std::string> events;
};

class PlayerChips : public PacketHandlerTest, public ::testing::WithParamInterface<ChipsCase> {};

// The seat starts with money 1000 and bet 100.
TEST_P(PlayerChips, RaiseTheDifferenceLiveAndAlwaysStoreTheValues) {
    const ChipsCase& c = GetParam();
    enterState(c.state);  // the table-model listener moves the bets into the pot
    // Has to come after enterState, because the change of state would move this bet into the pot
    // and the difference would be counted from 0.
    table()->getPlayerAtSeat(4)->bet = 100;
    screen.link(2, table()->getPlayerAtSeat(4));
    table()->batchMode = c.batch;
    auto* p = makePacket<packetType::PlayerChips>();
    p->get<member::PlayerChips::kSerial>() = kSeated;
    p->get<member::PlayerChips::kMoney>() = c.money;
    p->get<member::PlayerChips::kBet>() = c.bet;
    deliver(p);
    EXPECT_EQ(events(), c.events) << c.name;
    // The packet carries 64-bit amounts while the model is compared as 32-bit values, hence the
    // casts.
    EXPECT_EQ(table()->getPlayerAtSeat(4)->money, static_cast<std::uint32_t>(c.money)) << c.name;
    EXPECT_EQ(table()->getPlayerAtSeat(4)->bet, static_cast<std::uint32_t>(c.bet)) << c.name;
    // The total is reported last and in batch mode too. Seat 4 has the only bet on the table, so
    // the total equals its bet.
    EXPECT_EQ(screen.log.back(), "betsTotal " + std::to_string(c.bet)) << c.name;
}

// "bet up" goes from 100 to 200 and raises the difference of 100. In the end state money going
// from 1000 to 1500 is a win of 500, while a higher bet there, 300 instead of 100, raises nothing.
// A falling bet is silent as well.
INSTANTIATE_TEST_SUITE_P(
    States, PlayerChips,
    ::testing::Values(ChipsCase{"bet up", false, gameState::Flop, 900, 200, {"bet 4 100"}},
                      ChipsCase{"bet down", false, gameState::Flop, 1000, 0, {}},
                      ChipsCase{"win in the end state", false, gameState::End, 1500, 0, {"winsPot 4 500"}},
                      ChipsCase{"money down in the end state", false, gameState::End, 800, 300, {}},
                      ChipsCase{"replayed bet", true, gameState::Flop, 900, 200, {}},
                      ChipsCase{"replayed win", true, gameState::End, 1500, 0, {}}));

TEST_F(PacketHandlerTest, ChipsOfNobodyAreIgnored) {
    // Both must end without a log entry. Serial 0 is the trickier one, since it must not be taken
    // for an empty seat.
    for (const std::uint32_t serial : {kUnseated, 0u}) {
        auto* p = makePacket<packetType::PlayerChips>();
        p->get<member::PlayerChips::kSerial>() = serial;
        p->get<member::PlayerChips::kMoney>() = 5;
        deliver(p);
    }
    EXPECT_TRUE(screen.log.empty());
    EXPECT_EQ(table()->getPlayer(0)->money, table()->getPlayerAtSeat(0)->money);
}

TEST_F(PacketHandlerTest, HoleCardsAreMaskedAndUnknownValuesHidden) {
    // Each value is first cut to its low six bits and then checked: 100 becomes 100 - 64 = 36, a
    // real card, and 64 becomes 0. 255 gives 63, and 52, one past the last card, is turned into 63
    // too. Entries that the list lacks leave the card face down, so {52} sets the left card alone
    // and an empty list sets neither.
    const std::vector<std::pair<std::vector<std::uint8_t>, std::pair<cards::Card, cards::Card>>> rows{
        {{0, 51}, {0, 51}},
        {{63, 100}, {63, 36}},
        {{255, 64}, {63, 0}},
        {{52}, {63, cards::kFaceDown}},
        {{}, {cards::kFaceDown, cards::kFaceDown}}};
    for (const auto& [list, expected] : rows) {
        auto* p = makePacket<packetType::PlayerCards>();
        p->get<member::PlayerCards::kSerial>() = kSeated;
        setList<member::PlayerCards::kCards>(p, list);
        deliver(p);
        const BasePlayer* player = table()->getPlayerAtSeat(4);
        EXPECT_EQ(std::make_pair(player->cardLeft, player->cardRight), expected) << list.size();
    }
    // Serial 0 names nobody: the first empty seat keeps its face-down cards.
    auto* p = makePacket<packetType::PlayerCards>();
    setList<member::PlayerCards::kCards>(p, std::vector<std::uint8_t>{1, 2});
    deliver(p);
    EXPECT_EQ(table()->getPlayerAtSeat(0)->cardLeft, cards::kFaceDown);
}

TEST_F(PacketHandlerTest, BoardTakesFiveEntriesPaddedWithHiddenCards) {
    // Board values are not cut to six bits as hole cards are: 100 becomes the hidden value 63
    // here, not 36. The board has five entries in every row, so a short list is filled up with 63
    // and a sixth card is dropped.
    const std::vector<std::pair<std::vector<std::uint8_t>, std::vector<cards::Card>>> rows{
        {{0, 51, 63, 100, 255}, {0, 51, 63, 63, 63}},
        {{7, 8}, {7, 8, 63, 63, 63}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}},
        {{}, {63, 63, 63, 63, 63}}};
    for (const auto& [list, expected] : rows) {
        auto* p = makePacket<packetType::BoardCards>();
        setList<member::BoardCards::kCards>(p, list);
        deliver(p);
        EXPECT_EQ(table()->board, expected) << list.size();
    }
}

TEST_F(PacketHandlerTest, StageTextsSetTheGameState) {
    // The text must match exactly, including its case. "Flop" and the empty text match no stage
    // and end up in state 11, just as "end" does.
    const std::vector<std::pair<std::string, std::uint32_t>> rows{
        {"pre-flop", 5}, {"flop", 6}, {"turn", 7}, {"river", 8}, {"end", 11}, {"Flop", 11}, {"", 11}};
    for (const auto& [text, expected] : rows) {
        auto* p = makePacket<packetType::State>();
        ASSERT_TRUE(p->setText<member::State::kPhase>(text));
        deliver(p);
        EXPECT_EQ(logic->getGameState(), expected) << text;
    }
    // Seven packets give five events, because the last two leave the state at 11 and an unchanged
    // state is not announced again.
    EXPECT_EQ(events(), (std::vector<std::string>{"gameState 5", "gameState 6", "gameState 7", "gameState 8",
                                                  "gameState 11"}));
}

TEST_F(PacketHandlerTest, WinnersKeepSeatOrderOnceEach) {
    // Seats 1 and 7 are taken in addition to seat 4, so the expected "wins 1 7" also shows that
    // seat 4, which is not listed, is left out.
    table()->getPlayerAtSeat(1)->setSerial(101);
    table()->getPlayerAtSeat(7)->setSerial(107);
    table()->board = {0, 13, 26, 5, 6};           // 2h 2d 2c 7h 8h
    table()->getPlayerAtSeat(7)->cardLeft = 39;   // 2s
    table()->getPlayerAtSeat(7)->cardRight = 12;  // Ah
    auto* p = makePacket<packetType::Win>();
    // The list is out of seat order, names 107 twice and contains 0 and an unseated serial. What
    // remains is seat 1 and seat 7, each once and sorted by seat.
    setList<member::Win::kWinners>(p, std::vector<std::uint32_t>{107, 0, 101, 107, kUnseated});
    deliver(p);
    EXPECT_EQ(events(), (std::vector<std::string>{"gameEnded", "wins 1 7"}));
    ASSERT_EQ(table()->winners.size(), 2u);
    EXPECT_EQ(table()->winningValue, 155) << "four deuces, ace kicker: the first of the last quads";
    // The best five cards: three deuces from the board, then the fourth and the ace from seat 7.
    // The 7h and 8h of the board are not part of the hand.
    EXPECT_EQ(table()->winningCards, (std::vector<cards::Card>{0, 13, 26, 39, 12}));
}

TEST_F(PacketHandlerTest, NothingIsHandledAfterRemoval) {
    // Stops the handling of packets but keeps the handler object, as the check for a non-null
    // handler below shows.
    logic->removeEventHandler();
    deliver(withSerial<packetType::Call, member::Call::kSerial>(kSeated));
    auto* board = makePacket<packetType::BoardCards>();
    setList<member::BoardCards::kCards>(board, std::vector<std::uint8_t>{1, 2, 3});
    deliver(board);
    EXPECT_TRUE(screen.log.empty());
    // The board still has its five hidden entries, so the BoardCards packet did not reach the
    // model.
    EXPECT_EQ(table()->board, std::vector<cards::Card>(5, cards::kHidden));
    ASSERT_NE(logic->getPacketHandler(), nullptr);
    // Registers the handler again, after which the same Call packet raises its event. Removal is
    // therefore not final.
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    deliver(withSerial<packetType::Call, member::Call::kSerial>(kSeated));
    EXPECT_EQ(events(), (std::vector<std::string>{"called 4"}));
}

// One situation of the user when an InGame packet arrives, with the screen calls expected at once
// and after a second. The outcome depends on whether the packet lists the user, on outOfHand, on
// the stack at the table and on the chips of the session.
struct InGameCase {
    const char* name;
    // Whether the user's serial is in the packet's list. A user who is listed gets no offer.
    bool listed;
    bool outOfHand;
    std::uint32_t money;
    // The chips owned outside the table. They are compared with minBuyIn to choose between adding
    // chips and buying some.
    double sessionChips;
    std::vector<std::string> firstFrame;  // screen calls on the frame of the packet and the next one
    std::vector<std::string> afterASecond;
    /// The user's stack once the packet's frame is over (a buy-in answered meanwhile).
    std::uint32_t moneyMeanwhile = 0;
};

class InGame : public PacketHandlerTest, public ::testing::WithParamInterface<InGameCase> {};

// The user sits on seat 6 (visual key 2); minBuyIn 400. The packet's own serial is seat 4's player.
TEST_P(InGame, OffersTheUserWhatToDoWhenNotDealtIn) {
    const InGameCase& c = GetParam();
    // Seat 6 is the user and is linked to screen seat 2, while the other player at seat 4 is
    // linked to screen seat 7. The "seat7" entries in the expected logs therefore belong to the
    // other player.
    BasePlayer* user = table()->getPlayerAtSeat(6);
    user->setSerial(kUser);
    user->outOfHand = c.outOfHand;
    user->money = c.money;
    table()->bettingStructure.minBuyIn = 400;
    // Set to true so that the check at the end can tell that the packet resets it.
    table()->bettingStructure.chipsAdded = true;
    SessionValues::sharedSessionValues()->chips = c.sessionChips;
    screen.link(2, user);
    screen.link(7, table()->getPlayerAtSeat(4));
    // Any opacity below 255 will do; the packet has to bring the sprite back to 255 in every case.
    screen.rebuySprite->setOpacity(64);
    auto* p = makePacket<packetType::InGame>();
    p->get<member::InGame::kSerial>() = 500;
    setList<member::InGame::kSerials>(
        p, c.listed ? std::vector<std::uint32_t>{500, kUser} : std::vector<std::uint32_t>{500});
    deliver(p);
    zelvaro::test::runFrame();
    // The raw log is compared as a whole, so an extra screen call or a different order fails the
    // case.
    EXPECT_EQ(screen.log, c.firstFrame) << c.name;
    screen.log.clear();
    // Changes the stack after the packet was handled and before the delayed offer is due.
    if (c.moneyMeanwhile != 0) user->money = c.moneyMeanwhile;
    // Enough frames to get past the one-second delay after which the chip offers appear.
    for (int frame = 0; frame < 70; ++frame) zelvaro::test::runFrame();
    EXPECT_EQ(screen.log, c.afterASecond) << c.name;
    // A listed user keeps the flag as it was; a user who is not listed is set out of the hand,
    // whatever the flag said before.
    EXPECT_EQ(user->outOfHand, c.listed ? c.outOfHand : true) << c.name;
    EXPECT_EQ(table()->inHandSerials.size(), c.listed ? 2u : 1u);
    EXPECT_EQ(screen.rebuySprite->getOpacity(), 255);
    EXPECT_FALSE(table()->bettingStructure.chipsAdded);
    // The balance is held in 32 bits and is capped instead of wrapping, so 1e12 chips are stored
    // as 4294967295.
    EXPECT_EQ(user->chipBalance, static_cast<std::uint32_t>(std::min(c.sessionChips, 4294967295.0)));
}

// A user who was still in the hand gets the wait popup at once. One who is out with an empty stack
// gets an offer a second later: 5000 session chips are above the minimum of 400 and allow adding
// chips, while exactly 400 is not enough and leads to the buy popup. The stack is looked at again
// when the second is over, so the 120 chips that arrive meanwhile cancel the offer, just as a
// stack of 300 from the beginning does.
INSTANTIATE_TEST_SUITE_P(
    Users, InGame,
    ::testing::Values(
        InGameCase{"listed", true, false, 0, 0, {"seat7 updateVisual", "seat7 removeFlipCards"}, {}},
        InGameCase{"playing on, waits",
                   false,
                   false,
                   0,
                   0,
                   {"seat7 updateVisual", "seat7 removeFlipCards", "waitPopup shown"},
                   {}},
        InGameCase{"out without chips, can add",
                   false,
                   true,
                   0,
                   5000,
                   {"seat7 updateVisual", "seat7 removeFlipCards"},
                   {"addChipsPopup"}},
        InGameCase{"out without chips, bought in during the second",
                   false,
                   true,
                   0,
                   5000,
                   {"seat7 updateVisual", "seat7 removeFlipCards"},
                   {},
                   120},
        InGameCase{"out without chips, must buy",
                   false,
                   true,
                   0,
                   400,
                   {"seat7 updateVisual", "seat7 removeFlipCards"},
                   {"buyChipsAndGoldPopup"}},
        InGameCase{
            "out with chips", false, true, 300, 1e12, {"seat7 updateVisual", "seat7 removeFlipCards"}, {}}));

TEST_F(PacketHandlerTest, StartDealsInTheListedSeatedPlayers) {
    table()->getPlayerAtSeat(1)->setSerial(101);
    // Starts as in the hand although the InGame packet will not list this player, so that the
    // change to true at the end is visible.
    table()->getPlayerAtSeat(4)->outOfHand = false;
    screen.link(0, table()->getPlayerAtSeat(1));
    screen.link(1, table()->getPlayerAtSeat(4));
    auto* inGame = makePacket<packetType::InGame>();
    // 0 and kUnseated are mixed in to show that they deal in nobody; only serial 101 stands for a
    // seated player.
    setList<member::InGame::kSerials>(inGame, std::vector<std::uint32_t>{101, 0, kUnseated});
    deliver(inGame);
    // The calls made while InGame was delivered are not part of this check. The expected list
    // begins with what comes after that point.
    screen.log.clear();
    // Taken after the InGame packet, so the difference at the end counts only what Start adds to
    // the queue.
    const std::size_t before = queued();
    auto* start = makePacket<packetType::Start>();
    start->get<member::Start::kHandId>() = 4242;
    deliver(start);
    // Part of the work waits for the next frame, so the log is complete only after this.
    zelvaro::test::runFrame();
    EXPECT_EQ(screen.log,
              (std::vector<std::string>{"seat0 updateVisual", "seat1 updateVisual", "seat0 updateVisual",
                                        "seat0 removeFlipCards", "buttons gameState 1", "pot shown",
                                        "resetSidePots", "seat0 name ", "seat0 moneyValue 0",
                                        "seat0 updateVisual", "seat1 name ", "seat1 moneyValue 1000",
                                        "seat1 updateVisual", "handId 4242", "waitPopup hidden"}));
    // Start applies the serials stored by InGame: seat 1 is dealt in, and seat 4 is out because it
    // was not listed.
    EXPECT_FALSE(table()->getPlayerAtSeat(1)->outOfHand);
    EXPECT_TRUE(table()->getPlayerAtSeat(4)->outOfHand);
    EXPECT_TRUE(table()->getPlayerAtSeat(0)->outOfHand) << "serial 0 deals in no empty seat";
    EXPECT_EQ(queued(), before + 1) << "processing hand";
    EXPECT_EQ(logic->getGameState(), gameState::HandStarted);
}

TEST_F(PacketHandlerTest, CardsOfOthersAreShownAndTheWinHidesThePot) {
    table()->getPlayerAtSeat(2)->setSerial(kUser);
    screen.link(0, table()->getPlayerAtSeat(2));
    screen.link(1, table()->getPlayerAtSeat(4));
    // Both players get the same two cards. Just the packet for serial 500, the player at seat 4,
    // leads to showCards, since the user's own cards are not revealed this way.
    for (const std::uint32_t serial : {kUser, 500u}) {
        auto* p = makePacket<packetType::PlayerCards>();
        p->get<member::PlayerCards::kSerial>() = serial;
        setList<member::PlayerCards::kCards>(p, std::vector<std::uint8_t>{3, 4});
        deliver(p);
    }
    EXPECT_EQ(screen.log, (std::vector<std::string>{"seat1 showCards"})) << "not for the user";
    screen.log.clear();
    // A Win packet without winners still ends the game, announces the wins and hides the pot, in
    // that order.
    deliver(makePacket<packetType::Win>());
    EXPECT_EQ(screen.log, (std::vector<std::string>{"buttons gameEnded", "buttons wins", "pot hidden"}));
}

TEST_F(PacketHandlerTest, TheWatchingGroupFollowsTheTableScreen) {
    // The packet types the handler must observe while it is attached to a table screen. Add a type
    // here when the watching group grows, or neither its registration nor its removal is checked.
    const std::vector<packetType::type> watched{packetType::Table,         packetType::PlayerArrive,
                                                packetType::PlayerLeave,   packetType::Sit,
                                                packetType::SitOut,        packetType::SitOutNextTurn,
                                                packetType::TimeoutNotice, packetType::Dealer,
                                                packetType::PlayerChips,   packetType::PlayerCards,
                                                packetType::Seats,         packetType::InGame,
                                                packetType::Start,         packetType::State,
                                                packetType::Call,          packetType::Raise,
                                                packetType::Fold,          packetType::Check,
                                                packetType::Position,      packetType::Ante,
                                                packetType::Blind,         packetType::BlindRequest,
                                                packetType::AnteRequest,   packetType::BoardCards,
                                                packetType::Win,           packetType::StateInformation,
                                                packetType::Rebuy,         packetType::Tourney,
                                                packetType::TourneyInfo,   packetType::TourneyStart,
                                                packetType::TourneyRebuy,  packetType::TourneyRank,
                                                packetType::CommonError,   packetType::Error};
    TCPNotificationCenter* packets = TCPNotificationCenter::sharedNotificationCenter();
    XMPPNotificationCenter* chat = XMPPNotificationCenter::sharedNotificationCenter();
    GameLogicPacketHandler* handler = logic->getPacketHandler();
    // Asks for this handler alone, so other observers of the same packet type do not affect the
    // answer.
    const auto observing = [&](packetType::type type) {
        return packets->isObserving(handler, TCPNotificationCenter::packetNotificationName(type));
    };
    for (const packetType::type type : watched) EXPECT_TRUE(observing(type)) << type;
    EXPECT_TRUE(chat->isObserving(handler, buildXmppTypeString(xmppType::TableChat)));

    // Registers the joining group in addition to the watching one, so that the removal below has
    // something it must leave in place.
    changeLocalState(playerState::Joining);
    zelvaro::test::runFrame();
    logic->removeEventHandler();
    // Removal must cover the whole watching group as well as the table chat, which belongs to a
    // separate notification centre.
    for (const packetType::type type : watched) EXPECT_FALSE(observing(type)) << type;
    EXPECT_FALSE(chat->isObserving(handler, buildXmppTypeString(xmppType::TableChat)));
    for (const packetType::type type :
         {packetType::BuyInLimits, packetType::BatchMode, packetType::StreamMode})
        EXPECT_TRUE(observing(type)) << "the joining group stays: " << type;
}

// A handler that is gone is observed by no centre, whichever of its groups were registered.
TEST_F(PacketHandlerTest, AGoneHandlerIsObservedNowhere) {
    // A separate game logic, so that this test can let it be destroyed while the fixture's own one
    // stays alive. No reference is kept to it here, which leaves its lifetime to the pool.
    GameLogic* other = GameLogic::create();
    GameLogicPacketHandler* handler = other->getPacketHandler();
    // Registers the groups directly, without going through the player states, so that several of
    // them are active at the same time.
    handler->registerForJoiningState();
    handler->registerForBuyInState();
    handler->registerForTourneyState();
    ASSERT_TRUE(other->initWithTableScreen(&screen));
    // Takes away the watching group only. The other registrations have to disappear when the
    // handler itself is destroyed.
    other->removeEventHandler();
    const engine::Ref* gone = handler;  // compared, never reached
    zelvaro::test::runFrame();          // the pool releases the game logic and with it the handler
    TCPNotificationCenter* packets = TCPNotificationCenter::sharedNotificationCenter();
    // The types come from the groups registered above. An entry left over for one of them would
    // have the centre call a destroyed handler at the next such packet.
    for (const packetType::type type :
         {packetType::BuyInLimits, packetType::BatchMode, packetType::StreamMode, packetType::BuyIn,
          packetType::AutoBlindAnte, packetType::TourneyRank})
        EXPECT_FALSE(packets->isObserving(const_cast<engine::Ref*>(gone),
                                          TCPNotificationCenter::packetNotificationName(type)))
            << type;
}

}  // namespace
