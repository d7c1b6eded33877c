#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamesim/DealerEvent.h"
#include "gamesim/TableDealer.h"

namespace gamesim {

/// A tourney the simulator lists and takes registrations for.
struct TourneyConfig {
    std::uint32_t id = 1;
    std::string name;
    std::uint32_t buyIn = 100;
    std::uint16_t maxPlayers = 9;
};

/// The frames a server sends about a table, built with the app's packet model. Every packet that
/// carries a table id carries the table's. Amount packets the client adds to its model (84, 85, 68,
/// 69, 95) come before the absolute chips packet (64).
class TableFrames {
  public:
    /// What one dealer event tells the connection of `viewer` (0: a watcher): its own hole cards,
    /// everyone else's as 255.
    static std::string forEvent(const DealerEvent& event, const TableDealer& table, std::uint32_t viewer);

    /// The table packet (73).
    static std::string table(const TableDealer& table);
    /// The table list (74) of the given tables.
    static std::string tableList(const std::vector<const TableDealer*>& tables);
    /// The tourney list (114) of the given tourneys (112 items).
    static std::string tourneyList(const std::vector<TourneyConfig>& tourneys);

    /// The join's answer: buy-in limits, the table, then in batch mode the seats, every seated
    /// player's arrival and chips and a running hand's replay, then stream mode.
    static std::string joining(const TableDealer& table, std::uint32_t viewer);

    /// A player's arrival (88) on `seat`.
    static std::string arrival(const TableDealer& table, int seat, std::uint32_t serial,
                               const std::string& name, bool boughtIn, bool sittingOut);
    /// The absolute chips of a player (64).
    static std::string chips(std::uint32_t serial, std::uint32_t tableId, std::uint32_t bet,
                             std::uint32_t money);
    /// A refusal (53) of a packet of type `refused`.
    static std::string error(std::uint32_t serial, std::uint32_t tableId, const std::string& message,
                             std::uint32_t code, int refused);
    /// A packet of a serial and a table id (75, 78, 82, 97, 116, 117, ...).
    static std::string serialAndTable(int type, std::uint32_t serial, std::uint32_t tableId);
    /// A packet of a serial, a table id and an amount (84, 85).
    static std::string serialTableAmount(int type, std::uint32_t serial, std::uint32_t tableId,
                                         std::uint32_t amount);

  private:
    static std::string handStarted(const DealerEvent& event, const TableDealer& table);
    static std::string holeCards(std::uint32_t serial, std::uint32_t tableId, const std::vector<int>& cards,
                                 bool shown);
    static std::string action(const DealerEvent& event, std::uint32_t tableId);
    static std::string stage(Stage stage, const TableDealer& table);
    static std::string board(const std::vector<int>& cards, const TableDealer& table);
    static std::string replay(const TableDealer& table, std::uint32_t viewer);
};

}  // namespace gamesim
