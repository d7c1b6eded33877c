// The dealing simulator's dealer on a test clock: blinds, betting rounds, legality, pots, time-outs
// and leaving, and many bot-only hands with the ledger checked after every change.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "gamesim/BotPlayers.h"
#include "gamesim/TableDealer.h"

using gamesim::ActionKind;
using gamesim::DealerEvent;
using gamesim::Stage;
using gamesim::TableDealer;
using Millis = std::chrono::milliseconds;
using Kind = DealerEvent::Kind;

namespace {

// The turn time of 10000 ms is the limit the time-out test steps up to. The default maximum buy-in
// of 1000 lies above the largest stack seated here, 500; the bot test passes 200.
gamesim::TableConfig config(std::uint32_t maxBuyIn = 1000) {
    gamesim::TableConfig c;
    c.id = 7;
    c.name = "Test";
    c.stakes = {.smallBlind = 1, .bigBlind = 2, .minBuyIn = 1, .maxBuyIn = maxBuyIn};
    c.turnTime = Millis(10000);
    return c;
}

// A table with players on the given seats and stacks; the first hand starts at time 0 with the
// dealer on the first seat.
struct Table {
    explicit Table(std::vector<std::pair<int, std::uint32_t>> players) : dealer(config(), 42) {
        // Serials follow the seats, so seat 2 is serial 102. The dealer answers an empty string
        // when it accepts a player and a reason when it does not.
        for (auto [seat, stack] : players) EXPECT_EQ(dealer.sit(seat, 100 + static_cast<std::uint32_t>(seat), "P", stack), "");
    }
    void start() {
        dealer.advance(Millis(0));
        collect();
    }
    // One legal step of the player on turn, at time 0, with its events gathered at once. The
    // assertions leave only this helper, so after a failure the test itself goes on. Illegal
    // actions have to go to the dealer directly, because an empty answer is demanded here.
    void act(int seat, ActionKind action, std::uint32_t amount = 0) {
        ASSERT_EQ(dealer.turnSeat(), seat);
        ASSERT_EQ(dealer.act(seat, action, amount, Millis(0)), "");
        collect();
    }
    // Copies the matching events of the whole test so far, oldest first. That is why back() is the
    // newest of its kind, and why a test with several hands sees them all together.
    std::vector<DealerEvent> ofKind(Kind kind) const {
        std::vector<DealerEvent> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out), [kind](const auto& e) { return e.kind == kind; });
        return out;
    }
    // Moves the dealer's waiting events into the list. It must run after each direct call to the
    // dealer, or the checks that follow look at old events. A Fault event fails the test wherever
    // it turns up.
    void collect() {
        for (auto& e : dealer.takeEvents()) {
            EXPECT_NE(e.kind, Kind::Fault) << e.text;
            events.push_back(std::move(e));
        }
    }
    TableDealer dealer;
    std::vector<DealerEvent> events;
};

}  // namespace

TEST(DealerBlinds, ThreeHandedTheSeatsAfterTheDealerPostAndTheNextActsFirst) {
    Table t({{0, 100}, {1, 100}, {2, 100}});
    t.start();
    // With the dealer on seat 0 the blinds fall on seats 1 and 2, and the turn wraps round to seat
    // 0.
    ASSERT_EQ(t.dealer.dealerSeat(), 0);
    const auto blinds = t.ofKind(Kind::Blind);
    ASSERT_EQ(blinds.size(), 2U);
    EXPECT_EQ(blinds[0].seat, 1);
    EXPECT_EQ(blinds[0].amount, 1U);
    EXPECT_EQ(blinds[1].seat, 2);
    EXPECT_EQ(blinds[1].amount, 2U);
    EXPECT_EQ(t.dealer.turnSeat(), 0);
    EXPECT_EQ(t.ofKind(Kind::HoleCards).size(), 3U);
}

TEST(DealerBlinds, HeadsUpTheDealerPostsTheSmallBlindAndActsFirstOnlyBeforeTheFlop) {
    // Seats 3 and 6 leave a gap, so the order of play also has to skip empty seats.
    Table t({{3, 100}, {6, 100}});
    t.start();
    ASSERT_EQ(t.dealer.dealerSeat(), 3);
    EXPECT_EQ(t.ofKind(Kind::Blind)[0].seat, 3);
    EXPECT_EQ(t.dealer.turnSeat(), 3);
    t.act(3, ActionKind::Call);
    t.act(6, ActionKind::Check);
    EXPECT_EQ(t.dealer.stage(), Stage::Flop);
    // After the flop the dealer acts last, so the turn goes to seat 6 although seat 3 opened the
    // hand.
    EXPECT_EQ(t.dealer.turnSeat(), 6);
}

TEST(DealerBlinds, AShortBlindGoesAllIn) {
    // Seat 2 owes the big blind of 2 but holds a single chip.
    Table t({{0, 100}, {1, 100}, {2, 1}});
    t.start();
    const auto big = t.ofKind(Kind::Blind)[1];
    EXPECT_EQ(big.seat, 2);
    EXPECT_EQ(big.amount, 1U);
    EXPECT_EQ(big.stack, 0U);
    EXPECT_TRUE(t.dealer.seat(2).allIn);
    EXPECT_EQ(t.dealer.currentBet(), 2U);  // the others still call the full big blind
}

TEST(DealerRounds, TheBigBlindHasItsOptionAndTheRoundClosesWhenTheBetsAreLevel) {
    Table t({{0, 100}, {1, 100}, {2, 100}});
    t.start();
    t.act(0, ActionKind::Call);
    t.act(1, ActionKind::Call);
    EXPECT_EQ(t.dealer.stage(), Stage::PreFlop);
    // A raise amount is the chips added now, not the new total: seat 2 has 2 in as the big blind
    // and adds 4, which makes the bet 6. Three players at 6 give the pot of 18 checked below.
    t.act(2, ActionKind::Raise, 4);
    t.act(0, ActionKind::Call);
    // Seat 1 has still to answer the raise, so the round stays open although seat 0 has called.
    EXPECT_EQ(t.dealer.stage(), Stage::PreFlop);
    t.act(1, ActionKind::Call);
    EXPECT_EQ(t.dealer.stage(), Stage::Flop);
    EXPECT_EQ(t.dealer.board().size(), 3U);
    EXPECT_EQ(t.dealer.potTotal(), 18U);
    EXPECT_EQ(t.dealer.turnSeat(), 1);  // first after the dealer
}

TEST(DealerActions, OnlyLegalActionsAreTaken) {
    struct Case {
        const char* name;
        ActionKind action;
        std::uint32_t amount;
        const char* fault;
    };
    // Seat 0 on turn before the flop, facing the big blind of 2 with a stack of 100.
    const Case cases[] = {
        {"check facing a bet", ActionKind::Check, 0, "check facing a bet"},
        {"raise below the minimum", ActionKind::Raise, 3, "raise below the minimum"},
        {"raise above the stack", ActionKind::Raise, 101, "raise above the stack"},
        {"minimum raise", ActionKind::Raise, 4, ""},
        {"all in", ActionKind::Raise, 100, ""},
        {"call", ActionKind::Call, 0, ""},
        {"fold", ActionKind::Fold, 0, ""},
    };
    // A new table for each case, since an accepted action moves the turn on. The minimum of 4 is
    // the 2 to call plus a raise of another 2, so 3 is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t({{0, 100}, {1, 100}, {2, 100}});
        t.start();
        // A refused action must leave the turn where it was; otherwise the real case on the next
        // line would be judged for the wrong seat.
        EXPECT_EQ(t.dealer.act(1, ActionKind::Fold, 0, Millis(0)), "not on turn");
        EXPECT_EQ(t.dealer.act(0, c.action, c.amount, Millis(0)), c.fault);
    }
    Table t({{0, 100}, {1, 100}, {2, 100}});
    t.start();
    t.act(0, ActionKind::Call);
    t.act(1, ActionKind::Call);
    // Both others have called, so the big blind's 2 already matches the bet. It may check or
    // raise, but a call would add nothing.
    EXPECT_EQ(t.dealer.act(2, ActionKind::Call, 0, Millis(0)), "call with nothing to call");
}

TEST(DealerActions, AnAllInCallForLessTakesTheWholeStack) {
    // Seat 1 posts the big blind of 2 from its 30 and has 28 left. Seat 0 adds 60 to its small
    // blind and stands at 61, far more than seat 1 can match.
    Table t({{0, 100}, {1, 30}});
    t.start();
    t.act(0, ActionKind::Raise, 60);
    t.act(1, ActionKind::Call);
    const auto action = t.ofKind(Kind::Action).back();
    EXPECT_EQ(action.amount, 28U);
    EXPECT_EQ(action.stack, 0U);
}

TEST(DealerPots, SidePotsByContributionAndTheUncalledRestReturned) {
    Table t({{0, 100}, {1, 300}, {2, 500}});
    t.start();
    // Each raise is the rest of a stack: 100 for seat 0, 1 + 299 = 300 for seat 1, and 2 + 498 =
    // 500 for seat 2.
    t.act(0, ActionKind::Raise, 100);
    t.act(1, ActionKind::Raise, 299);
    t.act(2, ActionKind::Raise, 498);
    // Nobody has chips left to bet with, so the last action also deals out the board and settles
    // the hand.
    EXPECT_EQ(t.dealer.stage(), Stage::Waiting);
    const auto returned = t.ofKind(Kind::BetReturned);
    ASSERT_EQ(returned.size(), 1U);
    EXPECT_EQ(returned[0].seat, 2);
    // Seat 2 put in 500 and the best rival 300, so 200 was never matched and goes back.
    EXPECT_EQ(returned[0].amount, 200U);
    std::map<int, std::uint32_t> pots;
    // Summed over the winners, so the expectation does not depend on the cards: three times 100 in
    // pot 0 and two times 200 in pot 1.
    for (const auto& share : t.ofKind(Kind::PotShare)) pots[share.pot] += share.amount;
    EXPECT_EQ(pots, (std::map<int, std::uint32_t>{{0, 300}, {1, 400}}));
    EXPECT_EQ(t.ofKind(Kind::Board).back().cards.size(), 5U);
    EXPECT_EQ(t.ofKind(Kind::Shows).size(), 3U);
}

TEST(DealerPots, ASplitGivesTheOddChipToTheFirstWinnerClockwiseFromTheDealer) {
    Table t({{0, 100}, {1, 100}, {2, 100}});
    // Hole cards: seats 1, 2, 0 then 1, 2, 0 again; a board straight that nobody beats (hearts 0..12,
    // diamonds 13.., clubs 26.., spades 39..): A K Q J T of mixed suits.
    t.dealer.setNextDeal({0, 1, 2, 13, 14, 15, 12 + 26, 11 + 13, 10, 9 + 39, 8 + 26});
    // The deal has to be set before this call, which deals the hole cards.
    t.start();
    t.act(0, ActionKind::Call);
    // Seat 1 leaves its small blind behind, so the pot is 2 + 1 + 2 = 5. Two winners get 2 each
    // and one chip is over; seat 2 comes first after the dealer, as seat 1 has folded.
    t.act(1, ActionKind::Fold);
    t.act(2, ActionKind::Check);
    // Flop, turn and river are checked through, seat 2 first each time because seat 1 is out.
    for (int round = 0; round < 3; ++round) {
        t.act(2, ActionKind::Check);
        t.act(0, ActionKind::Check);
    }
    std::map<int, std::uint32_t> shares;
    for (const auto& share : t.ofKind(Kind::PotShare)) shares[share.seat] += share.amount;
    EXPECT_EQ(shares, (std::map<int, std::uint32_t>{{0, 2}, {2, 3}}));
    EXPECT_EQ(t.ofKind(Kind::Winners).back().seats, (std::vector<int>{2, 0}));
}

TEST(DealerPots, AnUncalledRaiseGoesBackWhenEveryoneFolds) {
    Table t({{0, 100}, {1, 100}, {2, 100}});
    t.start();
    t.act(0, ActionKind::Raise, 10);
    t.act(1, ActionKind::Fold);
    t.act(2, ActionKind::Fold);
    const auto returned = t.ofKind(Kind::BetReturned);
    ASSERT_EQ(returned.size(), 1U);
    // Of the 10 put in, only 2 were matched by the big blind, so 8 come back.
    EXPECT_EQ(returned[0].amount, 8U);
    // 100 - 10 + 8 leaves 98, and the pot of 2 + 1 + 2 brings it to 103.
    EXPECT_EQ(t.dealer.seat(0).stack, 103U);
    EXPECT_TRUE(t.ofKind(Kind::Shows).empty());
}

TEST(DealerTurns, ATurnPastItsTimeFoldsAndSitsOutUntilThePlayerSitsBackIn) {
    Table t({{0, 100}, {1, 100}, {2, 100}});
    t.start();
    // The limit is tested from both sides: one millisecond before it nothing happens, and at
    // exactly 10000 the turn is lost.
    t.dealer.advance(Millis(9999));
    EXPECT_EQ(t.dealer.turnSeat(), 0);
    t.dealer.advance(Millis(10000));
    t.collect();
    ASSERT_EQ(t.ofKind(Kind::TimedOut).size(), 1U);
    EXPECT_TRUE(t.dealer.seat(0).sittingOut);
    EXPECT_EQ(t.dealer.turnSeat(), 1);
    // With seat 0 already folded by its time-out, this fold leaves seat 2 alone and ends the hand.
    t.act(1, ActionKind::Fold);
    ASSERT_FALSE(t.dealer.handRunning());
    t.dealer.advance(Millis(20000));
    t.collect();
    ASSERT_TRUE(t.dealer.handRunning());
    EXPECT_FALSE(t.dealer.seat(0).inHand);
    // Only two players were dealt in, so a fold by whichever of them is on turn ends this hand
    // too. Sitting back in then counts for the hand after it.
    ASSERT_EQ(t.dealer.act(t.dealer.turnSeat(), ActionKind::Fold, 0, Millis(20000)), "");
    t.dealer.sitIn(0);
    t.dealer.advance(Millis(30000));
    t.collect();
    EXPECT_TRUE(t.dealer.seat(0).inHand);
}

TEST(DealerLeaving, APlayerWhoLeavesMidHandFoldsTakesTheStackAndFreesTheSeatAtTheEnd) {
    Table t({{0, 100}, {1, 100}, {2, 100}});
    t.start();
    t.act(0, ActionKind::Call);
    t.dealer.leave(2, Millis(0));  // the big blind, not on turn
    t.collect();
    const auto left = t.ofKind(Kind::Left);
    ASSERT_EQ(left.size(), 1U);
    // The blind of 2 stays in the pot, so the player takes 98 of the 100 away.
    EXPECT_EQ(left[0].amount, 98U);
    EXPECT_TRUE(t.dealer.handRunning());
    EXPECT_EQ(t.dealer.seat(2).serial, 102U) << "the seat frees when the hand ends";
    t.act(1, ActionKind::Call);
    EXPECT_EQ(t.dealer.stage(), Stage::Flop);
    for (int round = 0; round < 3; ++round) {
        t.act(1, ActionKind::Check);
        t.act(0, ActionKind::Check);
    }
    EXPECT_FALSE(t.dealer.handRunning());
    EXPECT_EQ(t.dealer.seat(2).serial, 0U);
    // Whoever wins, the two stacks add up to their own 200 plus the 2 the leaver had posted.
    EXPECT_EQ(t.dealer.seat(0).stack + t.dealer.seat(1).stack, 202U);
}

// Plays 400 hands for each of 25 seeds, 10000 in all, on a clock that moves half a second a step.
// Any Fault event stops the test and names the seed, with which the same run can be repeated.
TEST(DealerBots, ManyBotOnlyHandsKeepTheLedger) {
    int hands = 0;
    int sidePots = 0;
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        TableDealer dealer(config(200), seed);
        gamesim::BotPlayers bots(seed, 7, {.seatsWanted = 6});
        Millis now(0);
        int handsHere = 0;
        std::uint32_t lastHand = 0;
        std::map<Kind, int> seen;
        // The step limit only keeps a table that stops dealing from looping for good; the count of
        // 400 checked below then fails instead.
        for (int step = 0; step < 400000 && handsHere < 400; ++step) {
            bots.step(dealer, now);
            dealer.advance(now);
            for (const auto& e : dealer.takeEvents()) {
                ++seen[e.kind];
                // Pot 0 is the main pot, so a share with a higher number proves that a side pot
                // was paid out.
                sidePots += e.kind == Kind::PotShare && e.pot > 0 ? 1 : 0;
                ASSERT_NE(e.kind, Kind::Fault) << "seed " << seed << ": " << e.text;
            }
            // A change of the hand id marks a new hand, so hands are counted as they start.
            if (dealer.handId() != lastHand) {
                lastHand = dealer.handId();
                ++handsHere;
            }
            now += Millis(500);
        }
        EXPECT_EQ(handsHere, 400) << "seed " << seed;
        // Shows that each seed went through time-outs or departures and not just through
        // undisturbed hands.
        EXPECT_GT(seen[Kind::TimedOut] + seen[Kind::Left], 0) << "seed " << seed;
        hands += handsHere;
    }
    EXPECT_GE(hands, 10000);
    EXPECT_GT(sidePots, 0);
}

namespace {

TEST(DealerSeats, AHeldSeatIsNobodyElsesAndASeatSittingOutIsNotDealt) {
    Table t({{0, 100}, {1, 100}});
    // Seat 4 is held for serial 700. The lines below try the ways past that hold: another
    // reservation, another player sitting down and a bot looking for a seat.
    ASSERT_TRUE(t.dealer.reserve(4, 700));
    EXPECT_FALSE(t.dealer.reserve(4, 701));
    EXPECT_FALSE(t.dealer.reserve(0, 700)) << "taken";
    EXPECT_EQ(t.dealer.sit(4, 701, "Other", 50), "seat taken");
    // A bot looking for a seat passes the held one by.
    gamesim::BotPlayers bots(1, 7, {.seatsWanted = 3});
    bots.step(t.dealer, Millis(0));
    EXPECT_EQ(t.dealer.seat(4).serial, 0u);
    // The holder may take the seat, and the last argument seats them sitting out, as the hand
    // start below confirms. Taking it also uses up the reservation.
    EXPECT_EQ(t.dealer.sit(4, 700, "Holder", 50, true), "");
    EXPECT_EQ(t.dealer.reservedBy(4), 0u);
    t.dealer.release(4);
    t.collect();
    t.dealer.advance(Millis(0));
    t.collect();
    const auto started = t.ofKind(Kind::HandStarted);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(std::count(started.back().seats.begin(), started.back().seats.end(), 4), 0) << "sitting out";
    t.dealer.sitIn(4);
    // Read straight from the dealer, since the earlier events were collected before; the last one
    // waiting must come from sitting in.
    EXPECT_EQ(t.dealer.takeEvents().back().kind, Kind::SatIn);
}

}  // namespace
