#pragma once

class PlayerCellRequestMailDate;

/// Told when an invitation by mail has been sent again or withdrawn.
class PlayerCellRequestMailDateDelegate {
  public:
    virtual void handleResendMailInvitationSuccess(PlayerCellRequestMailDate* cell) = 0;
    virtual void handleRemoveMailInvitationSuccess(PlayerCellRequestMailDate* cell) = 0;

  protected:
    ~PlayerCellRequestMailDateDelegate() = default;
};
