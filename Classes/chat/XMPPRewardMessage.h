/*
 * Joins the reward record to its kind number; the private destructor rules out stack objects, so
 * create() supplies each one.
 */
#pragma once

#include "chat/XMPPMessage.h"
#include "chat/XMPPStructDefinition.h"

/// Push message: a reward was earned (kind 4).
class XMPPRewardMessage final
    : public XMPPMessage<XMPPStructDefinition::RewardMessageBody, xmppType::Reward> {
  public:
    static XMPPRewardMessage* create() { return new XMPPRewardMessage(); }

  private:
    XMPPRewardMessage() = default;
    ~XMPPRewardMessage() override = default;
};
