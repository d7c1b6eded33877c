#pragma once

class PlayerCellSendRequest;

/// Told when a sent friend request has been renewed or withdrawn.
class PlayerCellSendRequestDelegate {
  public:
    virtual void handlePlayerSendRequestRenewed(PlayerCellSendRequest* cell) = 0;
    virtual void handlePlayerSendRequestDeleted(PlayerCellSendRequest* cell) = 0;

  protected:
    ~PlayerCellSendRequestDelegate() = default;
};
