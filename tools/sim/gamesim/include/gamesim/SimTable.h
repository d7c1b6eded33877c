#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "gamesim/BotPlayers.h"
#include "gamesim/DealerEvent.h"
#include "gamesim/TableDealer.h"

namespace gamesim {

/// A table the simulator runs: its dealer and its bots, moved on together.
class SimTable {
  public:
    SimTable(TableConfig config, std::uint64_t runSeed, BotConfig bots);

    TableDealer& dealer() { return m_dealer; }
    const TableDealer& dealer() const { return m_dealer; }
    std::uint32_t id() const { return m_dealer.config().id; }
    bool isBot(std::uint32_t serial) const { return m_bots.isBot(serial); }

    /// Lets the bots act and come and go, and the dealer time out turns and deal, at `now`; returns
    /// what happened since the last call, in order.
    std::vector<DealerEvent> step(std::chrono::milliseconds now);
    /// What happened since the last call (after a player's own request).
    std::vector<DealerEvent> takeEvents() { return m_dealer.takeEvents(); }

  private:
    TableDealer m_dealer;
    BotPlayers m_bots;
};

}  // namespace gamesim
