#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AndroidGameCallback.h"
#include "engine/AutoreleasePool.h"
#include "engine/Ref.h"
#include "frame/GameConfiguration.h"
#include "standin/JvmTestHost.h"

using standin::JvmTestHost;
using Zelvaro::AndroidGameCallback;
using Zelvaro::GameCallback;

namespace {

using Args = std::vector<std::optional<std::string>>;

/// A current screen as far as the configuration sees it: only its analytics name.
class NamedScreen : public ZelvaroScreenInterface {
  public:
    // Keeps the pointer and does not copy the text, so the name must outlive the screen; the tests
    // pass literals.
    explicit NamedScreen(const char* name) : m_name(name) {}
    const char* getScreenName() const override { return m_name; }
    void wantToShowNoConnectionPopup() override {}
    void wantToHideNoConnectionPopup() override {}
    void replaceWithSceneFromCCBI(const char*) override {}
    void handleJoinMeMessage(XMPPJoinMesMessage*) override {}
    void handleIncomingIntent(const std::string&) override {}
    engine::Ref* getObserverObject() override { return nullptr; }

  private:
    const char* m_name;
};

class AndroidGameCallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a VM there is nothing to record calls, so the test ends here and its body is
        // skipped.
        ASSERT_NE(JvmTestHost::vm(), nullptr);
        JvmTestHost::reset();
        // The new object belongs to the autorelease pool, and this member adds a reference that
        // keeps it through the test.
        m_bridge = AndroidGameCallback::create();
    }
    void TearDown() override {
        auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
        // The screens used by a test are its locals and are gone by now, so the configuration must
        // not go on pointing at one.
        configuration->setCurrentScreenSilently(nullptr);
        configuration->setGameCallback(nullptr);
        // The configuration has let go above, this drops the fixture's reference, and the drain
        // drops the last one. The bridge is therefore gone before the host is reset, and calls
        // made on the way do not reach the next test.
        m_bridge = nullptr;
        engine::AutoreleasePool::shared().drain();  // the creating reference goes, as at a frame's end
        JvmTestHost::reset();
    }

    engine::RefPtr<AndroidGameCallback> m_bridge;
};

// Class names are written with slashes, the form JNI uses, and are compared as text with what the
// host recorded.
constexpr const char* kZelvaroJNI = "com/zelvaro/zelvaromobile/ZelvaroJNI";
constexpr const char* kFacebook = "com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI";
constexpr const char* kBilling = "com/zelvaro/zelvaromobile/jni/billing/BillingJNI";
constexpr const char* kGames = "com/zelvaro/zelvaromobile/jni/games/GameHelperJNI";

// One operation and the single Java call it must cause. Numbers and booleans are expected as text,
// as the host records them: 4711u becomes "4711" and true becomes "true".
struct OutgoingRow {
    const char* operation;
    std::function<void(AndroidGameCallback&)> call;
    const char* className;  ///< null: nothing reaches the Android side
    const char* method;
    Args args;
};

TEST_F(AndroidGameCallbackTest, EachOperationCallsItsJavaMethodWithItsArgumentsInOrder) {
    // These letters take more than one byte in UTF-8, so a conversion that works byte by byte
    // would show up as a different argument.
    const std::string german = "Grüße aus Köln – ß";
    // The escaped bytes form one four-byte UTF-8 character. JNI's modified UTF-8 writes such
    // characters as a surrogate pair instead, so plain UTF-8 cannot simply be passed through
    // unchanged.
    const std::string emoji = "Bube \xF0\x9F\x83\x8B";
    // Some lambdas capture the two texts by reference, which holds because both are declared
    // earlier and outlive the table. Rows with null texts expect empty strings, so Java receives a
    // string in place of a null.
    const std::vector<OutgoingRow> rows = {
        {"showUIDatePicker",
         [](auto& b) { b.showUIDatePicker(); },
         "com/zelvaro/zelvaromobile/jni/datepicker/DatePickerJNI",
         "showDatePicker",
         {}},
        {"hideUIDatePicker", [](auto& b) { b.hideUIDatePicker(); }, nullptr, nullptr, {}},
        {"addChatPopupSendButtonWithRect",
         [](auto& b) { b.addChatPopupSendButtonWithRect(engine::Rect(1, 2, 3, 4)); },
         nullptr,
         nullptr,
         {}},
        {"handleChatPopupSendButtonTapped",
         [](auto& b) { b.handleChatPopupSendButtonTapped(); },
         nullptr,
         nullptr,
         {}},
        {"removeChatPopupSendButton", [](auto& b) { b.removeChatPopupSendButton(); }, nullptr, nullptr, {}},
        {"showMailComposer (texts)",
         [&](auto& b) {
             b.showMailComposerWithRecipientSubjectAndText("a@b.example", german.c_str(), emoji.c_str());
         },
         "com/zelvaro/zelvaromobile/jni/mailcomposer/MailComposerJNI",
         "showMailComposerWithRecipientSubjectAndText",
         {"a@b.example", german, emoji}},
        {"showMailComposer (null texts)",
         [](auto& b) { b.showMailComposerWithRecipientSubjectAndText(nullptr, "s", nullptr); },
         "com/zelvaro/zelvaromobile/jni/mailcomposer/MailComposerJNI",
         "showMailComposerWithRecipientSubjectAndText",
         {"", "s", ""}},
        {"setIsDisplayingPokerTable",
         [](auto& b) { b.setIsDisplayingPokerTable(true); },
         nullptr,
         nullptr,
         {}},
        {"vibrate", [](auto& b) { b.vibrate(); }, "com/trenmoor/qelkit/QelKitJNIStatic", "vibrate", {}},
        {"doFacebookLogin (true)", [](auto& b) { b.doFacebookLogin(true); }, kFacebook, "doLogin", {"true"}},
        {"doFacebookLogin (false)",
         [](auto& b) { b.doFacebookLogin(false); },
         kFacebook,
         "doLogin",
         {"false"}},
        {"doFacebookLogout", [](auto& b) { b.doFacebookLogout(); }, kFacebook, "doLogout", {}},
        {"doFacebookFriendInvite",
         [](auto& b) { b.doFacebookFriendInvite(); },
         kFacebook,
         "doFriendInvite",
         {}},
        {"logScreenGA",
         [&](auto& b) { b.logScreenGA(german.c_str()); },
         kZelvaroJNI,
         "logGoogleAnalyticsScreen",
         {german}},
        {"logScreenGA (null)",
         [](auto& b) { b.logScreenGA(nullptr); },
         kZelvaroJNI,
         "logGoogleAnalyticsScreen",
         {""}},
        {"openWebBrowser",
         [](auto& b) { b.openWebBrowser("https://help.example/faq?q=ä"); },
         kZelvaroJNI,
         "openWebBrowser",
         {"https://help.example/faq?q=ä"}},
        {"openWebBrowser (null)",
         [](auto& b) { b.openWebBrowser(nullptr); },
         kZelvaroJNI,
         "openWebBrowser",
         {""}},
        {"retrieveIAPItems", [](auto& b) { b.retrieveIAPItems(); }, kBilling, "retrieveIAPItems", {}},
        {"purchaseIAPItem",
         [](auto& b) { b.purchaseIAPItem("chips_5000", 4711u); },
         kBilling,
         "doPurchaseIAPItem",
         {"chips_5000", "4711"}},
        {"onLoginSuccessful",
         [](auto& b) { b.onLoginSuccessful(815u, "session-ü"); },
         kZelvaroJNI,
         "onLoginSuccessful",
         {"815", "session-ü"}},
        {"sendRegisterDeviceToZelvaro",
         [](auto& b) { b.sendRegisterDeviceToZelvaro(); },
         "com/zelvaro/zelvaromobile/jni/urbanairship/UrbanAirshipJNI",
         "registerDeviceOnZelvaro",
         {}},
        {"signInToGameCenter", [](auto& b) { b.signInToGameCenter(); }, kGames, "postStartSignIn", {}},
        {"reportAchievement", [](auto& b) { b.reportAchievement(-3); }, kGames, "unlockAchievement", {"-3"}},
        {"reportAchievement (id)",
         [](auto& b) { b.reportAchievement(12); },
         kGames,
         "unlockAchievement",
         {"12"}},
        {"showInterstitial", [](auto& b) { b.showInterstitial(); }, kZelvaroJNI, "showInterstitial", {}},
        {"showAutoCompleteTextView",
         [&](auto& b) { b.showAutoCompleteTextView(emoji.c_str()); },
         "com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewJNI",
         "showAutoCompleteTextView",
         {emoji}},
        {"showAutoCompleteTextView (null)",
         [](auto& b) { b.showAutoCompleteTextView(nullptr); },
         "com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewJNI",
         "showAutoCompleteTextView",
         {""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        // Each row starts with an empty record, so the counts below speak of that row alone.
        JvmTestHost::reset();
        row.call(*m_bridge);
        const auto calls = JvmTestHost::calls();
        // Rows without a class must leave here, as their null class and method cannot be compared
        // with recorded text.
        if (row.className == nullptr) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // The size is asserted before the first element is read. A failure ends the whole test, so
        // the rows after it do not run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, row.className);
        EXPECT_EQ(calls[0].method, row.method);
        EXPECT_EQ(calls[0].args, row.args);
    }
}

// Four entries are added and three come back, because the null one is dropped. The third entry
// therefore ends up at index 1 and the fourth at index 2. Order among the remaining offers is
// kept.
TEST_F(AndroidGameCallbackTest, StoreOffersComeInListOrderWithNullFieldsEmptyAndNullElementsSkipped) {
    // The values are given as description, name, price, old price and identifier; the missing old
    // price must come back as an empty string.
    JvmTestHost::addOffer({"5,000 chips", "Small pile", "0,99 €", std::nullopt, "chips_5000"});
    JvmTestHost::addNullOffer();
    JvmTestHost::addOffer({"Ein Stapel – groß", "Big pile", "4,99 €", "9,99 €", "chips_50000"});
    // An offer whose fields are all null still counts as an offer, unlike a null element, and
    // arrives with empty texts.
    JvmTestHost::addOffer({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    const auto offers = m_bridge->getIAPObjects();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].description, "5,000 chips");
    EXPECT_EQ(offers[0].name, "Small pile");
    EXPECT_EQ(offers[0].localizedPrice, "0,99 €");
    EXPECT_EQ(offers[0].optionalLocalizedOldPrice, "");
    EXPECT_EQ(offers[0].purchaseIdentifier, "chips_5000");
    EXPECT_EQ(offers[1].description, "Ein Stapel – groß");
    EXPECT_EQ(offers[1].optionalLocalizedOldPrice, "9,99 €");
    EXPECT_EQ(offers[1].purchaseIdentifier, "chips_50000");
    EXPECT_EQ(offers[2].description, "");
    EXPECT_EQ(offers[2].purchaseIdentifier, "");
    // The whole list costs one call to Java, however many offers it holds.
    EXPECT_EQ(JvmTestHost::calls("getIAPObjects").size(), 1u);
}

TEST_F(AndroidGameCallbackTest, ANullAnswerOrANullListGivesNoOffers) {
    // An offer is present in both halves, so an empty result can come only from the null that is
    // scripted next.
    JvmTestHost::addOffer({"d", "n", "p", "o", "id"});
    JvmTestHost::setString("BillingJNI.getIAPObjects", std::nullopt);
    EXPECT_TRUE(m_bridge->getIAPObjects().empty());

    JvmTestHost::reset();
    JvmTestHost::addOffer({"d", "n", "p", "o", "id"});
    // This switch makes the list inside the answer null while the answer itself exists, which is
    // the second place a null can occur.
    JvmTestHost::setBoolean("BillingIAPObjectsVector.objects", true);
    EXPECT_TRUE(m_bridge->getIAPObjects().empty());
    // The reset removed the call of the first half, so just the second one is counted.
    EXPECT_EQ(JvmTestHost::calls("getIAPObjects").size(), 1u);
}

TEST_F(AndroidGameCallbackTest, TheGameServicesUserTakesElementsZeroToThree) {
    struct Row {
        const char* what;
        // Null is possible at two levels: the outer optional stands for a null array, the inner
        // one for a null element in an array that exists.
        std::optional<Args> answer;
        std::vector<std::string> expected;
    };
    // The full row has five elements, and the fifth must be ignored. The short row has two, so
    // elements 2 and 3 become empty instead of being read past the end.
    const std::vector<Row> rows = {
        {"full",
         Args{"Jürgen", "j@example.org", "geheim", "1990-11-24", "extra"},
         {"Jürgen", "j@example.org", "geheim", "1990-11-24"}},
        {"short", Args{"Ana", "ana@example.org"}, {"Ana", "ana@example.org", "", ""}},
        {"null array", std::nullopt, {"", "", "", ""}},
        {"null element", Args{"Ana", std::nullopt, "pw", "2000-01-01"}, {"Ana", "", "pw", "2000-01-01"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        JvmTestHost::reset();
        JvmTestHost::setStrings("GameHelperJNI.getUserDetails", row.answer);
        const GameCallback::mobileUser user = m_bridge->getUserFromGameCenter();
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ((std::vector<std::string>{user.element0, user.element1, user.element2, user.element3}),
                  row.expected);
        ASSERT_EQ(JvmTestHost::calls("getUserDetails").size(), 1u);
        EXPECT_EQ(JvmTestHost::calls("getUserDetails")[0].className, kGames);
    }
}

TEST_F(AndroidGameCallbackTest, TheScreenNameIsLoggedOncePerNewScreenAndNeverWhenEmpty) {
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // Screen names travel through the configuration to its callback, so the bridge has to be set
    // before the first screen.
    configuration->setGameCallback(m_bridge.get());
    NamedScreen lobby("Lobby");
    NamedScreen unnamed("");
    configuration->setCurrentScreen(&lobby);
    // Setting the same screen again must not log it again, and the unnamed screen adds nothing, so
    // three calls leave one entry.
    configuration->setCurrentScreen(&lobby);
    configuration->setCurrentScreen(&unnamed);
    const auto logged = JvmTestHost::calls("logGoogleAnalyticsScreen");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].args, (Args{"Lobby"}));
}

TEST_F(AndroidGameCallbackTest, TheBridgeOutlivesItsCreatorOnceTheConfigurationKeepsIt) {
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // A second bridge, held here by a plain pointer and not by the fixture's member, so that only
    // the pool and the configuration own it.
    AndroidGameCallback* bridge = AndroidGameCallback::create();
    configuration->setGameCallback(bridge);
    // The drain removes the creating reference. From here the configuration's reference is the one
    // that keeps the bridge, and the call to vibrate below would use a destroyed object without
    // it.
    engine::AutoreleasePool::shared().drain();
    ASSERT_EQ(configuration->getGameCallback(), bridge);
    configuration->getGameCallback()->vibrate();
    EXPECT_EQ(JvmTestHost::calls("vibrate").size(), 1u);
}

}  // namespace
