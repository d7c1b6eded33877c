/*
 * Runs the app's real start-up sequence and checks what the first scene does without a touch. The
 * launch empties the director, hands the start-up its two platform steps and lets the prompt
 * appear. Remembered values must be stored before the launch, since the prompt acts on them as it
 * comes up.
 */
#include "LoginTestSupport.h"
#include "account/StartScreenPrompt.h"
#include "chat/XMPPConnection.h"
#include "frame/GameNodeActionDistributor.h"

namespace logintest {
namespace {

/// The app's start-up, with the steps the application delegate hands it, from a director that
/// runs nothing: its first scene is the start prompt.
class StartUpLoginTest : public LoginTest {
  protected:
    void launch() {
        auto* director = engine::Director::getInstance();
        // Ending takes effect in the next main loop pass, so one pass runs before the scene count
        // is checked. A failed assertion here leaves only this helper, not the test that called
        // it.
        director->end();
        director->mainLoop(kFrameTime);
        ASSERT_EQ(director->getSceneCount(), 0u);
        AppStartup::run({[] {
                             Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(
                                 Zelvaro::AndroidGameCallback::create());
                         },
                         [] { Zelvaro::PlatformEntryReceiver::install(); }});
        frames(2);
    }
};

TEST_F(StartUpLoginTest, WithNothingRememberedThePromptAsksForTheSilentSocialLoginOnly) {
    launch();
    EXPECT_NE(dynamic_cast<StartScreenPrompt*>(currentScreen()), nullptr);
    EXPECT_FALSE(XMPPConnection::sharedXMPPConnection()->isConnected());
    const auto logins = JvmTestHost::calls("doLogin");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].args[0], "false");
    // Half a second of frames gives a wrongly started request time to show up before the list is
    // checked.
    runFor(0.5f);
    EXPECT_TRUE(api.simulator().requests().empty());
}

TEST_F(StartUpLoginTest, WithARememberedLoginThePromptLogsInAndTheLobbyFollows) {
    registerAccount("ola@example.com", "ola-pass");
    rememberLogin("ola@example.com", "ola-pass");
    launch();
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    const auto lines = requestLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "POST user/logout");
    EXPECT_EQ(lines[1], "POST user/login");
    EXPECT_TRUE(JvmTestHost::calls("doLogin").empty());
}

}  // namespace
}  // namespace logintest
