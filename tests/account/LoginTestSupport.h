#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AndroidGameCallback.h"
#include "FrameLoop.h"
#include "PlatformEntryReceiver.h"
#include "ScreenTest.h"
#include "WebApiFixture.h"
#include "account/FacebookWrapper.h"
#include "account/LobbyScreen.h"
#include "account/SharedLoginHelper.h"
#include "app/AppStartup.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/ProtectedStorage.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/StoredKeys.h"
#include "rest/RestCommunication.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "standin/JvmTestHost.h"
#include "webapisim/WebApiSimulator.h"

namespace logintest {

using namespace std::chrono_literals;
using standin::JvmTestHost;

/// A plain screen a login is started from.
class CallerScreen : public ZelvaroScreen {
  public:
    CallerScreen() { setScreenName("CallerScreen"); }
};

/// The login tests' ground: the screen-test director, the web-API simulator over TLS with the
/// shared client's worker, the session handler, the Android bridge and the entries' receiver over
/// the JVM stand-in; a finished login ends in the real lobby.
class LoginTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_NE(JvmTestHost::vm(), nullptr);
        JvmTestHost::reset();
        ASSERT_TRUE(api.start()) << api.lastError();
        AppStartup::startSession();
        auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
        configuration->setGameCallback(Zelvaro::AndroidGameCallback::create());
        Zelvaro::PlatformEntryReceiver::install();
        clearStoredLogin();
        auto* session = SessionValues::sharedSessionValues();
        session->flushAllUserSettings();
        session->pushDeviceToken.clear();
        FacebookWrapper::sharedFacebookWrapper()->setAccessToken("");
    }

    void TearDown() override {
        // Whatever the case left running ends before the server goes.
        if (SharedLoginHelper* running = SharedLoginHelper::getRunningSequence()) running->cancelLogin();
        waitUntilIdle();
        api.stop();
        auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
        FacebookWrapper::sharedFacebookWrapper()->setDelegate(nullptr);
        FacebookWrapper::sharedFacebookWrapper()->setAccessToken("");
        Zelvaro::PlatformEntries::setHandler(nullptr);
        ScreenTest::TearDown();
        configuration->setGameCallback(nullptr);
        engine::AutoreleasePool::shared().drain();
        SessionValues::sharedSessionValues()->flushAllUserSettings();
        SessionValues::sharedSessionValues()->pushDeviceToken.clear();
        JvmTestHost::reset();
    }

    /// A plain screen as the running scene and current screen.
    static CallerScreen* showCaller() {
        auto* screen = engine::createWithInit<CallerScreen>();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        engine::Director::getInstance()->replaceScene(scene);
        frames(2);
        return screen;
    }

    static void clearStoredLogin() {
        auto& storage = engine::ProtectedStorage::getInstance();
        for (const char* key : {StoredKeys::kLoginName, StoredKeys::kLoginPassword, StoredKeys::kAuthKey,
                                StoredKeys::kSessionKey})
            storage.setStringForKey(key, "");
        storage.setIntegerForKey(StoredKeys::kSerialKey, 0);
        (void)storage.flush();
    }
    static void rememberLogin(const std::string& email, const std::string& password) {
        auto& storage = engine::ProtectedStorage::getInstance();
        storage.setStringForKey(StoredKeys::kLoginName, email);
        storage.setStringForKey(StoredKeys::kLoginPassword, password);
        (void)storage.flush();
    }
    static std::string stored(const char* key) {
        return engine::ProtectedStorage::getInstance().getStringForKey(key, "");
    }

    /// A new account in the simulator (statistics and lists empty, no chat account).
    void registerAccount(const std::string& email, const std::string& password) {
        const std::string none;
        const auto reply = api.simulator().state().handle(
            "POST", "user/register", &none,
            R"({"username":"u","email":")" + email + R"(","password":")" + password + R"(","sex":"male"})");
        ASSERT_EQ(reply.status, 200) << reply.body;
    }

    /// Frames (with short pauses for the worker and the server) until the condition holds.
    static bool until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s) {
        return zelvaro::test::runFramesUntil(condition, timeout);
    }
    static bool lobbyShown() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && find(scene, [](engine::Node* n) { return dynamic_cast<LobbyScreen*>(n) != nullptr; });
    }
    static ZelvaroScreen* currentScreen() {
        ZelvaroScreenInterface* current =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
        return current ? dynamic_cast<ZelvaroScreen*>(current->getObserverObject()) : nullptr;
    }

    /// The path after "/apiv1/", without leading slashes.
    static std::string routeOf(const webapisim::RecordedRequest& request) {
        std::string route = request.path.substr(std::min<std::size_t>(7, request.path.size()));
        while (!route.empty() && route.front() == '/') route.erase(0, 1);
        return route;
    }

    /// The paths the simulator was asked, in order ("POST user/login").
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const auto& r : m_api().requests()) lines.push_back(r.method + " " + routeOf(r));
        return lines;
    }
    std::vector<webapisim::RecordedRequest> requestsTo(const std::string& route) const {
        std::vector<webapisim::RecordedRequest> found;
        for (const auto& r : m_api().requests())
            if (routeOf(r).rfind(route, 0) == 0) found.push_back(r);
        return found;
    }

    /// Lets the worker finish what is queued and the replies reach the main thread. The worker
    /// keeps a request queued until its reply is handed to the main thread, so frames in a row with
    /// both queues empty have also delivered those replies and served what they asked for at once.
    void waitUntilIdle() {
        auto* client = RestCommunication::sharedRestCommunication();
        int idleFrames = 0;
        EXPECT_TRUE(until(
            [&] {
                const bool idle = client->getPostQueue().empty() && client->getGetQueue().empty();
                idleFrames = idle ? idleFrames + 1 : 0;
                return idleFrames >= 20;
            },
            30s))
            << "the web API's queues never stayed empty";
    }

    zelvaro::test::WebApiFixture api;

  private:
    const webapisim::WebApiSimulator& m_api() const {
        return const_cast<zelvaro::test::WebApiFixture&>(api).simulator();
    }
};

}  // namespace logintest
