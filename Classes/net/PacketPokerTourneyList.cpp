/*
 * Rebuilds embedded tourney packets and copies their members into plain entries. Each entry also
 * keeps hold of its packet, and a report gathers the items passed over on the way.
 */
#include "net/PacketPokerTourneyList.h"

#include "net/PacketListReport.h"
#include "net/PacketMembers.h"
#include "net/TCPPacketFactory.h"

void PacketPokerTourneyList::createPacketListFromStructs(std::vector<tourneyBettingStructure>& out) const {
    out.clear();
    PacketListReport report("tourney list", packetType::Tourney);
    using Member = packetMember::Tourney;
    for (const wire::PacketItem& item : items<packetMember::TourneyList::kTourneys>()) {
        // Items after the hundredth entry are not looked at, so other types among them are not
        // reported either.
        if (out.size() >= kMaxChoices) break;
        const auto& [type, count, bytes] = item;
        if (type != packetType::Tourney) {
            report.skipped(type);
            continue;
        }
        // The static_cast checks nothing at run time; it relies on the type test above.
        auto tourney = engine::RefPtr<TourneyPacket>::adopt(static_cast<TourneyPacket*>(
            TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDWithMessage(
                type, bytes.data(), static_cast<unsigned>(bytes.size()))));
        tourneyBettingStructure entry;
        entry.tourneyId = tourney->get<Member::kTourneyId>();
        entry.flag = tourney->get<Member::kFlag>() ? 1 : 0;
        entry.buyIn = tourney->get<Member::kBuyIn>();
        entry.fee = tourney->get<Member::kFee>();
        entry.startTime = tourney->get<Member::kStartTime>();
        entry.member6 = tourney->get<Member::kRebuyPeriod>();
        entry.maxPlayers = tourney->get<Member::kMaxPlayers>();
        entry.registeredPlayers = tourney->get<Member::kRegisteredPlayers>();
        entry.firstText = tourney->text<Member::kFirstText>();
        entry.title = tourney->text<Member::kTitle>();
        // Moved last, because the reads above go through this pointer.
        entry.tourney = std::move(tourney);
        out.push_back(std::move(entry));
    }
    // A later call refills out in full but logs nothing; the flag is mutable so that this const
    // method can set it.
    if (!m_reported)
        report.log(get<packetMember::TourneyList::kTourneys>().first,
                   items<packetMember::TourneyList::kTourneys>().size());
    m_reported = true;
}
