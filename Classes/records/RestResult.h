#pragma once

#include <cstdint>

#include "engine/Ref.h"

/// Base of every web-API result object: reference counted, and stamped with the serial number of
/// the request it answers, so an object waiting for the reply to its own request can tell it from
/// another reply of the same kind.
///
/// Results are made on the web-API worker and handed to the main thread with their birth
/// reference (never autoreleased there). The delivery releases that reference once the result's
/// notification has been posted; whoever keeps a result longer retains it.
class RestResult : public engine::Ref {
  public:
    /// 0 for a result that answers no queued request.
    std::uint64_t requestSerial = 0;

  protected:
    RestResult() = default;
    ~RestResult() override = default;
};

/// `static T* create()`: a new result whose birth reference the caller owns.
#define REST_RESULT_CREATE(T) \
    static T* create() {      \
        return new T();       \
    }
