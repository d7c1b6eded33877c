#pragma once

/// Told when the avatar shop leaves.
class AvatarShopScreenCompletionHandler {
  public:
    /// Whether a save of the avatar was sent during the visit.
    virtual void handleAvatarShopReturned(bool saveRequestSent) = 0;

  protected:
    ~AvatarShopScreenCompletionHandler() = default;
};
