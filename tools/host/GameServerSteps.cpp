/*
 * Adds the game-server steps to the session script and writes transcript lines as they take
 * effect. The polls do not drive the link: they read what HostObservers has collected and return
 * Waiting until it shows what they look for. add() fixes their order, and the ping step starts by
 * storing counter readings that its poll later compares with. A refused authentication, a
 * disconnect during the pings or, with the embedded server, a ping phase without pings fails the
 * script.
 */
#include "GameServerSteps.h"

#include <chrono>
#include <cstdio>

#include "HostTexts.h"
#include "frame/SessionValues.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;
using Clock = SessionScript::Clock;

SessionValues* session() {
    return SessionValues::sharedSessionValues();
}

}  // namespace

void GameServerSteps::add(bool embedded, double pingSeconds) {
    m_embedded = embedded;
    // The callbacks capture this, so the object must outlive the script's use of them.
    m_script.add({"the game server's greeting", nullptr, [this] { return greeting(); }, 20s});
    m_script.add({"the user serial and the authentication request", nullptr,
                  [this] { return serialAndAuthRequest(); }, 15s});
    m_script.add({"the authentication", nullptr, [this] { return authentication(); }, 15s});
    if (embedded) m_script.add({"the answer to the role", nullptr, [this] { return roleAnswer(); }, 15s});

    // The time limit is the phase plus ten seconds: 2.5 s of pings gives 12500 ms, so the phase
    // ends before the limit does.
    const auto phase =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pingSeconds));
    m_script.add({"the pings", [this, pingSeconds] { beginPings(pingSeconds); },
                  [this, embedded] { return pings(embedded); },
                  std::chrono::duration_cast<std::chrono::milliseconds>(phase) + 10s});
}

Status GameServerSteps::greeting() {
    const auto& seen = m_observers.seen();
    if (seen.greeted) {
        const auto& servers = session()->cashGameServers;
        m_transcript.line("game server: connected" +
                          (servers.empty() ? std::string() : " to " + hostText::server(servers.front())) +
                          "; greeting answered");
        return Status::Done;
    }
    // The poll runs again and again while waiting; the flag keeps repeated failures down to one
    // line.
    if (seen.failedConnects > 0 && !m_reportedFailedConnect) {
        m_reportedFailedConnect = true;
        m_transcript.line("game server: cannot connect yet; the link keeps trying");
    }
    return Status::Waiting;
}

Status GameServerSteps::serialAndAuthRequest() {
    const auto& seen = m_observers.seen();
    if (!seen.serialSeen || !seen.authRequested) return Status::Waiting;
    m_transcript.line("game server: user serial " + std::to_string(session()->userId) +
                      " taken into the session; authentication requested, auth key sent");
    return Status::Done;
}

Status GameServerSteps::authentication() {
    const auto& seen = m_observers.seen();
    if (seen.authRefused) {
        m_script.fail("the game server refused the authentication");
        return Status::Failed;
    }
    if (!seen.authAccepted) return Status::Waiting;
    // Acceptance can be seen before the embedded server's key check is in the transcript; waiting
    // for the flag keeps the two lines in order.
    if (m_embedded && !m_serverChecked) return Status::Waiting;
    m_transcript.line(
        "game server: authentication accepted; role \"PLAY\" set and the last message, if any, resent");
    return Status::Done;
}

Status GameServerSteps::roleAnswer() {
    if (!m_observers.seen().roleAnswered) return Status::Waiting;
    m_transcript.line("game server: role confirmed");
    return Status::Done;
}

void GameServerSteps::beginPings(double seconds) {
    // The observers' counters also include what came before this phase, so pings() and
    // pingsAnswered() work with differences from these readings.
    m_pingsAtStart = m_observers.seen().pings;
    m_disconnectsAtStart = m_observers.seen().disconnects;
    m_pingPhaseEnd =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    char text[64];
    std::snprintf(text, sizeof text, "game server: answering pings for %.1f s", seconds);
    m_transcript.line(text);
}

Status GameServerSteps::pings(bool embedded) {
    // Tested before the clock, so a disconnect seen on the last poll still fails the step.
    if (m_observers.seen().disconnects > m_disconnectsAtStart) {
        m_script.fail("the game server closed the connection");
        return Status::Failed;
    }
    if (Clock::now() < m_pingPhaseEnd) return Status::Waiting;
    // The embedded server pings twice a second: a quiet connection is a fault there.
    if (embedded && m_observers.seen().pings == m_pingsAtStart) {
        m_script.fail("no ping came from the game server");
        return Status::Failed;
    }
    return Status::Done;
}
