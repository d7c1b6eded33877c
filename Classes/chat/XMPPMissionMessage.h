/*
 * Binds the completed-mission record to its kind number, with objects made on the heap through
 * create() and ended through their reference count.
 */
#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: a mission was completed (kind 2).
class XMPPMissionMessage final
    : public XMPPMessage<XMPPStructDefinition::MissionMessageBody, xmppType::Mission> {
  public:
    static XMPPMissionMessage* create() { return new XMPPMissionMessage(); }

  private:
    XMPPMissionMessage() = default;
    ~XMPPMissionMessage() override = default;
};
