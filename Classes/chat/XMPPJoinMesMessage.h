#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: another player invites the player to their table (kind 7).
class XMPPJoinMesMessage final
    : public XMPPMessage<XMPPStructDefinition::JoinMeMessageBody, xmppType::JoinMe> {
  public:
    static XMPPJoinMesMessage* create() { return new XMPPJoinMesMessage(); }

  private:
    XMPPJoinMesMessage() = default;
    ~XMPPJoinMesMessage() override = default;
};
