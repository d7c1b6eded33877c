#include "LoginTestSupport.h"
#include "account/PlayAsGuestPopup.h"
#include "account/StartScreenPrompt.h"

namespace logintest {
namespace {

using Answer = std::vector<std::optional<std::string>>;

class PlayAsGuestPopupTest : public LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        // The details are set before the prompt is shown, so they are ready whenever they are
        // asked for. Their order is name, e-mail, password and birthday, as the registration body
        // below shows.
        JvmTestHost::setStrings("GameHelperJNI.getUserDetails",
                                Answer{"Guest Gina", "gina@example.com", "gina-pass", "1990-04-05"});
        prompt = dynamic_cast<StartScreenPrompt*>(showScene(StartScreenPrompt::kSceneFile));
        ASSERT_NE(prompt, nullptr);
        tap(findMember(prompt, "sprite_play_as_guest"));
        runFor(0.3f);
        popup = dynamic_cast<PlayAsGuestPopup*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::PlayAsGuest));
        ASSERT_NE(popup, nullptr);
        keep = popup;
        // Drops what was recorded while the prompt came up, so each case counts its own requests
        // from zero.
        api.simulator().clearRequests();
    }
    void TearDown() override {
        keep.reset();
        LoginTest::TearDown();
    }
    engine::Node* member(const char* name) { return findMember(popup, name); }

    StartScreenPrompt* prompt = nullptr;
    PlayAsGuestPopup* popup = nullptr;
    engine::RefPtr<PlayAsGuestPopup> keep;
};

TEST_F(PlayAsGuestPopupTest, EachCharacterRegistersThePlatformUserAndLogsIn) {
    struct Case {
        const char* item;
        const char* sex;
    };
    for (const Case& c : {Case{"ccb_menu_item_male", "male"}, Case{"ccb_menu_item_female", "female"}}) {
        SCOPED_TRACE(c.sex);
        if (std::string(c.sex) == "female") {
            // Lets the first round's traffic finish, since a late request arriving after SetUp has
            // cleared the record would be counted in the second round.
            waitUntilIdle();
            clearStoredLogin();
            SetUp();  // a fresh prompt and popup; the account exists now (404, logs in all the same)
            // A failed ASSERT inside SetUp returns from SetUp alone, so without this check the
            // loop would go on with a popup that may be null.
            if (HasFatalFailure()) return;
        }
        tap(member(c.item));
        EXPECT_TRUE(popup->isBusy());
        ASSERT_TRUE(until([] { return lobbyShown(); }));
        const auto registrations = requestsTo("user/register");
        ASSERT_EQ(registrations.size(), 1u);
        // Compared as one string, so the order of the fields counts as well as their values; the
        // details the platform does not supply are sent as empty strings.
        EXPECT_EQ(registrations[0].body,
                  std::string(R"({"username":"Guest Gina","email":"gina@example.com","sex":")") + c.sex +
                      R"(","forename":"","name":"","city":"","country":"","birthday":"1990-04-05",)"
                      R"("password":"gina-pass","repeat_password":"gina-pass"})");
        EXPECT_EQ(stored(StoredKeys::kLoginName), "gina@example.com");
        EXPECT_EQ(stored(StoredKeys::kLoginPassword), "gina-pass");
        EXPECT_TRUE(SessionValues::sharedSessionValues()->isGuest);
        EXPECT_EQ(requestsTo("user/login").size(), 1u);
    }
}

TEST_F(PlayAsGuestPopupTest, AnotherRegistrationFailureEndsTheAttemptAndTheSecondTapDoesNothing) {
    webapisim::Failure failure;
    failure.status = 500;
    api.simulator().failRoute("user/register", failure);
    tap(member("ccb_menu_item_male"));
    tap(member("ccb_menu_item_female"));
    // The second tap would have switched the choice to female, so this shows it was dropped while
    // the first was being handled.
    EXPECT_TRUE(popup->isMale());
    waitUntilIdle();
    EXPECT_EQ(requestsTo("user/register").size(), 1u);
    EXPECT_TRUE(requestsTo("user/login").empty());
    EXPECT_TRUE(popup->isBusy());
    EXPECT_EQ(findText(engine::Director::getInstance()->getRunningScene(), "scripted failure"), nullptr);
    // The login is stored even though the registration failed, so storing it does not depend on
    // the server's answer.
    EXPECT_EQ(stored(StoredKeys::kLoginName), "gina@example.com");
}

TEST_F(PlayAsGuestPopupTest, TheCloseSpriteAnswersHalfItsSizeOutsideItself) {
    engine::Node* close = member("ccb_close_sprite");
    ASSERT_NE(close, nullptr);
    const engine::Size size = close->getContentSize();
    // Growing by half the width on each side makes the area run from -0.5 to 1.5 widths, so 1.6
    // misses and 1.45 hits. The miss has to come first, because a hit closes the popup.
    tapAt(close->convertToWorldSpace(engine::Point(size.width * 1.6f, size.height * 0.5f)));
    runFor(0.2f);
    ASSERT_NE(popup->getParent(), nullptr) << "beyond the grown area";
    // Just inside the grown area, beyond the right edge by almost half the width.
    tapAt(close->convertToWorldSpace(engine::Point(size.width * 1.45f, size.height * 0.5f)));
    runFor(0.2f);
    EXPECT_EQ(popup->getParent(), nullptr) << "closed";
}

TEST_F(PlayAsGuestPopupTest, WhileThePromptIsLockedOnlyTheCloseSpriteAnswers) {
    // Locks the prompt beneath the popup, not the popup itself, so the popup has to consult the
    // prompt before it answers a tap.
    prompt->setScreenLockedWithSpinner(true, engine::Point(0, 0));
    tap(member("ccb_menu_item_male"));
    EXPECT_FALSE(popup->isBusy());
    tap(member("ccb_button_register"));
    runFor(0.3f);
    // The register button would lead to another screen; after 0.3 s the prompt must still be the
    // current one.
    EXPECT_EQ(currentScreen(), static_cast<ZelvaroScreen*>(prompt));
    tap(member("ccb_close_sprite"));
    runFor(0.2f);
    EXPECT_EQ(popup->getParent(), nullptr) << "closed";
    // Closing the popup also lifts the lock that was set by hand at the start of this case.
    EXPECT_FALSE(prompt->isScreenLocked());
}

}  // namespace
}  // namespace logintest
