#include "HostRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "EmbeddedServers.h"
#include "HostTexts.h"
#include "JourneyScreen.h"
#include "SceneRender.h"
#include "app/AppStartup.h"
#include "app/NodeLoaderRegistrant.h"
#include "app/PersistentPacketHandler.h"
#include "chat/ChatSettings.h"
#include "chat/XMPPConnection.h"
#include "chat/XMPPConnectionHelper.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRegistry.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/Thread.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "gamesim/GameServerSimulator.h"
#include "net/TCPConnectionHandler.h"
#include "qelkit/ResourceManager.h"
#include "rest/RestCommunication.h"
#include "standin/JvmTestHost.h"

namespace {

using namespace std::chrono_literals;
using Clock = SessionScript::Clock;

// The engine is told this step for each frame whatever the wall clock did, so under --fast its
// time runs ahead of real time.
constexpr float kFrameTime = 1.f / 60.f;
// The transcript line in goToBackground spells this out as "1 s", so the two have to change
// together.
constexpr auto kBackgroundTime = 1s;

// An empty list gives an empty string, and the separator goes in only once there is text: {"a",
// "b"} becomes "a, b".
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// A signal handler may portably write an object of this type, and volatile makes the loop read it
// afresh each time. Nothing clears it, so one signal marks the rest of the process as interrupted.
volatile std::sig_atomic_t g_interrupted = 0;

// Sets the flag and nothing else, since stopping servers or writing the transcript is not allowed
// inside a signal handler. run() and runFrames() poll the flag and do the real work.
extern "C" void onInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

// The transcript is held by reference and must outlive the runner. The options are an own copy,
// because startServers overwrites their e-mail address and password.
HostRunner::HostRunner(HostOptions options, Transcript& transcript)
    : m_options(std::move(options)), m_transcript(transcript) {}

// The name is empty unless makeWritableFolder succeeded, so nothing is removed when no folder was
// made. The error_code overload keeps a failed removal from throwing out of the destructor.
HostRunner::~HostRunner() {
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

int HostRunner::run() {
    // Unset, empty and exactly "0" leave the log off; any other value, even "false", turns it on.
    const char* log = std::getenv("ZELVARO_HOST_LOG");
    engine::setLogToStderr(log && *log && std::string(log) != "0");
    engine::setMainThreadToCurrent();

    // Composing only registers names and callbacks, so listing the steps or rejecting an unknown
    // --until happens before any folder, server or client exists.
    if (!m_options.rendersScene()) {
        composeJourney();
        if (m_options.listSteps) {
            std::fputs(m_journey.list().c_str(), stdout);
            return hostExit::Ok;
        }
        if (!m_options.until.empty() && !m_journey.has(m_options.until)) {
            m_transcript.error("--until: the journey has no step \"" + m_options.until +
                               "\" (its steps: " + m_journey.ids() + ")");
            return hostExit::BadOptions;
        }
    }
    // Comes before both the scene rendering and the client's launch, so files go to this run's own
    // folder rather than the engine's default path.
    if (!makeWritableFolder()) return hostExit::ServerStartFailed;
    if (m_options.rendersScene())
        return SceneRender::run(m_options.renderScene, m_options.renderOutput, m_transcript);

    std::string error;
    // Prepared before the servers start, so an unusable screenshot target ends the run early as a
    // bad option.
    if (!m_options.screenshots.empty()) {
        m_screenshots = std::make_unique<Screenshots>(m_options.screenshots, m_transcript);
        if (!m_screenshots->prepare(error)) {
            m_transcript.error(error);
            return hostExit::BadOptions;
        }
    }
    AndroidStandIn::Phone phone;
    phone.userName = "Demo";
    phone.email = m_options.email.empty() ? "demo@zelvaro.test" : m_options.email;
    if (!m_android.start(phone, error)) {
        m_transcript.error(error);
        return hostExit::ServerStartFailed;
    }
    m_transcript.line("android: the Java stand-in answers as a phone: device language \"" +
                      AndroidStandIn::deviceLanguage() + "\", " +
                      std::to_string(AndroidStandIn::signalBars()) +
                      " signal bars, the signed-in user's details");

    // On success this also replaces the login credentials in m_options, which the login step reads
    // when the script is built further down.
    if (const int code = startServers(); code != hostExit::Ok) return code;
    // A signal that came while the servers were starting is acted on here. No client runs yet, so
    // destroying the servers is enough and shutDown is not called.
    if (g_interrupted) {
        m_servers.reset();
        m_transcript.error("interrupted");
        return hostExit::Interrupted;
    }
    // The order of these four is fixed: addresses and certificates are set before the app
    // launches, and the observers exist before buildScript, whose callbacks dereference
    // m_observers.
    configureClient();
    startUp();
    observe();
    buildScript();

    const bool completed = runFrames();
    reportAnalytics();
    shutDown();
    // runFrames returns false for an interrupt too, so the flag is tested before the script's
    // result. A signal that arrives during shutDown, after a completed script, also ends with 130.
    if (g_interrupted) {
        m_transcript.error("interrupted");
        return hostExit::Interrupted;
    }
    if (!completed) {
        // A failed check explains a step that failed after it better than the step does.
        if (const std::string failure = tableFailure(); !failure.empty()) {
            m_transcript.error(failure);
            return hostExit::HandCheckFailed;
        }
        m_transcript.error(m_script.failure());
        return hostExit::SessionFailed;
    }
    // A finished script is not enough: a server fault is logged during the run without stopping
    // the script, so it is turned into a failure here.
    if (const std::string failure = tableFailure(); !failure.empty()) {
        m_transcript.error(failure);
        return hostExit::HandCheckFailed;
    }
    // Each unknown request was already written as an error by reportServerEvents; only the exit
    // code is left to set.
    if (m_unknownWebApiRequests > 0) return hostExit::SessionFailed;
    m_transcript.finalLine(completionLine());
    // A failed link does not stop the script, so such a run still gets its final line but exits
    // with 1.
    return m_script.linkFailures().empty() ? hostExit::Ok : hostExit::SessionFailed;
}

// Picks one of three texts: ended by --until, complete with some links failed, or fully complete.
// The step objects are null when their step was not built, so pings then count as 0 and the hands
// are left out.
std::string HostRunner::completionLine() const {
    if (m_journey.ended()) {
        std::string steps;
        for (const auto& id : m_journey.built()) steps += (steps.empty() ? "" : ", ") + id;
        return "journey ended after the step \"" + m_options.until + "\" (--until): " + steps;
    }
    const int pings = m_gameServerSteps ? m_gameServerSteps->pingsAnswered() : 0;
    std::string hands;
    if (m_tablePhase)
        hands =
            "; " + std::to_string(m_tablePhase->handsPlayed()) + " hands played and checked, the table left";
    // One ping gives "1 ping answered"; 0 or 2 give "0 pings answered" and "2 pings answered".
    const std::string done =
        std::to_string(pings) + (pings == 1 ? " ping answered" : " pings answered") + hands;
    // A failed link was reported when it failed; the rest of the run went on without it.
    if (!m_script.linkFailures().empty())
        return "session incomplete: " + joined(m_script.linkFailures()) +
               "; the start prompt, the login screen, the lobby, game-server authentication and " + done;
    return "session complete: the start prompt, the login screen, the lobby, chat, game-server "
           "authentication and " +
           done;
}

// The zeroed flags leave out SA_RESTART, so a blocking system call may return early with EINTR.
// The handler also stays installed: a second Ctrl-C just sets the flag again and does not kill the
// process.
void HostRunner::installInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool HostRunner::makeWritableFolder() {
    // The cookie jar, the settings and the protected storage of this run live here and go with it.
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "zelvaro-host-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, which is why it gets the string's
    // own buffer, and creates the directory with access for the owner alone.
    if (ec || !::mkdtemp(pattern.data())) {
        m_transcript.error("cannot make a private folder for the run's files");
        return false;
    }
    // Set only after the directory exists, because the destructor deletes whatever this names.
    m_folder = pattern;
    engine::FileUtils::getInstance().setWritablePath(m_folder + "/");
    return true;
}

// Returns Ok with m_servers still null when the options ask for no embedded servers.
// Configuration, life cycle, event reports and shutdown all test that pointer to tell the two
// kinds of run apart.
int HostRunner::startServers() {
    if (!m_options.embedded()) return hostExit::Ok;
    m_transcript.line("host: starting the embedded servers on 127.0.0.1");
    m_servers = std::make_unique<EmbeddedServers>();
    // The seed and the chat switch are handed over before start, which brings the servers up with
    // them.
    m_servers->setGameSeed(m_options.seed, m_options.misreportStack);
    m_servers->setChatDown(m_options.chatDown);
    std::string error;
    // A missing prosody has its own exit code, so a caller can tell an absent program (3) from a
    // start that failed for another reason (4).
    switch (m_servers->start(m_options.email, m_options.password, error)) {
        case EmbeddedServers::Result::ProsodyMissing:
            m_transcript.error(error);
            return hostExit::ProsodyMissing;
        case EmbeddedServers::Result::Failed:
            m_transcript.error(error);
            m_servers->stop();
            return hostExit::ServerStartFailed;
        case EmbeddedServers::Result::Started:
            break;
    }
    m_transcript.line(
        "host: game-server simulator on 127.0.0.1:" + std::to_string(m_servers->gameServerPort()) +
        ", pinging every " + std::to_string(EmbeddedServers::kPingIntervalMs) + " ms");
    const std::string chatAt = EmbeddedServers::chatAddress() + ":" + std::to_string(m_servers->chatPort());
    if (m_servers->chatDown())
        m_transcript.line("host: no chat server for " + m_servers->chatHost() + " (--chat-down): " + chatAt +
                          " refuses connections");
    else
        m_transcript.line("host: chat server (prosody) for " + m_servers->chatHost() + " on " + chatAt);
    m_transcript.line("host: web-API simulator on " + m_servers->webApiAddress() +
                      " (TLS, test CA), seeded with " + m_servers->player().name + " (" +
                      m_servers->player().email + ") and friend " + m_servers->secondPlayer().name);
    // Whatever e-mail address and password were passed in, the login step types those of the
    // player the servers were seeded with.
    m_options.email = m_servers->player().email;
    m_options.password = m_servers->player().password;
    // The settlement address and key are read from the started servers, so this cannot move above
    // the switch.
    AndroidStandIn::scriptStore(m_servers->settlementAddress(), m_servers->settlementKey(),
                                EmbeddedServers::caFile());
    return hostExit::Ok;
}

// Points the client at either the embedded servers or the given web API. Without embedded servers,
// the picture hosts and the chat server keep the values they already have.
void HostRunner::configureClient() {
    auto& build = BuildSettings::sharedBuildSettings();
    auto& chat = ChatSettings::sharedChatSettings();
    build.setDeviceLanguageProvider([] { return AndroidStandIn::deviceLanguage(); });
    // A certificate file given in the options wins over the embedded servers' test CA. With
    // neither, the path stays empty and the certificate settings are left untouched.
    std::string ca = m_options.caFile;
    if (m_servers) {
        build.setWebApiBaseAddress(m_servers->webApiAddress());
        // Pictures come from the simulator too: the run contacts no address but loopback.
        build.setPictureHost(m_servers->webApiAddress());
        build.setAvatarPictureStore(m_servers->webApiAddress());
        if (ca.empty()) ca = EmbeddedServers::caFile();
        // The chat host's name has no address here: connect to the local server, check the name.
        chat.setServer(EmbeddedServers::chatAddress(), m_servers->chatPort());
    } else {
        build.setWebApiBaseAddress(m_options.webApi);
    }
    // The build settings, the engine's HTTP client and the chat each hold their own certificate
    // setting, so all three need the same file.
    if (!ca.empty()) {
        build.setCaBundlePath(ca);
        engine::HttpClient::getInstance()->setCaBundlePath(ca);
        chat.setCACertFiles({ca});
    }
    // A server that stops answering is given up within seconds rather than minutes.
    build.setTransferLimits(10, 1, 10);
}

// Launches the app and runs the first frame outside runFrames, which is why the screenshot hook is
// called here as well.
void HostRunner::startUp() {
    if (m_hooks.beforeLaunch) m_hooks.beforeLaunch();
    // The demo frame is 480 by 320 pixels: the small tier.
    (void)m_app.start(AppStartup::kDesignWidth, AppStartup::kDesignHeight);  // the launch always succeeds
    // The first frame puts the start prompt on stage: it is the current screen from then on.
    engine::Director::getInstance()->mainLoop(kFrameTime);
    reportStartUp();
    if (m_screenshots) m_screenshots->afterFrame(currentScreenName());
    m_transcript.line(
        "start-up: engine headless at 480x320, 60 frames a second" +
        std::string(m_options.fast ? " (as fast as possible)" : "") +
        "; session handler created and registered; the current screen: " + JourneyScreen::currentClass());
}

// Works the tier out again from the director's frame height instead of asking the app, and reads
// the rest from the engine's live state. It must therefore run after the launch and the first
// frame.
void HostRunner::reportStartUp() {
    auto* director = engine::Director::getInstance();
    const AppStartup::Tier tier = AppStartup::tierForFrameHeight(director->getFrameSize().height);
    const std::string folder = tier.graphicsFolder;
    std::vector<std::string> fonts;
    // A registered name whose font lookup returns null is left out of the list.
    for (const auto& name : engine::FontRegistry::getInstance().getFontNames())
        if (const auto* font = engine::FontRegistry::getInstance().getFont(name))
            fonts.push_back(name + " " + std::to_string(font->size));
    engine::Scene* scene = director->getRunningScene();
    const bool empty = scene == nullptr || scene->getChildren().empty();
    char scale[16];
    std::snprintf(scale, sizeof scale, "%.2f", static_cast<double>(director->getContentScaleFactor()));
    m_transcript.line(
        "start-up: " + folder.substr(folder.rfind('-') + 1) + " tier (scale " + scale + "); search paths " +
        joined(engine::FileUtils::getInstance().getSearchPaths()) + "; localisations " +
        joined(qelkit::ResourceManager::getInstance()->getLocalizations()) + "; " +
        std::to_string(NodeLoaderRegistrant().rows().size()) + " loaders registered; fonts " + joined(fonts) +
        (empty ? "; the empty scene runs until the start prompt exists" : "; the start prompt runs"));
}

void HostRunner::reportAnalytics() {
    std::vector<std::string> screens;
    // Calls without arguments or with a null first argument are skipped, since the argument is
    // dereferenced. The text is escaped before it goes into the transcript's single line.
    for (const auto& call : standin::JvmTestHost::calls("logGoogleAnalyticsScreen"))
        if (!call.args.empty() && call.args[0]) screens.push_back(hostText::escaped(*call.args[0]));
    if (!screens.empty())
        m_transcript.line(
            "android: the screens the bridge reported to analytics (logGoogleAnalyticsScreen): " +
            joined(screens));
}

void HostRunner::addLifeCycleSteps() {
    // The time-out is the background second plus 10 s, 11 s in all, so the deliberate wait does
    // not use up the margin for coming back.
    m_script.add({"the return from the background", [this] { goToBackground(); },
                  [this] { return comeBack(); },
                  std::chrono::duration_cast<std::chrono::milliseconds>(kBackgroundTime) + 10s});
    if (!m_servers) return;  // only the embedded server is known to ping
    // Has no action of its own; it polls until the ping count rises above the value comeBack
    // stored. With 3 pings at that moment, the step is done at the fourth.
    m_script.add({"a ping answered after the return from the background", nullptr,
                  [this] {
                      if (m_observers->seen().pings <= m_pingsAtForeground)
                          return SessionScript::Status::Waiting;
                      m_transcript.line("life cycle: pings are answered again");
                      return SessionScript::Status::Done;
                  },
                  10s});
}

void HostRunner::goToBackground() {
    // Emptied first so that the last recorded call can be tied to enterBackground and not to
    // earlier sound.
    engine::SoundEngine::clearRecordedCalls();
    m_app.enterBackground();
    const auto sound = engine::SoundEngine::recordedCalls();
    const bool soundEnded = !sound.empty() && sound.back().kind == engine::SoundEngine::Call::Kind::End;
    m_transcript.line(std::string("life cycle: to the background for 1 s: frame loop ") +
                      (engine::Director::getInstance()->isAnimating() ? "running" : "stopped") + ", sound " +
                      (soundEnded ? "ended" : "not ended"));
    // A wall-clock deadline, not a frame count, so the stay lasts a real second under --fast too.
    // The frame loop keeps polling comeBack until it has passed.
    m_backUntil = Clock::now() + kBackgroundTime;
}

SessionScript::Status HostRunner::comeBack() {
    if (Clock::now() < m_backUntil) return SessionScript::Status::Waiting;
    m_app.enterForeground();
    // Taken after the return to the foreground, so pings counted earlier cannot satisfy the step
    // that follows.
    m_pingsAtForeground = m_observers->seen().pings;
    m_transcript.line(std::string("life cycle: back in the foreground: frame loop ") +
                      (engine::Director::getInstance()->isAnimating() ? "running again" : "still stopped"));
    return SessionScript::Status::Done;
}

// Runs after the launch and before the script is built. The observers get a plain pointer to
// m_screen, so the runner keeps the owning reference.
void HostRunner::observe() {
    m_screen = HostScreen::create();
    m_observers = std::make_unique<HostObservers>(m_transcript, m_screen.get());
    m_observers->registerAll();
    if (m_options.fast) paceChatLoginRequests();
}

void HostRunner::paceChatLoginRequests() {
    // As fast as possible, the engine's clock runs far ahead of the wall clock: the chat link's
    // retry every 5 s would ask for the chat login data many times before the web API had answered
    // once, and the piled-up replies would start an attempt each. A phone's clock never outruns the
    // answer, so a request waits for the reply to the one before it.
    XMPPConnectionHelper::sharedConnectionHelper()->setJabberInfoRequester(
        [this, askedAt = std::optional<int>()]() mutable {
            const int replies = m_observers->seen().chatLoginReplies;
            if (askedAt == replies) return;
            askedAt = replies;
            (void)RestCommunication::sharedRestCommunication()->getJabberInfo();
        });
}

void HostRunner::composeJourney() {
    // The start-up runs before the script: its lines are written by then.
    m_journey.add("startup", "the app's own start-up: tier, search paths, localisations, loaders, fonts",
                  nullptr);
    // This callback creates m_front, which the lobby, game-server, cash-table and table callbacks
    // use without a null check, so it has to stay ahead of them.
    m_journey.add("prompt", "the start prompt is the current screen", [this] {
        m_front = std::make_unique<JourneyFront>(m_script, m_transcript, m_options.table);
        m_front->addPrompt();
    });
    m_journey.add("login",
                  "the login screen: e-mail address and password typed, login tapped; the login reply, "
                  "the game-server lists, the chat login data, the player's info and friends",
                  [this] {
                      // The credentials are read when the step is built, after startServers has
                      // replaced them, not when the journey is composed.
                      m_loginSteps = std::make_unique<LoginSteps>(m_script, m_transcript, *m_observers);
                      // One character more than the right one makes a wrong one.
                      m_loginSteps->add(m_options.email, m_options.wrongPassword ? "x" + m_options.password
                                                                                 : m_options.password);
                  });
    m_journey.add("lobby", "the lobby is the current screen: its player header",
                  [this] { m_front->addLobby(); });
    m_journey.add("chat", "the chat login, the table's room, the lines with the second player", [this] {
        m_chatSteps = std::make_unique<ChatSteps>(m_script, m_transcript, *m_observers, m_servers != nullptr);
        m_chatSteps->add();
    });
    m_journey.add(
        "gameserver",
        "the lobby's cash tables tapped: the game-server link authenticated, the pings answered", [this] {
            m_front->addCashTablesTapped();
            m_gameServerSteps = std::make_unique<GameServerSteps>(m_script, m_transcript, *m_observers);
            m_gameServerSteps->add(m_servers != nullptr, m_options.seconds);
        });
    m_journey.add("lifecycle", "the app to the background and back, the pings answered again",
                  [this] { addLifeCycleSteps(); });
    m_journey.add("tables", "the cash-table list the lobby opened: how many tables, the row shown",
                  [this] { m_front->addCashTables(); });
    // The hands are checked against the embedded game server's records; the steps from the lobby
    // after the table need the simulator's seeded records.
    if (!m_options.embedded())
        m_journey.skipFrom(
            "it needs the embedded servers' seeded records and dealing simulator, not " + m_options.webApi,
            [this](const std::string& line) { m_transcript.line(line); });
    addTableSteps();
    // Unlike the step objects created inside callbacks, the friends, shop and settings objects are
    // made during composing, so they exist even when the steps are only listed.
    m_friendsSteps = std::make_unique<FriendsSteps>(m_script, m_transcript);
    m_friendsSteps->add(m_journey);
    m_shopSteps = std::make_unique<ShopSteps>(m_script, m_transcript);
    m_journey.add("avatarshop", "the avatar shop from the profile popup: an item previewed, bought and saved",
                  [this] { m_shopSteps->addAvatarShop(); });
    m_journey.add("store", "the chips-and-gold store: a pack bought through the Android side's billing",
                  [this] { m_shopSteps->addStore(); });
    m_settingsSteps = std::make_unique<SettingsSteps>(m_script, m_transcript);
    m_settingsSteps->add(m_journey);
}

// These callbacks build on each other: "table" creates m_tablePhase for all the later ones, and
// "tablechat" creates m_tableExtras for "gift". Reordering them would dereference a null pointer.
void HostRunner::addTableSteps() {
    m_journey.add("table", "the table's row chosen (or the immediate play), the table transition, the join",
                  [this] {
                      m_front->addTableChosen();
                      m_tablePhase = std::make_unique<TablePhase>(
                          m_script, m_transcript, m_servers->gameServer(),
                          TablePhase::Settings{m_options.table, m_options.hands, m_options.seed});
                      m_tablePhase->addEntry();
                  });
    m_journey.add("seat", "an empty seat tapped, the buy-in confirmed, the player seated",
                  [this] { m_tablePhase->addSeat(); });
    m_journey.add("hands", "the hands played by taps on the action buttons, each one checked", [this] {
        // m_faultSteps stays null without the faults option, so later uses test it. The hook for
        // faults during the hands is set before the hands are added, the remaining fault steps
        // after them.
        if (m_options.faults) {
            m_faultSteps = std::make_unique<FaultSteps>(m_script, m_transcript, *m_observers, *m_servers);
            m_tablePhase->setDuringHands([this] { return m_faultSteps->duringHands(); });
        }
        m_tablePhase->addHands();
        if (m_faultSteps) m_faultSteps->add();
    });
    m_journey.add("tablechat",
                  "the table's chat popup: a line with the second player typed, sent and answered", [this] {
                      m_tableExtras =
                          std::make_unique<TableExtras>(m_script, m_transcript, *m_tablePhase, *m_servers);
                      m_tableExtras->addChat();
                  });
    m_journey.add("gift", "a seated player's gift symbol: the gifts popup, a gift given",
                  [this] { m_tableExtras->addGift(); });
    m_journey.add("leave", "the pause menu, the table left, the lobby current again", [this] {
        // The web-API outage is scripted before the leaving steps and the recovery after them, so
        // the table is left while that fault is in force.
        if (m_faultSteps) m_faultSteps->addWebApiDown();
        m_tablePhase->addLeave();
        if (m_faultSteps) m_faultSteps->addWebApiRecovery();
    });
}

void HostRunner::buildScript() {
    // Installed before the build so that it is in place when the first step runs. A link failure
    // goes both to the transcript's normal lines and to its errors, and the script continues.
    m_script.setLinkReporter([this](const std::string& link, const std::string& reason) {
        m_transcript.line(link + " failed: " + reason + "; the run goes on without it");
        m_transcript.error(link + " failed: " + reason);
    });
    m_journey.build(m_script, m_options.until);
}

// A failed hand check takes precedence over a fault recorded by the server. run() calls this after
// shutDown, which stops the servers but keeps the object, so the fault list can still be read.
std::string HostRunner::tableFailure() const {
    if (m_tablePhase && !m_tablePhase->firstDifference().empty()) return m_tablePhase->firstDifference();
    if (!m_servers) return {};
    const auto faults = m_servers->gameServer().faults();
    if (faults.empty()) return {};
    return "the game server recorded a fault: " + faults.front().text;
}

// Reads two growing logs with a counter for each, so every frame reports just what was added since
// the last call. shutDown calls it once more for the events of the closing links.
void HostRunner::reportServerEvents() {
    if (!m_servers) return;
    // A request the web API does not know is the client's fault: named now, the run fails at the end.
    const auto unknown = m_servers->unknownWebApiRequests();
    // With 2 requests already reported and 3 now known, only index 2 is named.
    for (std::size_t i = m_unknownWebApiRequests; i < unknown.size(); ++i)
        m_transcript.error("web API: unknown request " + unknown[i]);
    m_unknownWebApiRequests = unknown.size();
    using Kind = gamesim::SimEvent::Kind;
    const auto events = m_servers->gameServer().eventsSince(m_serverEventsSeen);
    // Advances by all events received, including the kinds the switch ignores; otherwise those
    // would come back every frame.
    m_serverEventsSeen += events.size();
    for (const auto& e : events) {
        switch (e.kind) {
            case Kind::AuthAccepted:
                m_transcript.line(
                    "host: the game server checked the auth key against the web API's session: "
                    "accepted for user " +
                    std::to_string(e.serial));
                // Both an accepted and a refused key notify the step object, which is null until
                // the "gameserver" step has been built.
                if (m_gameServerSteps) m_gameServerSteps->serverCheckedTheAuthKey();
                break;
            case Kind::AuthRefused:
                if (m_gameServerSteps) m_gameServerSteps->serverCheckedTheAuthKey();
                m_transcript.line("host: the game server refused the auth key for user " +
                                  std::to_string(e.serial));
                break;
            case Kind::GreetingRepeated:
                m_transcript.line(
                    "host: the game server received the resent last message (the greeting answer)");
                break;
            case Kind::PingAnswered:
                // The event's count replaces the stored one rather than adding to it, so the line
                // in shutDown shows the latest value.
                m_serverPingAnswers = e.count;
                break;
            case Kind::ClientFault:
            case Kind::DealerFault:
                m_transcript.line(std::string("host: the game server recorded a fault (") +
                                  gamesim::kindName(e.kind) + "): " + e.text);
                break;
            case Kind::ProtocolError:
            case Kind::TimedOut:
                m_transcript.line("host: the game server dropped the client: " + e.text);
                break;
            default:
                break;
        }
    }
}

// Returns true when the script finished or --until ended the journey, and false when a step failed
// or a signal came. run() tells the last two apart by the interrupt flag.
bool HostRunner::runFrames() {
    auto* director = engine::Director::getInstance();
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameTime));
    auto next = Clock::now();
    for (;;) {
        director->mainLoop(kFrameTime);
        if (m_screenshots) m_screenshots->afterFrame(currentScreenName());
        if (g_interrupted) return false;
        // The script first: what the client saw in this frame comes before what the server did in
        // answer to it, which the server records before it sends its reply.
        const bool running = m_script.update();
        reportServerEvents();
        if (m_hooks.afterFrame) m_hooks.afterFrame();
        // Tested before the script's own result, so a run cut short by --until counts as
        // completed.
        if (m_journey.ended()) return true;
        if (!running) return m_script.finished();
        if (m_options.fast) {
            // No sleep under --fast, but giving up the time slice lets other threads run between
            // frames.
            std::this_thread::yield();
            continue;
        }
        // The target advances from the previous target, so a late wake-up does not shift the beat.
        // At 16.67 ms a frame, a target 100 ms behind is kept and the next frames run without
        // sleeping until it catches up; one 200 ms behind passes the limit of ten frames, about
        // 167 ms, and is set to now.
        next += interval;
        const auto now = Clock::now();
        // After a long frame, start the beat again rather than catch up.
        if (next < now - 10 * interval) next = now;
        std::this_thread::sleep_until(next);
    }
}

// Falls back to "scene" while no current screen is set.
std::string HostRunner::currentScreenName() {
    const auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    return screen ? screen->getScreenName() : "scene";
}

// Closes the links first, then detaches the callbacks, and stops the servers last, so that they
// can still record how the client left.
void HostRunner::shutDown() {
    if (m_screenshots) m_screenshots->capture(currentScreenName());
    m_transcript.line("host: closing the links and stopping");
    auto* director = engine::Director::getInstance();
    auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
    handler->publicDisconnect();
    auto* chat = XMPPConnection::sharedXMPPConnection();
    chat->disconnect();
    const auto deadline = Clock::now() + 5s;
    // Disconnecting may not be finished when the calls return, so frames keep running until both
    // links are down. After 5 s the shutdown goes on regardless, so a stuck link cannot hang the
    // run.
    while ((handler->isConnected() || chat->isAttemptRunning()) && Clock::now() < deadline) {
        director->mainLoop(kFrameTime);
        std::this_thread::sleep_for(5ms);
    }
    if (m_tableExtras) m_tableExtras->stopPeer();
    if (m_tablePhase) m_tablePhase->stop();

    // The requester set under --fast captures this runner, while the helper holding it is shared,
    // so it is removed before the runner can go away.
    XMPPConnectionHelper::sharedConnectionHelper()->setJabberInfoRequester(nullptr);
    if (m_observers) m_observers->unregisterAll();
    if (auto* handler = AppStartup::sessionHandler()) handler->unregisterObservers();
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
    director->mainLoop(kFrameTime);
    if (m_servers) {
        // Has to come before the ping total is printed, since it may still update that number, and
        // before the servers stop.
        reportServerEvents();
        m_transcript.line("host: the game server counted " + std::to_string(m_serverPingAnswers) +
                          " answered pings");
        m_servers->stop();
        m_transcript.line("host: servers stopped");
    }
}
