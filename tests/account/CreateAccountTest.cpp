// The registration form pushed over a screen, typed into and tapped as a player does, against the
// web-API simulator and the Android stand-in (its date picker answers from a platform thread).
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/CreateAccount.h"
#include "account/LobbyScreen.h"
#include "engine/EditBox.h"
#include "engine/IMEDispatcher.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemToggle.h"
#include "engine/RichTextLabel.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/Texture2D.h"
#include "engine/TouchDispatcher.h"
#include "frame/BuildSettings.h"
#include "popups/ScrollViewPopup.h"
#include "qelkit/Loca.h"
#include "rest/RestCommunication.h"

using namespace accounttest;
using qelkit::Loca;

namespace {

// Counts the touches that reach it and claims each one. A count of 0 after a tap means that
// another delegate took the touch first.
class Probe : public engine::TargetedTouchDelegate {
  public:
    int began = 0;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
};

// What a test enters into the form. Empty strings and false flags stand for fields that are left
// untouched, so a case lists only what the player would do.
struct Form {
    std::string name;
    std::string email;
    bool birthday = false;
    std::string password;
    std::string password2;
    bool terms = false;
    bool newsletter = false;
};

// Pushes the registration form over a host screen, so the scene stack holds two scenes when a test
// starts. The helpers work through taps and typing and not through setters, so the screen's own
// touch and keyboard handling is tested along with its rules.
class CreateAccountTest : public AccountScreenTest {
  protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        host = showHost();
        ASSERT_NE(host, nullptr);
        screen = dynamic_cast<CreateAccount*>(host->pushSceneFromCCBI("CreateAccount.ccbi"));
        ASSERT_NE(screen, nullptr);
        // The pushed screen is not running at once; taps before that would not reach it. The wait
        // is bounded to 30 frames, and some further time passes before the first tap.
        ASSERT_TRUE(framesUntil([&] { return screen->isRunning(); }, 30));
        runFor(0.2f);
    }
    void TearDown() override {
        // The dispatcher was given the address of a member, which must not stay registered when
        // the fixture is destroyed. This runs for every test, also for those that never added the
        // probe.
        engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
        AccountScreenTest::TearDown();
    }

    /// Picks a date with the platform's picker: a tap on the birthday box, the answer from the
    /// platform thread.
    void pickDate(const std::string& year, const std::string& month, const std::string& day) {
        // The answer is set before the tap, because the tap opens the picker and the platform
        // thread may reply at once.
        JvmTestHost::setStrings("DatePickerJNI.showDatePicker",
                                std::vector<std::optional<std::string>>{year, month, day});
        const std::string before = screen->getBirthdayBox()->getText();
        tap(screen->getBirthdayBox());
        // The end is seen by a change of the text, so picking the date already shown would run
        // into the time limit.
        EXPECT_TRUE(waitFor([&] { return screen->getBirthdayBox()->getText() != before; }));
    }
    void tapToggle(engine::MenuItemToggle* toggle) {
        ASSERT_NE(toggle, nullptr);
        // The toggle shows one of its items at a time, and the selected one is the one a player
        // can hit.
        tap(toggle->selectedItem());
    }
    // Works from the top of the form downwards and skips what is empty. The two boxes are tapped
    // and so flipped: filling the same form twice would untick them again. The birthday is the
    // same in every filled form and shows as 07.03.1985.
    void fill(const Form& form) {
        if (!form.name.empty()) typeInto(screen->getNameBox(), form.name);
        if (!form.email.empty()) typeInto(screen->getEmailBox(), form.email);
        if (form.birthday) pickDate("1985", "3", "7");
        if (!form.password.empty()) typeInto(screen->getPasswordBox(), form.password);
        if (!form.password2.empty()) typeInto(screen->getPassword2Box(), form.password2);
        if (form.terms) tapToggle(screen->getTermsToggle());
        if (form.newsletter) tapToggle(screen->getNewsletterToggle());
    }
    void tapRegister() { tap(findMember(screen, "ccb_buton_register")); }
    /// Taps the middle of the line's link.
    void tapLink(engine::RichTextLabel* line) {
        ASSERT_NE(line, nullptr);
        // A failed assertion in a helper ends only the helper, not the test that called it, so the
        // test goes on without the tap.
        ASSERT_EQ(line->getLinks().size(), 1u);
        ASSERT_FALSE(line->getLinks()[0].areas.empty());
        // The first area is enough even if a link has several. An area at (10, 4) of size 60 x 20
        // has its middle at (40, 14), which is then converted from the label's space to the
        // world's for the tap.
        const engine::Rect area = line->getLinks()[0].areas[0];
        tapAt(line->convertToWorldSpace(
            engine::Point(area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2)));
    }
    // A form that passes all rules, with the terms ticked and the newsletter not. Tests change
    // single fields of it, so a refusal can be traced to that field. The values are in the order
    // of the struct's fields.
    static Form complete() {
        return {"Carla", "carla@example.com", true, "pw-carla", "pw-carla", true, false};
    }
    // Looks are compared by texture pointer. The item's normal image must be a sprite, since the
    // cast result is used unchecked.
    static engine::Texture2D* lookOf(engine::MenuItemImage* item) {
        return dynamic_cast<engine::Sprite*>(item->getNormalImage())->getTexture();
    }

    AccountHostScreen* host = nullptr;
    CreateAccount* screen = nullptr;
    Probe probe;
};

// Leaves the birthday out, so no picker is involved and only the boxes that take keyboard input
// are covered.
TEST_F(CreateAccountTest, TheFormIsFilledByTyping) {
    fill({"Carla", "carla@example.com", false, "pw-carla", "pw-carla", false, false});
    EXPECT_EQ(screen->getNameBox()->getText(), "Carla");
    EXPECT_EQ(screen->getEmailBox()->getText(), "carla@example.com");
    EXPECT_EQ(screen->getPasswordBox()->getText(), "pw-carla");
    EXPECT_EQ(screen->getPassword2Box()->getText(), "pw-carla");
    EXPECT_EQ(screen->getEmailBox()->getPlaceHolder(), Loca::getLocalizedString("_email address_"));
    // The lookup by member name must find nothing once the real edit boxes have taken the labels'
    // place.
    EXPECT_EQ(findMember(screen, "ccb_proxy_label_name"), nullptr) << "the proxy labels are gone";
}

struct DateCase {
    const char* year;
    const char* month;
    const char* day;
    const char* shown;
};

class CreateAccountDates : public CreateAccountTest, public testing::WithParamInterface<DateCase> {};

TEST_P(CreateAccountDates, TheBirthdayBoxOpensTheDatePickerAndNeverTheKeyboard) {
    const DateCase& c = GetParam();
    // The probe listens for touches anywhere on the screen, so it would count the tap if the
    // birthday box let it through.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, 0, true);
    pickDate(c.year, c.month, c.day);
    EXPECT_EQ(screen->getBirthdayBox()->getText(), c.shown);
    // One tap must open one picker; the edit box must also not go into its usual editing, which
    // would ask for the keyboard.
    EXPECT_EQ(JvmTestHost::calls("showDatePicker").size(), 1u);
    EXPECT_FALSE(screen->getBirthdayBox()->isEditing());
    EXPECT_FALSE(engine::IMEDispatcher::getInstance()->isKeyboardRequested());
    EXPECT_EQ(probe.began, 0) << "the touch on the box is claimed";
}

// The picker gives numbers without leading zeros and the box shows day, month and year with
// two-digit padding: 1985, 3, 7 becomes 07.03.1985. The last case needs no padding.
INSTANTIATE_TEST_SUITE_P(Dates, CreateAccountDates,
                         testing::Values(DateCase{"1985", "3", "7", "07.03.1985"},
                                         DateCase{"2000", "1", "1", "01.01.2000"},
                                         DateCase{"1999", "12", "31", "31.12.1999"}));

// The counterpart to the picker test: it shows that the probe does receive a touch that nobody
// claims, without which a count of 0 there would prove nothing.
TEST_F(CreateAccountTest, ATapElsewhereIsNotClaimed) {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, 0, true);
    tapAt(engine::Point(240.f, 20.f));
    EXPECT_EQ(probe.began, 1);
    EXPECT_TRUE(JvmTestHost::calls("showDatePicker").empty());
}

struct RuleCase {
    const char* name;
    Form form;
    const char* ruleKey;
};

class CreateAccountRules : public CreateAccountTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(CreateAccountRules, OnlyTheFirstFailingRuleIsShownAndNothingIsSent) {
    fill(GetParam().form);
    tapRegister();
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_information_"));
    EXPECT_EQ(box->getText(), Loca::getLocalizedString(GetParam().ruleKey));
    // A request that was wrongly queued might reach the simulator only after the box shows.
    // Draining waits for a request queued later, so the empty list then really means that nothing
    // was sent.
    drainWebApi();
    EXPECT_TRUE(requestsTo("user/register").empty());
}

// The cases fill the form step by step, so the order of the rules shows: name, mail, birthday,
// password, equal passwords, terms. With both passwords empty the two are equal, so the empty one
// needs its own rule. The last case ticks the newsletter but not the terms, so the one box cannot
// stand in for the other.
INSTANTIATE_TEST_SUITE_P(
    Rules, CreateAccountRules,
    testing::Values(
        RuleCase{"NameAndMailEmpty", {"", "", false, "", ""}, "_empty name_"},
        RuleCase{"MailEmpty", {"Carla", "", false, "", ""}, "_empty mail_"},
        RuleCase{"BirthdayEmpty", {"Carla", "carla@example.com", false, "", ""}, "_empty birthday_"},
        RuleCase{"PasswordEmpty", {"Carla", "carla@example.com", true, "", ""}, "_empty password_"},
        RuleCase{"LetterCase",
                 {"Carla", "carla@example.com", true, "Secret1", "secret1", true},
                 "_password mismatch_"},
        RuleCase{"TermsUnticked",
                 {"Carla", "carla@example.com", true, "pw-carla", "pw-carla", false, true},
                 "_accept conditions_"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateAccountTest, OnlyTheTappedGenderShowsTheSelectedLook) {
    auto* male = dynamic_cast<engine::MenuItemImage*>(findMember(screen, "ccb_menu_avatar_item_male"));
    auto* female = dynamic_cast<engine::MenuItemImage*>(findMember(screen, "ccb_menu_avatar_item_female"));
    ASSERT_NE(male, nullptr);
    ASSERT_NE(female, nullptr);
    // Both reference looks are taken from the female item and then expected on the male one too,
    // so the two items must share their textures.
    engine::Texture2D* selected = dynamic_cast<engine::Sprite*>(female->getSelectedImage())->getTexture();
    engine::Texture2D* normal = lookOf(female);
    // Male is the value before any tap, though neither the state nor the default is shown by a
    // highlight yet.
    EXPECT_TRUE(screen->isMale());
    EXPECT_NE(lookOf(male), selected) << "nothing is highlighted before a tap";

    tap(male);
    EXPECT_TRUE(screen->isMale());
    EXPECT_EQ(lookOf(male), selected);
    tap(female);
    EXPECT_FALSE(screen->isMale());
    EXPECT_EQ(lookOf(female), selected);
    EXPECT_EQ(lookOf(male), normal);
    // A second tap on the chosen item must keep it chosen; the items act as a choice of one and
    // not as switches.
    tap(female);
    EXPECT_FALSE(screen->isMale());
    EXPECT_EQ(lookOf(female), selected);
    EXPECT_EQ(lookOf(male), normal);
}

// The parameter is the newsletter tick, so the same body is expected once without and once with
// it.
class CreateAccountBody : public CreateAccountTest, public testing::WithParamInterface<bool> {};

TEST_P(CreateAccountBody, TheRequestCarriesTheFormAndNotTheSecondBox) {
    Form form = complete();
    form.newsletter = GetParam();
    fill(form);
    tap(findMember(screen, "ccb_menu_avatar_item_female"));
    tapRegister();
    const auto request = waitForRequest("user/register");
    // The whole body is compared as text, so the order of the keys counts, and the fields the form
    // does not ask for are sent as empty strings.
    EXPECT_EQ(
        request.body,
        R"({"username":"Carla","email":"carla@example.com","sex":"female","forename":"","name":"",)"
        R"("city":"","country":"","birthday":"07.03.1985","password":"pw-carla","repeat_password":"pw-carla"})");
    // Confirms that the tick was really set; otherwise the equal bodies would not show that it is
    // left out of the request.
    EXPECT_EQ(screen->isNewsletterTicked(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(SecondBox, CreateAccountBody, testing::Bool());

TEST_F(CreateAccountTest, AnAcceptedAccountIsRememberedAndLogsInToTheLobby) {
    fill(complete());
    tapRegister();
    auto* director = engine::Director::getInstance();
    // The lobby is the first child of its scene. The check for children comes first because
    // front() on an empty list is undefined.
    ASSERT_TRUE(waitFor([&] {
        engine::Scene* scene = director->getRunningScene();
        return scene != nullptr && !scene->getChildren().empty() &&
               dynamic_cast<LobbyScreen*>(scene->getChildren().front()) != nullptr;
    }));
    auto& storage = engine::ProtectedStorage::getInstance();
    EXPECT_EQ(storage.getStringForKey(StoredKeys::kLoginName), "carla@example.com");
    EXPECT_EQ(storage.getStringForKey(StoredKeys::kLoginPassword), "pw-carla");
    // The new account's own login, after its registration.
    const auto requests = api.simulator().requests();
    // The size of the list stands for "not found" and also keeps later repeats from replacing the
    // first hit. With the registration at index 2 and the login at 3, the checks pass as 2 < 3; a
    // missing one stays at the size and fails the assertions.
    std::size_t registered = requests.size(), login = requests.size();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].path == "/apiv1/user/register" && registered == requests.size()) registered = i;
        if (requests[i].path == "/apiv1/user/login" && login == requests.size()) login = i;
    }
    ASSERT_LT(registered, requests.size());
    ASSERT_LT(login, requests.size());
    EXPECT_LT(registered, login);
    EXPECT_EQ(requests[login].body,
              R"({"email":"carla@example.com","password":"pw-carla","rememberMe":false})");
    EXPECT_TRUE(session()->loggedIn);
}

TEST_F(CreateAccountTest, AKnownAddressShowsTheServersMessageAndKeepsTheForm) {
    // Only the address differs from the complete form, and it belongs to an account the simulator
    // already has.
    Form form = complete();
    form.email = "alice@example.com";
    fill(form);
    tapRegister();
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_information_"));
    EXPECT_EQ(box->getText(), "This e-mail address is already registered");
    EXPECT_EQ(engine::ProtectedStorage::getInstance().getStringForKey(StoredKeys::kLoginName), "");
    EXPECT_EQ(screen->getEmailBox()->getText(), "alice@example.com");
    EXPECT_EQ(screen->getPassword2Box()->getText(), "pw-carla");
    // The screen must accept input again after the refusal, so that the player can correct the
    // address and send the form once more.
    EXPECT_FALSE(screen->isScreenLocked());
}

TEST_F(CreateAccountTest, AClosedConnectionShowsTheNoConnectionBox) {
    // Set before the form is sent. With no answer there is no server message, so both title and
    // text come from the localized no-connection strings, and no login is remembered.
    api.simulator().failRoute("user/register", closedConnection());
    fill(complete());
    tapRegister();
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), Loca::getLocalizedString("_noconnectionhead_"));
    EXPECT_EQ(box->getText(), Loca::getLocalizedString("_noconnectiontxt_"));
    EXPECT_EQ(engine::ProtectedStorage::getInstance().getStringForKey(StoredKeys::kLoginName), "");
}

TEST_F(CreateAccountTest, AnotherRegistrationsReplyIsNotItsOwn) {
    fill(complete());
    // Another registration (the guest popup's kind) under way before the screen's own.
    (void)RestCommunication::sharedRestCommunication()->sendRegisterUser(
        "Dora", "alice@example.com", "female", "", "", "", "", "01.01.2000", "pw-dora");
    // Both registrations now await replies of the same kind, and the other one, with an address
    // already taken, was queued first. A screen that took the first reply for its own would show
    // that refusal.
    tapRegister();
    ASSERT_TRUE(waitFor([&] { return requestsTo("user/register").size() == 2; }));
    // The stored address proves that the screen's own registration was accepted, even though the
    // refused one came before it.
    ASSERT_TRUE(waitFor([] {
        return engine::ProtectedStorage::getInstance().getStringForKey(StoredKeys::kLoginName) ==
               "carla@example.com";
    }));
    // Makes sure that both replies have been delivered before the absence of a box is checked.
    drainWebApi();
    EXPECT_EQ(messageBox(), nullptr) << "the refusal of the other registration is not shown here";
}

TEST_F(CreateAccountTest, TheTermsLinkOpensTheBrowserAtTheTermsPage) {
    tapLink(screen->getTermsLine());
    // The call is read directly after the tap without waiting, so the browser has to be opened
    // within the handling of the touch.
    const auto calls = JvmTestHost::calls("openWebBrowser");
    ASSERT_EQ(calls.size(), 1u);
    // The host comes from the build settings and only the path is fixed here, so the test holds
    // for any configured host.
    EXPECT_EQ(calls[0].args.at(0), "http://" + BuildSettings::sharedBuildSettings().getTermsWebHost() +
                                       "/page/view/url/termsofservice");
}

struct PrivacyCase {
    const char* language;
    const char* page;
};

class CreateAccountPrivacy : public CreateAccountTest, public testing::WithParamInterface<PrivacyCase> {};

TEST_P(CreateAccountPrivacy, ThePrivacyLinkOpensThePageOfTheDeviceLanguage) {
    // The language is set after the screen was opened, so the page has to be chosen at the tap and
    // not when the form is built.
    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", GetParam().language);
    tapLink(screen->getPrivacyLine());
    auto* popup = dynamic_cast<ScrollViewPopup*>(
        find(screen, [](engine::Node* n) { return dynamic_cast<ScrollViewPopup*>(n) != nullptr; }));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getHeaderLabel()->getString(), Loca::getLocalizedString("_privacy policy_"));
    auto& files = engine::FileUtils::getInstance();
    const auto page = files.getStringFromFile(files.fullPathForFilename(GetParam().page));
    // Without this check a missing file could be compared as an empty text and hide a wrong page
    // name.
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(popup->getHtmlLabel()->getString(), page.bytes);
}

// Only the exact value "de" selects the German page. "de_DE" with its region gets the English one,
// as do languages without a page of their own, such as "fr".
INSTANTIATE_TEST_SUITE_P(Languages, CreateAccountPrivacy,
                         testing::Values(PrivacyCase{"de", "web/privacypolicy.de.htm"},
                                         PrivacyCase{"de_DE", "web/privacypolicy.en.htm"},
                                         PrivacyCase{"en", "web/privacypolicy.en.htm"},
                                         PrivacyCase{"fr", "web/privacypolicy.en.htm"}));

TEST_F(CreateAccountTest, TheBackButtonAndTheBackKeyPop) {
    auto* director = engine::Director::getInstance();
    // Two scenes are the host and the form on top of it; popping must lead back to one, the host.
    ASSERT_EQ(director->getSceneCount(), 2u);
    pressBack();
    ASSERT_TRUE(framesUntil([&] { return director->getSceneCount() == 1u; }, 30));
    // The first form was popped, so the pointer is replaced by that of a newly pushed one before
    // the button is tried.
    screen = dynamic_cast<CreateAccount*>(host->pushSceneFromCCBI("CreateAccount.ccbi"));
    ASSERT_NE(screen, nullptr);
    runFor(0.3f);
    ASSERT_EQ(director->getSceneCount(), 2u);
    // The button is found by its localized title, so the search depends on the text shown and not
    // on a member name.
    tap(find(screen, [](engine::Node* n) {
        auto* button = dynamic_cast<engine::ControlButton*>(n);
        return button != nullptr && button->getCurrentTitle() == Loca::getLocalizedString("_back_");
    }));
    EXPECT_TRUE(framesUntil([&] { return director->getSceneCount() == 1u; }, 30));
}

}  // namespace
