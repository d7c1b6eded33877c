/*
 * Ties the accepted-friendship record to its kind number; the private constructor and destructor
 * leave create() and reference counting to govern each object's life.
 */
#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: a friendship request was accepted (kind 0).
class XMPPFriendShipSuccess final
    : public XMPPMessage<XMPPStructDefinition::FriendShipSuccessBody, xmppType::FriendshipSuccess> {
  public:
    static XMPPFriendShipSuccess* create() { return new XMPPFriendShipSuccess(); }

  private:
    XMPPFriendShipSuccess() = default;
    ~XMPPFriendShipSuccess() override = default;
};
