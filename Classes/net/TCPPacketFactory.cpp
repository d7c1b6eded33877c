/*
 * Makes packet objects from a numeric id through two tables of function pointers, one for blank
 * packets and one for packets read from a payload. The overloads taking a type pass through those
 * taking an id, and an id without a table entry is replaced by `packetType::Unknown` before the
 * lookup. The notification variants post what the payload path made. The tables are filled on
 * first use and only read afterwards.
 */
#include "net/TCPPacketFactory.h"

#include <algorithm>

#include "net/PacketClass.h"
#include "net/TCPNotificationCenter.h"

namespace {

template <class Class>
TCPBasePacket* createEmpty(packetType::type type) {
    return new Class(type);
}

template <class Class>
TCPBasePacket* createFromPayload(packetType::type type, const char* payload, unsigned length) {
    auto* packet = new Class(type);
    // A frame's payload never exceeds 65535 bytes; a longer buffer is read up to that.
    packet->setRawBytes(payload, std::min<unsigned>(length, wire::kMaxCount16));
    packet->readMembersFromRawBytes();
    return packet;
}

}  // namespace

TCPPacketFactory::TCPPacketFactory() {
    // Fills the tables when the shared instance is made; the static methods reach them without an
    // instance too.
    dictionary();
}

TCPPacketFactory* TCPPacketFactory::sharedTCPPacketFactory() {
    static TCPPacketFactory factory;
    return &factory;
}

const TCPPacketFactory::Dictionary& TCPPacketFactory::dictionary() {
    // A function-local static: the first caller fills it, a concurrent one waits.
    static const Dictionary maps = [] {
        // The `{}` initialisers leave each slot null, and a null slot is what `isRegistered` takes
        // as not registered.
        Dictionary d;
#define ZELVARO_REGISTER_PACKET(id, name, direction, layoutName)                     \
    d.emptyCreators[id] = &createEmpty<packetType::ClassOf<packetType::name>::type>; \
    d.payloadCreators[id] = &createFromPayload<packetType::ClassOf<packetType::name>::type>;
        ZELVARO_FOR_EACH_PACKET_TYPE(ZELVARO_REGISTER_PACKET)
#undef ZELVARO_REGISTER_PACKET
        return d;
    }();
    return maps;
}

bool TCPPacketFactory::isRegistered(unsigned short id) {
    // The range test has to come first: an id such as 300 would index past the 256 slots.
    return id < 256 && dictionary().emptyCreators[id] != nullptr;
}

packetType::type TCPPacketFactory::registeredOrUnknown(unsigned short id) {
    return isRegistered(id) ? static_cast<packetType::type>(id) : packetType::Unknown;
}

TCPBasePacket* TCPPacketFactory::createEmptyPacketOfType(packetType::type type) {
    return createEmptyPacketForID(type);
}

TCPBasePacket* TCPPacketFactory::createEmptyPacketForID(unsigned short id) {
    const packetType::type type = registeredOrUnknown(id);
    // The slot is called without a null test, so `Unknown` itself has to be in the registered
    // list. The packet is given the replaced type, not the id asked for.
    return dictionary().emptyCreators[type](type);
}

TCPBasePacket* TCPPacketFactory::createPacketOfTypeWithMessage(packetType::type type, const char* payload,
                                                               unsigned length) {
    return createPacketForIDWithMessage(type, payload, length);
}

TCPBasePacket* TCPPacketFactory::createPacketForIDWithMessage(unsigned short id, const char* payload,
                                                              unsigned length) {
    // With no buffer the length means nothing; zero makes this an empty payload.
    if (payload == nullptr) length = 0;
    const packetType::type type = registeredOrUnknown(id);
    return dictionary().payloadCreators[type](type, payload, length);
}

void TCPPacketFactory::createPacketForTypeOnNotification(packetType::type type, const char* payload,
                                                         unsigned length) {
    createPacketForIDOnNotification(type, payload, length);
}

void TCPPacketFactory::createPacketForIDOnNotification(unsigned short id, const char* payload,
                                                       unsigned length) {
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(
        createPacketForIDWithMessage(id, payload, length));
}
