#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "net/Packet.h"
#include "net/TCPPacketFactory.h"

namespace gamesim::frames {

/// A packet of type T from the app's factory, with its members read from `payload`.
template <packetType::type T>
engine::RefPtr<PacketOf<T>> makePacket(const std::string& payload = {}) {
    auto base = engine::RefPtr<TCPBasePacket>::adopt(
        TCPPacketFactory::sharedTCPPacketFactory()->createPacketOfTypeWithMessage(
            T, payload.data(), static_cast<unsigned>(payload.size())));
    return engine::RefPtr<PacketOf<T>>(dynamic_cast<PacketOf<T>*>(base.get()));
}

/// The frame of a packet of type T whose members `fill` sets; empty when the packet cannot be built.
template <packetType::type T, class Fill>
std::string frameOf(Fill fill) {
    auto packet = makePacket<T>();
    if (!packet) return {};
    fill(*packet);
    if (!packet->createMessageFromStruct()) return {};
    return std::string(packet->getRawBytes(), packet->getLength());
}

template <packetType::type T>
std::string emptyFrame() {
    return frameOf<T>([](PacketOf<T>&) {});
}

/// Sets a list member and its count.
template <std::size_t I, class P, class Item>
void setList(P& packet, const std::vector<Item>& items) {
    auto& list = packet.template get<I>();
    list.first = static_cast<decltype(list.first)>(items.size());
    list.second.assign(items.begin(), items.end());
}

}  // namespace gamesim::frames
