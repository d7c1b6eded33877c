// The change-password popup against the web-API simulator: its rules, its fields and keyboard, and
// what a changed password means for the next login.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/ChangePasswordPopup.h"
#include "controls/CCBProxySprite.h"
#include "engine/IMEDispatcher.h"
#include "engine/LabelTTF.h"
#include "engine/TextFieldTTF.h"
#include "qelkit/Loca.h"
#include "records/RestAuthToken.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

using namespace accounttest;
using qelkit::Loca;

namespace {

// Opens the popup on a host screen with the simulator's first account already in the session, so
// each test starts at the popup without a login of its own.
class ChangePasswordPopupTest : public AccountScreenTest {
  protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        // The session has to be in place before a submit, because its key travels with the request
        // as PHPSESSID.
        useAccountSession();
        host = showHost();
        ASSERT_NE(host, nullptr);
        popup = dynamic_cast<ChangePasswordPopup*>(host->addNodeFromCCBI("ChangePasswordPopup.ccbi"));
        ASSERT_NE(popup, nullptr);
        keep = popup;
        frame();
    }
    void TearDown() override {
        // The extra reference goes first, so the popup is not held beyond the base teardown of the
        // scenes.
        keep = nullptr;
        AccountScreenTest::TearDown();
    }
    // Returns right after the tap. The caller has to wait for the message box or the request,
    // since the reply arrives in later frames.
    void submit(const std::string& password, const std::string& confirmation) {
        typeInto(popup->getNewPasswordField(), password);
        typeInto(popup->getConfirmPasswordField(), confirmation);
        tap(findMember(popup, "ccb_button_submit"));
    }

    AccountHostScreen* host = nullptr;
    ChangePasswordPopup* popup = nullptr;
    // Keeps the popup alive once it has closed and left its parent, so that tests can still ask it
    // for its parent through the raw pointer.
    engine::RefPtr<ChangePasswordPopup> keep;
};

struct RuleCase {
    const char* name;
    std::string password;
    std::string confirmation;
    /// Null: the rules pass and the password is sent.
    const char* ruleKey;
};

class ChangePasswordRules : public ChangePasswordPopupTest, public testing::WithParamInterface<RuleCase> {};

// Both outcomes end in a box with the same title, so the text tells them apart. A failed rule must
// also leave the simulator without a request.
TEST_P(ChangePasswordRules, OnlyTheFirstFailingRuleIsShown) {
    const RuleCase& c = GetParam();
    submit(c.password, c.confirmation);
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_information_"));
    if (c.ruleKey != nullptr) {
        EXPECT_EQ(box->getText(), Loca::getLocalizedString(c.ruleKey));
        EXPECT_TRUE(requestsTo("user/changePassword").empty());
        return;
    }
    EXPECT_EQ(box->getText(), Loca::getLocalizedString("_change password successful_"));
    const auto requests = requestsTo("user/changePassword");
    ASSERT_EQ(requests.size(), 1u);
    // The expected body is joined without JSON escaping, so a passing case must not contain quotes
    // or backslashes.
    EXPECT_EQ(requests[0].body, R"({"password":")" + c.password + R"("})");
    EXPECT_EQ(requests[0].queryParameter("PHPSESSID"), "session-1001");
}

// The accepted range is 5 to 15 bytes, tested on both sides of each bound. "abc" against "xyz"
// breaks two rules and shows the length one, so length is checked before equality. The
// confirmation of 16 bytes is reported as a mismatch, so only the first field's length is
// measured. The multi-byte literals are split because a hex escape takes in every hex digit that
// follows: "\xA4" joined with "bcd" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ChangePasswordRules,
    testing::Values(RuleCase{"FourBytes", "abcd", "abcd", "_min five char_"},
                    RuleCase{"FiveBytes", "abcde", "abcde", nullptr},
                    RuleCase{"FifteenBytes", "abcdefghijklmno", "abcdefghijklmno", nullptr},
                    RuleCase{"SixteenBytes", "abcdefghijklmnop", "abcdefghijklmnop", "_max fifteen char_"},
                    // Four characters, five bytes.
                    RuleCase{"MultiByteCountsInBytes",
                             "\xC3\xA4"
                             "bcd",
                             "\xC3\xA4"
                             "bcd",
                             nullptr},
                    RuleCase{"ShortAndDifferent", "abc", "xyz", "_min five char_"},
                    RuleCase{"OverLongConfirmation", "abcde", "abcdeabcdeabcdef", "_password mismatch_"},
                    RuleCase{"LetterCase", "Secret1", "secret1", "_password mismatch_"}),
    [](const auto& info) { return std::string(info.param.name); });

// The field's own limit of 40 bytes lies well above the rule's 15, so an over-long password can be
// typed and is then refused by the rule. 39 bytes plus one reach the limit; the next character
// leaves the text as it is and detaches the field from the keyboard.
TEST_F(ChangePasswordPopupTest, AFieldOfFortyBytesRefusesTheNextCharacterAndClosesItsKeyboard) {
    engine::TextFieldTTF* field = popup->getNewPasswordField();
    tap(field);
    auto* ime = engine::IMEDispatcher::getInstance();
    ime->injectText(std::string(39, 'a'));
    ime->injectText("b");  // 39 bytes held: taken
    EXPECT_EQ(field->getString().size(), 40u);
    EXPECT_TRUE(field->isAttachedWithIME());
    ime->injectText("c");
    EXPECT_EQ(field->getString().size(), 40u);
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(ChangePasswordPopupTest, ItMovesUpOnceForTheKeyboardAndBackByWhatItMoved) {
    const float start = popup->getPositionY();
    // The rise depends on the window and not on the keyboard's height of 160: a window height of
    // 320 would give 40.
    const float rise = engine::Director::getInstance()->getWinSize().height / 8.f;
    tap(popup->getNewPasswordField());
    auto* ime = engine::IMEDispatcher::getInstance();
    ime->injectKeyboardShown(engine::Rect(0, 0, 480, 160));
    runFor(0.2f);
    // The second notice comes 0.2 seconds after the first and must not start another move. If it
    // did, the popup would end at twice the rise, 80 in the example of 320.
    ime->injectKeyboardShown(engine::Rect(0, 0, 480, 160));
    runFor(0.6f);
    EXPECT_FLOAT_EQ(popup->getPositionY(), start + rise);
    ime->injectKeyboardHidden(engine::Rect(0, 0, 480, 160));
    runFor(0.4f);
    EXPECT_FLOAT_EQ(popup->getPositionY(), start);
}

TEST_F(ChangePasswordPopupTest, ThePlaceholderShowsAgainOnlyOverAnEmptyField) {
    engine::LabelTTF* newPlaceholder = popup->getNewPasswordPlaceholder();
    engine::LabelTTF* confirmPlaceholder = popup->getConfirmPasswordPlaceholder();
    ASSERT_NE(newPlaceholder, nullptr);
    ASSERT_NE(confirmPlaceholder, nullptr);
    // At the start the separate placeholder label is hidden and the field shows its own
    // placeholder text. The label takes over only after an edit that ended with nothing typed.
    EXPECT_FALSE(newPlaceholder->isVisible());
    EXPECT_EQ(popup->getNewPasswordField()->getPlaceHolder(),
              Loca::getLocalizedString("_enter new password_"));
    auto* ime = engine::IMEDispatcher::getInstance();

    tap(popup->getNewPasswordField());
    ime->injectKeyboardHidden(engine::Rect(0, 0, 480, 160));
    frame();
    EXPECT_TRUE(newPlaceholder->isVisible());
    // Hiding the keyboard also has to clear the popup's note of the field being edited.
    EXPECT_EQ(popup->getCurrentTextFieldAttachedToKeyboard(), nullptr);

    // The second half uses the other field and types into it, so the same hide notice must now
    // leave the label hidden.
    tap(popup->getConfirmPasswordField());
    EXPECT_FALSE(confirmPlaceholder->isVisible());
    ime->injectText("abcde");
    ime->injectKeyboardHidden(engine::Rect(0, 0, 480, 160));
    frame();
    EXPECT_FALSE(confirmPlaceholder->isVisible());
    EXPECT_EQ(popup->getConfirmPasswordField()->getString(), "abcde");
}

// Each typeInto call attaches the field anew. The five and the two characters must add up to
// seven; a field that cleared itself on attach would hold only "fg".
TEST_F(ChangePasswordPopupTest, ASecondAttachKeepsTheTypedText) {
    typeInto(popup->getNewPasswordField(), "abcde");
    typeInto(popup->getNewPasswordField(), "fg");
    EXPECT_EQ(popup->getNewPasswordField()->getString(), "abcdefg");
}

TEST_F(ChangePasswordPopupTest, AChangedPasswordIsRememberedAndLogsInNextTime) {
    auto& storage = engine::ProtectedStorage::getInstance();
    // A remembered login is set up first, because the popup updates the stored password only when
    // there is one to update.
    storage.setStringForKey(StoredKeys::kLoginName, "alice@example.com");
    storage.setStringForKey(StoredKeys::kLoginPassword, "alice-pass");
    submit("fresh-pass", "fresh-pass");
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), Loca::getLocalizedString("_change password successful_"));
    EXPECT_EQ(storage.getStringForKey(StoredKeys::kLoginPassword), "fresh-pass");

    auto listener = engine::RefPtr<AccountHostScreen>::adopt(new AccountHostScreen());
    // The observer appends in order of arrival. The web API serves its queues in order, so the
    // first entry belongs to the old password and the second to the stored one.
    std::vector<bool> logins;
    RestNotificationCenter::sharedNotificationCenter()->observe<postType::Login>(
        listener.get(), [&](RestAuthToken* token) { logins.push_back(token->success); });
    // The second login takes its password from the storage and not from a literal, so it proves
    // that the remembered value itself logs in.
    auto* client = RestCommunication::sharedRestCommunication();
    (void)client->sendLogin("alice@example.com", "alice-pass", false);
    (void)client->sendLogin("alice@example.com", storage.getStringForKey(StoredKeys::kLoginPassword), false);
    ASSERT_TRUE(waitFor([&] { return logins.size() == 2; }));
    EXPECT_FALSE(logins[0]) << "the old password no longer logs in";
    EXPECT_TRUE(logins[1]);
    // The observer writes to a local vector, so it must be gone before the test returns.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(listener.get());
}

TEST_F(ChangePasswordPopupTest, WithoutARememberedLoginNothingIsStored) {
    submit("fresh-pass", "fresh-pass");
    // Waiting for the box puts the storage check after the reply has been handled; checked right
    // after the tap, it would pass too early.
    ASSERT_NE(waitForMessageBox(), nullptr);
    EXPECT_EQ(engine::ProtectedStorage::getInstance().getStringForKey(StoredKeys::kLoginPassword), "");
}

TEST_F(ChangePasswordPopupTest, ARefusalShowsTheServersMessage) {
    // The failure has to be set before the submit. "fresh-pass" has ten bytes and passes the
    // popup's own rules, so the text shown can only come from the reply.
    api.simulator().failRoute("user/changePassword", errorReply(400, R"({"code":400,"message":"Too weak"})"));
    submit("fresh-pass", "fresh-pass");
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_information_"));
    EXPECT_EQ(box->getText(), "Too weak");
}

TEST_F(ChangePasswordPopupTest, NoReplyShowsTheNoConnectionTexts) {
    // The connection closes without an answer, so there is no server message to show and the title
    // changes from the information one to the no-connection one.
    api.simulator().failRoute("user/changePassword", closedConnection());
    submit("fresh-pass", "fresh-pass");
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_noconnectionhead_"));
}

TEST_F(ChangePasswordPopupTest, TheCloseButtonAndTheBackKeyCloseIt) {
    tap(popup->getCloseButton());
    EXPECT_TRUE(framesUntil([&] { return popup->getParent() == nullptr; }, 30));
    // A closed popup is not reused: the back key is tried on a second one, which needs a reference
    // of its own to be asked for its parent after closing.
    engine::RefPtr<ChangePasswordPopup> second(
        dynamic_cast<ChangePasswordPopup*>(host->addNodeFromCCBI("ChangePasswordPopup.ccbi")));
    ASSERT_NE(second.get(), nullptr);
    frame();
    pressBack();
    EXPECT_TRUE(framesUntil([&] { return second->getParent() == nullptr; }, 30));
}

}  // namespace
