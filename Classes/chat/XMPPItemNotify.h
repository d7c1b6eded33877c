#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: a gift was given at the table (kind 1).
class XMPPItemNotify final : public XMPPMessage<XMPPStructDefinition::ItemNotifyBody, xmppType::ItemNotify> {
  public:
    static XMPPItemNotify* create() { return new XMPPItemNotify(); }

  private:
    XMPPItemNotify() = default;
    ~XMPPItemNotify() override = default;
};
