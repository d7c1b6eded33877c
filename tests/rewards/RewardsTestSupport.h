#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "AndroidGameCallback.h"
#include "FrameLoop.h"
#include "ScreensTestSupport.h"
#include "WebApiDrain.h"
#include "WebApiFixture.h"
#include "engine/HttpClient.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"
#include "rest/RestCommunication.h"
#include "standin/JvmTestHost.h"

namespace rewardstest {

using namespace std::chrono_literals;

/// The tutorial, hand rankings and rewards screens pushed or added over a plain screen, with the
/// web-API simulator over TLS (seeded with tests/fixtures/rewards), the shared web-API client with
/// its worker and the Android bridge over the Java stand-in.
class RewardsTest : public screenstest::ScreensTest {
  protected:
    static constexpr int kPlayer = 1001;
    static constexpr int kPlayerWithoutRewards = 1002;

    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(api.start()) << api.lastError();
        standin::JvmTestHost::reset();
        m_bridge = Zelvaro::AndroidGameCallback::create();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(m_bridge.get());
        logInAs(kPlayer);
        drainClient();
    }
    void TearDown() override {
        auto* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(engine::Scene::create());
        frames(2);
        drainClient();
        api.stop();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        m_bridge = nullptr;
        setLanguage("");
        SessionValues::sharedSessionValues()->rewards.clear();
        ScreensTest::TearDown();
    }

    static void logInAs(int userId) {
        auto* session = SessionValues::sharedSessionValues();
        session->userId = static_cast<unsigned>(userId);
        session->sessionKey = "session-" + std::to_string(userId);
        session->loggedIn = true;
        session->isGuest = false;
        session->rewards.clear();
    }

    /// The device language as the Java side reports it; empty gives the stand-in's default back.
    static void setLanguage(const std::string& language) {
        if (language.empty())
            standin::JvmTestHost::reset();
        else
            standin::JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", language);
        qelkit::ResourceManager::resetInstance();
        qelkit::Loca::resetTable();
        AppStartup::enableLocalizations();
    }

    /// Frames (with short pauses, while the worker and the simulator work) until the condition holds.
    static bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
        return zelvaro::test::runFramesUntil(condition, timeout);
    }
    /// Until the web-API client and the picture client are idle (tests/support/WebApiDrain.h).
    static void drainClient() { (void)zelvaro::test::drainWebApiClient(); }
    std::size_t countTo(const std::string& route) {
        std::size_t n = 0;
        for (const auto& request : api.simulator().requests())
            if (request.path == "/apiv1/" + route) ++n;
        return n;
    }

    /// The scene file pushed over a plain screen, on stage.
    template <class Screen>
    Screen* push(const char* file) {
        screenstest::FixtureScreen* base = showPlainScreen();
        if (base == nullptr) return nullptr;
        m_base = base;
        auto* screen = dynamic_cast<Screen*>(base->pushSceneFromCCBI(file));
        EXPECT_NE(screen, nullptr) << file;
        if (screen == nullptr) return nullptr;
        EXPECT_TRUE(framesUntil([screen] { return screen->isRunning(); }, 60));
        return screen;
    }
    /// Whether the plain screen is the current screen again, the pushed scene gone.
    bool backOnBase() {
        return framesUntil(
            [this] {
                return engine::Director::getInstance()->getSceneCount() == 1 &&
                       Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen() ==
                           static_cast<ZelvaroScreenInterface*>(m_base);
            },
            60);
    }

    static std::size_t javaCalls(const char* method) { return standin::JvmTestHost::calls(method).size(); }

    zelvaro::test::WebApiFixture api{"tests/fixtures/rewards/webapi.json"};
    screenstest::FixtureScreen* m_base = nullptr;

  private:
    engine::RefPtr<Zelvaro::AndroidGameCallback> m_bridge;
};

}  // namespace rewardstest
