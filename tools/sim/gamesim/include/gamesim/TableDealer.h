#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamesim/DealerEvent.h"
#include "gamesim/DeckShuffle.h"

namespace gamesim {

/// Blinds and buy-in limits of a table.
struct BettingStructure {
    std::uint32_t smallBlind = 1;
    std::uint32_t bigBlind = 2;
    std::uint32_t minBuyIn = 40;
    std::uint32_t maxBuyIn = 200;
    /// As the table list shows it ("1/2").
    std::string text() const;
};

struct TableConfig {
    std::uint32_t id = 1;
    std::string name;
    BettingStructure stakes;
    std::chrono::milliseconds turnTime{15000};
    /// Pause between the end of a hand and the next deal.
    std::chrono::milliseconds handPause{0};
};

/// One table's dealer: seats 0 to 8, the hands with their blinds, betting rounds, side pots and
/// showdown, time-outs, sitting out and leaving. No sockets and no clock of its own: every call takes
/// the time it happens at, so tests step time without sleeping. Every change is told as events (taken
/// with `takeEvents`), and the chip ledger (stacks + bets + pots = buy-ins + rebuys - what leaving
/// players took) is checked after each; a broken ledger is a Fault event.
class TableDealer {
  public:
    using Millis = std::chrono::milliseconds;

    struct Seat {
        std::uint32_t serial = 0;  ///< 0: empty
        std::string name;
        std::uint32_t stack = 0;
        std::uint32_t bet = 0;          ///< this betting round
        std::uint32_t contributed = 0;  ///< this hand, bets included
        bool inHand = false;            ///< dealt into the hand under way
        bool folded = false;
        bool allIn = false;
        bool acted = false;             ///< acted since the last raise in this round
        bool sittingOut = false;
        bool leaving = false;           ///< left during the hand; the seat frees at its end
        std::array<int, 2> cards{-1, -1};
        bool occupied() const { return serial != 0 && !leaving; }
    };

    TableDealer(TableConfig config, std::uint64_t runSeed);

    const TableConfig& config() const { return m_config; }
    const Seat& seat(int index) const { return m_seats[static_cast<std::size_t>(index)]; }
    int seatOf(std::uint32_t serial) const;
    Stage stage() const { return m_stage; }
    bool handRunning() const { return m_stage != Stage::Waiting; }
    std::uint32_t handId() const { return m_handId; }
    int dealerSeat() const { return m_dealer; }
    /// The seat on turn, -1 for none.
    int turnSeat() const { return m_turn; }
    Millis turnDeadline() const { return m_deadline; }
    const std::vector<int>& board() const { return m_board; }
    std::uint32_t currentBet() const { return m_currentBet; }
    /// Chips in the pots, the bets of this round not included.
    std::uint32_t potTotal() const;
    /// The smallest raise (chips added) the seat may make now.
    std::uint32_t minimumRaise(int seat) const;
    int occupiedSeats() const;

    /// Seats a player with a buy-in (within the limits), playing or sitting out until `sitIn`. An empty
    /// error means it worked.
    [[nodiscard]] std::string sit(int seat, std::uint32_t serial, const std::string& name, std::uint32_t buyIn,
                                  bool sittingOut = false);
    /// Holds an empty seat for a player who asked for it and has not bought in yet: nobody else sits
    /// there until `release`. False when the seat is taken or held for another.
    [[nodiscard]] bool reserve(int seat, std::uint32_t serial);
    void release(int seat);
    /// Who holds the seat (0: nobody).
    std::uint32_t reservedBy(int seat) const { return m_reserved[static_cast<std::size_t>(seat)]; }
    /// Adds chips to a seated player's stack between hands (a rebuy).
    [[nodiscard]] std::string rebuy(int seat, std::uint32_t amount);
    /// The player leaves: folds a hand under way, takes the stack, frees the seat.
    void leave(int seat, Millis now);
    void sitOut(int seat);
    void sitIn(int seat);

    /// A player's action on turn. An empty result means it was legal and done; otherwise it names the
    /// fault and nothing changed.
    [[nodiscard]] std::string act(int seat, ActionKind action, std::uint32_t amount, Millis now);

    /// Moves time on: a turn past its deadline times out (fold, then sat out); between hands a new
    /// hand starts when two players can play.
    void advance(Millis now);

    /// The next hand deals these cards first: the hole cards, two rounds clockwise from the seat after
    /// the dealer, then the board. For tests of known hands.
    void setNextDeal(std::vector<int> cards) { m_nextDeal = std::move(cards); }

    std::vector<DealerEvent> takeEvents();
    /// Buy-ins + rebuys - what leaving players took.
    std::int64_t ledgerExpected() const { return m_chipsIn - m_chipsOut; }
    std::int64_t ledgerActual() const;

  private:
    Seat& at(int index) { return m_seats[static_cast<std::size_t>(index)]; }
    int nextSeat(int from, const std::function<bool(const Seat&)>& wanted) const;
    bool canBeDealt(const Seat& seat) const;
    bool canAct(const Seat& seat) const;
    void startHand(Millis now);
    void post(int seat, std::uint32_t amount, bool big);
    void putIn(int seat, std::uint32_t amount);
    void afterAction(int seat, Millis now);
    bool roundClosed() const;
    int notFolded() const;
    int ableToAct() const;
    void nextRound(Millis now);
    void dealBoardTo(std::size_t size);
    void beginTurn(int seat, Millis now);
    void finishHand();
    void returnUncalledBet();
    void awardPots(bool showdown);
    void endHand();
    void emit(DealerEvent event);
    void checkLedger(const char* where);

    TableConfig m_config;
    DeckShuffle m_deck;
    std::array<Seat, 9> m_seats{};
    std::array<std::uint32_t, 9> m_reserved{};
    Stage m_stage = Stage::Waiting;
    std::uint32_t m_handId = 0;
    int m_dealer = -1;
    int m_turn = -1;
    Millis m_deadline{0};
    Millis m_nextHandAt{0};
    Millis m_now{0};
    std::vector<int> m_board;
    std::uint32_t m_currentBet = 0;
    std::int64_t m_chipsIn = 0;
    std::int64_t m_chipsOut = 0;
    std::vector<DealerEvent> m_events;
    std::vector<int> m_nextDeal;
};

}  // namespace gamesim
