/*
 * Tallies the skipped items of one list packet, then joins that tally with the announced and held
 * counts into a single warning line.
 */
#include "net/PacketListReport.h"

#include <string>

#include "engine/Log.h"

// Only the pointer to the name is kept, so the text must outlive the report.
PacketListReport::PacketListReport(const char* listName, unsigned itemType)
    : m_listName(listName), m_itemType(itemType) {}

void PacketListReport::skipped(unsigned type) {
    ++m_skipped;
    if (m_types.size() < kTypesShown) m_types.push_back(type);
}

// With 5 announced, 3 held and one skipped item of type 74 where 73 is expected, the text after
// the name reads "5 items announced, 3 held; 1 items not of type 73 skipped (types 74)".
void PacketListReport::log(unsigned announced, std::size_t held) const {
    const bool shortList = held < announced;
    if (!shortList && m_skipped == 0) return;
    std::string line = std::string(m_listName) + ": ";
    if (shortList) line += std::to_string(announced) + " items announced, " + std::to_string(held) + " held";
    if (m_skipped > 0) {
        if (shortList) line += "; ";
        line += std::to_string(m_skipped) + " items not of type " + std::to_string(m_itemType) +
                " skipped (types";
        for (std::size_t i = 0; i < m_types.size(); ++i)
            line += (i ? ", " : " ") + std::to_string(m_types[i]);
        line += m_skipped > m_types.size() ? ", ...)" : ")";
    }
    engine::logPrint(engine::LogPriority::Warn, "TCP", "%s", line.c_str());
}
