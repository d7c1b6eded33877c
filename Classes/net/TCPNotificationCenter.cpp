/*
 * Maps packet types to notification names and hands observers, packets and connection
 * notifications on to the base class. Adding, removing and posting for a packet all build the name
 * with packetNotificationName; a different spelling in one of them would keep packets from
 * reaching their observers.
 */
#include "net/TCPNotificationCenter.h"

#include "net/TCPBasePacket.h"

TCPNotificationCenter* TCPNotificationCenter::sharedNotificationCenter() {
    static TCPNotificationCenter* centre = new TCPNotificationCenter();  // kept until the process ends
    return centre;
}

std::string TCPNotificationCenter::packetNotificationName(packetType::type type) {
    // A type with the value 7 gives "Packet7".
    return "Packet" + std::to_string(static_cast<unsigned>(type));
}

void TCPNotificationCenter::addObserverForPacket(engine::Ref* target, engine::SEL_CallFuncO selector,
                                                 packetType::type type, engine::Ref* sender) {
    addObserver(target, selector, packetNotificationName(type), sender);
}

void TCPNotificationCenter::removeObserverForPacket(engine::Ref* target, packetType::type type) {
    removeObserver(target, packetNotificationName(type));
}

void TCPNotificationCenter::postNotificationPacket(TCPBasePacket* packet) {
    postOnMainThread(packet ? packetNotificationName(packet->getType()) : std::string(), packet);
}

void TCPNotificationCenter::postNotificationIdentifier(const char* name) {
    postOnMainThread(name);
}
