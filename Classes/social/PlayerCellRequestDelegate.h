#pragma once

class PlayerCellRequest;

/// Told when a received friend request has been accepted or declined.
class PlayerCellRequestDelegate {
  public:
    virtual void handlePlayerRequestApproved(PlayerCellRequest* cell) = 0;
    virtual void handlePlayerRequestDenied(PlayerCellRequest* cell) = 0;

  protected:
    ~PlayerCellRequestDelegate() = default;
};
