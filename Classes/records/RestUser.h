/*
 * Pairs a user record with the success flag and error record of the request that fetched it.
 */
#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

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
