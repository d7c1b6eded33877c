#pragma once

#include <string>

/// Told by `FacebookWrapper` each time the social-network access token is set.
class FacebookWrapperDelegate {
  public:
    virtual void onSetAccessToken(std::string token) = 0;

  protected:
    ~FacebookWrapperDelegate() = default;
};
