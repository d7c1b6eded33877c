/*
 * Pairs one user record with a success flag and the error read when the reply lacks an id.
 */
#pragma once

#include "rest/RestResult.h"
#include "rest/RestStructDefinition.h"

/// One user record ("user/info").
class RestUser : public RestResult {
  public:
    REST_RESULT_CREATE(RestUser)

    bool success = false;
    RestStructDefinition::Error error;
    RestStructDefinition::User user;

  protected:
    RestUser() = default;
    ~RestUser() override = default;
};
