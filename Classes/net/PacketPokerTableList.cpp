/*
 * Reduces embedded table packets to the distinct stakes among them. Each table item is rebuilt as
 * a packet, its text is parsed, and the result is compared with the choices kept so far. A report
 * gathers the items passed over on the way.
 */
#include "net/PacketPokerTableList.h"

#include <algorithm>

#include "net/PacketListReport.h"
#include "net/TCPPacketFactory.h"

void PacketPokerTableList::createPacketListFromStructs(std::vector<tableBettingStructure>& out) const {
    out.clear();
    PacketListReport report("table list", packetType::Table);
    for (const wire::PacketItem& item : items<packetMember::TableList::kTables>()) {
        // The cap counts kept choices, not items, so duplicates and skipped items use up none of
        // the 100.
        if (out.size() >= kMaxChoices) break;
        const auto& [type, count, bytes] = item;
        if (type != packetType::Table) {
            report.skipped(type);
            continue;
        }
        // The type test above is what this unchecked cast relies on.
        auto table = engine::RefPtr<PacketPokerTable>::adopt(static_cast<PacketPokerTable*>(
            TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDWithMessage(
                type, bytes.data(), static_cast<unsigned>(bytes.size()))));
        tableBettingStructure entry;
        table->parseBettingStructure(entry.smallBlind, entry.bigBlind, entry.minBuyIn, entry.maxBuyIn);
        if (isOccuringInBettingStructures(entry, out)) continue;
        entry.table = std::move(table);
        out.push_back(std::move(entry));
    }
    // Sorting after the cap keeps the first 100 found, not the 100 smallest blinds.
    std::stable_sort(out.begin(), out.end(), sortBySmallBlind);
    if (!m_reported)
        report.log(get<packetMember::TableList::kTables>().first,
                   items<packetMember::TableList::kTables>().size());
    m_reported = true;
}

bool PacketPokerTableList::isOccuringInBettingStructures(const tableBettingStructure& entry,
                                                         const std::vector<tableBettingStructure>& entries) {
    return std::any_of(entries.begin(), entries.end(), [&entry](const tableBettingStructure& e) {
        return e.smallBlind == entry.smallBlind && e.bigBlind == entry.bigBlind &&
               e.minBuyIn == entry.minBuyIn && e.maxBuyIn == entry.maxBuyIn;
    });
}

// Strictly less: equal blinds compare false both ways, as the sort requires.
bool sortBySmallBlind(PacketPokerTableList::tableBettingStructure a,
                      PacketPokerTableList::tableBettingStructure b) {
    return a.smallBlind < b.smallBlind;
}
