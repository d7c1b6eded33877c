#include "net/TCPNotificationCenter.h"

#include "engine/Ref.h"
#include "frame/MainThreadCall.h"
#include "net/TCPBasePacket.h"

TCPNotificationCenter* TCPNotificationCenter::sharedNotificationCenter() {
    static TCPNotificationCenter* centre = new TCPNotificationCenter();  // kept until the process ends
    return centre;
}

std::string TCPNotificationCenter::packetNotificationName(packetType::type type) {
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
    // The call owns the handed-over reference; it goes when the call has run, or with the call.
    auto owned = engine::RefPtr<TCPBasePacket>::adopt(packet);
    MainThreadCall::post([this, owned = std::move(owned)]() mutable {
        if (!owned) return;
        postNotification(packetNotificationName(owned->getType()), owned.get());
        owned.reset();
    });
}

void TCPNotificationCenter::postNotificationIdentifier(const char* name) {
    MainThreadCall::post([this, name] { postNotification(name); });
}
