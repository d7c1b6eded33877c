#pragma once

#include "screens/ZelvaroScreen.h"

/// The object the host's observers register under, as a screen's would be: a screen of the app's
/// own base that leaves every centre when it dies. It is never on stage; the app's own screens are
/// the current ones.
class HostScreen : public ZelvaroScreen {
  public:
    /// A new screen, pending release.
    static HostScreen* create();

    engine::Ref* getObserverObject() override { return this; }

  private:
    HostScreen() { setScreenName("HostRunner"); }
};
