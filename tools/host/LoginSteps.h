#pragma once

#include <string>

#include "HostObservers.h"
#include "HostTouches.h"
#include "SessionScript.h"
#include "Transcript.h"

/// The login as a player makes it: the start prompt's login choice tapped, the e-mail address and
/// the password typed into the login screen's edit boxes, the login button tapped; then what the
/// app's own login sequence brings: the login reply (or the message box the login screen shows),
/// the game-server lists and the chat login data the session handler asks for, the player's info
/// and friends. Main thread.
class LoginSteps {
  public:
    LoginSteps(SessionScript& script, Transcript& transcript, const HostObservers& observers)
        : m_script(script), m_transcript(transcript), m_observers(observers) {}

    /// Adds the steps, logging in with these credentials.
    void add(const std::string& email, const std::string& password);

  private:
    enum class Typing { EmailBox, Email, PasswordBox, Password, LoginButton, Sent };

    SessionScript::Status loginScreen();
    SessionScript::Status typeAndSend();
    /// Taps the login screen's edit box with this placeholder key; false while there is none.
    [[nodiscard]] bool tapBox(const char* placeholderKey);
    /// Types into the box with this placeholder key once it is open; false while it is not.
    [[nodiscard]] bool typeInto(const char* placeholderKey, const std::string& text);
    SessionScript::Status login();
    SessionScript::Status serverLists();
    SessionScript::Status chatLoginData();
    SessionScript::Status infoAndFriends();

    SessionScript& m_script;
    Transcript& m_transcript;
    const HostObservers& m_observers;
    HostTouches m_touches;
    std::string m_email;
    std::string m_password;
    bool m_promptTapped = false;
    Typing m_typing = Typing::EmailBox;
    int m_framesSinceRefusal = 0;
};
