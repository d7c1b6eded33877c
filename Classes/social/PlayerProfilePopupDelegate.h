#pragma once

/// Told when the profile popup loaded the own avatar picture again (the lobby refreshes its
/// header then).
class PlayerProfilePopupDelegate {
  public:
    virtual void handleAvatarImageReloaded() = 0;

  protected:
    ~PlayerProfilePopupDelegate() = default;
};
