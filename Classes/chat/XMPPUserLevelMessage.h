#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: the player's level record changed (kind 5).
class XMPPUserLevelMessage final : public XMPPMessage<XMPPStructDefinition::UserLevel, xmppType::UserLevel> {
  public:
    static XMPPUserLevelMessage* create() { return new XMPPUserLevelMessage(); }

  private:
    XMPPUserLevelMessage() = default;
    ~XMPPUserLevelMessage() override = default;
};
