#pragma once

#include "net/Packet.h"
#include "net/PacketPokerTable.h"
#include "net/PacketPokerTableList.h"
#include "net/PacketPokerTourneyList.h"

namespace packetType {

/// The class the packets of a registered type are made of: the plain class of its layout, or, for
/// the table and the two lists, the class that adds their operations (each derives from the plain
/// one). The factory builds every packet as `ClassOf<T>::type`; typed observers receive it so.
template <type T>
struct ClassOf {
    using type = PacketOf<T>;
};
template <>
struct ClassOf<Table> {
    using type = PacketPokerTable;
};
template <>
struct ClassOf<TableList> {
    using type = PacketPokerTableList;
};
template <>
struct ClassOf<TourneyList> {
    using type = PacketPokerTourneyList;
};

}  // namespace packetType
