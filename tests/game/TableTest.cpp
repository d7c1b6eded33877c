/*
 * Checks the table model: what a clear resets and keeps, who acts after the dealer, how records
 * and seat visuals are found, and how hands are valued. One fixture owns the Table and brings it
 * to a known state; the parameterised suites derive from it and feed it rows. Screen effects are
 * read from the text log of a fake screen, which a test installs in the shared configuration and
 * links to player records by key. Without that screen chip updates do nothing, so installing it
 * comes first.
 */
#include "FakeTableScreen.h"
#include "CardText.h"

#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/PokerEval.h"
#include "game/Table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Zelvaro::PokerEval;
using zelvaro::test::FakeTableScreen;

// Turns a text such as "Ah -- xx" into the ace of hearts, a hidden card and a face-down card.
// Blanks only separate words, so an empty text gives an empty vector, a board with no cards at
// all.
std::vector<cards::Card> cardsOf(const std::string& text) {
    std::vector<cards::Card> result;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        result.push_back(word == "--"   ? cards::kHidden
                         : word == "xx" ? cards::kFaceDown
                                        : cardtext::parseCard(word));
    return result;
}

class TableTest : public ::testing::Test {
  protected:
    // clear keeps money and bet, so the seats are reset here field by field. They start out of the
    // hand; seatPlayer puts a seat back in.
    void SetUp() override {
        table.clear();
        for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
            BasePlayer* p = table.getPlayerAtSeat(seat);
            p->money = 0;
            p->bet = 0;
            p->outOfHand = true;
            p->setIsDealer(false);
        }
        table.setDealer(nullptr);
        table.winners.clear();
    }
    void TearDown() override {
        // The configuration is shared between tests, while a test's screen is a local that is
        // already destroyed when this runs. The pointer is dropped before the clear, so nothing
        // reached from there can use it.
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
        table.clear();
    }

    void seatPlayer(std::uint32_t seat, std::uint32_t serial, std::uint32_t money, bool outOfHand = false) {
        BasePlayer* p = table.getPlayerAtSeat(seat);
        p->setSerial(serial);
        p->money = money;
        p->outOfHand = outOfHand;
    }

    Table table;
};

TEST_F(TableTest, ClearResetsTheTableAndKeepsTheBlindsAndSeatContents) {
    table.tableId = 12;
    table.batchMode = true;
    table.tourneySettings.isTourney = true;
    table.tourneySettings.name = "Sunday";
    // Filled by position. The blinds 10 and 20, the buy-in limits 400 and 4000 and the turn time
    // 15 must survive the clear, while the current bet and the pot go to 0.
    table.bettingStructure = {10, 20, 400, 4000, 2000, false, true, 15, 80, 300};
    table.seatOrder = {3, 4, 5, 6, 7, 8, 0, 1, 2};
    table.board = cardsOf("Ah Kh Qh Jh Th");
    BasePlayer* p = table.getPlayerAtSeat(4);
    p->setSerial(77);
    p->setName("Ann");
    p->cardLeft = 5;
    p->cardRight = 6;
    p->money = 900;
    p->bet = 40;

    table.clear();

    EXPECT_EQ(table.tableId, 0u);
    EXPECT_FALSE(table.batchMode);
    EXPECT_FALSE(table.tourneySettings.isTourney);
    EXPECT_EQ(table.tourneySettings.name, "");
    EXPECT_EQ(table.board, std::vector<cards::Card>(5, cards::kHidden));
    EXPECT_EQ(table.seatOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        EXPECT_EQ(table.getPlayerAtSeat(seat)->getSerial(), 0u);
        EXPECT_EQ(table.getPlayerAtSeat(seat)->cardLeft, cards::kFaceDown);
        EXPECT_EQ(table.getPlayerAtSeat(seat)->cardRight, cards::kFaceDown);
    }
    const Table::BettingStructure& b = table.bettingStructure;
    EXPECT_EQ(b.currentBet, 0u);
    EXPECT_EQ(b.pot, 0u);
    EXPECT_TRUE(b.buyInAllowed);
    EXPECT_FALSE(b.chipsAdded);
    EXPECT_EQ(b.smallBlind, 10u);
    EXPECT_EQ(b.bigBlind, 20u);
    EXPECT_EQ(b.minBuyIn, 400u);
    EXPECT_EQ(b.maxBuyIn, 4000u);
    EXPECT_EQ(b.turnTime, 15u);
    EXPECT_EQ(p->getName(), "Ann");
    EXPECT_EQ(p->money, 900u);
    EXPECT_EQ(p->bet, 40u);
}

struct ClockwiseCase {
    const char* name;
    int dealer;                         // -1: no seat marked
    std::vector<std::uint32_t> seated;  // seats with a serial and money, in the hand
    std::vector<std::uint32_t> broke;   // seated, money 0
    std::vector<std::uint32_t> out;     // seated with money, out of the hand
    std::vector<std::uint32_t> expected;
};

class Clockwise : public TableTest, public ::testing::WithParamInterface<ClockwiseCase> {};

TEST_P(Clockwise, ListsTheSeatsInPlayAfterTheDealer) {
    const ClockwiseCase& c = GetParam();
    for (std::uint32_t seat : c.seated) seatPlayer(seat, 100 + seat, 500);
    for (std::uint32_t seat : c.broke) seatPlayer(seat, 100 + seat, 0);
    for (std::uint32_t seat : c.out) seatPlayer(seat, 100 + seat, 500, true);
    if (c.dealer >= 0) table.setDealer(table.getPlayerAtSeat(static_cast<std::uint32_t>(c.dealer)));

    std::vector<std::uint32_t> seats;
    for (const BasePlayer* p : table.playersAfterDealerClockwise()) seats.push_back(p->seatIndex);
    EXPECT_EQ(seats, c.expected) << c.name;
    const auto seatOrNone = [](const BasePlayer* p) { return p ? static_cast<int>(p->seatIndex) : -1; };
    // The list decides the roles: its first player is the small blind and also the next dealer,
    // its second the big blind. With fewer than two players there is no big blind, and an empty
    // list leaves all three null.
    EXPECT_EQ(seatOrNone(table.getPlayerSmallBlind()),
              c.expected.empty() ? -1 : static_cast<int>(c.expected[0]));
    EXPECT_EQ(seatOrNone(table.getPlayerBigBlind()),
              c.expected.size() < 2 ? -1 : static_cast<int>(c.expected[1]));
    EXPECT_EQ(seatOrNone(table.getNextDealer()), seatOrNone(table.getPlayerSmallBlind()));
}

// The walk starts one past the dealer and wraps after seat 8. With the dealer on 3 it skips 5,
// which is broke, takes 7, skips 8, which is out, wraps, and takes 1 and last the dealer. Without
// a dealer it starts at seat 1, as if seat 0 had the button. A dealer without chips still marks
// the start.
INSTANTIATE_TEST_SUITE_P(
    Seats, Clockwise,
    ::testing::Values(
        ClockwiseCase{"no dealer", -1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 0}},
        ClockwiseCase{"dealer on 8", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        ClockwiseCase{"skips broke and out", 3, {1, 3, 7}, {5}, {8}, {7, 1, 3}},
        ClockwiseCase{"dealer broke", 2, {4, 6}, {2}, {}, {4, 6}},
        ClockwiseCase{"one player", 4, {4}, {}, {}, {4}}, ClockwiseCase{"empty", 0, {}, {0}, {1}, {}}));

TEST_F(TableTest, LookupsBySerialAndSeat) {
    seatPlayer(0, 11, 100);
    seatPlayer(2, 22, 100);
    // Serial 0 finds the first empty seat, as documented.
    ASSERT_NE(table.getPlayer(0), nullptr);
    EXPECT_EQ(table.getPlayer(0)->seatIndex, 1u);
    EXPECT_EQ(table.getPlayer(22)->seatIndex, 2u);
    EXPECT_EQ(table.getPlayer(99), nullptr);
    for (const std::uint32_t seat : {9u, 255u}) EXPECT_EQ(table.getPlayerAtSeat(seat), nullptr) << seat;
    EXPECT_EQ(table.getPlayerAtSeat(8)->seatIndex, 8u);

    SessionValues::sharedSessionValues()->userId = 22;
    EXPECT_EQ(table.getLocalPlayer(), table.getPlayerAtSeat(2));
    EXPECT_TRUE(table.getPlayerAtSeat(2)->isLocalPlayer());
    EXPECT_FALSE(table.getPlayerAtSeat(0)->isLocalPlayer());
    // An empty seat has serial 0, so a user id of 0 would match it by plain comparison. This also
    // leaves the shared session without this test's user id.
    SessionValues::sharedSessionValues()->userId = 0;
    EXPECT_FALSE(table.getPlayerAtSeat(1)->isLocalPlayer()) << "an empty seat is never the user";
}

TEST_F(TableTest, ChipsNeedATableScreen) {
    BasePlayer* p = table.getPlayerAtSeat(3);
    seatPlayer(3, 33, 100);
    table.playerUpdateChips(p, 700, 50);
    EXPECT_EQ(p->money, 100u);
    EXPECT_EQ(p->bet, 0u);

    FakeTableScreen screen;
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
    // Key 6 shows the player of seat 3, so the log lines prove that the visual is found by its
    // record and not by the seat number.
    screen.link(6, p);
    table.getPlayerAtSeat(1)->bet = 20;
    // 0x100000010 is 4294967312. The screen receives the full 64-bit figure, the record keeps the
    // low half, 16, and the total of 70 is the other seat's 20 plus this 50.
    table.playerUpdateChips(p, 0x1'0000'0010ull, 50);
    EXPECT_EQ(p->money, 0x10u) << "the low 32 bits are kept";
    EXPECT_EQ(p->bet, 50u);
    EXPECT_EQ(screen.log,
              (std::vector<std::string>{"seat6 money 4294967312", "seat6 bet 50", "betsTotal 70"}));
    table.playerUpdateChips(nullptr, 1, 1);
    EXPECT_EQ(screen.log.size(), 3u);
}

TEST_F(TableTest, VisualsAreFoundByTheirLinkedRecord) {
    FakeTableScreen screen;
    EXPECT_EQ(table.getPlayerVisual(table.getPlayerAtSeat(0)), nullptr) << "no table screen";
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
    // Both records have serial 0: the lookup must not take the first empty seat's visual.
    screen.link(0, table.getPlayerAtSeat(0));
    // Key and seat differ here: index 4 and seat 5 must lead to the same visual, while seat 3,
    // which no visual shows, gives null.
    screen.link(4, table.getPlayerAtSeat(5));
    EXPECT_EQ(table.getPlayerVisual(table.getPlayerAtSeat(5)), &screen.seats[4]);
    EXPECT_EQ(table.getPlayerVisual(table.getPlayerAtSeat(7)), nullptr);
    EXPECT_EQ(table.getPlayerVisual(nullptr), nullptr);
    EXPECT_EQ(table.getPlayerVisualAtIndex(4), &screen.seats[4]);
    EXPECT_EQ(table.getPlayerVisualAtIndex(9), nullptr);
    EXPECT_EQ(table.getPlayerVisualAtSeat(5), &screen.seats[4]);
    EXPECT_EQ(table.getPlayerVisualAtSeat(3), nullptr);

    table.setDealer(table.getPlayerAtSeat(5));
    EXPECT_EQ(table.getDealer(), table.getPlayerAtSeat(5));
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
        EXPECT_EQ(table.getPlayerAtSeat(seat)->getIsDealer(), seat == 5) << seat;
    EXPECT_EQ(screen.log, (std::vector<std::string>{"seat4 dealerSprite hidden"}));
}

struct HandCase {
    const char* name;
    const char* board;  // "" for an empty board
    const char* hole;
    bool outOfHand;
    int value;
    const char* best;  // evaluator cards as texts; "" when not written
};

class CalculateHand : public TableTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(CalculateHand, ValuesTheLocalHand) {
    const HandCase& c = GetParam();
    table.board = cardsOf(c.board);
    BasePlayer* p = table.getPlayerAtSeat(0);
    const auto hole = cardsOf(c.hole);
    p->cardLeft = hole[0];
    p->cardRight = hole[1];
    p->outOfHand = c.outOfHand;
    // -1 marks a slot as unwritten. The loop below skips such slots, so a hand that writes a
    // single card reads as one word.
    std::array<int, 5> best{-1, -1, -1, -1, -1};
    EXPECT_EQ(table.calculateHand(p, best), c.value) << c.name;
    std::string written;
    for (const int card : best)
        if (card >= 0) written += (written.empty() ? "" : " ") + PokerEval::print_card(card);
    EXPECT_EQ(written, c.best) << c.name;
}

// A smaller value is a stronger hand: the royal flush gives 1. Two unpaired hole cards give 9999
// and write just the higher one. A board still hidden gives 0 even for two aces. On the river,
// kings and nines beat nines and twos, and the 3 is a better fifth card than a 2.
INSTANTIATE_TEST_SUITE_P(
    Hands, CalculateHand,
    ::testing::Values(HandCase{"out of the hand", "", "Ah Ad", true, 0, ""},
                      HandCase{"pocket pair", "", "7h 7c", false, 6185, ""},
                      HandCase{"two cards", "", "4d Kc", false, 9999, "Kc"},
                      HandCase{"face down before the flop", "", "xx xx", false, 0, ""},
                      HandCase{"flop", "Ah Kh Qh -- --", "Jh Th", false, 1, "Ah Kh Qh Jh Th"},
                      HandCase{"board not shown yet", "-- -- -- -- --", "Ah Ad", false, 0, ""},
                      HandCase{"river", "2c 2d 9h 9s Kd", "Ks 3h", false, 2642, "9h 9s Kd Ks 3h"}));

struct WinningCase {
    const char* name;
    const char* board;
    std::vector<std::pair<std::uint32_t, const char*>> winners;  // seat, hole cards
    int value;
    const char* cards;
};

class CalculateWinningHand : public TableTest, public ::testing::WithParamInterface<WinningCase> {};

TEST_P(CalculateWinningHand, TakesTheWinnersInSeatOrder) {
    const WinningCase& c = GetParam();
    table.board = cardsOf(c.board);
    for (const auto& [seat, hole] : c.winners) {
        BasePlayer* p = table.getPlayerAtSeat(seat);
        // Serial 0 turns seat 8 into an empty seat that is still on the winners list.
        p->setSerial(seat == 8 ? 0 : 50 + seat);
        const auto cards = cardsOf(hole);
        p->cardLeft = cards[0];
        p->cardRight = cards[1];
        table.winners.push_back(p);
    }
    // Stale results from an earlier hand: the rows that expect 0 and no cards show that they are
    // wiped.
    table.winningCards = {1, 2};
    table.winningValue = 77;
    table.calculateWinningHand();
    EXPECT_EQ(table.winningValue, c.value) << c.name;
    EXPECT_EQ(table.winningCards, cardsOf(c.cards)) << c.name;
}

// Seat 5 is listed before seat 1, yet seat order counts. Seat 1 holds kings and nines, 2642, and
// seat 5 nines and twos, 3085, so 3085 and the cards of seat 5 remain. In the last row the aces of
// seat 8 would have replaced the cards, had the empty seat been taken in.
INSTANTIATE_TEST_SUITE_P(
    Winners, CalculateWinningHand,
    ::testing::Values(
        WinningCase{"one winner", "2c 2d 9h 9s Kd", {{3, "Ks 3h"}}, 2642, "9h 9s Kd Ks 3h"},
        WinningCase{"cards never shown", "2c 2d 9h 9s Kd", {{3, "xx xx"}}, 0, ""},
        WinningCase{"board incomplete", "2c 2d 9h -- --", {{3, "Ks 3h"}}, 0, ""},
        WinningCase{"board short", "2c 2d 9h", {{3, "Ks 3h"}}, 0, ""},
        // The larger value (the weaker hand) stays, and the cards of the later seat.
        WinningCase{"two winners", "2c 2d 9h 9s Kd", {{5, "Qs 3h"}, {1, "Ks 3d"}}, 3085, "2c 2d 9h 9s Kd"},
        WinningCase{"empty seat is no winner",
                    "2c 2d 9h 9s Kd",
                    {{1, "Ks 3d"}, {8, "Ah Ac"}},
                    2642,
                    "9h 9s Kd Ks 3d"}));

}  // namespace
