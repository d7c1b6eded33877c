// The screens against the web-API simulator over TLS: the app's own client, its worker and the
// main-thread delivery, with nothing of the client replaced.
#include <gtest/gtest.h>

#include <chrono>

#include "FrameLoop.h"
#include "ScreensTestSupport.h"
#include "WebApiFixture.h"
#include "frame/SessionValues.h"
#include "records/RestUser.h"
#include "rest/RestNotificationCenter.h"
#include "utils/GameUtils.h"

using namespace screenstest;
using namespace std::chrono_literals;
using Zelvaro::GameUtils;

namespace {

/// Hears the reply to the player's record.
class ReplyListener : public engine::Ref {
  public:
    bool heard = false;
};

class ScreenWebApiTest : public ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(api.start()) << api.lastError();
        auto* session = SessionValues::sharedSessionValues();
        session->userId = 4711;
    }
    void TearDown() override {
        api.stop();
        ScreensTest::TearDown();
    }
    zelvaro::test::WebApiFixture api;
};

TEST_F(ScreenWebApiTest, TheMoneyCheckAsksTheWebApiForThePlayersRecord) {
    auto listener = engine::RefPtr<ReplyListener>::adopt(new ReplyListener());
    RestNotificationCenter::sharedNotificationCenter()->observe<getType::UserInfo>(
        listener.get(), [&](RestUser*) { listener->heard = true; });
    GameUtils utils;  // the real request, through the shared client's worker
    EXPECT_FALSE(utils.checkPlayerCanSit(nullptr));
    ASSERT_TRUE(api.simulator().waitForRequests(1, 10s));
    const auto requests = api.simulator().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().method, "GET");
    EXPECT_NE(requests.front().path.find("/apiv1/user/info/4711"), std::string::npos)
        << requests.front().path;
    EXPECT_TRUE(requests.front().hasQueryParameter("api_key")) << requests.front().query;
    // The answer reaches the main thread before the server goes: the worker is idle afterwards.
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return listener->heard; }, 10s));
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(listener.get());
}

}  // namespace
