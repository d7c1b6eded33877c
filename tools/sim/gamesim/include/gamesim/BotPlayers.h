#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "gamesim/DealerEvent.h"
#include "gamesim/SeededRandom.h"

namespace gamesim {

class TableDealer;

/// How the bots of a table behave. Chances are in thousandths.
struct BotConfig {
    std::chrono::milliseconds thinkTime{0};
    int seatsWanted = 5;               ///< bots keep arriving until this many sit
    std::uint32_t raiseCap = 3;        ///< raises per betting round, all bots together
    std::uint32_t allInChance = 30;
    std::uint32_t timeOutChance = 10;  ///< of a turn left to run out
    std::uint32_t sitOutChance = 10;   ///< between hands
    std::uint32_t leaveChance = 10;    ///< between hands
    std::uint32_t arriveChance = 400;  ///< between hands, while seats are wanted
    std::uint32_t firstSerial = 900001;
};

/// The bots of one table, with a seeded policy: their own reading of their hand (a pair or high
/// cards before the flop, the category after), a seeded draw, a cap on raises per round, and now and
/// then an all-in, a turn left to time out, a sit-out, a leave or a new bot arriving. The same seed
/// and the same other players' actions give the same hands.
class BotPlayers {
  public:
    BotPlayers(std::uint64_t seed, std::uint32_t tableId, BotConfig config);

    /// Acts for a bot on turn once its think time has passed; between hands lets bots come, go, sit
    /// out and back in. Faults of the table are not the bots' business: they only make legal moves.
    void step(TableDealer& table, std::chrono::milliseconds now);
    bool isBot(std::uint32_t serial) const { return m_bots.count(serial) != 0; }
    /// A bot's name ("Bot 900001").
    static std::string nameOf(std::uint32_t serial);

  private:
    void betweenHands(TableDealer& table, std::chrono::milliseconds now);
    void comeAndGo(TableDealer& table, std::chrono::milliseconds now);
    void actOnTurn(TableDealer& table, int seat, std::chrono::milliseconds now);
    std::uint32_t strength(const TableDealer& table, int seat) const;

    SeededRandom m_random;
    BotConfig m_config;
    std::set<std::uint32_t> m_bots;
    std::uint32_t m_nextSerial;
    // The turn already decided (hand id, seat, betting round), so a bot left to time out stays idle.
    std::uint64_t m_decidedTurn = 0;
    std::uint64_t m_raiseRound = 0;
    std::uint32_t m_raises = 0;
    std::uint32_t m_lastHandSeen = 0;
};

}  // namespace gamesim
