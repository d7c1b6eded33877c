/*
 * Drives one table by letting the bots act on the dealer, then advancing its clock and handing
 * back the resulting events.
 */
#include "gamesim/SimTable.h"

#include <utility>

namespace gamesim {

SimTable::SimTable(TableConfig config, std::uint64_t runSeed, BotConfig bots)
    : m_dealer(std::move(config), runSeed), m_bots(runSeed, m_dealer.config().id, bots) {}

std::vector<DealerEvent> SimTable::step(std::chrono::milliseconds now) {
    // Bots go first, so an action made in the step that reaches the deadline still beats the
    // timeout.
    m_bots.step(m_dealer, now);
    m_dealer.advance(now);
    return m_dealer.takeEvents();
}

}  // namespace gamesim
