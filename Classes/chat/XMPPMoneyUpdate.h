#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: the player's chips and gold changed (kind 3).
class XMPPMoneyUpdate final
    : public XMPPMessage<XMPPStructDefinition::MoneyUpdateBody, xmppType::MoneyUpdate> {
  public:
    static XMPPMoneyUpdate* create() { return new XMPPMoneyUpdate(); }

  private:
    XMPPMoneyUpdate() = default;
    ~XMPPMoneyUpdate() override = default;
};
