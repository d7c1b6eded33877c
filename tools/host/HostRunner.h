#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AndroidStandIn.h"
#include "HostOptions.h"
#include "SessionScript.h"
#include "Transcript.h"
#include "chat/ChatDelegate.h"
#include "engine/Ref.h"

class ChatPeer;
class EmbeddedServers;
class HostScreen;
class PersistentPacketHandler;
class RestResult;

/// The host runner's exit codes.
namespace hostExit {
enum code {
    Ok = 0,
    SessionFailed = 1,
    BadOptions = 2,
    ProsodyMissing = 3,
    ServerStartFailed = 4,
    /// Stopped by SIGINT or SIGTERM (the servers are still stopped in order).
    Interrupted = 130,
};
}  // namespace hostExit

/// Runs the library headless through one whole client session, as the Android app would run it:
/// the engine's director and frame loop, the Java stand-in as the Android side, the start-up of the
/// session handler, then the web-API login, the chat with a second player at a table, and the
/// game-server authentication and pings. Each step is one line of the transcript; every wait has a
/// time-out. Main thread.
class HostRunner : public ChatDelegate {
  public:
    HostRunner(HostOptions options, Transcript& transcript);
    ~HostRunner() override;
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    /// The whole run; returns the process's exit code.
    int run();
    /// Makes SIGINT and SIGTERM end the session at the next frame instead of the process at once, so
    /// that the servers it started (prosody is a process of its own) are stopped.
    static void installInterruptHandler();

    void onAddMessage(const SChatMessage& message) override;

  private:
    bool makeWritableFolder();
    int startServers();
    void configureClient();
    /// What the app's start-up does that a session below the screens needs.
    void startUp();
    void observe();
    void buildScript();
    void addChatSteps();
    void addGameServerSteps();
    bool runFrames();
    void shutDown();
    void reportServerEvents();
    std::string playerNickPrefix() const;

    HostOptions m_options;
    Transcript& m_transcript;
    std::string m_folder;
    std::unique_ptr<EmbeddedServers> m_servers;
    std::unique_ptr<ChatPeer> m_peer;
    AndroidStandIn m_android;
    engine::RefPtr<HostScreen> m_screen;
    engine::RefPtr<PersistentPacketHandler> m_handler;
    SessionScript m_script;

    // What the observers saw, on the main thread.
    engine::RefPtr<RestResult> m_login;
    engine::RefPtr<RestResult> m_serverList;
    engine::RefPtr<RestResult> m_chatLogin;
    engine::RefPtr<RestResult> m_userInfo;
    bool m_friendsArrived = false;
    bool m_greeted = false;
    int m_failedConnects = 0;
    bool m_reportedFailedConnect = false;
    int m_disconnects = 0;
    bool m_serialSeen = false;
    bool m_authRequested = false;
    bool m_authAccepted = false;
    bool m_authRefused = false;
    bool m_roleAnswered = false;
    int m_pings = 0;
    int m_pingsAtStart = 0;
    int m_disconnectsAtStart = 0;
    SessionScript::Clock::time_point m_pingPhaseEnd{};

    // The table chat as the client's history shows it.
    int m_linesFromOthers = 0;
    int m_ownLines = 0;
    bool m_replied = false;
    std::string m_ownLine;

    std::size_t m_serverEventsSeen = 0;
    int m_serverPingAnswers = 0;
};
