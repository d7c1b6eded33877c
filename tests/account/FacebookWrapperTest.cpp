#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "account/FacebookWrapper.h"
#include "engine/AutoreleasePool.h"
#include "frame/GameConfiguration.h"
#include "standin/JvmTestHost.h"

namespace {

using standin::JvmTestHost;

class TokenRecorder : public FacebookWrapperDelegate {
  public:
    void onSetAccessToken(std::string token) override { tokens.push_back(std::move(token)); }
    std::vector<std::string> tokens;
};

class FacebookWrapperTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(JvmTestHost::vm(), nullptr);
        JvmTestHost::reset();
        wrapper->setAccessToken("");
    }
    void TearDown() override {
        // The recorder is a local of the test body and is already destroyed here, so it must be
        // detached before the token is emptied, because a token change calls the delegate.
        wrapper->setDelegate(nullptr);
        wrapper->setAccessToken("");
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        engine::AutoreleasePool::shared().drain();
        JvmTestHost::reset();
    }
    static void installBridge() {
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(
            Zelvaro::AndroidGameCallback::create());
    }

    FacebookWrapper* wrapper = FacebookWrapper::sharedFacebookWrapper();
};

TEST_F(FacebookWrapperTest, LoginAndLogoutReachTheAndroidSideAndTheLogoutEmptiesTheToken) {
    installBridge();
    TokenRecorder delegate;
    wrapper->setDelegate(&delegate);
    wrapper->setAccessToken("token-1");
    EXPECT_TRUE(wrapper->userLoggedIn());
    wrapper->doLogin(false);
    wrapper->doLogin(true);
    wrapper->doLogout();
    EXPECT_FALSE(wrapper->userLoggedIn());
    EXPECT_EQ(wrapper->getAccessToken(), "");
    // The emptying done in SetUp is missing from this list because it ran before the recorder was
    // attached; the second entry comes from the logout.
    EXPECT_EQ(delegate.tokens, (std::vector<std::string>{"token-1", ""}));
    const auto logins = JvmTestHost::calls("doLogin");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].args[0], "false");
    EXPECT_EQ(logins[1].args[0], "true");
    EXPECT_EQ(JvmTestHost::calls("doLogout").size(), 1u);
}

TEST_F(FacebookWrapperTest, WithoutABridgeTheLogoutStillEmptiesTheToken) {
    wrapper->setAccessToken("token-2");
    wrapper->doLogin(true);
    wrapper->doLogout();
    EXPECT_FALSE(wrapper->userLoggedIn());
    EXPECT_TRUE(JvmTestHost::calls().empty());
}

}  // namespace
