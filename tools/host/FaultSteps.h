#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "HostObservers.h"
#include "ScreenFinger.h"
#include "SessionScript.h"
#include "Transcript.h"

class EmbeddedServers;

/// `--faults`: the embedded servers stopped and started again once each, at fixed points of the
/// table phase, and the client's recovery from each written down as the screen and the servers see
/// it. The game server goes down during a hand the player is in (off the player's turn): the link
/// loses the connection, the no-connection popup comes up, the server comes back on its port, the
/// link reconnects, authenticates again and resends its kept message, the player is back at the
/// table, the popup goes, and the hands go on (each still checked). Then the chat server goes down
/// at the table: the chat link loses its login, logs in again once the server is back and enters the
/// table's room again. Last, the web API goes down as the table is left: the lobby's refresh on entry
/// gets no reply, the lobby stays current with the session's values, the web API comes back, and
/// the retry (the settings screen and back, whose lobby entry refreshes again) brings the player's
/// record. The run passes only when every recovery was seen. Main thread.
class FaultSteps {
  public:
    FaultSteps(SessionScript& script, Transcript& transcript, const HostObservers& observers,
               EmbeddedServers& servers)
        : m_script(script), m_transcript(transcript), m_observers(observers), m_servers(servers) {}

    /// Every frame of the hands: moves the faults on. True while a fault waits for its recovery:
    /// the hands go on meanwhile, past their number when they must.
    bool duringHands();
    /// The step after the table phase: every recovery seen, or the first one missing.
    void add();
    /// Before the table is left: the web API goes down.
    void addWebApiDown();
    /// Once the lobby is current again: its failed refresh, the web API back, the retry.
    void addWebApiRecovery();

  private:
    enum class Stage {
        AwaitHand,
        GameServerDown,
        AwaitPopup,
        AwaitReauthentication,
        AwaitPopupWithdrawn,
        AwaitHandAfter,
        ChatDown,
        AwaitChatLogin,
        AwaitChatRoom,
        Done,
        Failed,
    };

    void next(Stage stage);
    bool overdue();
    void takeGameServerDown();
    bool gameServerBack();
    bool reauthenticated();
    void takeChatDown();
    bool chatBack();
    SessionScript::Status lobbyRefreshFailed();
    SessionScript::Status lobbyRefreshedAgain();
    static std::string lobbyChips();

    ScreenFinger m_finger;
    SessionScript& m_script;
    Transcript& m_transcript;
    const HostObservers& m_observers;
    EmbeddedServers& m_servers;
    Stage m_stage = Stage::AwaitHand;
    SessionScript::Clock::time_point m_deadline = SessionScript::Clock::time_point::max();
    std::string m_waitingFor;
    std::string m_failure;
    std::size_t m_eventsAt = 0;
    int m_disconnectsAt = 0;
    bool m_lossSeen = false;
    /// The game server's events read so far while a hand is awaited: the player seated, the hand
    /// under way at the player's table (0: none).
    std::size_t m_scanned = 0;
    bool m_seated = false;
    std::uint32_t m_hand = 0;
    /// The web API's outage: the user-info replies counted when it began, the retry's stage.
    int m_failedUserInfosAt = 0;
    int m_ownUserInfosAt = 0;
    int m_retryStage = 0;
};
