#pragma once

#include "chat/SChatMessage.h"

/// Listener of new chat lines (the chat popup, the table screen).
class ChatDelegate {
  public:
    virtual ~ChatDelegate() = default;
    /// Called once per new history entry; the entry lives only for the call, so copy what you keep.
    virtual void onAddMessage(const SChatMessage& message) = 0;
};
