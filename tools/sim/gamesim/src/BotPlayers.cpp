/*
 * Runs one table's bots: it fills seats between hands and picks the bots' actions during them.
 * Each step leads either to the between-hands upkeep or, once a bot on turn has waited its think
 * time, to a decision. The hand and turn keys kept between calls stop repeated steps from drawing
 * again for the same pause or turn. All chance comes from one seeded generator, so adding,
 * dropping or reordering a draw changes the later choices for a seed.
 */
#include "gamesim/BotPlayers.h"

#include <algorithm>
#include <array>
#include <bit>

#include "gamesim/HandRanker.h"
#include "gamesim/TableDealer.h"

namespace gamesim {

// The offset keeps the bots' random stream apart from the deck's, which uses the plain table id.
// First serials lie 1000 apart, so neighbouring tables' ranges stay separate for up to 1000
// arrivals each.
BotPlayers::BotPlayers(std::uint64_t seed, std::uint32_t tableId, BotConfig config)
    : m_random(seed, 0xb0750000ULL + tableId), m_config(config), m_nextSerial(config.firstSerial + tableId * 1000) {}

std::string BotPlayers::nameOf(std::uint32_t serial) {
    return "Bot " + std::to_string(serial);
}

void BotPlayers::step(TableDealer& table, std::chrono::milliseconds now) {
    if (!table.handRunning()) {
        betweenHands(table, now);
        return;
    }
    const int turn = table.turnSeat();
    if (turn < 0 || !isBot(table.seat(turn).serial)) return;
    // Derived from the deadline: 20000 ms with a turn time of 15000 ms means the turn began at
    // 5000 ms.
    const auto turnStart = table.turnDeadline() - table.config().turnTime;
    if (now < turnStart + m_config.thinkTime) return;
    actOnTurn(table, turn, now);
}

void BotPlayers::betweenHands(TableDealer& table, std::chrono::milliseconds now) {
    const bool newPause = table.handId() != m_lastHandSeen;
    m_lastHandSeen = table.handId();
    if (newPause) comeAndGo(table, now);
    const auto dealable = [&table] {
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            const TableDealer::Seat& seat = table.seat(i);
            n += seat.occupied() && !seat.sittingOut && seat.stack > 0 ? 1 : 0;
        }
        return n;
    };
    // A table that cannot deal calls everybody back and fills up at once; otherwise now and then one
    // more bot arrives.
    if (dealable() < 2)
        for (int i = 0; i < 9; ++i)
            if (isBot(table.seat(i).serial)) table.sitIn(i);
    int bots = 0;
    for (int i = 0; i < 9; ++i) bots += table.seat(i).occupied() && isBot(table.seat(i).serial) ? 1 : 0;
    // Testing newPause before drawing gives one chance per pause, however many steps the pause
    // lasts.
    const bool arrive = dealable() < 2 || (newPause && m_random.perMille(m_config.arriveChance));
    if (bots >= m_config.seatsWanted || !arrive) return;
    const TableConfig& config = table.config();
    // Seats at most one bot per step, so a table still short of players gets its next one on a
    // later step.
    for (int i = 0; i < 9; ++i) {
        if (table.seat(i).serial != 0 || table.reservedBy(i) != 0) continue;
        const std::uint32_t serial = m_nextSerial++;
        // The + 1 makes the maximum reachable: limits 40 and 200 give 161 possible buy-ins.
        const std::uint32_t span = config.stakes.maxBuyIn - config.stakes.minBuyIn + 1;
        if (table.sit(i, serial, nameOf(serial), config.stakes.minBuyIn + m_random.below(span)).empty()) m_bots.insert(serial);
        return;
    }
}

// Makes at most one change per bot. A bot without chips rebuys half the time and otherwise leaves,
// with no second draw.
void BotPlayers::comeAndGo(TableDealer& table, std::chrono::milliseconds now) {
    const TableConfig& config = table.config();
    for (int i = 0; i < 9; ++i) {
        const TableDealer::Seat& seat = table.seat(i);
        if (!seat.occupied() || !isBot(seat.serial)) continue;
        // Copied because seat refers to the dealer's own record, which leaving may clear before
        // the erase below.
        const std::uint32_t serial = seat.serial;
        if (seat.sittingOut) {
            table.sitIn(i);
        } else if (seat.stack == 0 && m_random.perMille(500)) {
            (void)table.rebuy(i, config.stakes.minBuyIn);
        } else if (seat.stack == 0 || m_random.perMille(m_config.leaveChance)) {
            table.leave(i, now);
            m_bots.erase(serial);
        } else if (m_random.perMille(m_config.sitOutChance)) {
            table.sitOut(i);
        }
    }
}

// Before the flop, pairs score 600 (deuces) to 960 (aces), above the best unpaired hand, ace-king,
// at 575.
std::uint32_t BotPlayers::strength(const TableDealer& table, int seatIndex) const {
    const TableDealer::Seat& seat = table.seat(seatIndex);
    const int high = std::max(seat.cards[0] % 13, seat.cards[1] % 13);
    const int low = std::min(seat.cards[0] % 13, seat.cards[1] % 13);
    if (table.board().size() < 3) return high == low ? 600 + static_cast<std::uint32_t>(high) * 30 : static_cast<std::uint32_t>(high + low) * 25;
    // After the flop: the category of the best five it can make with what is out.
    std::array<int, 7> seven{seat.cards[0], seat.cards[1], -1, -1, -1, -1, -1};
    const auto& board = table.board();
    std::copy(board.begin(), board.end(), seven.begin() + 2);
    int best = 0;
    const std::size_t known = 2 + board.size();
    // Each mask with five bits set is one five-card choice: 1 on the flop, 6 on the turn, 21 on
    // the river.
    for (std::uint32_t mask = 0; mask < (1U << known); ++mask) {
        if (std::popcount(mask) != 5) continue;
        std::array<int, 5> five{};
        std::size_t n = 0;
        for (std::size_t i = 0; i < known; ++i)
            if ((mask >> i) & 1U) five[n++] = seven[i];
        best = std::max(best, static_cast<int>(HandRanker::read(five).category));
    }
    return 300 + static_cast<std::uint32_t>(best) * 120;
}

void BotPlayers::actOnTurn(TableDealer& table, int seatIndex, std::chrono::milliseconds now) {
    const std::uint64_t turnKey = (static_cast<std::uint64_t>(table.handId()) << 16) |
                                  (static_cast<std::uint64_t>(table.stage()) << 8) | static_cast<std::uint64_t>(seatIndex);
    const std::uint64_t roundKey = turnKey >> 8;
    if (roundKey != m_raiseRound) {
        m_raiseRound = roundKey;
        m_raises = 0;
    }
    if (turnKey == m_decidedTurn) return;  // left to run out
    // Stored before the time-out draw, so a bot letting its turn lapse is not asked again on the
    // next step.
    m_decidedTurn = turnKey;
    if (m_random.perMille(m_config.timeOutChance)) return;

    const TableDealer::Seat& seat = table.seat(seatIndex);
    const std::uint32_t toCall = table.currentBet() > seat.bet ? table.currentBet() - seat.bet : 0;
    const std::uint32_t minRaise = table.minimumRaise(seatIndex);
    const std::uint32_t power = strength(table, seatIndex);
    // One draw serves both tests: power 575 raises below 287, calls below 875 and otherwise folds
    // to a bet.
    const std::uint32_t draw = m_random.below(1000);
    const bool mayRaise = m_raises < m_config.raiseCap;

    ActionKind action = toCall == 0 ? ActionKind::Check : ActionKind::Fold;
    std::uint32_t amount = 0;
    if (mayRaise && seat.stack > toCall && m_random.perMille(m_config.allInChance)) {
        action = ActionKind::Raise;
        amount = seat.stack;
    } else if (mayRaise && draw < power / 2 && seat.stack >= minRaise) {
        action = ActionKind::Raise;
        // With a minimum of 4, a stack of 50 gives 4 to 12 and a stack of 10 gives 4 to 10.
        amount = minRaise + m_random.below(std::min<std::uint32_t>(seat.stack - minRaise, 2 * minRaise) + 1);
    } else if (toCall > 0 && draw < power + 300) {
        action = ActionKind::Call;
    }
    if (action == ActionKind::Raise) ++m_raises;
    // Cleared because a later raise can bring the same seat back on turn in this stage, under the
    // same key.
    m_decidedTurn = 0;
    (void)table.act(seatIndex, action, amount, now);
}

}  // namespace gamesim
