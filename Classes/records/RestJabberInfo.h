#pragma once

#include "records/RestResult.h"
#include "records/RestStructDefinition.h"

/// The chat login data ("user/jabberInfo"); the payload stands before the error record.
class RestJabberInfo : public RestResult {
  public:
    REST_RESULT_CREATE(RestJabberInfo)

    bool success = false;
    RestStructDefinition::JabberInfo info;
    RestStructDefinition::Error error;

  protected:
    RestJabberInfo() = default;
    ~RestJabberInfo() override = default;
};
