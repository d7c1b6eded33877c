/*
 * Runs the login screen against the web-API simulator, from typing and tapping through to the
 * lobby, a cancel or a refusal. Tapping the login button stores the typed values and locks the
 * screen, and the screen's login helper then sends a logout followed by the login. The cases watch
 * that path through the protected storage, the lock state and the requests the simulator recorded.
 * Cases that need time while the screen is locked stall the login reply before they tap.
 */
#include "LoginTestSupport.h"
#include "account/LoginScreen.h"
#include "account/StartScreenPrompt.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"

namespace logintest {
namespace {

class LoginScreenTest : public LoginTest {
  protected:
    LoginScreen* showLogin() {
        auto* screen = dynamic_cast<LoginScreen*>(showScene(LoginScreen::kSceneFile));
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    void type(LoginScreen* screen, const std::string& email, const std::string& password) {
        typeInto(screen->getEmailBox(), email);
        typeInto(screen->getPasswordBox(), password);
    }
    // Holds back one login reply for a second, which leaves the screen locked long enough to act
    // on it. With times at 1 the next login is answered normally, which the back-button case needs
    // for its automatic login.
    void stallLogins() {
        webapisim::Failure stall;
        stall.kind = webapisim::FailureKind::Stall;
        stall.stallSeconds = 1;
        stall.times = 1;
        api.simulator().failRoute("user/login", stall);
    }
};

TEST_F(LoginScreenTest, TheTypedValuesAreRememberedAndSentAndOneOfTwoQuickTapsCounts) {
    registerAccount("lou@example.com", "lou-pass");
    LoginScreen* screen = showLogin();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getEmailBox(), nullptr);
    EXPECT_EQ(screen->getEmailBox()->getTag(), LoginScreen::kEmailTag);
    EXPECT_EQ(screen->getPasswordBox()->getTag(), LoginScreen::kPasswordTag);
    type(screen, "lou@example.com", "lou-pass");
    tap(screen->getLoginButton());
    EXPECT_TRUE(screen->isScreenLocked());
    // The first tap has already locked the screen, so this one must be ignored; the single
    // recorded login below proves it.
    tap(screen->getLoginButton());
    EXPECT_EQ(stored(StoredKeys::kLoginName), "lou@example.com");
    EXPECT_EQ(stored(StoredKeys::kLoginPassword), "lou-pass");
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    const auto logins = requestsTo("user/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].body, R"({"email":"lou@example.com","password":"lou-pass","rememberMe":false})");
}

TEST_F(LoginScreenTest, WhileLockedAnEditBoxLetsGoAtOnce) {
    registerAccount("max@example.com", "max-pass");
    stallLogins();
    LoginScreen* screen = showLogin();
    ASSERT_NE(screen, nullptr);
    type(screen, "max@example.com", "max-pass");
    tap(screen->getLoginButton());
    ASSERT_TRUE(screen->isScreenLocked());
    tap(screen->getEmailBox());
    EXPECT_FALSE(screen->getEmailBox()->isEditing());
    // If the box were still attached to the keyboard, the injected letter would end up in its
    // text, so the unchanged address confirms that editing really ended.
    engine::IMEDispatcher::getInstance()->injectText("x");
    frame();
    EXPECT_EQ(screen->getEmailBox()->getText(), "max@example.com");
}

TEST_F(LoginScreenTest, TheBackButtonCancelsTheLoginAndReturnsToTheStartPrompt) {
    registerAccount("ned@example.com", "ned-pass");
    stallLogins();
    LoginScreen* screen = showLogin();
    ASSERT_NE(screen, nullptr);
    type(screen, "ned@example.com", "ned-pass");
    tap(screen->getLoginButton());
    ASSERT_TRUE(screen->isScreenLocked());
    SharedLoginHelper* helper = screen->getLoginHelper();
    // Leaving the screen may release its helper, so a reference is held to ask it afterwards
    // whether it still runs.
    engine::RefPtr<SharedLoginHelper> keep(helper);
    tap(findMember(screen, "button_back"));
    EXPECT_FALSE(helper->isRunning());
    ASSERT_TRUE(until([] { return dynamic_cast<StartScreenPrompt*>(currentScreen()) != nullptr; }, 5s));
    // The prompt logs in again with the login remembered at the tap.
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    EXPECT_EQ(requestsTo("user/logout").size(), 3u) << "the login's, the cancel's, the automatic login's";
}

TEST_F(LoginScreenTest, AnEmptyEmailIsRememberedLocksAndSendsOnlyTheLogout) {
    LoginScreen* screen = showLogin();
    ASSERT_NE(screen, nullptr);
    // Non-empty values are stored before the tap so that the empty ones read below can only come
    // from the tap overwriting them.
    rememberLogin("old@example.com", "old-pass");
    tap(screen->getLoginButton());
    EXPECT_TRUE(screen->isScreenLocked());
    EXPECT_EQ(stored(StoredKeys::kLoginName), "");
    EXPECT_EQ(stored(StoredKeys::kLoginPassword), "");
    // Idle means both request queues stayed empty for 20 frames in a row, so a login following the
    // logout would have been recorded by now.
    waitUntilIdle();
    EXPECT_EQ(requestLines(), std::vector<std::string>{"POST user/logout"});
    EXPECT_TRUE(screen->isScreenLocked());
}

TEST_F(LoginScreenTest, AFailedLoginKeepsWhatWasTypedAndUnlocks) {
    LoginScreen* screen = showLogin();
    ASSERT_NE(screen, nullptr);
    type(screen, "alice@example.com", "not-her-pass");
    tap(screen->getLoginButton());
    ASSERT_TRUE(until([screen] { return !screen->getLoginHelper()->isRunning(); }));
    // The helper has stopped at this point; the extra tenth of a second gives the screen frames to
    // unlock and restore its button before they are checked.
    runFor(0.1f);
    EXPECT_FALSE(screen->isScreenLocked());
    EXPECT_EQ(stored(StoredKeys::kLoginName), "alice@example.com");
    EXPECT_EQ(stored(StoredKeys::kLoginPassword), "not-her-pass");
    EXPECT_NE(findText(engine::Director::getInstance()->getRunningScene(), "wrong e-mail or password"),
              nullptr);
    EXPECT_EQ(screen->getLoginButton()->getOpacity(), 255);
    EXPECT_TRUE(screen->getLoginButton()->isEnabled());
}

}  // namespace
}  // namespace logintest
