#pragma once

#include "FrameLoop.h"

#include "net/PacketClass.h"
#include "net/PacketMembers.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPPacketFactory.h"

#include <string>
#include <vector>

namespace zelvaro::test {

/// A new packet of type T with every member zero or empty, as the factory makes it.
template <packetType::type T>
typename packetType::ClassOf<T>::type* makePacket() {
    return static_cast<typename packetType::ClassOf<T>::type*>(
        TCPPacketFactory::sharedTCPPacketFactory()->createEmptyPacketOfType(T));
}

/// Sets a list member and its count.
template <std::size_t I, class P, class Item>
void setList(P* packet, const std::vector<Item>& items) {
    auto& list = packet->template get<I>();
    list.first = static_cast<decltype(list.first)>(items.size());
    list.second.assign(items.begin(), items.end());
}

/// Posts the packet as the link does and runs the frame that hands it to the observers.
inline void deliver(TCPBasePacket* packet) {
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(packet);
    runFrame();
}

}  // namespace zelvaro::test
