#pragma once

#include <cstddef>
#include <vector>

/// Collects what a list packet (table or tourney list) carries that yields no record: items of
/// another packet type, and items its count announces but its payload does not hold. It writes
/// one short log line per list, however many items that concerns.
class PacketListReport {
  public:
    /// `listName` names the list in the log line ("table list"), `itemType` the packet type its
    /// items should have.
    PacketListReport(const char* listName, unsigned itemType);

    void skipped(unsigned type);
    /// Logs one line when the list was short (fewer items held than announced) or items were
    /// skipped; nothing otherwise.
    void log(unsigned announced, std::size_t held) const;

  private:
    static constexpr std::size_t kTypesShown = 8;

    const char* m_listName;
    unsigned m_itemType;
    unsigned m_skipped = 0;
    std::vector<unsigned> m_types;  // the first kTypesShown skipped types
};
