#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamesim/BotPlayers.h"
#include "gamesim/TableDealer.h"

namespace gamesim {

/// A bot as the web API shows it: name, chips and statistics.
struct BotProfile {
    std::uint32_t serial = 0;
    std::string name;
    std::uint64_t chips = 0;
    std::uint32_t level = 1;
    std::uint32_t handsPlayed = 0;
    std::uint32_t handsWon = 0;
};

/// The bots that can sit at the given tables, so that the web API knows them as users before they
/// arrive (their seats show names and their profiles open). Each table's bots are numbered from its
/// own first serial, in arrival order; `perTable` covers that many arrivals.
class BotRoster {
  public:
    static std::vector<BotProfile> profiles(const std::vector<TableConfig>& tables, const BotConfig& config,
                                            std::uint64_t seed, int perTable = 64);
    /// Three tables of distinct structures whose buy-ins stay below `bankroll`, three seconds between
    /// hands.
    static std::vector<TableConfig> defaultTables(std::uint64_t bankroll);
};

}  // namespace gamesim
