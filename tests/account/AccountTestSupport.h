#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "EntryBinding.h"
#include "FrameLoop.h"
#include "PlatformEntryReceiver.h"
#include "ScreenTest.h"
#include "WebApiFixture.h"
#include "account/SharedLoginHelper.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/ProtectedStorage.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/StoredKeys.h"
#include "popups/MessageBoxPopup.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "standin/JvmTestHost.h"

namespace accounttest {

using namespace std::chrono_literals;
using standin::JvmTestHost;

/// A plain screen to open popups on, and the stand-in of screens owned elsewhere.
class AccountHostScreen : public ZelvaroScreen {
  public:
    AccountHostScreen() { setScreenName("AccountHostScreen"); }
};
class AccountHostScreenLoader : public ZelvaroScreenLoader<AccountHostScreenLoader, AccountHostScreen> {};

/// The account screens as a player meets them: the real scene files and loaders, the web-API
/// simulator over TLS, the Android bridge over the JVM stand-in with the entries bound, and empty
/// stored settings. Frames poll with a bound; the simulator and the web-API worker run threads.
class AccountScreenTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zelvaro::test::entriesBound());
        ScreenTest::SetUp();
        ASSERT_TRUE(api.start()) << api.lastError();
        // The session handler takes each login reply into the session, as at start-up.
        AppStartup::startSession();
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        engine::FileUtils::getInstance().addSearchPath(std::string(source) + "/tests/fixtures/account/");
        engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("AccountHostScreen",
                                                                     AccountHostScreenLoader::loader());
        JvmTestHost::reset();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(
            Zelvaro::AndroidGameCallback::create());
        Zelvaro::PlatformEntryReceiver::install();
        resetSession();
        clearStoredSettings();
        useFreshSettingsStore();
    }
    void TearDown() override {
        settleWebApi();
        Zelvaro::PlatformEntries::setHandler(nullptr);
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        ScreenTest::TearDown();
        api.stop();
        clearStoredSettings();
        engine::UserDefault::getInstance().setFilePath("");
    }

    static SessionValues* session() { return SessionValues::sharedSessionValues(); }
    static void resetSession() {
        auto* session = SessionValues::sharedSessionValues();
        session->flushAllUserSettings();
        session->sessionKey.clear();
        session->authKey.clear();
        session->pushDeviceToken.clear();
    }
    static void clearStoredSettings() {
        auto& storage = engine::ProtectedStorage::getInstance();
        for (const char* key : {StoredKeys::kLoginName, StoredKeys::kLoginPassword, StoredKeys::kAuthKey,
                                StoredKeys::kSessionKey})
            storage.setStringForKey(key, "");
        storage.setIntegerForKey(StoredKeys::kSerialKey, 0);
        (void)storage.flush();
    }
    /// A settings store of the test's own, empty at the start.
    static void useFreshSettingsStore() {
        const std::string file = engine::FileUtils::getInstance().getWritablePath() + "account-settings.xml";
        std::remove(file.c_str());
        engine::UserDefault::getInstance().setFilePath(file);
    }

    /// Logs the session in against the simulator's first account without any screen.
    static void useAccountSession() {
        auto* session = SessionValues::sharedSessionValues();
        session->userId = 1001;
        session->sessionKey = "session-1001";
        session->authKey = "auth-1001";
        session->loggedIn = true;
    }

    /// The host screen as the only scene.
    AccountHostScreen* showHost() {
        auto* host = dynamic_cast<AccountHostScreen*>(showScene("AccountHost.ccbi"));
        EXPECT_NE(host, nullptr);
        return host;
    }

    /// Frames (with short pauses for the server and the worker) until the condition holds.
    static bool waitFor(const std::function<bool()>& condition) {
        return zelvaro::test::runFramesUntil(condition, 10s);
    }
    /// Waits until the simulator has seen a request to the route ("user/lostPassword").
    webapisim::RecordedRequest waitForRequest(const std::string& route) {
        webapisim::RecordedRequest found;
        const bool seen = waitFor([&] {
            for (const auto& request : api.simulator().requests())
                if (request.path == "/apiv1/" + route) {
                    found = request;
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(seen) << route;
        return found;
    }
    std::vector<webapisim::RecordedRequest> requestsTo(const std::string& route) {
        std::vector<webapisim::RecordedRequest> found;
        for (const auto& request : api.simulator().requests())
            if (request.path == "/apiv1/" + route) found.push_back(request);
        return found;
    }
    /// Ends a login the form started and waits until its requests (repeats of failed ones
    /// included) have stopped, so none outlives the server.
    void settleWebApi() {
        int quietRounds = 0;
        for (int round = 0; round < 20 && quietRounds < 2; ++round) {
            if (SharedLoginHelper* running = SharedLoginHelper::getRunningSequence()) running->cancelLogin();
            const std::size_t before = api.simulator().requests().size();
            drainWebApi();
            const bool quiet = api.simulator().requests().size() == before + 1;
            quietRounds = quiet ? quietRounds + 1 : 0;
        }
        EXPECT_EQ(quietRounds, 2) << "the web API never went quiet";
    }
    /// Lets every queued web-API request finish, a logout (whose reply is never delivered)
    /// included: the worker serves its queues in order, so once a request queued last has been
    /// answered on the main thread, no transfer is left to outlive the server.
    void drainWebApi() {
        auto listener = engine::RefPtr<AccountHostScreen>::adopt(new AccountHostScreen());
        bool answered = false;
        auto* centre = RestNotificationCenter::sharedNotificationCenter();
        centre->observe<getType::UserInfo>(listener.get(), [&](RestUser*) { answered = true; });
        (void)RestCommunication::sharedRestCommunication()->getInfo(1001);
        EXPECT_TRUE(waitFor([&] { return answered; }));
        centre->removeAllObservers(listener.get());
    }

    /// The message box shown on the current scene, once its texts are set; null when none shows.
    static MessageBoxPopup* waitForMessageBox() {
        MessageBoxPopup* box = nullptr;
        (void)zelvaro::test::runFramesUntil(
            [&] {
                box = messageBox();
                return box != nullptr && !box->getText().empty();
            },
            10s);
        return box;
    }
    static MessageBoxPopup* messageBox() {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        return dynamic_cast<MessageBoxPopup*>(
            find(scene, [](engine::Node* n) { return dynamic_cast<MessageBoxPopup*>(n) != nullptr; }));
    }

    static webapisim::Failure closedConnection() {
        webapisim::Failure failure;
        failure.kind = webapisim::FailureKind::CloseConnection;
        return failure;
    }
    static webapisim::Failure errorReply(int status, const std::string& body) {
        webapisim::Failure failure;
        failure.kind = webapisim::FailureKind::ErrorCode;
        failure.status = status;
        failure.body = body;
        return failure;
    }

    zelvaro::test::WebApiFixture api;
};

}  // namespace accounttest
