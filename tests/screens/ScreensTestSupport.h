#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenTest.h"
#include "engine/FileUtils.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/TargetedTouchDelegate.h"
#include "frame/GameCallback.h"
#include "screens/TableSteps.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace screenstest {

/// A plain screen as the scene files of later screens make them: it binds nothing and counts
/// what the base tells it.
class FixtureScreen : public ZelvaroScreen {
  public:
    FixtureScreen() { setScreenName("FixtureScreen"); }
    // Neither override forwards to the base class, so a test sees the notification alone. Repeated
    // reports are kept: locking twice leaves two true entries.
    void onScreenLocked(bool locked) override { lockReports.push_back(locked); }
    void backButtonTapped(engine::Ref*, unsigned event) override { backEvents.push_back(event); }
    std::vector<bool> lockReports;
    std::vector<unsigned> backEvents;
    using ZelvaroScreen::setScreenName;
};
class FixtureScreenLoader : public ZelvaroScreenLoader<FixtureScreenLoader, FixtureScreen> {};

/// The platform bridge as a recorder.
class RecordingGameCallback : public Zelvaro::GameCallback {
  public:
    // Holds the method name, then a colon and the arguments if there are any. Methods with empty
    // bodies leave no trace here, so an empty list does not prove that the bridge was unused.
    std::vector<std::string> calls;
    void showUIDatePicker() override { calls.push_back("showUIDatePicker"); }
    void hideUIDatePicker() override {}
    void addChatPopupSendButtonWithRect(const engine::Rect&) override {}
    void handleChatPopupSendButtonTapped() override {}
    void removeChatPopupSendButton() override {}
    void handleDatePickerChangedTo(unsigned, unsigned, unsigned) override {}
    // The pointers go straight into string concatenation, so none may be null. Arguments "a", "b"
    // and "c" are recorded as "mail:a|b|c".
    void showMailComposerWithRecipientSubjectAndText(const char* r, const char* s, const char* t) override {
        calls.push_back(std::string("mail:") + r + "|" + s + "|" + t);
    }
    void setIsDisplayingPokerTable(bool) override {}
    void vibrate() override {}
    void doFacebookLogin(bool) override {}
    void doFacebookLogout() override {}
    void doFacebookFriendInvite() override {}
    void logScreenGA(const char* name) override { calls.push_back(std::string("logScreenGA:") + name); }
    void openWebBrowser(const char* url) override { calls.push_back(std::string("openWebBrowser:") + url); }
    void retrieveIAPItems() override {}
    std::vector<iapObjectDescription> getIAPObjects() override { return {}; }
    void purchaseIAPItem(std::string, unsigned) override {}
    void onLoginSuccessful(unsigned, std::string) override {}
    void sendRegisterDeviceToZelvaro() override {}
    void signInToGameCenter() override {}
    void reportAchievement(int) override {}
    mobileUser getUserFromGameCenter() override { return {}; }
    void showInterstitial() override {}
};

/// The table model's side of the base, recorded.
class RecordingTableSteps : public TableSteps {
  public:
    // Set by the test and handed back by minimumBuyIn(), which is const and records nothing.
    unsigned minimum = 0;
    std::vector<std::string> calls;
    void standUp() override { calls.push_back("standUp"); }
    unsigned minimumBuyIn() const override { return minimum; }
    void clear() override { calls.push_back("clear"); }
    // Keeps only the table id, so table 7 gives "transition:7". The delegate is dropped and never
    // called back, so code that waits for it does not proceed.
    void startTransition(float, unsigned tableId, TableScreenTransitionDelegate*) override {
        calls.push_back("transition:" + std::to_string(tableId));
    }
    void goToTourney() override { calls.push_back("goToTourney"); }
    void join() override { calls.push_back("join"); }
};

/// Claims every touch at a priority after every popup: it must see nothing while a modal popup is up.
class ProbeHandler : public engine::TargetedTouchDelegate {
  public:
    int began = 0;
    // Returning true claims the touch; the count rises only for touches that get this far.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
};

/// The screen-test fixture with the fixture scenes of tests/fixtures/screens on the search paths
/// and the fixture screen's loader registered.
class ScreensTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        // A failure here returns before the resets below. GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_NE(source, nullptr);
        engine::FileUtils::getInstance().addSearchPath(std::string(source) + "/tests/fixtures/screens/");
        engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("FixtureScreen",
                                                                     FixtureScreenLoader::loader());
        // These singletons outlive a single test, so values left by an earlier one would otherwise
        // leak into the next.
        auto* session = SessionValues::sharedSessionValues();
        session->currentTableId = 0;
        session->currentTourneyId = 0;
        session->loggedIn = false;
        auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
        configuration->noConnectionPopupShown = false;
        configuration->noConnectionPopupWanted = false;
        configuration->setGameCallback(nullptr);
        TableSteps::install(nullptr);
    }
    void TearDown() override {
        // The probe is a member and dies with the fixture, so the dispatcher must let go of it
        // first. This runs whether or not the test called addProbe().
        engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
        // A recorder local to the test body is already destroyed by now, so both pointers are
        // cleared before the base teardown runs.
        TableSteps::install(nullptr);
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        ScreenTest::TearDown();
    }

    /// The fixture screen, running as the only scene.
    FixtureScreen* showPlainScreen() {
        // The cast yields null if the scene's root is of another type. EXPECT_NE does not stop the
        // test, so callers should check the result before using it.
        auto* screen = dynamic_cast<FixtureScreen*>(showScene("PlainScreen.ccbi"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    void addProbe() { engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, -10, true); }

    ProbeHandler probe;
};

}  // namespace screenstest
