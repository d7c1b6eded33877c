#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Journey.h"
#include "ScreenFinger.h"
#include "SessionScript.h"
#include "Transcript.h"

class SettingsScreen;

/// The journey's last steps, from the lobby: the settings screen opened by its lobby button, a
/// check box row tapped (and found as left when the screen is opened again), the password changed
/// through its popup with a fresh random password typed twice, and the logout that leaves the
/// start prompt as the current screen. Each step is one line saying what the screen shows once it
/// took effect; the password is never written. Main thread.
class SettingsSteps {
  public:
    SettingsSteps(SessionScript& script, Transcript& transcript);

    /// Names the steps in the journey; each adds its script step when the journey is built.
    void add(Journey& journey);
    /// The short ids of the steps added, in order ("settings", ..., "logout").
    const std::vector<std::string>& stepNames() const { return m_names; }

  private:
    using Status = SessionScript::Status;

    /// A password the change-password popup takes (5 to 15 letters and digits), made at random.
    static std::string freshPassword();
    void addStep(const std::string& name, const std::string& waitingFor, Status (SettingsSteps::*poll)(),
                 std::chrono::milliseconds timeout);
    Status openFromLobby();
    /// From the lobby (or from the settings screen, by its back button first), the screen opened.
    Status openSettings(const std::string& what);
    Status changeSetting();
    Status settingKept();
    Status changePassword();
    Status logout();

    Status failWith(const std::string& reason);
    static SettingsScreen* settingsScreen();

    SessionScript& m_script;
    Transcript& m_transcript;
    ScreenFinger m_finger;
    std::vector<std::string> m_names;
    int m_stage = 0;
    std::string m_settingTitle;
    bool m_settingChecked = false;
    std::string m_password;
    std::string m_box;
};
