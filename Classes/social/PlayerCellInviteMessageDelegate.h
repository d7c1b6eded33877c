#pragma once

class PlayerCellInviteMessage;

/// Told when the send button of the invitation form's message row is tapped.
class PlayerCellInviteMessageDelegate {
  public:
    virtual void handleSendInvitationButtonTapped(PlayerCellInviteMessage* cell) = 0;

  protected:
    ~PlayerCellInviteMessageDelegate() = default;
};
