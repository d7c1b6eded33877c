#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// The result of a login, a guest registration or a social-network login.
class RestAuthToken : public RestResult {
  public:
    REST_RESULT_CREATE(RestAuthToken)

    bool success = false;
    RestStructDefinition::Error error;
    RestStructDefinition::AuthToken token;

  protected:
    RestAuthToken() = default;
    ~RestAuthToken() override = default;
};
