#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FrameLoop.h"
#include "ScreenTest.h"
#include "WebApiFixture.h"
#include "app/AppStartup.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/Scene.h"
#include "engine/SceneValue.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"
#include "records/RestUser.h"
#include "records/RestUserStats.h"
#include "rest/RestNotificationCenter.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "standin/JvmTestHost.h"

namespace profilestest {

using namespace std::chrono_literals;

/// Where the lobby will be: a screen that takes the own user record and statistics replies into
/// the session values, as the lobby does, before anything added to it hears them.
class HostScreen : public ZelvaroScreen {
  public:
    bool init() override {
        if (!ZelvaroScreen::init()) return false;
        setScreenName("HostScreen");
        auto* centre = RestNotificationCenter::sharedNotificationCenter();
        centre->observe<getType::UserInfo>(
            this, [](RestUser* r) { SessionValues::sharedSessionValues()->updateUserInfo(r); });
        centre->observe<getType::UserStats>(
            this, [](RestUserStats* r) { SessionValues::sharedSessionValues()->updateUserStats(r); });
        return true;
    }
};

/// A screen a profile shortcut pushes; remembers the file it was read from.
class ShortcutTarget : public ZelvaroScreen, public engine::MemberVariableAssigner {
  public:
    static inline std::vector<std::string> created;
    bool onAssignCCBMemberVariable(engine::Ref*, const char*, engine::Node*) override { return false; }
    bool onAssignCCBCustomProperty(engine::Ref*, const char* name, const engine::SceneValue& value) override {
        if (std::string(name) == "file") created.push_back(value.getStringValue());
        return true;
    }
};
class ShortcutTargetLoader : public ZelvaroScreenLoader<ShortcutTargetLoader, ShortcutTarget> {};

/// The screen-test director with the web-API simulator over TLS, the own player 1001 ("Alice" of
/// the fixture) logged in, avatar pictures asked of the simulator, and a host screen on stage.
class SocialTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_NE(standin::JvmTestHost::vm(), nullptr);
        ASSERT_TRUE(api.start()) << api.lastError();
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        fixtures = std::string(source) + "/tests/fixtures/profiles/";
        engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("ShortcutTarget",
                                                                     ShortcutTargetLoader::loader());
        ShortcutTarget::created.clear();
        serveSocialFixture();
        auto* session = SessionValues::sharedSessionValues();
        session->flushAllUserSettings();
        session->userId = 1001;
        session->sessionKey = "session-1001";
        session->loggedIn = true;
        host = engine::createWithInit<HostScreen>();
        auto* scene = engine::Scene::create();
        scene->addChild(host);
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(framesUntil([this] { return host->isRunning(); }, 10));
    }
    void TearDown() override {
        // Nothing may still be on its way to the simulator when it stops (pictures included: a
        // transfer still running when the process ends is never completed).
        (void)zelvaro::test::runFramesUntil([] { return false; }, 50ms);
        (void)zelvaro::test::runFramesUntil(
            [] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }, 10s);
        ScreenTest::TearDown();
        api.stop();
        setLanguage("");
        auto* session = SessionValues::sharedSessionValues();
        session->flushAllUserSettings();
        session->userId = 0;
        session->sessionKey.clear();
    }

    /// The shortcut stand-ins in front of the package's scene files.
    void useShortcutStandIns() { engine::FileUtils::getInstance().addSearchPath(fixtures, true); }
    void dropShortcutStandIns() {
        auto paths = engine::FileUtils::getInstance().getSearchPaths();
        std::erase(paths, fixtures);
        engine::FileUtils::getInstance().setSearchPaths(paths);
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

    /// Waits (bounded, in frames) for the replies of the popup's two requests to be taken in.
    bool waitForRequests(std::size_t count) { return api.simulator().waitForRequests(count, 10s); }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : const_cast<SocialTest*>(this)->api.simulator().requests())
            if (r.path.find(path) != std::string::npos) ++n;
        return n;
    }

    /// Reseeds the simulator with tests/fixtures/profiles/webapi.json, each placeholder replaced.
    void serveSocialFixture(const std::vector<std::pair<std::string, std::string>>& replacements = {
                                {"HANDS_PLAYED", "310"}}) {
        std::ifstream in(fixtures + "webapi.json");
        std::ostringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        for (const auto& [from, to] : replacements)
            for (auto at = json.find(from); at != std::string::npos; at = json.find(from, at + to.size()))
                json.replace(at, from.size(), to);
        std::string error;
        ASSERT_TRUE(api.simulator().state().load(json, error)) << error;
    }

    zelvaro::test::WebApiFixture api;
    HostScreen* host = nullptr;
    std::string fixtures;
};

}  // namespace profilestest
