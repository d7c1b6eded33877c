#pragma once

#include <vector>

#include "engine/Ref.h"
#include "net/Packet.h"
#include "net/PacketPokerTable.h"

/// The table list (packet type 74): table packets embedded as list items, then two u32.
class PacketPokerTableList : public Packet<packetType::LayoutOf<packetType::TableList>::type> {
  public:
    /// One cash-table choice: a distinct betting structure and the first table that has it.
    struct tableBettingStructure {
        unsigned long long smallBlind = 0;
        unsigned long long bigBlind = 0;
        unsigned long long minBuyIn = 0;
        unsigned long long maxBuyIn = 0;
        engine::RefPtr<PacketPokerTable> table;
    };

    static constexpr std::size_t kMaxChoices = 100;

    explicit PacketPokerTableList(packetType::type type) : Packet(type) {}

    /// Fills out with at most 100 distinct betting structures in list order, then sorted by
    /// small blind (stable). Items that are not table packets are skipped; they and the items
    /// the count announces beyond those held are logged in one line, the first time.
    void createPacketListFromStructs(std::vector<tableBettingStructure>& out) const;
    /// Whether an entry has the same four values (the table is not compared).
    static bool isOccuringInBettingStructures(const tableBettingStructure& entry,
                                              const std::vector<tableBettingStructure>& entries);

  private:
    mutable bool m_reported = false;  // what the list lacks is logged once per packet
};

/// The order of the cash-table choices.
bool sortBySmallBlind(PacketPokerTableList::tableBettingStructure a,
                      PacketPokerTableList::tableBettingStructure b);
