#include "HostRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ChatPeer.h"
#include "EmbeddedServers.h"
#include "HostScreen.h"
#include "app/PersistentPacketHandler.h"
#include "chat/ChatManager.h"
#include "chat/ChatSettings.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPConnection.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Thread.h"
#include "engine/UserDefault.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "gamesim/GameServerSimulator.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "records/RestAuthToken.h"
#include "records/RestJabberInfo.h"
#include "records/RestPokerServer.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;
using Clock = SessionScript::Clock;

constexpr float kFrameTime = 1.f / 60.f;
// The chat link starts no attempt with a shorter boshUrl in its login data.
constexpr std::size_t kMinimumBoshUrlLength = 8;
constexpr const char* kGreetingLine = "Hi Demo, good luck at this table!";
constexpr const char* kReplyLine = "Thanks Bob, may the river be kind to us both.";
constexpr const char* kAnswerLine = "It usually is not. Let's play!";
constexpr const char* kOwnLineAlone = "Hello from the host runner";

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int) {
    g_interrupted = 1;
}

SessionValues* session() {
    return SessionValues::sharedSessionValues();
}

std::string serverText(const RestStructDefinition::PokerServer& s) {
    return s.host + ":" + std::to_string(s.port) + " (server " + std::to_string(s.serial) + ")";
}

/// "code 401: wrong e-mail or password", or the transport's own words for code 0.
std::string errorText(const RestStructDefinition::Error& e) {
    if (e.code == 0)
        return "no reply could be read (" +
               (e.message.empty() ? std::string("server unreachable, or its certificate refused")
                                  : e.message) +
               ")";
    return "code " + std::to_string(e.code) + (e.message.empty() ? "" : ": " + e.message);
}

}  // namespace

HostRunner::HostRunner(HostOptions options, Transcript& transcript)
    : m_options(std::move(options)), m_transcript(transcript) {}

HostRunner::~HostRunner() {
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

int HostRunner::run() {
    const char* log = std::getenv("ZELVARO_HOST_LOG");
    engine::setLogToStderr(log && *log && std::string(log) != "0");
    engine::setMainThreadToCurrent();

    if (!makeWritableFolder()) return hostExit::ServerStartFailed;

    std::string error;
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

    if (const int code = startServers(); code != hostExit::Ok) return code;
    if (g_interrupted) {
        m_servers.reset();
        m_transcript.error("interrupted");
        return hostExit::Interrupted;
    }
    configureClient();
    startUp();
    observe();
    buildScript();

    const bool completed = runFrames();
    shutDown();
    if (g_interrupted) {
        m_transcript.error("interrupted");
        return hostExit::Interrupted;
    }
    if (!completed) {
        m_transcript.error(m_script.failure());
        return hostExit::SessionFailed;
    }
    const int pings = m_pings - m_pingsAtStart;
    m_transcript.finalLine("session complete: login, chat, game-server authentication and " +
                           std::to_string(pings) + (pings == 1 ? " ping answered" : " pings answered"));
    return hostExit::Ok;
}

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
    if (ec || !::mkdtemp(pattern.data())) {
        m_transcript.error("cannot make a private folder for the run's files");
        return false;
    }
    m_folder = pattern;
    engine::FileUtils::getInstance().setWritablePath(m_folder + "/");
    return true;
}

int HostRunner::startServers() {
    if (!m_options.embedded()) return hostExit::Ok;
    m_transcript.line("host: starting the embedded servers on 127.0.0.1");
    m_servers = std::make_unique<EmbeddedServers>();
    std::string error;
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
    m_transcript.line("host: chat server (prosody) for " + m_servers->chatHost() + " on " +
                      EmbeddedServers::chatAddress() + ":" + std::to_string(m_servers->chatPort()));
    m_transcript.line("host: web-API simulator on " + m_servers->webApiAddress() +
                      " (TLS, test CA), seeded with " + m_servers->player().name + " (" +
                      m_servers->player().email + ") and friend " + m_servers->secondPlayer().name);
    m_options.email = m_servers->player().email;
    m_options.password = m_servers->player().password;
    return hostExit::Ok;
}

void HostRunner::configureClient() {
    auto& build = BuildSettings::sharedBuildSettings();
    auto& chat = ChatSettings::sharedChatSettings();
    build.setDeviceLanguageProvider([] { return AndroidStandIn::deviceLanguage(); });
    std::string ca = m_options.caFile;
    if (m_servers) {
        build.setWebApiBaseAddress(m_servers->webApiAddress());
        if (ca.empty()) ca = EmbeddedServers::caFile();
        // The chat host's name has no address here: connect to the local server, check the name.
        chat.setServer(EmbeddedServers::chatAddress(), m_servers->chatPort());
    } else {
        build.setWebApiBaseAddress(m_options.webApi);
    }
    if (!ca.empty()) {
        build.setCaBundlePath(ca);
        chat.setCACertFiles({ca});
    }
    // A server that stops answering is given up within seconds rather than minutes.
    build.setTransferLimits(10, 1, 10);
}

void HostRunner::startUp() {
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedWidth);
    director->setAnimationInterval(1.0 / 60.0);

    auto& settings = engine::UserDefault::getInstance();
    for (const char* key : {"options_vibration", "options_sfx", "options_chat"})
        settings.setBoolForKey(key, settings.getBoolForKey(key, true));
    settings.flush();

    // The game-server centre and the web-API client are made here, on the main thread.
    TCPNotificationCenter::sharedNotificationCenter();
    RestCommunication::sharedRestCommunication();
    m_handler = PersistentPacketHandler::create();
    m_handler->registerObservers();

    director->runWithScene(engine::Scene::create());
    GameNodeActionDistributor::sharedGameNodeActionDistributor();

    m_screen = HostScreen::create([this](const std::string& line) { m_transcript.line(line); });
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(m_screen.get());
    director->mainLoop(kFrameTime);
    m_transcript.line("start-up: engine headless at 480x320, 60 frames a second" +
                      std::string(m_options.fast ? " (as fast as possible)" : "") +
                      "; session handler created and registered");
}

void HostRunner::observe() {
    engine::Ref* target = m_screen.get();
    auto* rest = RestNotificationCenter::sharedNotificationCenter();
    // Registered after the session handler: it has taken each reply into the session first.
    rest->addObserver(
        target, [this](engine::Ref* r) { m_login = dynamic_cast<RestResult*>(r); },
        RestNotificationCenter::notificationName(postType::Login), nullptr);
    rest->addObserver(
        target, [this](engine::Ref* r) { m_serverList = dynamic_cast<RestResult*>(r); },
        RestNotificationCenter::notificationName(postType::GetPokerServer), nullptr);
    rest->addObserver(
        target, [this](engine::Ref* r) { m_chatLogin = dynamic_cast<RestResult*>(r); },
        RestNotificationCenter::notificationName(getType::JabberInfo), nullptr);
    rest->addObserver(
        target,
        [this](engine::Ref* r) {
            // What the login sequencer does with the player's own record.
            auto* user = dynamic_cast<RestUser*>(r);
            session()->updateUserInfo(user);
            m_userInfo = user;
        },
        RestNotificationCenter::notificationName(getType::UserInfo), nullptr);
    rest->addObserver(
        target, [this](engine::Ref*) { m_friendsArrived = true; },
        RestNotificationCenter::notificationName(getType::Friends), nullptr);

    auto* packets = TCPNotificationCenter::sharedNotificationCenter();
    packets->addObserver(
        target, [this](engine::Ref*) { m_greeted = true; }, TCPNotificationCenter::kConnectNotification,
        nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { ++m_failedConnects; },
        TCPNotificationCenter::kFailedConnectNotification, nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { ++m_disconnects; }, TCPNotificationCenter::kDisconnectNotification,
        nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { m_serialSeen = true; },
        TCPNotificationCenter::packetNotificationName(packetType::Serial), nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { m_authRequested = true; },
        TCPNotificationCenter::packetNotificationName(packetType::AuthRequest), nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { m_authAccepted = true; },
        TCPNotificationCenter::packetNotificationName(packetType::AuthOK), nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { m_authRefused = true; },
        TCPNotificationCenter::packetNotificationName(packetType::AuthRefused), nullptr);
    packets->addObserver(
        target, [this](engine::Ref*) { m_roleAnswered = true; },
        TCPNotificationCenter::packetNotificationName(packetType::Type124), nullptr);
    packets->addObserver(
        target,
        [this](engine::Ref*) {
            ++m_pings;
            if (m_authAccepted)
                m_transcript.line("game server: ping " + std::to_string(m_pings) + " answered");
        },
        TCPNotificationCenter::packetNotificationName(packetType::Ping), nullptr);

    // The table model's part: lines of the table's room go into the chat history.
    XMPPNotificationCenter::sharedNotificationCenter()->addObserverForPacket(
        target,
        [](engine::Ref* object) {
            if (auto* line = dynamic_cast<XMPPChatMessage*>(object))
                ChatManager::sharedChatManager()->addMessageToHistory(nullptr, line->body.name,
                                                                      line->body.text);
        },
        xmppType::TableChat, nullptr);
    ChatManager::sharedChatManager()->addDelegate(this);
}

void HostRunner::buildScript() {
    auto* rest = RestCommunication::sharedRestCommunication();

    m_script.add({"the login reply",
                  [this, rest] {
                      m_transcript.line("web API: logging in as " + m_options.email + " at " +
                                        BuildSettings::sharedBuildSettings().getWebApiBaseAddress());
                      rest->sendLogin(m_options.email, m_options.password, false);
                  },
                  [this] {
                      auto* reply = dynamic_cast<RestAuthToken*>(m_login.get());
                      if (!reply) return Status::Waiting;
                      if (!reply->success) {
                          m_script.fail("the web API refused the login: " + errorText(reply->error));
                          return Status::Failed;
                      }
                      const auto* s = session();
                      m_transcript.line("web API: logged in as user " + std::to_string(s->userId) +
                                        (s->welcomeText.empty() ? "" : " (\"" + s->welcomeText + "\")"));
                      if (s->authKey.empty() || s->sessionKey.empty()) {
                          m_script.fail("the login reply carried no keys");
                          return Status::Failed;
                      }
                      m_transcript.line(
                          "session handler: auth key and session key kept in the session and the protected "
                          "storage; asked for the chat login data and the game-server lists");
                      return Status::Done;
                  },
                  20s});

    m_script.add({"the game-server lists", nullptr,
                  [this] {
                      auto* reply = dynamic_cast<RestPokerServer*>(m_serverList.get());
                      if (!reply) return Status::Waiting;
                      if (!reply->success || session()->cashGameServers.empty()) {
                          m_script.fail("the web API gave no cash-game server: " + errorText(reply->error));
                          return Status::Failed;
                      }
                      const auto* s = session();
                      m_transcript.line("web API: game servers stored in the session: cash game " +
                                        serverText(s->cashGameServers.front()) + ", " +
                                        std::to_string(s->tourneyServers.size()) + " tourney server(s)");
                      return Status::Done;
                  },
                  20s});

    m_script.add({"the chat login data", nullptr,
                  [this] {
                      auto* reply = dynamic_cast<RestJabberInfo*>(m_chatLogin.get());
                      if (!reply) return Status::Waiting;
                      if (!reply->success) {
                          m_script.fail("the web API gave no chat login data: " + errorText(reply->error));
                          return Status::Failed;
                      }
                      // The chat link makes no attempt with these (and says nothing): fail at once.
                      if (reply->info.boshUrl.size() < kMinimumBoshUrlLength) {
                          m_script.fail(
                              "the chat login data carry no chat address (boshUrl): the chat stays offline");
                          return Status::Failed;
                      }
                      m_transcript.line("web API: chat login data for " + reply->info.username + "@" +
                                        reply->info.jabberHost + "; the chat link starts");
                      return Status::Done;
                  },
                  20s});

    m_script.add(
        {"the player's info and friends",
         [rest] {
             rest->getInfo(static_cast<int>(session()->userId));
             rest->getFriends();
         },
         [this] {
             auto* reply = dynamic_cast<RestUser*>(m_userInfo.get());
             if (!reply || !m_friendsArrived) return Status::Waiting;
             if (!reply->success) {
                 m_script.fail("the web API gave no user info: " + errorText(reply->error));
                 return Status::Failed;
             }
             const auto* s = session();
             m_transcript.line("web API: player " + s->userName + ", " + s->chipsText + " chips, level " +
                               std::to_string(s->level) + " (" + s->levelName + ")");
             std::string friends;
             for (const auto& f : s->friends)
                 friends += (friends.empty() ? ": " : ", ") + f.name + " (" + f.status + ")";
             m_transcript.line("web API: " + std::to_string(s->friends.size()) + " friends" + friends);
             return Status::Done;
         },
         20s});

    addChatSteps();
    addGameServerSteps();
}

std::string HostRunner::playerNickPrefix() const {
    return std::to_string(session()->userId) + "%";
}

void HostRunner::addChatSteps() {
    auto* chat = XMPPConnection::sharedXMPPConnection();
    m_script.add({"the chat login", nullptr,
                  [this, chat] {
                      if (!chat->isConnected()) return Status::Waiting;
                      m_transcript.line("chat: logged in over TLS (certificate checked for the chat host)");
                      return Status::Done;
                  },
                  20s});

    const int table = EmbeddedServers::kTableId;
    m_script.add({"the table's chat room",
                  [chat, table] {
                      session()->currentTableId = static_cast<std::uint32_t>(table);
                      chat->joinTable(table);
                  },
                  [this, chat] {
                      const std::string jid = chat->getRoomJid();
                      if (jid.empty()) return Status::Waiting;
                      m_transcript.line("chat: entered the room " + jid.substr(0, jid.find('/')) + " as " +
                                        jid.substr(jid.find('/') + 1));
                      return Status::Done;
                  },
                  20s});

    if (!m_servers) {
        // Alone at the table: the own line must come back from the room.
        m_script.add({"the own line back from the room",
                      [this] {
                          m_ownLine = kOwnLineAlone;
                          m_replied = true;
                          ChatManager::sharedChatManager()->sendChatMessage(m_ownLine);
                      },
                      [this] { return m_ownLines > 0 ? Status::Done : Status::Waiting; }, 20s});
        return;
    }

    m_script.add({"the second player's lines",
                  [this, table] {
                      const auto& bob = m_servers->secondPlayer();
                      ChatPeer::Settings s;
                      s.user = bob.chatUser;
                      s.password = bob.chatPassword;
                      s.chatHost = m_servers->chatHost();
                      s.serverAddress = EmbeddedServers::chatAddress();
                      s.serverPort = m_servers->chatPort();
                      s.caFile = EmbeddedServers::caFile();
                      s.room = "table_" + std::to_string(table) + "@conference." + m_servers->chatHost();
                      s.nick = std::to_string(bob.userId) + "%" + bob.name + "%4242";
                      s.playerNickPrefix = playerNickPrefix();
                      s.greeting = kGreetingLine;
                      s.answer = kAnswerLine;
                      m_peer = std::make_unique<ChatPeer>(s);
                      m_transcript.line("host: the second player, " + bob.name + ", comes to the table");
                      m_peer->start();
                  },
                  [this] {
                      for (const std::string& line : m_peer->takeReports())
                          m_transcript.line("host: " + line);
                      if (m_peer->state() == ChatPeer::State::Failed) {
                          m_script.fail("the second player: " + m_peer->failure());
                          return Status::Failed;
                      }
                      // Bob's greeting and answer, and the own reply back from the room.
                      return m_linesFromOthers >= 2 && m_ownLines >= 1 ? Status::Done : Status::Waiting;
                  },
                  30s});
}

void HostRunner::onAddMessage(const SChatMessage& message) {
    const bool own = message.name == session()->userName;
    m_transcript.line("chat: " + message.name + " says: " + message.text);
    if (own) {
        ++m_ownLines;
        return;
    }
    ++m_linesFromOthers;
    if (!m_replied) {
        m_replied = true;
        m_ownLine = kReplyLine;
        ChatManager::sharedChatManager()->sendChatMessage(m_ownLine);
    }
}

void HostRunner::addGameServerSteps() {
    m_script.add({"the game server's greeting",
                  [this] {
                      m_transcript.line("game server: connecting to " +
                                        serverText(session()->cashGameServers.front()));
                      TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
                  },
                  [this] {
                      if (m_greeted) {
                          m_transcript.line("game server: connected; greeting answered");
                          return Status::Done;
                      }
                      if (m_failedConnects > 0 && !m_reportedFailedConnect) {
                          m_reportedFailedConnect = true;
                          m_transcript.line("game server: cannot connect yet; the link keeps trying");
                      }
                      return Status::Waiting;
                  },
                  20s});

    m_script.add({"the user serial and the authentication request", nullptr,
                  [this] {
                      if (!m_serialSeen || !m_authRequested) return Status::Waiting;
                      m_transcript.line("game server: user serial " + std::to_string(session()->userId) +
                                        " taken into the session; authentication requested, auth key sent");
                      return Status::Done;
                  },
                  15s});

    m_script.add({"the authentication", nullptr,
                  [this] {
                      if (m_authRefused) {
                          m_script.fail("the game server refused the authentication");
                          return Status::Failed;
                      }
                      if (!m_authAccepted) return Status::Waiting;
                      m_transcript.line(
                          "game server: authentication accepted; role \"PLAY\" set and the last message, if "
                          "any, resent");
                      return Status::Done;
                  },
                  15s});

    if (m_servers) {
        m_script.add({"the answer to the role", nullptr,
                      [this] {
                          if (!m_roleAnswered) return Status::Waiting;
                          m_transcript.line("game server: role confirmed");
                          return Status::Done;
                      },
                      15s});
    }

    const auto seconds =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.seconds));
    m_script.add({"the pings",
                  [this, seconds] {
                      m_pingsAtStart = m_pings;
                      m_disconnectsAtStart = m_disconnects;
                      m_pingPhaseEnd = Clock::now() + seconds;
                      char text[64];
                      std::snprintf(text, sizeof text, "game server: answering pings for %.1f s",
                                    m_options.seconds);
                      m_transcript.line(text);
                  },
                  [this] {
                      if (m_disconnects > m_disconnectsAtStart) {
                          m_script.fail("the game server closed the connection");
                          return Status::Failed;
                      }
                      if (Clock::now() < m_pingPhaseEnd) return Status::Waiting;
                      // The embedded server pings twice a second: a quiet connection is a fault there.
                      if (m_servers && m_pings == m_pingsAtStart) {
                          m_script.fail("no ping came from the game server");
                          return Status::Failed;
                      }
                      return Status::Done;
                  },
                  std::chrono::duration_cast<std::chrono::milliseconds>(seconds) + 10s});
}

void HostRunner::reportServerEvents() {
    if (!m_servers) return;
    using Kind = gamesim::SimEvent::Kind;
    const auto events = m_servers->gameServer().eventsSince(m_serverEventsSeen);
    m_serverEventsSeen += events.size();
    for (const auto& e : events) {
        switch (e.kind) {
            case Kind::AuthAccepted:
                m_transcript.line(
                    "host: the game server checked the auth key against the web API's session: "
                    "accepted for user " +
                    std::to_string(e.serial));
                break;
            case Kind::AuthRefused:
                m_transcript.line("host: the game server refused the auth key for user " +
                                  std::to_string(e.serial));
                break;
            case Kind::GreetingRepeated:
                m_transcript.line(
                    "host: the game server received the resent last message (the greeting answer)");
                break;
            case Kind::PingAnswered:
                m_serverPingAnswers = e.count;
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

bool HostRunner::runFrames() {
    auto* director = engine::Director::getInstance();
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameTime));
    auto next = Clock::now();
    for (;;) {
        director->mainLoop(kFrameTime);
        reportServerEvents();
        if (g_interrupted) return false;
        if (!m_script.update()) return m_script.finished();
        if (m_options.fast) {
            std::this_thread::yield();
            continue;
        }
        next += interval;
        const auto now = Clock::now();
        // After a long frame, start the beat again rather than catch up.
        if (next < now - 10 * interval) next = now;
        std::this_thread::sleep_until(next);
    }
}

void HostRunner::shutDown() {
    m_transcript.line("host: leaving the table and stopping");
    auto* director = engine::Director::getInstance();
    auto* handler = TCPConnectionHandler::sharedTCPConnectionHandler();
    handler->publicDisconnect();
    auto* chat = XMPPConnection::sharedXMPPConnection();
    chat->disconnect();
    const auto deadline = Clock::now() + 5s;
    while ((handler->isConnected() || chat->isAttemptRunning()) && Clock::now() < deadline) {
        director->mainLoop(kFrameTime);
        std::this_thread::sleep_for(5ms);
    }
    if (m_peer) m_peer->stop();

    ChatManager::sharedChatManager()->removeDelegate(this);
    if (m_screen) {
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_screen.get());
        TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_screen.get());
        XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_screen.get());
    }
    if (m_handler) m_handler->unregisterObservers();
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
    director->mainLoop(kFrameTime);
    if (m_servers) {
        reportServerEvents();
        m_transcript.line("host: the game server counted " + std::to_string(m_serverPingAnswers) +
                          " answered pings");
        m_servers->stop();
        m_transcript.line("host: servers stopped");
    }
}
