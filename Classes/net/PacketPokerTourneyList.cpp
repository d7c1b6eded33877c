#include "net/PacketPokerTourneyList.h"

#include "engine/Log.h"
#include "net/TCPPacketFactory.h"

void PacketPokerTourneyList::createPacketListFromStructs(std::vector<tourneyBettingStructure>& out) const {
    out.clear();
    for (const wire::PacketItem& item : get<0>().second) {
        if (out.size() >= kMaxChoices) break;
        const auto& [type, count, bytes] = item;
        if (type != packetType::Tourney) {
            engine::logPrint(engine::LogPriority::Warn, "TCP", "tourney list: item of type %d skipped",
                             static_cast<int>(type));
            continue;
        }
        auto tourney = engine::RefPtr<TourneyPacket>::adopt(static_cast<TourneyPacket*>(
            TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDWithMessage(
                type, bytes.data(), static_cast<unsigned>(bytes.size()))));
        tourneyBettingStructure entry;
        entry.tourneyId = tourney->get<0>();
        entry.flag = tourney->get<1>() ? 1 : 0;
        entry.buyIn = tourney->get<2>();
        entry.fee = tourney->get<3>();
        entry.startTime = tourney->get<4>();
        entry.member6 = tourney->get<5>();
        entry.maxPlayers = tourney->get<8>();
        entry.registeredPlayers = tourney->get<9>();
        entry.firstText = tourney->get<14>().second;
        entry.title = tourney->get<17>().second;
        entry.tourney = std::move(tourney);
        out.push_back(std::move(entry));
    }
}
