#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "FrameLoop.h"
#include "ScreensTestSupport.h"
#include "WebApiDrain.h"
#include "WebApiFixture.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/HttpClient.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "popups/MessageBoxPopup.h"
#include "rest/RestCommunication.h"
#include "social/FriendsAndGiftsScreen.h"
#include "standin/JvmTestHost.h"

namespace socialtest {

using namespace std::chrono_literals;

/// Friends screens against the web-API simulator over TLS (seeded with tests/fixtures/social), the
/// shared web-API client with its worker, the Android bridge over the Java stand-in, and a plain
/// screen underneath from which the friends screen is pushed.
class SocialTest : public screenstest::ScreensTest {
  protected:
    static constexpr int kPlayer = 1001;

    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(api.start()) << api.lastError();
        auto* session = SessionValues::sharedSessionValues();
        session->userId = kPlayer;
        session->sessionKey = "session-1001";
        session->loggedIn = true;
        session->isGuest = false;
        session->friends.clear();
        session->pendingFriendsIn.clear();
        session->pendingFriendsOut.clear();
        session->invitedFriends.clear();
        standin::JvmTestHost::reset();
        m_bridge = Zelvaro::AndroidGameCallback::create();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(m_bridge.get());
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
        standin::JvmTestHost::reset();
        auto* session = SessionValues::sharedSessionValues();
        session->friends.clear();
        session->pendingFriendsIn.clear();
        session->pendingFriendsOut.clear();
        session->invitedFriends.clear();
        ScreensTest::TearDown();
    }

    /// Frames (with short pauses, while the worker and the simulator work) until the condition holds.
    static bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
        return zelvaro::test::runFramesUntil(condition, timeout);
    }
    /// Until the web-API client and the picture client are idle (tests/support/WebApiDrain.h).
    static void drainClient() { (void)zelvaro::test::drainWebApiClient(); }

    /// The recorded requests whose path ends in the route ("user/friends").
    std::vector<webapisim::RecordedRequest> requestsTo(const std::string& route) const {
        std::vector<webapisim::RecordedRequest> found;
        for (auto& request : const_cast<zelvaro::test::WebApiFixture&>(api).simulator().requests())
            if (request.path == "/apiv1/" + route) found.push_back(request);
        return found;
    }
    std::size_t countTo(const std::string& route) const { return requestsTo(route).size(); }
    /// Whether any request (a picture, say) went to exactly that path.
    bool pathRequested(const std::string& path) {
        for (const auto& request : api.simulator().requests())
            if (request.path == path) return true;
        return false;
    }
    /// The routes of every recorded request, in order ("user/friends", "user/info/2001", ...).
    std::vector<std::string> routes() {
        std::vector<std::string> all;
        for (const auto& request : api.simulator().requests())
            all.push_back(request.path.rfind("/apiv1/", 0) == 0 ? request.path.substr(7) : request.path);
        return all;
    }

    /// The friends screen pushed over a plain screen, on stage.
    FriendsAndGiftsScreen* openFriendsScreen(bool onInvites = false) {
        screenstest::FixtureScreen* base = showPlainScreen();
        if (base == nullptr) return nullptr;
        auto* screen =
            dynamic_cast<FriendsAndGiftsScreen*>(base->pushSceneFromCCBI("FriendsAndGiftsScreen.ccbi"));
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        if (onInvites) screen->switchToInvites();
        EXPECT_TRUE(framesUntil([screen] { return screen->isRunning(); }, 60));
        return screen;
    }
    /// Until the screen's first friends and pending replies have been handled.
    bool settle(FriendsAndGiftsScreen* screen) {
        return pumpUntil([&] {
                   return countTo("user/friends") >= 1 && countTo("user/pendingFriends") >= 1 &&
                          RestCommunication::sharedRestCommunication()->getGetQueue().empty();
               }) &&
               (frames(5), screen != nullptr);
    }

    /// The content of each listed row of a data source, in order.
    template <class Source>
    static std::vector<engine::Node*> contents(Source* source) {
        std::vector<engine::Node*> all;
        for (unsigned i = 0; source != nullptr && i < source->getCellCount(); ++i)
            all.push_back(source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
        return all;
    }

    /// The message boxes on the current screen, oldest first.
    static std::vector<MessageBoxPopup*> boxes() {
        std::vector<MessageBoxPopup*> found;
        auto* screen = dynamic_cast<engine::Node*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
        if (screen == nullptr) return found;
        for (engine::Node* child : screen->getChildren())
            if (auto* box = dynamic_cast<MessageBoxPopup*>(child)) found.push_back(box);
        return found;
    }
    static MessageBoxPopup* lastBox() {
        auto all = boxes();
        return all.empty() ? nullptr : all.back();
    }

    /// The Java calls of one method, as "Class.method".
    static std::size_t javaCalls(const char* method) { return standin::JvmTestHost::calls(method).size(); }

    zelvaro::test::WebApiFixture api{"tests/fixtures/social/webapi.json"};

  private:
    engine::RefPtr<Zelvaro::AndroidGameCallback> m_bridge;
};

}  // namespace socialtest

namespace socialtest {

/// Puts row `index` of the list in sight and lets a frame place it.
inline void scrollToRow(QelTableView* view, unsigned index) {
    if (view == nullptr) return;
    const engine::Point lowerLeft = view->offsetFromIndex(index);
    const float height = view->getDataSource()->tableCellSizeForIndex(view, index).height;
    view->setContentOffset(
        view->clampToRange(engine::Point(0.f, view->getViewSize().height - lowerLeft.y - height)));
    zelvaro::test::runFrame();
}

}  // namespace socialtest
