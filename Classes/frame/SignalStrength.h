#pragma once

#include "engine/Ref.h"

/// The network signal bars, as the Android side reports them.
class SignalStrength : public engine::Ref {
  public:
    /// A new instance, pending release.
    static SignalStrength* create();

    /// The number of signal bars; 0 means no connection, and so does a missing Java class or method.
    static int fetchBars();

  private:
    SignalStrength() = default;
};
