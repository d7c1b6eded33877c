#pragma once

#include <functional>
#include <string>

#include "chat/XMPPMessageOf.h"
#include "chat/XMPPType.h"
#include "frame/MainThreadNotificationCenter.h"

/// The notification name of a message kind: "XMPP" followed by the kind in decimal.
std::string buildXmppTypeString(int kind);

/// Delivers the chat link's message objects on the main thread, by kind.
///
/// The readers on the connection thread hand each object over with postNotificationPacket; the
/// centre posts it at the next frame as "XMPP" + kind with the object as the notification's object,
/// in arrival order, and then releases it. Observers subscribe and leave on the main thread.
class XMPPNotificationCenter : public MainThreadNotificationCenter {
  public:
    /// The process-wide centre, created on first use and kept until the process ends.
    static XMPPNotificationCenter* sharedNotificationCenter();

    XMPPNotificationCenter() = default;

    /// Registers the handler for messages of that kind, which it receives as the kind's message
    /// class (`xmppType::MessageOf<Kind>::type*`): a member of the target's class or a callable.
    template <xmppType::type Kind, class Target, class Handler>
    void observe(Target* target, Handler handler) {
        using Message = typename xmppType::MessageOf<Kind>::type;
        static_assert(Message::kind == Kind, "a kind's message class names that kind");
        observeAs<Message>(target, handler, buildXmppTypeString(Kind));
    }

    void addObserverForPacket(engine::Ref* target, engine::SEL_CallFuncO selector, xmppType::type kind,
                              engine::Ref* sender);
    void addObserverForPacket(engine::Ref* target, std::function<void(engine::Ref*)> callback,
                              xmppType::type kind, engine::Ref* sender);
    void removeObserverForPacket(engine::Ref* target, xmppType::type kind);

    /// Callable from any thread. Takes over the caller's reference to the object (null is
    /// accepted and posts nothing) and returns at once.
    void postNotificationPacket(engine::Ref* object, xmppType::type kind);
};
