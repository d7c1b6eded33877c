#pragma once

#include "net/Packet.h"
#include "net/PacketMembers.h"

/// A table of the game server (packet type 73): its id first, a flag for a table with players as
/// the sixth member, and its betting structure, "small-big_min-max", as the third text.
class PacketPokerTable : public Packet<packetType::LayoutOf<packetType::Table>::type> {
  public:
    static constexpr std::size_t kTableId = packetMember::Table::kTableId;
    static constexpr std::size_t kHasPlayers = packetMember::Table::kHasPlayers;
    static constexpr std::size_t kBettingStructure = packetMember::Table::kBettingStructure;

    explicit PacketPokerTable(packetType::type type) : Packet(type) {}

    /// Reads the blinds and buy-in limits from the betting-structure text. Never fails: what
    /// cannot be read is 0 or repeated.
    void parseBettingStructure(unsigned long long& smallBlind, unsigned long long& bigBlind,
                               unsigned long long& minBuyIn, unsigned long long& maxBuyIn) const;
    /// The same reading, of any text.
    static void parseBettingStructure(const std::string& text, unsigned long long& smallBlind,
                                      unsigned long long& bigBlind, unsigned long long& minBuyIn,
                                      unsigned long long& maxBuyIn);
};
