#pragma once

#include "HostObservers.h"
#include "SessionScript.h"
#include "Transcript.h"

/// The game-server link the app opens itself (the lobby connects for its table lists), as the host
/// sees it: the greeting, the user serial and the authentication request, the authentication, the
/// answer to the role (embedded server only), then the pings answered for a while. Main thread.
class GameServerSteps {
  public:
    GameServerSteps(SessionScript& script, Transcript& transcript, const HostObservers& observers)
        : m_script(script), m_transcript(transcript), m_observers(observers) {}

    /// `embedded`: the embedded server answers the role and must ping during `pingSeconds`.
    void add(bool embedded, double pingSeconds);

    /// The embedded server's check of the auth key has been written to the transcript: the client's
    /// answer to it may follow. The server's event and its answer can reach the host in one frame.
    void serverCheckedTheAuthKey() { m_serverChecked = true; }

    /// Pings answered since the ping phase began.
    int pingsAnswered() const { return m_observers.seen().pings - m_pingsAtStart; }

  private:
    SessionScript::Status greeting();
    SessionScript::Status serialAndAuthRequest();
    SessionScript::Status authentication();
    SessionScript::Status roleAnswer();
    void beginPings(double seconds);
    SessionScript::Status pings(bool embedded);

    SessionScript& m_script;
    Transcript& m_transcript;
    const HostObservers& m_observers;
    bool m_reportedFailedConnect = false;
    bool m_embedded = false;
    bool m_serverChecked = false;
    int m_pingsAtStart = 0;
    int m_disconnectsAtStart = 0;
    SessionScript::Clock::time_point m_pingPhaseEnd{};
};
