/*
 * Holds the experience and level figures of one user, along with the success flag and error record
 * of their request.
 */
#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// One user's level record ("user/level").
class RestUserLevel : public RestResult {
  public:
    REST_RESULT_CREATE(RestUserLevel)

    bool success = false;
    RestStructDefinition::Error error;
    RestStructDefinition::UserLevel level;

  protected:
    RestUserLevel() = default;
    ~RestUserLevel() override = default;
};
