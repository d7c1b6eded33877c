/*
 * Drives the start prompt's social login from end to end, with scripted answers on the Java side
 * and a simulated server behind it. A test stores an answer under a key ending in silent or dialog
 * and shows the prompt, which asks for the silent form by itself, while the dialog form needs a
 * tap. Frames then run until the lobby, a logout call or a text shows up. The native entries have
 * to be bound before Java can call back, so the fixture checks that first.
 */
#include "EntryBinding.h"
#include "LoginTestSupport.h"
#include "account/StartScreenPrompt.h"

namespace logintest {
namespace {

using Answer = std::vector<std::optional<std::string>>;

class SocialLoginTest : public LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a test does not run
        // without bound entries.
        ASSERT_TRUE(zelvaro::test::entriesBound());
    }
    StartScreenPrompt* showPrompt() {
        return dynamic_cast<StartScreenPrompt*>(showScene(StartScreenPrompt::kSceneFile));
    }
};

TEST_F(SocialLoginTest, SilentAndDialogTokensEachLogInOnceAndReachTheLobby) {
    for (const char* form : {"silent", "dialog"}) {
        SCOPED_TRACE(form);
        api.simulator().clearRequests();
        JvmTestHost::setStrings(std::string("FacebookJNI.doLogin.") + form, Answer{"token", "fb-token_1"});
        StartScreenPrompt* prompt = showPrompt();
        ASSERT_NE(prompt, nullptr);
        // The form is a char pointer, so it is wrapped in a string to compare text and not
        // addresses. The reset forgets the silent request made while the prompt appeared, and the
        // dialog answer is set again before the tap.
        if (std::string(form) == "dialog") {
            JvmTestHost::reset();
            JvmTestHost::setStrings("FacebookJNI.doLogin.dialog", Answer{"token", "fb-token_1"});
            tap(findMember(prompt, "sprite_facebook_login"));
            runFor(0.25f);
        }
        ASSERT_TRUE(until([] { return lobbyShown(); }));
        EXPECT_EQ(requestsTo("user/facebookMobileLogin").size(), 1u);
        EXPECT_EQ(requestsTo("user/logout").size(), 1u);
        EXPECT_TRUE(FacebookWrapper::sharedFacebookWrapper()->userLoggedIn());
        EXPECT_EQ(JvmTestHost::calls("onLoginSuccessful").size(), 1u);
        waitUntilIdle();
        JvmTestHost::reset();
    }
}

TEST_F(SocialLoginTest, ATokenTheServerRefusesShowsItsMessageAndLogsTheSocialNetworkOut) {
    JvmTestHost::setStrings("FacebookJNI.doLogin.silent", Answer{"token", "stale-token"});
    ASSERT_NE(showPrompt(), nullptr);
    ASSERT_TRUE(until([] { return !JvmTestHost::calls("doLogout").empty(); }));
    runFor(0.1f);
    EXPECT_NE(findText(engine::Director::getInstance()->getRunningScene(), "unknown access token"), nullptr);
    EXPECT_FALSE(FacebookWrapper::sharedFacebookWrapper()->userLoggedIn());
    EXPECT_FALSE(currentScreen()->isScreenLocked());
}

TEST_F(SocialLoginTest, ACancelAndAnEmptyTokenSendNothing) {
    // The answer without elements is not scripted at all, so that pass runs with no reply; the
    // other pass does reply, with a token entry.
    for (const Answer& answer : {Answer{}, Answer{"token", ""}}) {
        JvmTestHost::reset();
        if (!answer.empty()) JvmTestHost::setStrings("FacebookJNI.doLogin.silent", answer);
        ASSERT_NE(showPrompt(), nullptr);
        runFor(0.5f);
        waitUntilIdle();
        EXPECT_TRUE(api.simulator().requests().empty());
        EXPECT_FALSE(FacebookWrapper::sharedFacebookWrapper()->userLoggedIn());
    }
}

TEST_F(SocialLoginTest, APlatformMessageShowsItsTextsUnlocalisedWithOk) {
    JvmTestHost::setStrings("FacebookJNI.doLogin.silent", Answer{"message", "_information_", "Login failed"});
    ASSERT_NE(showPrompt(), nullptr);
    ASSERT_TRUE(until([] {
        return findText(engine::Director::getInstance()->getRunningScene(), "Login failed") != nullptr;
    }));
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    EXPECT_NE(findText(scene, "_information_"), nullptr) << "not looked up";
    EXPECT_NE(findText(scene, "Ok"), nullptr);
}

TEST_F(SocialLoginTest, TheEntriesMayBeCalledOnAPlatformThread) {
    ASSERT_NE(showPrompt(), nullptr);
    // The final true is for the host and picks a platform thread for the call; the entry itself
    // takes just the string.
    ASSERT_TRUE(JvmTestHost::callEntry("handleFacebookLogin", "(Ljava/lang/String;Z)Z",
                                       JvmTestHost::string("fb-token_1"), static_cast<jboolean>(true)));
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    EXPECT_EQ(requestsTo("user/facebookMobileLogin").size(), 1u);
}

}  // namespace
}  // namespace logintest
