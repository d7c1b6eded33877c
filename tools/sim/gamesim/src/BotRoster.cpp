/*
 * Makes the bot players and the default tables for a simulation. Bots are drawn from a separate
 * random stream per table, so equal seed, config and tables give equal bots, and changing one
 * table leaves the others' bots alone.
 */
#include "gamesim/BotRoster.h"

#include "gamesim/SeededRandom.h"

namespace gamesim {

std::vector<BotProfile> BotRoster::profiles(const std::vector<TableConfig>& tables, const BotConfig& config,
                                            std::uint64_t seed, int perTable) {
    std::vector<BotProfile> out;
    for (const TableConfig& table : tables) {
        SeededRandom random(seed, 0x5e7a0000ULL + table.id);
        // Serials are spaced 1000 apart by table id, so perTable must not exceed 1000 where ids
        // are consecutive.
        const std::uint32_t first = config.firstSerial + table.id * 1000;
        for (int n = 0; n < perTable; ++n) {
            BotProfile bot;
            bot.serial = first + static_cast<std::uint32_t>(n);
            bot.name = BotPlayers::nameOf(bot.serial);
            bot.chips = table.stakes.maxBuyIn * (2 + random.below(20));
            bot.level = 1 + random.below(30);
            bot.handsPlayed = 50 + random.below(5000);
            // At least a fifth and at most two fifths are won: 100 played gives 20 plus 0 to 20.
            bot.handsWon = bot.handsPlayed / 5 + random.below(bot.handsPlayed / 5 + 1);
            out.push_back(bot);
        }
    }
    return out;
}

std::vector<TableConfig> BotRoster::defaultTables(std::uint64_t bankroll) {
    std::vector<TableConfig> tables;
    const std::uint32_t smalls[] = {1, 5, 25};
    std::uint32_t id = 1;
    for (std::uint32_t small : smalls) {
        TableConfig table;
        table.id = id;
        table.name = "Table " + std::to_string(id);
        table.stakes = {small, 2 * small, 40 * small, 200 * small};
        // Time for the client to show the win before the next deal.
        table.handPause = std::chrono::milliseconds(3000);
        ++id;
        // A bankroll at or below the first maxBuyIn leaves the list empty.
        if (table.stakes.maxBuyIn >= bankroll) break;
        tables.push_back(table);
    }
    return tables;
}

}  // namespace gamesim
