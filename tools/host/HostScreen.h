#pragma once

#include <functional>
#include <string>

#include "screens/ZelvaroScreen.h"

/// The current screen while the host runs a session below the screens: a screen of the app's own
/// base that takes what the game-server link and the session handler ask of a screen (the
/// no-connection popup, a change of scene, invitations, deep links) and reports each as a line.
/// It is also the object the host's observers register under (it leaves every centre when it dies).
class HostScreen : public ZelvaroScreen {
  public:
    using Reporter = std::function<void(const std::string&)>;

    /// A new screen, pending release.
    static HostScreen* create(Reporter reporter);

    void wantToShowNoConnectionPopup() override;
    void wantToHideNoConnectionPopup() override;
    void replaceWithSceneFromCCBI(const char* ccbiFile) override;
    void handleJoinMeMessage(XMPPJoinMesMessage* message) override;
    void handleIncomingIntent(const std::string& path) override;
    engine::Ref* getObserverObject() override { return this; }
    void appEnterBackground() override;
    void appEnterForeground() override;

    bool isNoConnectionPopupWanted() const { return m_popupWanted; }
    /// The scene file a change of scene asked for last (empty when none did).
    const std::string& requestedScene() const { return m_requestedScene; }

  private:
    explicit HostScreen(Reporter reporter) : m_reporter(std::move(reporter)) { setScreenName("HostRunner"); }

    Reporter m_reporter;
    bool m_popupWanted = false;
    std::string m_requestedScene;
};
