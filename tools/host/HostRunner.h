#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AndroidStandIn.h"
#include "ChatSteps.h"
#include "FaultSteps.h"
#include "FriendsSteps.h"
#include "GameServerSteps.h"
#include "HostObservers.h"
#include "HostOptions.h"
#include "HostScreen.h"
#include "Journey.h"
#include "JourneyFront.h"
#include "LoginSteps.h"
#include "Screenshots.h"
#include "SessionScript.h"
#include "SettingsSteps.h"
#include "ShopSteps.h"
#include "TableExtras.h"
#include "TablePhase.h"
#include "Transcript.h"
#include "app/GameApplication.h"
#include "engine/Ref.h"

class EmbeddedServers;

/// The host runner's exit codes.
namespace hostExit {
enum code {
    Ok = 0,
    SessionFailed = 1,
    BadOptions = 2,
    ProsodyMissing = 3,
    ServerStartFailed = 4,
    /// A hand's check failed, or the game server recorded a fault of the client or its own.
    HandCheckFailed = 5,
    /// Stopped by SIGINT or SIGTERM (the servers are still stopped in order).
    Interrupted = 130,
};
}  // namespace hostExit

/// Runs the app headless through one whole client session, as a player uses it: the engine's
/// director and frame loop, the Java stand-in as the Android side, the app's own start-up, then the
/// journey's named steps (`Journey`) by taps and typing on the app's screens: the start prompt, the
/// login screen, the lobby, the chat with a second player, the game-server link the lobby opens, the
/// cash-table list and (with the embedded servers) hands at a table. Each step is one line of the
/// transcript; every wait has a time-out. Main thread.
class HostRunner {
  public:
    HostRunner(HostOptions options, Transcript& transcript);
    ~HostRunner();
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    /// The whole run; returns the process's exit code.
    int run();
    /// Makes SIGINT and SIGTERM end the session at the next frame instead of the process at once, so
    /// that the servers it started (prosody is a process of its own) are stopped.
    static void installInterruptHandler();

    /// Seams for a benchmark; neither changes what the run does.
    struct Hooks {
        /// Just before the app's launch.
        std::function<void()> beforeLaunch;
        /// After each frame of the session, once the script has taken the frame's news.
        std::function<void()> afterFrame;
    };
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    /// The hands played at the table so far.
    int handsPlayed() const { return m_tablePhase ? m_tablePhase->handsPlayed() : 0; }

  private:
    bool makeWritableFolder();
    int startServers();
    void configureClient();
    /// The app's launch through its application delegate: the start prompt is the current screen.
    void startUp();
    void reportStartUp();
    void reportAnalytics();
    /// The app sent to the background for a second and brought back, while the game server pings.
    void addLifeCycleSteps();
    void goToBackground();
    SessionScript::Status comeBack();
    void observe();
    /// Under --fast, one request for the chat login data at a time (see the definition).
    void paceChatLoginRequests();
    /// Names the journey's steps in order; each one adds its script steps only when built.
    void composeJourney();
    void addTableSteps();
    void buildScript();
    /// The final line of a run that went as far as it was asked to.
    std::string completionLine() const;
    bool runFrames();
    void shutDown();
    void reportServerEvents();
    /// The first failed hand check or recorded fault; empty when there is none.
    std::string tableFailure() const;
    /// The name of the app's current screen, for screenshots.
    static std::string currentScreenName();

    HostOptions m_options;
    Transcript& m_transcript;
    std::string m_folder;
    std::unique_ptr<EmbeddedServers> m_servers;
    AndroidStandIn m_android;
    GameApplication m_app;
    SessionScript::Clock::time_point m_backUntil{};
    int m_pingsAtForeground = 0;
    engine::RefPtr<HostScreen> m_screen;
    std::unique_ptr<HostObservers> m_observers;
    SessionScript m_script;
    Journey m_journey;
    std::unique_ptr<JourneyFront> m_front;
    std::unique_ptr<LoginSteps> m_loginSteps;
    std::unique_ptr<ChatSteps> m_chatSteps;
    std::unique_ptr<GameServerSteps> m_gameServerSteps;
    std::unique_ptr<TablePhase> m_tablePhase;
    std::unique_ptr<FriendsSteps> m_friendsSteps;
    std::unique_ptr<ShopSteps> m_shopSteps;
    std::unique_ptr<SettingsSteps> m_settingsSteps;
    std::unique_ptr<FaultSteps> m_faultSteps;
    std::unique_ptr<TableExtras> m_tableExtras;
    std::unique_ptr<Screenshots> m_screenshots;
    Hooks m_hooks;

    std::size_t m_serverEventsSeen = 0;
    std::size_t m_unknownWebApiRequests = 0;
    int m_serverPingAnswers = 0;
};
