#pragma once

#include <string>

#include "HostObservers.h"
#include "SessionScript.h"
#include "Transcript.h"

/// The web-API steps of the host's session: the login, the game-server lists and the chat login
/// data the session handler asks for, then the player's info and friends. Main thread.
class LoginSteps {
  public:
    LoginSteps(SessionScript& script, Transcript& transcript, const HostObservers& observers)
        : m_script(script), m_transcript(transcript), m_observers(observers) {}

    /// Adds the steps, logging in with these credentials.
    void add(const std::string& email, const std::string& password);

  private:
    SessionScript::Status login();
    SessionScript::Status serverLists();
    SessionScript::Status chatLoginData();
    SessionScript::Status infoAndFriends();

    SessionScript& m_script;
    Transcript& m_transcript;
    const HostObservers& m_observers;
};
