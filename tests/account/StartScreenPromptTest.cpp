/*
 * Checks what the start prompt does by itself when shown and what its sprites do when tapped. With
 * both login values remembered it sends a logout and then a login; with one of them it asks Java
 * for the silent social login and sends nothing. A tap acts only after a quarter of a second, so
 * the tests look once right after the tap and again after running the frames. Calls to Java are
 * read from the host, requests from the simulator.
 */
#include "EntryBinding.h"
#include "LoginTestSupport.h"
#include "account/LoginScreen.h"
#include "account/PlayAsGuestPopup.h"
#include "account/StartScreenPrompt.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameNodeActionDistributor.h"

namespace logintest {
namespace {

/// A handler asked after the prompt: it hears what the prompt did not claim.
class TouchWitness : public engine::TargetedTouchDelegate {
  public:
    // Returning false leaves the touch unclaimed, so the witness can count touches without taking
    // them from other handlers.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return false;
    }
    int began = 0;
};

class StartScreenPromptTest : public LoginTest {
  protected:
    StartScreenPrompt* showPrompt() {
        auto* prompt = dynamic_cast<StartScreenPrompt*>(showScene(StartScreenPrompt::kSceneFile));
        EXPECT_NE(prompt, nullptr);
        return prompt;
    }
};

TEST_F(StartScreenPromptTest, BothRememberedValuesLogInByThemselves) {
    registerAccount("kim@example.com", "kim-pass");
    rememberLogin("kim@example.com", "kim-pass");
    StartScreenPrompt* prompt = showPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isScreenLocked());
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    const auto lines = requestLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "POST user/logout");
    EXPECT_EQ(lines[1], "POST user/login");
    EXPECT_TRUE(JvmTestHost::calls("doLogin").empty());
}

TEST_F(StartScreenPromptTest, OneRememberedValueAloneAsksForTheSilentSocialLogin) {
    // Each pair deduces to two char pointers, whatever the lengths of the literals, so both passes
    // have one type and fit in the same braced list.
    for (const auto& [email, password] : {std::pair{"kim@example.com", ""}, std::pair{"", "kim-pass"}}) {
        SCOPED_TRACE(email);
        JvmTestHost::reset();
        rememberLogin(email, password);
        StartScreenPrompt* prompt = showPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_FALSE(prompt->isScreenLocked());
        const auto logins = JvmTestHost::calls("doLogin");
        ASSERT_EQ(logins.size(), 1u);
        // The argument false asks for the silent form; a tap on the sprite would ask for the
        // dialog.
        EXPECT_EQ(logins[0].args[0], "false");
        frames(5);
        EXPECT_TRUE(api.simulator().requests().empty());
    }
}

TEST_F(StartScreenPromptTest, EachSpriteIsBumpedAndActsAQuarterSecondLater) {
    struct Case {
        const char* sprite;
        // Asked twice per pass: right after the tap, when it must be false, and a quarter of a
        // second later, when it must be true.
        std::function<bool(StartScreenPrompt*)> acted;
    };
    const Case cases[] = {
        {"sprite_login",
         [](StartScreenPrompt*) { return dynamic_cast<LoginScreen*>(currentScreen()) != nullptr; }},
        {"sprite_facebook_login",
         [](StartScreenPrompt* prompt) {
             // Two calls are expected: the silent one made when the prompt was shown, then the one
             // from the tap.
             return JvmTestHost::calls("doLogin").size() == 2 &&
                    FacebookWrapper::sharedFacebookWrapper()->getDelegate() == prompt;
         }},
        {"sprite_play_as_guest",
         [](StartScreenPrompt* prompt) { return findMember(prompt, "ccb_menu_item_male") != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        JvmTestHost::reset();
        StartScreenPrompt* prompt = showPrompt();
        ASSERT_NE(prompt, nullptr);
        // The login sprite replaces the scene, so this reference keeps the prompt alive while the
        // pass still uses it.
        engine::RefPtr<StartScreenPrompt> keep(prompt);
        // A token planted here must be gone at the end of the pass, which shows that each of the
        // three actions clears the old one.
        FacebookWrapper::sharedFacebookWrapper()->setAccessToken("left-over");
        engine::Node* sprite = findMember(prompt, c.sprite);
        ASSERT_NE(sprite, nullptr);
        tap(sprite);
        // Either sign of the bump is enough: one running action at scale 1 gives 1 + 0, and a
        // finished action at another scale gives 0 + 1. Only a sprite at rest gives 0.
        EXPECT_GT(sprite->numberOfRunningActions() + (sprite->getScale() != 1.f ? 1 : 0), 0u) << "bumped";
        EXPECT_FALSE(c.acted(prompt)) << "not before 0.25 s";
        runFor(0.25f);
        EXPECT_TRUE(c.acted(prompt));
        EXPECT_EQ(FacebookWrapper::sharedFacebookWrapper()->getAccessToken(), "");
    }
}

TEST_F(StartScreenPromptTest, ATouchOutsideTheSpritesIsNotClaimed) {
    StartScreenPrompt* prompt = showPrompt();
    ASSERT_NE(prompt, nullptr);
    TouchWitness witness;
    auto* touches = engine::TouchDispatcher::getInstance();
    // One more than the prompt's own priority puts the witness behind it, so a touch the prompt
    // claims does not reach the witness.
    touches->addTargetedDelegate(&witness, StartScreenPrompt::kTouchPriority + 1, false);
    tapAt(engine::Point(5, 5));
    EXPECT_EQ(witness.began, 1);
    // The count stays at 1 because the prompt claims this touch.
    tap(findMember(prompt, "sprite_register"));
    EXPECT_EQ(witness.began, 1);
    // The witness is a local, so it leaves the dispatcher before the test returns, and a frame
    // runs while it still exists.
    touches->removeDelegate(&witness);
    frame();
}

TEST_F(StartScreenPromptTest, TheBackKeyEndsTheApplication) {
    ASSERT_NE(showPrompt(), nullptr);
    pressBack();
    frame();
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
    // The director is used again by the next cases.
    AppStartup::startFrameLoop();
    (void)GameNodeActionDistributor::sharedGameNodeActionDistributor();
    frames(2);
}

TEST_F(StartScreenPromptTest, ATokenWhileThePromptIsTheDelegateStartsOneSocialLogin) {
    ASSERT_TRUE(zelvaro::test::entriesBound());
    StartScreenPrompt* prompt = showPrompt();
    ASSERT_NE(prompt, nullptr);
    JvmTestHost::setStrings("FacebookJNI.doLogin.dialog",
                            std::vector<std::optional<std::string>>{"token", "fb-token_1"});
    tap(findMember(prompt, "sprite_facebook_login"));
    runFor(0.25f);
    ASSERT_TRUE(until([] { return lobbyShown(); }));
    // A single request of each kind shows that the token was not handled twice, once for the
    // delegate and once elsewhere.
    EXPECT_EQ(requestsTo("user/facebookMobileLogin").size(), 1u);
    EXPECT_EQ(requestsTo("user/logout").size(), 1u);
    EXPECT_EQ(FacebookWrapper::sharedFacebookWrapper()->getAccessToken(), "fb-token_1");
}

}  // namespace
}  // namespace logintest
