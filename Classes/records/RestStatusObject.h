#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// The result of a plain request: success and the server's error record.
class RestStatusObject : public RestResult {
  public:
    REST_RESULT_CREATE(RestStatusObject)

    bool success = false;
    RestStructDefinition::Error error;

  protected:
    RestStatusObject() = default;
    ~RestStatusObject() override = default;
};
