/*
 * Bundles a user's play statistics with the outcome of their request; fields the reply lacks keep
 * their defaults.
 */
#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// One user's statistics ("user/stats").
class RestUserStats : public RestResult {
  public:
    REST_RESULT_CREATE(RestUserStats)

    bool success = false;
    RestStructDefinition::Error error;
    RestStructDefinition::UserStats stats;

  protected:
    RestUserStats() = default;
    ~RestUserStats() override = default;
};
