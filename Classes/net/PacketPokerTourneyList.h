#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "net/Packet.h"

/// The tourney list (packet type 114): tourney packets (type 112) embedded as list items, then
/// two u32.
class PacketPokerTourneyList : public Packet<packetType::LayoutOf<packetType::TourneyList>::type> {
  public:
    using TourneyPacket = PacketOf<packetType::Tourney>;

    /// One tourney, copied from its packet.
    struct tourneyBettingStructure {
        unsigned tourneyId = 0;
        unsigned char flag = 0;  // not on the wire, so always 0
        unsigned buyIn = 0;
        unsigned fee = 0;
        /// Seconds since 1970-01-01 UTC.
        unsigned startTime = 0;
        unsigned maxPlayers = 0;
        unsigned registeredPlayers = 0;
        unsigned member6 = 0;
        std::string firstText;
        /// The title the stake popup shows as its header.
        std::string title;
        engine::RefPtr<TourneyPacket> tourney;
    };

    static constexpr std::size_t kMaxChoices = 100;

    explicit PacketPokerTourneyList(packetType::type type) : Packet(type) {}

    /// Fills out with the first 100 tourneys in list order, duplicates included. Items that are
    /// not tourney packets are skipped; they and the items the count announces beyond those held
    /// are logged in one line, the first time.
    void createPacketListFromStructs(std::vector<tourneyBettingStructure>& out) const;

  private:
    mutable bool m_reported = false;  // what the list lacks is logged once per packet
};
