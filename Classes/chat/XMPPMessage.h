#pragma once

#include "chat/XMPPType.h"
#include "engine/Ref.h"

/// Base of the message objects the chat link posts: a reference-counted object holding one body
/// record. A reader creates it with its birth reference and hands that reference to
/// XMPPNotificationCenter::postNotificationPacket, which releases it once the notification has been
/// posted; an observer that keeps the object past its notification retains it.
template <class Body, xmppType::type Kind>
class XMPPMessage : public engine::Ref {
  public:
    static constexpr xmppType::type kind = Kind;

    Body body;

  protected:
    XMPPMessage() = default;
};
