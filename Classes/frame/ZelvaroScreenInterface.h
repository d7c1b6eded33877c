#pragma once

#include <string>

namespace engine {
class Ref;
}
class XMPPJoinMesMessage;

/// What the global configuration and the game-server link ask of the current screen. The screen
/// base (`ZelvaroScreen`) implements it; keeping it apart lets the link and the configuration
/// reach a screen without depending on the screen classes.
class ZelvaroScreenInterface {
  public:
    /// The analytics name; may be empty.
    virtual const char* getScreenName() const = 0;
    /// The connection state wants the no-connection popup shown, or no longer wants it.
    virtual void wantToShowNoConnectionPopup() = 0;
    virtual void wantToHideNoConnectionPopup() = 0;
    /// Replaces the running scene with the one read from the scene file.
    virtual void replaceWithSceneFromCCBI(const char* ccbiFile) = 0;
    /// An invitation to join a player at a table.
    virtual void handleJoinMeMessage(XMPPJoinMesMessage* message) = 0;
    /// A deep link for this screen to act on.
    virtual void handleIncomingIntent(const std::string& path) = 0;
    /// The screen as the engine object that registers with notification centres.
    virtual engine::Ref* getObserverObject() = 0;

  protected:
    ~ZelvaroScreenInterface() = default;
};
