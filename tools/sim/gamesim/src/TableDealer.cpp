/*
 * Runs the hands of a nine-seat poker table as a state machine driven by act, leave and the clock
 * passed to advance. A hand goes from startHand through turns and afterAction to nextRound, which
 * deals the board, and ends in finishHand, awardPots and endHand. Each seat tracks its stack, its
 * bet in the current round and its contribution to the whole hand; side pots and returned bets are
 * worked out from the contributions. Changes are queued as events until takeEvents collects them,
 * and the chip ledger is checked after steps that move chips.
 */
#include "gamesim/TableDealer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "gamesim/HandRanker.h"

namespace gamesim {

std::string BettingStructure::text() const {
    return std::to_string(smallBlind) + "/" + std::to_string(bigBlind);
}

TableDealer::TableDealer(TableConfig config, std::uint64_t runSeed)
    : m_config(std::move(config)), m_deck(runSeed, m_config.id) {
    // startHand increments before use, so the first hand at table 3 is 300001. The id is read from
    // m_config because the parameter has been moved from.
    m_handId = m_config.id * 100000;
}

// Serial 0 marks an empty seat, so looking it up gives -1 rather than the first free seat.
int TableDealer::seatOf(std::uint32_t serial) const {
    for (int i = 0; i < 9; ++i)
        if (serial != 0 && m_seats[static_cast<std::size_t>(i)].serial == serial) return i;
    return -1;
}

int TableDealer::occupiedSeats() const {
    return static_cast<int>(std::count_if(m_seats.begin(), m_seats.end(), [](const Seat& s) { return s.occupied(); }));
}

// Counts only chips from closed betting rounds; bets of the current round are still in front of
// the players.
std::uint32_t TableDealer::potTotal() const {
    std::uint32_t total = 0;
    for (const Seat& s : m_seats) total += s.contributed - s.bet;
    return total;
}

// The result is the number of chips to put in, including the call, not the new bet level. With a
// big blind of 10, facing 30 more gives 60, while facing 10 or nothing gives 20.
std::uint32_t TableDealer::minimumRaise(int index) const {
    const Seat& s = seat(index);
    const std::uint32_t toCall = m_currentBet > s.bet ? m_currentBet - s.bet : 0;
    const std::uint32_t big = m_config.stakes.bigBlind;
    return toCall > big ? 2 * toCall : 2 * big;
}

// A contribution already includes the current bet, so adding the bet as well would count those
// chips twice.
std::int64_t TableDealer::ledgerActual() const {
    std::int64_t total = 0;
    for (const Seat& s : m_seats) total += static_cast<std::int64_t>(s.stack) + s.contributed;
    return total;
}

// Returns an empty string on success, otherwise the reason for the refusal. All checks come before
// the first change, so a refused player leaves the table as it was. A reserved seat is open only
// to the serial that holds it, and sitting down uses up the reservation.
std::string TableDealer::sit(int index, std::uint32_t serial, const std::string& name, std::uint32_t buyIn,
                             bool sittingOut) {
    if (index < 0 || index > 8) return "no such seat";
    if (serial == 0) return "no player";
    if (at(index).serial != 0) return "seat taken";
    if (m_reserved[static_cast<std::size_t>(index)] != 0 && m_reserved[static_cast<std::size_t>(index)] != serial)
        return "seat taken";
    if (seatOf(serial) >= 0) return "already seated";
    if (buyIn < m_config.stakes.minBuyIn || buyIn > m_config.stakes.maxBuyIn) return "buy-in outside the table's limits";
    m_reserved[static_cast<std::size_t>(index)] = 0;
    Seat& s = at(index);
    s = Seat{};
    s.serial = serial;
    s.name = name;
    s.stack = buyIn;
    s.sittingOut = sittingOut;
    m_chipsIn += buyIn;
    emit({.kind = DealerEvent::Kind::Arrived, .seat = index, .serial = serial, .amount = buyIn, .stack = buyIn});
    checkLedger("sit");
    return {};
}

// Repeating a reservation for the same serial succeeds and changes nothing.
bool TableDealer::reserve(int index, std::uint32_t serial) {
    if (index < 0 || index > 8 || serial == 0 || at(index).serial != 0) return false;
    std::uint32_t& holder = m_reserved[static_cast<std::size_t>(index)];
    if (holder != 0 && holder != serial) return false;
    holder = serial;
    return true;
}

void TableDealer::release(int index) {
    if (index >= 0 && index <= 8) m_reserved[static_cast<std::size_t>(index)] = 0;
}

std::string TableDealer::rebuy(int index, std::uint32_t amount) {
    if (index < 0 || index > 8 || !at(index).occupied()) return "no player on the seat";
    Seat& s = at(index);
    // Only a player dealt into the running hand is refused; someone sitting it out may add chips
    // in the meantime.
    if (s.inHand && handRunning()) return "a hand is under way";
    if (amount == 0 || s.stack + amount > m_config.stakes.maxBuyIn) return "rebuy outside the table's limits";
    s.stack += amount;
    m_chipsIn += amount;
    emit({.kind = DealerEvent::Kind::Rebought, .seat = index, .serial = s.serial, .amount = amount, .stack = s.stack});
    checkLedger("rebuy");
    return {};
}

// Only the stack leaves the table. In a running hand the seat stays occupied and folded, because
// its contribution is still needed to build the pots; endHand clears it later.
void TableDealer::leave(int index, Millis now) {
    if (index < 0 || index > 8 || !at(index).occupied()) return;
    Seat& s = at(index);
    const std::uint32_t serial = s.serial;
    const std::uint32_t took = s.stack;
    const bool onTurn = handRunning() && index == m_turn;
    // endHand times the next hand from m_now, and leaving can end the hand.
    m_now = now;
    m_chipsOut += took;
    s.stack = 0;
    if (handRunning() && s.inHand) {
        s.leaving = true;  // its chips stay in the pot until the hand ends
        s.folded = true;
    } else {
        s = Seat{};
    }
    emit({.kind = DealerEvent::Kind::Left, .seat = index, .serial = serial, .amount = took});
    checkLedger("leave");
    // When the leaver was on turn, play has to move on. Otherwise the current turn goes on, unless
    // only one player is left to win.
    if (onTurn)
        afterAction(index, now);
    else if (handRunning() && notFolded() <= 1)
        finishHand();
}

// Affects only the next deal: canAct does not look at the flag, so a player already in a hand
// plays it out. A repeated call emits no second event.
void TableDealer::sitOut(int index) {
    if (index < 0 || index > 8 || !at(index).occupied() || at(index).sittingOut) return;
    at(index).sittingOut = true;
    emit({.kind = DealerEvent::Kind::SatOut, .seat = index, .serial = at(index).serial});
}

void TableDealer::sitIn(int index) {
    if (index < 0 || index > 8 || !at(index).occupied() || !at(index).sittingOut) return;
    at(index).sittingOut = false;
    emit({.kind = DealerEvent::Kind::SatIn, .seat = index, .serial = at(index).serial});
}

// Searches clockwise and tries the starting seat last, so a sole match finds itself. A start of -1
// begins at seat 0; the result is -1 if no seat matches.
int TableDealer::nextSeat(int from, const std::function<bool(const Seat&)>& wanted) const {
    for (int step = 1; step <= 9; ++step) {
        const int index = (from + step + 9) % 9;
        if (wanted(seat(index))) return index;
    }
    return -1;
}

// A player without chips keeps the seat but is passed over until a rebuy.
bool TableDealer::canBeDealt(const Seat& s) const {
    return s.occupied() && !s.sittingOut && s.stack > 0;
}

bool TableDealer::canAct(const Seat& s) const {
    return s.inHand && !s.folded && !s.allIn && !s.leaving;
}

// Must be called repeatedly, as nothing else enforces the turn deadline or starts a hand. One call
// handles at most one timeout or one new hand.
void TableDealer::advance(Millis now) {
    m_now = now;
    if (handRunning()) {
        if (m_turn >= 0 && now >= m_deadline) {
            const int index = m_turn;
            emit({.kind = DealerEvent::Kind::TimedOut, .seat = index, .serial = at(index).serial,
                  .stack = at(index).stack, .bet = at(index).bet});
            // A timeout folds even where a check would be free, and sits the player out so that
            // later hands do not wait for them.
            at(index).folded = true;
            at(index).acted = true;
            sitOut(index);
            afterAction(index, now);
        }
        return;
    }
    if (now < m_nextHandAt) return;
    const auto dealable = std::count_if(m_seats.begin(), m_seats.end(), [this](const Seat& s) { return canBeDealt(s); });
    if (dealable >= 2) startHand(now);
}

void TableDealer::startHand(Millis now) {
    ++m_handId;
    m_board.clear();
    m_currentBet = 0;
    std::vector<int> dealt;
    for (int i = 0; i < 9; ++i) {
        Seat& s = at(i);
        s.bet = s.contributed = 0;
        s.folded = s.allIn = s.acted = false;
        s.inHand = canBeDealt(s);
        s.cards = {-1, -1};
        if (s.inHand) dealt.push_back(i);
    }
    // The button moves to the next seat that was dealt in, so inHand must be set for all seats
    // first.
    m_dealer = nextSeat(m_dealer < 0 ? -1 : m_dealer, [](const Seat& s) { return s.inHand; });
    m_stage = Stage::PreFlop;
    emit({.kind = DealerEvent::Kind::HandStarted, .seat = m_dealer, .handId = m_handId, .seats = dealt});

    const auto inHand = [](const Seat& s) { return s.inHand; };
    // Heads-up the dealer posts the small blind and acts first before the flop.
    const int small = dealt.size() == 2 ? m_dealer : nextSeat(m_dealer, inHand);
    const int big = nextSeat(small, inHand);
    post(small, m_config.stakes.smallBlind, false);
    post(big, m_config.stakes.bigBlind, true);
    m_currentBet = std::max(at(small).bet, at(big).bet);
    // A big blind who is all in for less does not lower the price: with blinds of 5/10 and a big
    // blind holding 4, the others still have to match 10.
    if (m_currentBet < m_config.stakes.bigBlind) m_currentBet = m_config.stakes.bigBlind;

    m_deck.shuffle();
    // The prepared cards go on after the shuffle, which would otherwise scatter them, and the
    // exchange uses them for this hand only.
    m_deck.putOnTop(std::exchange(m_nextDeal, {}));
    for (int round = 0; round < 2; ++round)
        for (int step = 1; step <= 9; ++step) {
            // Starts left of the dealer, who comes last at step 9.
            const int index = (m_dealer + step) % 9;
            if (at(index).inHand) at(index).cards[static_cast<std::size_t>(round)] = m_deck.next();
        }
    for (int index : dealt)
        emit({.kind = DealerEvent::Kind::HoleCards, .seat = index, .serial = at(index).serial,
              .cards = {at(index).cards[0], at(index).cards[1]}});
    emit({.kind = DealerEvent::Kind::StageBegun, .stage = Stage::PreFlop});
    checkLedger("blinds");

    const int first = nextSeat(big, [this](const Seat& s) { return canAct(s); });
    // A lone player able to act gets a turn only if there is still something to call. Heads-up
    // with blinds 5/10 and the small blind all in for 5, the big blind has nothing to decide and
    // the board runs out.
    if (ableToAct() >= 2 || (first >= 0 && at(first).bet < m_currentBet))
        beginTurn(first, now);
    else
        nextRound(now);
}

void TableDealer::post(int index, std::uint32_t amount, bool big) {
    const std::uint32_t paid = std::min(amount, at(index).stack);  // a short blind goes all in
    putIn(index, paid);
    emit({.kind = DealerEvent::Kind::Blind, .seat = index, .serial = at(index).serial, .amount = paid,
          .stack = at(index).stack, .bet = at(index).bet, .big = big});
}

// The amount must not exceed the stack, as the unsigned subtraction would wrap; callers cap or
// check it first.
void TableDealer::putIn(int index, std::uint32_t amount) {
    Seat& s = at(index);
    s.stack -= amount;
    s.bet += amount;
    s.contributed += amount;
    if (s.stack == 0) s.allIn = true;
}

// For a raise, amount is the chips added now, including the call; the other actions set it
// themselves. Refusals return before any chips move, so the player stays on turn and can try
// again.
std::string TableDealer::act(int index, ActionKind action, std::uint32_t amount, Millis now) {
    if (!handRunning() || index != m_turn) return "not on turn";
    m_now = now;
    Seat& s = at(index);
    const std::uint32_t toCall = m_currentBet > s.bet ? m_currentBet - s.bet : 0;
    switch (action) {
        case ActionKind::Fold:
            s.folded = true;
            amount = 0;
            break;
        case ActionKind::Check:
            if (toCall != 0) return "check facing a bet";
            amount = 0;
            break;
        case ActionKind::Call:
            if (toCall == 0) return "call with nothing to call";
            amount = std::min(toCall, s.stack);  // for less: all in
            putIn(index, amount);
            break;
        case ActionKind::Raise: {
            if (amount > s.stack) return "raise above the stack";
            // An all-in may be below the minimum raise, but must exceed the call. With 30 to call
            // and a big blind of 10 the minimum is 60, yet a stack of 45 may go in whole.
            const bool allIn = amount == s.stack && amount > toCall;
            if (amount < minimumRaise(index) && !allIn) return "raise below the minimum";
            putIn(index, amount);
            m_currentBet = std::max(m_currentBet, s.bet);
            // Everyone has to answer the new bet. This clears the raiser's flag too, which is set
            // again below the switch.
            for (Seat& other : m_seats) other.acted = false;
            break;
        }
    }
    s.acted = true;
    emit({.kind = DealerEvent::Kind::Action, .seat = index, .serial = s.serial, .amount = amount, .stack = s.stack,
          .bet = s.bet, .action = action});
    checkLedger("action");
    afterAction(index, now);
    return {};
}

int TableDealer::notFolded() const {
    return static_cast<int>(std::count_if(m_seats.begin(), m_seats.end(), [](const Seat& s) { return s.inHand && !s.folded; }));
}

int TableDealer::ableToAct() const {
    return static_cast<int>(std::count_if(m_seats.begin(), m_seats.end(), [this](const Seat& s) { return canAct(s); }));
}

// Matching the bet is not enough, the player must also have acted. Posting a blind does not count
// as acting, so the big blind still gets a turn when everyone just calls.
bool TableDealer::roundClosed() const {
    return std::all_of(m_seats.begin(), m_seats.end(),
                       [this](const Seat& s) { return !canAct(s) || (s.acted && s.bet == m_currentBet); });
}

// Shared ending of an action, a timeout and a departure on turn. The order matters: a single
// remaining player wins at once, without further turns or board cards.
void TableDealer::afterAction(int index, Millis now) {
    if (notFolded() <= 1) {
        m_turn = -1;
        finishHand();
        return;
    }
    if (!roundClosed()) {
        const int next = nextSeat(index, [this](const Seat& s) { return canAct(s) && !(s.acted && s.bet == m_currentBet); });
        if (next >= 0) {
            beginTurn(next, now);
            return;
        }
    }
    nextRound(now);
}

void TableDealer::beginTurn(int index, Millis now) {
    m_turn = index;
    m_deadline = now + m_config.turnTime;
    emit({.kind = DealerEvent::Kind::TurnStarted, .seat = index, .serial = at(index).serial});
}

void TableDealer::dealBoardTo(std::size_t size) {
    while (m_board.size() < size) m_board.push_back(m_deck.next());
    // The event carries the whole board so far, not just the new cards.
    emit({.kind = DealerEvent::Kind::Board, .cards = m_board});
}

void TableDealer::nextRound(Millis now) {
    m_turn = -1;
    // A bet nobody called goes back as the round closes, before the next stage collects the bets
    // into the pot (a client's model does so at each stage).
    returnUncalledBet();
    // Clearing the bets moves them into what potTotal counts; the contributions stay for
    // awardPots.
    for (Seat& s : m_seats) {
        s.bet = 0;
        s.acted = false;
    }
    m_currentBet = 0;
    // With at most one player able to bet, the rest of the board runs out without turns.
    const bool runOut = ableToAct() <= 1;
    // Runs once in normal play. In a run-out it repeats until the river case falls to the default
    // and ends the hand, so the turn below starts only when at least two players can act.
    do {
        switch (m_stage) {
            case Stage::PreFlop: m_stage = Stage::Flop; dealBoardTo(3); break;
            case Stage::Flop: m_stage = Stage::Turn; dealBoardTo(4); break;
            case Stage::Turn: m_stage = Stage::River; dealBoardTo(5); break;
            default: finishHand(); return;
        }
        emit({.kind = DealerEvent::Kind::StageBegun, .stage = m_stage});
    } while (runOut);
    // Search starts after the dealer, so heads-up the dealer acts last on these stages.
    beginTurn(nextSeat(m_dealer, [this](const Seat& s) { return canAct(s); }), now);
}

void TableDealer::returnUncalledBet() {
    // Only a bet of a player still in the hand can go back; a folded player's chips are dead.
    int top = -1;
    for (int i = 0; i < 9; ++i)
        if (seat(i).inHand && !seat(i).folded && (top < 0 || seat(i).contributed > seat(top).contributed)) top = i;
    if (top < 0) return;
    std::uint32_t second = 0;
    // Folded players count here, because their chips did match part of the bet. With 100 from the
    // top player, 60 from an all-in and 40 from a folder, 40 goes back.
    for (int i = 0; i < 9; ++i)
        if (i != top) second = std::max(second, seat(i).contributed);
    Seat& s = at(top);
    if (s.contributed <= second) return;
    const std::uint32_t back = s.contributed - second;
    s.contributed -= back;
    s.bet = s.bet > back ? s.bet - back : 0;
    s.stack += back;
    // The player holds chips again, so the all-in mark no longer applies.
    s.allIn = false;
    emit({.kind = DealerEvent::Kind::BetReturned, .seat = top, .serial = s.serial, .amount = back, .stack = s.stack, .bet = s.bet});
}

// With two or more players left it is reached only after the river, so awardPots can rely on five
// board cards.
void TableDealer::finishHand() {
    const bool showdown = notFolded() >= 2;
    // Needed here as well because a hand won by folds skips nextRound. If all fold to a big blind
    // of 10 with 5 from the small blind, 5 goes back and the pot is 10. After nextRound it finds
    // nothing more to return.
    returnUncalledBet();
    if (showdown)
        for (int i = 0; i < 9; ++i)
            if (seat(i).inHand && !seat(i).folded)
                emit({.kind = DealerEvent::Kind::Shows, .seat = i, .serial = seat(i).serial,
                      .cards = {seat(i).cards[0], seat(i).cards[1]}});
    m_stage = Stage::End;
    emit({.kind = DealerEvent::Kind::StageBegun, .stage = Stage::End});
    awardPots(showdown);
    endHand();
}

void TableDealer::awardPots(bool showdown) {
    std::map<int, int> values;  // seat -> hand value, lower is better
    for (int i = 0; i < 9; ++i) {
        const Seat& s = seat(i);
        if (!s.inHand || s.folded) continue;
        if (!showdown) {
            // With a single player left no cards are compared, and the board may be incomplete.
            values[i] = 0;
            continue;
        }
        const std::array<int, 7> seven{s.cards[0], s.cards[1], m_board[0], m_board[1],
                                       m_board[2], m_board[3], m_board[4]};
        values[i] = HandRanker::bestOfSeven(seven).value;
    }
    // Each distinct contribution ends a layer. With 30 from A, 80 each from B and C, and 50 from
    // D, who folded, the levels are 30, 50 and 80. The layers hold 120 for A, B and C, then 60 and
    // 60 for B and C, which merge into a side pot of 120.
    std::vector<std::uint32_t> levels;
    for (const Seat& s : m_seats)
        if (s.contributed > 0) levels.push_back(s.contributed);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    // The pots by contribution level; neighbouring levels with the same players eligible are one pot.
    struct Pot {
        std::uint32_t amount = 0;
        std::vector<int> eligible;
    };
    std::vector<Pot> pots;
    std::uint32_t below = 0;
    std::uint32_t carried = 0;  // a layer nobody still in the hand reached joins the next pot
    for (std::uint32_t level : levels) {
        Pot pot{carried, {}};
        for (int i = 0; i < 9; ++i) {
            const Seat& s = seat(i);
            // The part of this seat's contribution between the previous level and this one; it is
            // zero for a seat that stopped at or below the previous level.
            pot.amount += std::min(s.contributed, level) - std::min(s.contributed, below);
            if (values.count(i) != 0 && s.contributed >= level) pot.eligible.push_back(i);
        }
        below = level;
        carried = pot.eligible.empty() ? pot.amount : 0;
        if (pot.eligible.empty()) continue;
        if (!pots.empty() && pots.back().eligible == pot.eligible)
            pots.back().amount += pot.amount;
        else
            pots.push_back(std::move(pot));
    }

    std::vector<int> winnersAll;
    int potIndex = 0;
    for (const Pot& pot : pots) {
        const std::uint32_t amount = pot.amount;
        const std::vector<int>& eligible = pot.eligible;
        int bestValue = 1 << 30;
        for (int i : eligible) bestValue = std::min(bestValue, values[i]);
        // Winners clockwise from the dealer: the odd chips go to the first of them.
        std::vector<int> winners;
        for (int step = 1; step <= 9; ++step) {
            const int i = (m_dealer + step) % 9;
            if (std::find(eligible.begin(), eligible.end(), i) != eligible.end() && values[i] == bestValue)
                winners.push_back(i);
        }
        const auto count = static_cast<std::uint32_t>(winners.size());
        for (std::size_t w = 0; w < winners.size(); ++w) {
            // For example, 11 chips among three winners are paid as 4, 4 and 3.
            const std::uint32_t share = amount / count + (w < amount % count ? 1 : 0);
            Seat& s = at(winners[w]);
            s.stack += share;
            emit({.kind = DealerEvent::Kind::PotShare,
                  .seat = winners[w],
                  .serial = s.serial,
                  .amount = share,
                  .stack = s.stack,
                  .pot = potIndex,
                  .value = showdown ? bestValue : 0});
            // A player can win several pots but is listed once.
            if (std::find(winnersAll.begin(), winnersAll.end(), winners[w]) == winnersAll.end())
                winnersAll.push_back(winners[w]);
        }
        ++potIndex;
    }
    // The shares are already in the stacks, so contributions left standing would be counted twice
    // by the ledger.
    for (Seat& s : m_seats) s.bet = s.contributed = 0;
    emit({.kind = DealerEvent::Kind::Winners, .seats = winnersAll});
}

void TableDealer::endHand() {
    for (Seat& s : m_seats) {
        // Seats of players who left mid-hand are freed only now, after their contributions have
        // gone into the pots.
        if (s.leaving) s = Seat{};
        s.inHand = false;
    }
    m_turn = -1;
    m_currentBet = 0;
    m_stage = Stage::Waiting;
    // Counts from the last time given to act, leave or advance, whichever ended the hand.
    m_nextHandAt = m_now + m_config.handPause;
    checkLedger("hand end");
}

void TableDealer::emit(DealerEvent event) {
    m_events.push_back(std::move(event));
}

// A mismatch is reported as a Fault event in the same queue; play goes on.
void TableDealer::checkLedger(const char* where) {
    if (ledgerActual() != ledgerExpected())
        emit({.kind = DealerEvent::Kind::Fault,
              .text = std::string("chip ledger broken after ") + where + ": " + std::to_string(ledgerActual()) +
                      " on the table, " + std::to_string(ledgerExpected()) + " expected"});
}

// Leaves the queue empty, so each event is handed out once, in the order it was emitted.
std::vector<DealerEvent> TableDealer::takeEvents() {
    return std::exchange(m_events, {});
}

const char* stageName(Stage stage) {
    switch (stage) {
        case Stage::Waiting: return "waiting";
        case Stage::PreFlop: return "pre-flop";
        case Stage::Flop: return "flop";
        case Stage::Turn: return "turn";
        case Stage::River: return "river";
        case Stage::End: return "end";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* actionName(ActionKind action) {
    switch (action) {
        case ActionKind::Fold: return "fold";
        case ActionKind::Check: return "check";
        case ActionKind::Call: return "call";
        case ActionKind::Raise: return "raise";
    }
    return "";
}

}  // namespace gamesim
