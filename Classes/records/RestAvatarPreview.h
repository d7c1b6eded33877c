#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// The avatar rendered for a set of items ("user/avatar").
class RestAvatarPreview : public RestResult {
  public:
    REST_RESULT_CREATE(RestAvatarPreview)

    bool success = false;
    RestStructDefinition::Error error;
    RestStructDefinition::AvatarPreview preview;

  protected:
    RestAvatarPreview() = default;
    ~RestAvatarPreview() override = default;
};
