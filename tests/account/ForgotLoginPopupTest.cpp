// The lost-password popup on a screen, against the web-API simulator and the Android stand-in.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/ForgotLoginPopup.h"
#include "controls/CCBProxySprite.h"
#include "engine/EditBox.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/TouchDispatcher.h"
#include "frame/BuildSettings.h"
#include "qelkit/Loca.h"

using namespace accounttest;
using qelkit::Loca;

namespace {

/// Claims every touch after all popups: it must hear nothing while the popup is up.
class Probe : public engine::TargetedTouchDelegate {
  public:
    int began = 0;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
};

// Shows the popup on a host screen before each case, so a case starts with the popup already laid
// out and can tap it straight away.
class ForgotLoginPopupTest : public AccountScreenTest {
  protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        host = showHost();
        ASSERT_NE(host, nullptr);
        popup = dynamic_cast<ForgotLoginPopup*>(host->addNodeFromCCBI("ForgotLoginPopup.ccbi"));
        ASSERT_NE(popup, nullptr);
        keep = popup;
        frame();
    }
    void TearDown() override {
        // The dispatcher holds a plain pointer to a member of this fixture, so the probe is taken
        // out before the fixture goes. This also runs for the cases that never added it.
        engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
        keep = nullptr;
        AccountScreenTest::TearDown();
    }
    // An empty address skips the typing, so the button is tapped with the edit box untouched.
    void sendFor(const std::string& email) {
        if (!email.empty()) typeInto(popup->getEmailBox(), email);
        tap(findMember(popup, "ccb_button_email"));
    }
    // Closing is seen as the popup having lost its parent. Reading that after a close relies on
    // the reference in keep, since the host no longer holds the node.
    bool popupGone() const { return popup->getParent() == nullptr; }

    AccountHostScreen* host = nullptr;
    ForgotLoginPopup* popup = nullptr;
    engine::RefPtr<ForgotLoginPopup> keep;  // so a closed popup can still be asked
    Probe probe;
};

// One row of the table: body is the exact JSON the server must receive, while titleKey and textKey
// are localization keys that the test looks up before comparing, so the expectations follow the
// loaded language.
struct LostPasswordCase {
    const char* name;
    const char* typed;
    const char* body;
    const char* titleKey;
    const char* textKey;
};

class LostPasswordReplies : public ForgotLoginPopupTest,
                            public testing::WithParamInterface<LostPasswordCase> {};

TEST_P(LostPasswordReplies, SendTheTypedAddressAndShowTheAnswer) {
    const LostPasswordCase& c = GetParam();
    sendFor(c.typed);
    // The request is checked first, so a wrong address shows up as a body mismatch and not just as
    // an unexpected message box.
    const auto request = waitForRequest("user/lostPassword");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, c.body);
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString(c.titleKey));
    EXPECT_EQ(box->getText(), Loca::getLocalizedString(c.textKey));
    EXPECT_FALSE(popupGone()) << "the popup stays open after the answer";
}

// The empty row shows that the popup does no check of its own: the address goes out as an empty
// string and the server's refusal is what the player sees, the same as for an unknown address. The
// lambda uses the row's name as the test suffix, which googletest requires to be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LostPasswordReplies,
    testing::Values(LostPasswordCase{"Known", "alice@example.com", R"({"email":"alice@example.com"})",
                                     "_information_", "_lost password mail success_"},
                    // The server's message is itself a key: its text is shown.
                    LostPasswordCase{"Unknown", "nobody@example.com", R"({"email":"nobody@example.com"})",
                                     "_error_", "_lost password unknown mail_"},
                    LostPasswordCase{"Empty", "", R"({"email":""})", "_error_",
                                     "_lost password unknown mail_"}),
    [](const auto& info) { return std::string(info.param.name); });

// Counterpart to the rows above whose message is a key: this one has no localized text, so it must
// come through unchanged, while the title is still looked up.
TEST_F(ForgotLoginPopupTest, APlainServerMessageIsShownAsItIs) {
    api.simulator().failRoute("user/lostPassword",
                              errorReply(503, R"({"code":503,"message":"Mail is down"})"));
    sendFor("alice@example.com");
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_error_"));
    EXPECT_EQ(box->getText(), "Mail is down");
}

TEST_F(ForgotLoginPopupTest, NoReplyShowsTheNoConnectionTexts) {
    // The connection is closed without an HTTP answer, so there is no server message to show and
    // both texts have to come from the localization.
    api.simulator().failRoute("user/lostPassword", closedConnection());
    sendFor("alice@example.com");
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_noconnectionhead_"));
    EXPECT_EQ(box->getText(), Loca::getLocalizedString("_noconnectiontxt_"));
}

TEST_F(ForgotLoginPopupTest, TheSupportButtonOpensTheMailComposerAfterAPause) {
    tap(findMember(popup, "ccb_button_support"));
    runFor(0.2f);
    // The two waits bracket the pause: nothing may have been sent after 0.2 s, and exactly one
    // call must be there after 0.35 s in total. Changing the popup's delay beyond that window
    // breaks this case.
    EXPECT_TRUE(JvmTestHost::calls("showMailComposerWithRecipientSubjectAndText").empty());
    runFor(0.15f);
    const auto calls = JvmTestHost::calls("showMailComposerWithRecipientSubjectAndText");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 3u);
    EXPECT_EQ(calls[0].args[0], BuildSettings::sharedBuildSettings().getSupportMailAddress());
    EXPECT_EQ(calls[0].args[1], Loca::getLocalizedString("_supportcontact subject_"));
    EXPECT_EQ(calls[0].args[2], Loca::getLocalizedString("_supportcontact message_"));
}

TEST_F(ForgotLoginPopupTest, TouchesOutsideItsControlsReachNothingBehindIt) {
    // The probe claims whatever reaches it, so a count of zero proves the popup swallowed both
    // taps: one near the corner of the screen, away from the controls, and one on a label that is
    // no button.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, 0, true);
    tapAt(engine::Point(20.f, 20.f));
    tap(findMember(popup, "ccb_label_forgot_password"));
    EXPECT_EQ(probe.began, 0);
    EXPECT_FALSE(popupGone());
    EXPECT_TRUE(api.simulator().requests().empty());
}

TEST_F(ForgotLoginPopupTest, TheCloseButtonAndTheBackKeyCloseIt) {
    tap(popup->getCloseButton());
    EXPECT_TRUE(framesUntil([&] { return popupGone(); }, 30));

    // A second popup is needed because the first is already closed. It gets its own reference, as
    // keep still points to the first one, and its parent is read after the back key has removed
    // it.
    engine::RefPtr<ForgotLoginPopup> second(
        dynamic_cast<ForgotLoginPopup*>(host->addNodeFromCCBI("ForgotLoginPopup.ccbi")));
    ASSERT_NE(second.get(), nullptr);
    frame();
    pressBack();
    EXPECT_TRUE(framesUntil([&] { return second->getParent() == nullptr; }, 30));
}

// Built on the base fixture on purpose: with ForgotLoginPopupTest a popup would already be on
// screen, and finding one would not prove that the button opened it.
TEST_F(AccountScreenTest, TheLoginScreensForgottenLoginButtonOpensIt) {
    engine::Node* login = showScene("LoginScreen.ccbi");
    ASSERT_NE(login, nullptr);
    tap(findMember(login, "ccb_forgot_login_button"));
    EXPECT_NE(find(login, [](engine::Node* n) { return dynamic_cast<ForgotLoginPopup*>(n) != nullptr; }),
              nullptr);
}

TEST_F(ForgotLoginPopupTest, TheEmailBoxTakesTypedText) {
    typeInto(popup->getEmailBox(), "dora@example.com");
    EXPECT_EQ(popup->getEmailBox()->getText(), "dora@example.com");
    // The tag is compared with the popup's constant, so the box in the layout file and the code
    // that refers to it by tag cannot drift apart.
    EXPECT_EQ(popup->getEmailBox()->getTag(), ForgotLoginPopup::kEmailBoxTag);
}

}  // namespace
