/*
 * Gives shop tests a running engine, a seeded web-API simulator and a logged-in session, with
 * helpers that script failures and record what the shop model reports. A test derives from the
 * fixture, drives the model or the screen, waits with waitFor while frames run, then checks the
 * requests the simulator recorded. The model and the session are shared across tests, so setup
 * fills them and teardown empties them. Teardown order matters: screens leave first, outstanding
 * requests are drained next, and only then does the server stop.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "ScreenTest.h"
#include "WebApiFixture.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "frame/BuildSettings.h"
#include "frame/SessionValues.h"
#include "records/RestAvatarPreview.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "shop/ShopItemManager.h"
#include "shop/ShopItemManagerListener.h"

namespace shoptest {

using namespace std::chrono_literals;

/// A scripted failure of the simulator.
inline webapisim::Failure failure(webapisim::FailureKind kind, int status = 500, int times = -1) {
    webapisim::Failure f;
    f.kind = kind;
    f.status = status;
    // With 2 here a route fails twice and then answers, which the gifts popup test sees as three
    // category requests.
    f.times = times;
    return f;
}

/// The observer of the last request of a test.
class Sentinel : public engine::Ref {};

/// What a listener of the shop model heard, one line per call.
class RecordingListener : public ShopItemManagerListener {
  public:
    void handleTableCategoriesLoaded() override { heard.push_back("tableCategories"); }
    void handleShopCategoriesLoaded() override { heard.push_back("shopCategories"); }
    void handlePullRequest() override { heard.push_back("pull"); }
    void handleUserAvatarUpdate(RestAvatarPreview* preview) override {
        heard.push_back("preview " + preview->preview.avatarPath);
    }
    void handleEquippedItemsUpdate(ShopItemSet* items) override {
        heard.push_back("equipped " + std::to_string(items->size()));
    }
    void handleWardrobeChanged(WardrobeMap wardrobe) override {
        heard.push_back("wardrobe " + std::to_string(wardrobe.size()));
    }
    void handleTableItemsLoaded(RestShopItemList* gifts) override {
        heard.push_back("tableItems " + std::to_string(gifts->items.size()));
    }
    void handleShopSubCategoriesReceived() override { heard.push_back("received"); }
    void handleShopSubCategoryItemsLoaded(RestShopItemList* items, int id) override {
        heard.push_back("items " + std::to_string(id) + " " + std::to_string(items->items.size()));
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // Searching from position 0 matches at the start of a line only, so "items" counts "items
        // 101 1" but not "tableItems 4". The comparison adds 0 or 1.
        for (const auto& line : heard) n += line.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> heard;
};

/// The engine through the app's start-up, the web-API simulator over TLS seeded with the shop's
/// fixture, and a logged-in session of the fixture's player.
class ShopTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zelvaro::test::ensureRunningScene();
        ASSERT_TRUE(api.start()) << api.lastError();
        std::string error;
        ASSERT_TRUE(api.simulator().state().load(readFixture("shop.json"), error)) << error;
        auto* session = SessionValues::sharedSessionValues();
        // This id is the giver in the simulator's givenItems and the key of the player's entry in
        // its funds section.
        session->userId = 1001;
        session->sessionKey = "session-1001";
        BuildSettings::sharedBuildSettings().setPictureHost(api.simulator().baseAddress());
        engine::HttpClient::getInstance()->setCaBundlePath(ZELVARO_SIM_CA_CERT);
        model()->resetForTests();
    }
    void TearDown() override {
        // The screens leave first, so nothing asks for more; then one last request, answered only
        // after everything queued before it, shows that the worker has nothing left for this server.
        auto* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(engine::Scene::create());
        frames(3);
        model()->resetForTests();
        drainWebApi();
        // The drain itself asks for shop categories, and its reply or a late one may have filled
        // the model again, hence this second reset.
        model()->resetForTests();
        api.stop();
        auto* session = SessionValues::sharedSessionValues();
        session->sessionKey.clear();
        session->userId = 0;
        session->tableCategories.reset();
        session->shopCategories.reset();
        session->equippedItems.reset();
        ScreenTest::TearDown();
    }

    // Sends one more request and runs frames until the reply with the same serial arrives.
    // Comparing serials keeps an earlier shop-categories reply from ending the wait too soon.
    void drainWebApi() {
        auto sentinel = engine::RefPtr<Sentinel>::adopt(new Sentinel());
        auto* centre = RestNotificationCenter::sharedNotificationCenter();
        const std::uint64_t serial = RestCommunication::sharedRestCommunication()->getShopCategories();
        bool answered = false;
        centre->observe<getType::ShopCategories>(sentinel.get(), [&](RestShopCategories* r) {
            if (r->requestSerial == serial) answered = true;
        });
        // An EXPECT rather than an ASSERT, so that after a timeout the observer is still removed;
        // its lambda refers to locals of this method.
        EXPECT_TRUE(zelvaro::test::runFramesUntil([&] { return answered; }, 15s));
        centre->removeAllObservers(sentinel.get());
    }

    static ShopItemManager* model() { return ShopItemManager::sharedShopItemManager(); }
    static bool waitFor(const std::function<bool()>& condition) {
        return zelvaro::test::runFramesUntil(condition, 15s);
    }
    /// The requests the simulator saw whose path holds `part`.
    std::vector<webapisim::RecordedRequest> requestsTo(const std::string& part) {
        // The match is by substring: "user/giveItem" also finds "user/giveItemToTable". The result
        // is a copy, so it stays as it was when later requests arrive.
        std::vector<webapisim::RecordedRequest> found;
        for (const auto& r : api.simulator().requests())
            if (r.path.find(part) != std::string::npos) found.push_back(r);
        return found;
    }
    static std::string readFixture(const char* name) {
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        // Without the environment variable the path starts at the working directory. A file that
        // cannot be opened gives an empty string.
        std::ifstream in(std::string(source ? source : ".") + "/tests/fixtures/rest/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    zelvaro::test::WebApiFixture api;
};

}  // namespace shoptest
