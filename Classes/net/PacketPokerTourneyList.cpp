#include "net/PacketPokerTourneyList.h"

#include "net/PacketListReport.h"
#include "net/TCPPacketFactory.h"

void PacketPokerTourneyList::createPacketListFromStructs(std::vector<tourneyBettingStructure>& out) const {
    out.clear();
    PacketListReport report("tourney list", packetType::Tourney);
    for (const wire::PacketItem& item : get<0>().second) {
        if (out.size() >= kMaxChoices) break;
        const auto& [type, count, bytes] = item;
        if (type != packetType::Tourney) {
            report.skipped(type);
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
    if (!m_reported) report.log(get<0>().first, get<0>().second.size());
    m_reported = true;
}
