#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// One line of the table's chat room (kind 8).
class XMPPChatMessage final : public XMPPMessage<XMPPStructDefinition::ChatMessageBody, xmppType::TableChat> {
  public:
    static XMPPChatMessage* create() { return new XMPPChatMessage(); }

  private:
    XMPPChatMessage() = default;
    ~XMPPChatMessage() override = default;
};
