/*
 * Turns message kinds into notification names and passes subscriptions and posts on to the base
 * centre under those names.
 */
#include "chat/XMPPNotificationCenter.h"

// Subscribing, removing and posting must all take the name from here, because a name spelled
// differently would not match; JoinMe, kind 7, gives "XMPP7".
std::string buildXmppTypeString(int kind) {
    return "XMPP" + std::to_string(kind);
}

XMPPNotificationCenter* XMPPNotificationCenter::sharedNotificationCenter() {
    static XMPPNotificationCenter* centre = new XMPPNotificationCenter();  // kept until the process ends
    return centre;
}

void XMPPNotificationCenter::addObserverForPacket(engine::Ref* target, engine::SEL_CallFuncO selector,
                                                  xmppType::type kind, engine::Ref* sender) {
    addObserver(target, selector, buildXmppTypeString(kind), sender);
}

void XMPPNotificationCenter::addObserverForPacket(engine::Ref* target,
                                                  std::function<void(engine::Ref*)> callback,
                                                  xmppType::type kind, engine::Ref* sender) {
    addObserver(target, std::move(callback), buildXmppTypeString(kind), sender);
}

void XMPPNotificationCenter::removeObserverForPacket(engine::Ref* target, xmppType::type kind) {
    removeObserver(target, buildXmppTypeString(kind));
}

// The caller's reference goes with the object, so a caller that still needs the object afterwards
// must retain it before this call.
void XMPPNotificationCenter::postNotificationPacket(engine::Ref* object, xmppType::type kind) {
    postOnMainThread(buildXmppTypeString(kind), object);
}
