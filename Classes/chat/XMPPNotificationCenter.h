#pragma once

#include <functional>
#include <string>

#include "chat/XMPPType.h"
#include "engine/NotificationCenter.h"

/// The notification name of a message kind: "XMPP" followed by the kind in decimal.
std::string buildXmppTypeString(int kind);

/// Delivers the chat link's message objects on the main thread, by kind.
///
/// The readers on the connection thread hand each object over with postNotificationPacket; the
/// centre posts it at the next frame as "XMPP" + kind with the object as the notification's object,
/// in arrival order, and then releases it. Observers subscribe and leave on the main thread.
class XMPPNotificationCenter : public engine::NotificationCenter {
  public:
    /// The process-wide centre, created on first use and kept until the process ends.
    static XMPPNotificationCenter* sharedNotificationCenter();

    XMPPNotificationCenter() = default;

    void addObserverForPacket(engine::Ref* target, engine::SEL_CallFuncO selector, xmppType::type kind,
                              engine::Ref* sender);
    void addObserverForPacket(engine::Ref* target, std::function<void(engine::Ref*)> callback,
                              xmppType::type kind, engine::Ref* sender);
    void removeObserverForPacket(engine::Ref* target, xmppType::type kind);

    /// Callable from any thread. Takes over the caller's reference to the object (null is
    /// accepted and posts nothing) and returns at once.
    void postNotificationPacket(engine::Ref* object, xmppType::type kind);

  private:
    /// The delivery step on the main thread.
    void internalPostNotificationPacket(engine::Ref* object, xmppType::type kind);
};
