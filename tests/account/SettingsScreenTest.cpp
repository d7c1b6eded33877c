// The settings screen pushed over a screen, with its real rows, against the web-API simulator and
// the Android stand-in.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/ChangePasswordPopup.h"
#include "account/DynamicTableDataSourceSettingsScreen.h"
#include "account/FacebookWrapper.h"
#include "account/SettingsCellCheckbox.h"
#include "account/SettingsCellLogout.h"
#include "account/SettingsScreen.h"
#include "account/StartScreenPrompt.h"
#include "controls/CellSectionHeader.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/RichTextLabel.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "frame/BuildSettings.h"
#include "popups/ScrollViewPopup.h"
#include "qelkit/Loca.h"

using namespace accounttest;
using qelkit::Loca;

namespace {

// Fixture for the tests that push the settings over a host screen. The helpers chain: rowTitled
// finds a row's index by its visible text, scrollTo brings it into view, and tapRow touches it.
// The tests therefore need no fixed row numbers, except where the order of the rows is itself what
// is checked.
class SettingsScreenTest : public AccountScreenTest {
  protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        useAccountSession();
    }
    void TearDown() override {
        // The wrapper is shared by the whole process, so a token set by one test would otherwise
        // change the account rows that the next one sees.
        FacebookWrapper::sharedFacebookWrapper()->setAccessToken("");
        AccountScreenTest::TearDown();
    }

    /// The lobby's way in: the settings pushed over a screen.
    SettingsScreen* pushSettings() {
        host = showHost();
        if (host == nullptr) return nullptr;
        // The cast also covers a null result. Callers get null both for a wrong screen and for one
        // that is not running within 30 frames, so they assert on the pointer before using it.
        auto* settings = dynamic_cast<SettingsScreen*>(host->pushSceneFromCCBI("SettingsScreen.ccbi"));
        if (settings == nullptr || !framesUntil([&] { return settings->isRunning(); }, 30)) return nullptr;
        runFor(0.2f);  // the cross-fade
        return settings;
    }
    // Null if the table has another kind of data source. The row helpers below use the result
    // unchecked, so they need a settings screen whose list is already set up.
    static DynamicTableDataSourceSettingsScreen* dataSourceOf(SettingsScreen* settings) {
        return dynamic_cast<DynamicTableDataSourceSettingsScreen*>(settings->getTableView()->getDataSource());
    }
    // The table's cell is only a wrapper; the row or header node hangs below it under a fixed tag.
    // The result is null when there is no cell at the index or no such child.
    static engine::Node* contentAt(SettingsScreen* settings, unsigned index) {
        engine::TableViewCell* row = dataSourceOf(settings)->getCell(index);
        return row != nullptr ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    }
    /// The index of the row whose title (or header) shows the key's text.
    static int rowTitled(SettingsScreen* settings, const char* key) {
        // The search runs over all cells, section headers included, so the result is a table index
        // and not a position within a section. The first match from the top wins, and -1 means no
        // row shows the text.
        const std::string title = Loca::getLocalizedString(key);
        auto* source = dataSourceOf(settings);
        for (unsigned i = 0; i < source->getCellCount(); ++i)
            if (findText(contentAt(settings, i), title) != nullptr) return static_cast<int>(i);
        return -1;
    }
    /// Scrolls the row into the middle of the list and taps it (left of its controls).
    static void tapRow(SettingsScreen* settings, int index) {
        // A failed assertion leaves only this helper, not the calling test, so after a -1 from
        // rowTitled the test goes on without a tap and its later checks may fail as well.
        ASSERT_GE(index, 0);
        scrollTo(settings, index);
        engine::Node* content = contentAt(settings, static_cast<unsigned>(index));
        ASSERT_NE(content, nullptr);
        // The point is converted after scrolling, because the row's place on the screen depends on
        // the list's offset. The 22 is half of a 44 point row.
        tapAt(content->convertToWorldSpace(engine::Point(100.f, 22.f)));
    }
    static void scrollTo(SettingsScreen* settings, int index) {
        QelTableView* table = settings->getTableView();
        const engine::Point rowOrigin = table->offsetFromIndex(static_cast<unsigned>(index));
        const float viewHeight = table->getViewSize().height;
        // The offset moves the container, so it is the negative of the distance to scroll. With a
        // row origin at 800 and a view 400 high, wanted is -(800 - 200 + 22) = -622, which puts
        // the row's middle, 822, at 200, half the view.
        const float wanted = -(rowOrigin.y - viewHeight * 0.5f + 22.f);
        const float lowest = table->getMinContainerOffset().y;
        const float highest = table->getMaxContainerOffset().y;
        // Rows near either end can't reach the middle, so the offset is kept within the table's
        // limits. If the lowest offset were -500, the -622 above would become -500 and the row's
        // middle would stand at 322, still inside the 400 high view.
        table->setContentOffset(engine::Point(0.f, std::min(highest, std::max(lowest, wanted))));
        frame();
    }
    // Draining first makes sure that requests still under way are recorded before they are looked
    // up. The result covers the whole test so far, not just what came since the last call.
    std::vector<webapisim::RecordedRequest> pushTagRequests() {
        drainWebApi();
        return requestsTo("user/updatePushTags");
    }

    // The screen below the settings, null until pushSettings has run. Tests use it to push the
    // settings a second time or to tell a new screen from the old one.
    AccountHostScreen* host = nullptr;
};

// One login kind and the list it should produce. The row count includes the five section headers,
// while accountRows holds only the titles below the first header, in their order.
struct ListCase {
    const char* name;
    bool socialLogin;
    unsigned rows;
    std::vector<const char*> accountRows;
};

class SettingsListShape : public SettingsScreenTest, public testing::WithParamInterface<ListCase> {};

TEST_P(SettingsListShape, FiveSectionsWithTheAccountRowsOfTheLogin) {
    const ListCase& c = GetParam();
    // The token has to be there before the push, so that the list is built for a social login.
    if (c.socialLogin) FacebookWrapper::sharedFacebookWrapper()->setAccessToken("fb-token_1");
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    auto* source = dataSourceOf(settings);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getCellCount(), c.rows);
    ASSERT_EQ(source->getSectionHeaders().size(), 5u);
    const char* sections[] = {"_setthelpaccountcategory_", "_setthelppushnotificationcategory_",
                              "_setthelpoptionscategory_", "_setthelpinfocategory_",
                              "_setthelplegalcategory_"};
    for (unsigned i = 0; i < 5; ++i) {
        auto* header = dynamic_cast<CellSectionHeader*>(
            source->getSectionHeaders()[i]->getChildByTag(CELL_CONTENT_NODE_TAG));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->getLabelHeader()->getString(), Loca::getLocalizedString(sections[i]));
    }
    // Headers are ordinary cells of the table, so the same cell must come back by index and from
    // the header list.
    EXPECT_EQ(source->getCell(0), source->getSectionHeaders()[0]);
    // The second header directly follows the account rows: index 3 for the e-mail login with its
    // two rows, index 2 for the social login with its one.
    EXPECT_EQ(source->getCell(c.accountRows.size() + 1), source->getSectionHeaders()[1]);
    for (unsigned i = 0; i < c.accountRows.size(); ++i)
        EXPECT_NE(findText(contentAt(settings, i + 1), Loca::getLocalizedString(c.accountRows[i])), nullptr)
            << c.accountRows[i];
    // Both logins have the logout as their first account row, at index 1. LogoutTest relies on
    // that index.
    EXPECT_NE(dynamic_cast<SettingsCellLogout*>(contentAt(settings, 1)), nullptr);
    // Each row is as high as its own size node.
    EXPECT_FLOAT_EQ(source->tableCellSizeForIndex(settings->getTableView(), 1).height, 44.f);
}

// The social login lacks the password change, which makes its list one row shorter: 20 instead of
// 21. The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Logins, SettingsListShape,
    testing::Values(ListCase{"Email", false, 21, {"_setthelpaccount_", "_setthelppwchange_"}},
                    ListCase{"SocialNetwork", true, 20, {"_setthelpaccountfb_"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The language the device reports, and the language part expected in the page file names.
struct PageCase {
    const char* language;
    const char* part;
};

class SettingsPageLanguage : public SettingsScreenTest, public testing::WithParamInterface<PageCase> {};

TEST_P(SettingsPageLanguage, OnlyGermanDevicesGetTheGermanPages) {
    // Set before the data source is created, so that the source can't pick up another language
    // first.
    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", GetParam().language);
    DynamicTableDataSourceSettingsScreen source;
    const std::string part = GetParam().part;
    // The whole map is compared, so an additional or a missing page fails as well as a wrong path.
    const std::map<std::string, std::string> expected{
        {"impressum", "web/impressum." + part + ".htm"},
        {"privacypolicy", "web/privacypolicy." + part + ".htm"},
        {"guidelines", "web/guidelines." + part + ".htm"},
        {"securityinfo", "web/securityinfo." + part + ".htm"},
        {"customersupport", "web/customersupport." + part + ".htm"}};
    EXPECT_EQ(source.getPageMap(), expected);
    // A correct path is not enough: the page must also be found among the resources, or its row
    // would have nothing to show.
    for (const auto& [name, path] : expected)
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(
            engine::FileUtils::getInstance().fullPathForFilename(path)))
            << path;
}

// Only the bare "de" selects the German pages. A code with a region does not, so "de_AT" leads to
// "web/impressum.en.htm", just like "fr".
INSTANTIATE_TEST_SUITE_P(Languages, SettingsPageLanguage,
                         testing::Values(PageCase{"de", "de"}, PageCase{"de_DE", "en"},
                                         PageCase{"de_AT", "en"}, PageCase{"en", "en"}, PageCase{"fr", "en"}),
                         [](const auto& info) {
                             // The language makes each name unique, as several cases share the
                             // part "en"; "de_AT" gives "en_de_AT".
                             return std::string(info.param.part) + "_" + info.param.language;
                         });

TEST_F(SettingsScreenTest, APageRowShowsItsOwnTitleAndThePageOfTheDeviceLanguage) {
    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", "de");
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    tapRow(settings, rowTitled(settings, "_setthelpguidelines_"));
    // The popup is searched for below the settings screen, since the row opens it there and not as
    // a scene of its own.
    auto* popup = dynamic_cast<ScrollViewPopup*>(
        find(settings, [](engine::Node* n) { return dynamic_cast<ScrollViewPopup*>(n) != nullptr; }));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getHeaderLabel()->getString(), Loca::getLocalizedString("_setthelpguidelines_"));
    auto& files = engine::FileUtils::getInstance();
    // The popup's text is compared with the raw file, so the page has to reach the label
    // unaltered. The check of page.ok keeps a failed read from being taken for the expected text.
    const auto page = files.getStringFromFile(files.fullPathForFilename("web/guidelines.de.htm"));
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(popup->getHtmlLabel()->getString(), page.bytes);
}

TEST_F(SettingsScreenTest, TheOptionsTextRowIsNoSwitch) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    // With a token in place, a switch would send its tags. The missing request therefore shows
    // that the row is no switch, and not merely that there was no device to send for.
    session()->pushDeviceToken = "device-token-1";
    const std::size_t children = settings->getChildrenCount();
    tapRow(settings, rowTitled(settings, "_setthelpoptionsvibration description_"));
    runFor(0.3f);
    EXPECT_EQ(settings->getChildrenCount(), children);
    EXPECT_TRUE(pushTagRequests().empty());
    // The host and the settings make two scenes, so the tap pushed nothing on top of them.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(SettingsScreenTest, ANeverStoredBoxStartsUntickedAndTwoTapsRestoreIt) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    session()->pushDeviceToken = "device-token-1";
    const int index = rowTitled(settings, "_setthelpdailybonus_");
    // The cast is the actual check of the row's kind, and the box is kept because its tick is read
    // again after each tap.
    auto* box = dynamic_cast<SettingsCellCheckbox*>(contentAt(settings, static_cast<unsigned>(index)));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSettingsKey(), "dailyBonus");
    EXPECT_FALSE(box->getIsChecked());
    EXPECT_FALSE(box->getTick()->isVisible());

    tapRow(settings, index);
    // The default is the opposite of the expected value, so a key that was not written fails here.
    // The second tap is checked the same way with the default turned round.
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("dailyBonus", false));
    EXPECT_TRUE(box->getTick()->isVisible());
    auto requests = pushTagRequests();
    ASSERT_EQ(requests.size(), 1u) << "one tap reaches its row once";
    // Each request carries all three tags, not just the changed one; the two that were never
    // stored go out as false. The body is compared as text, so the order of its fields counts too.
    EXPECT_EQ(
        requests[0].body,
        R"({"device_token":"device-token-1","daily_bonus":true,"gifts":false,"friends_request":false})");

    tapRow(settings, index);
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("dailyBonus", true));
    EXPECT_FALSE(box->getTick()->isVisible());
    requests = pushTagRequests();
    // Two in total, the first tap's request included, because the list is cumulative.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(
        requests[1].body,
        R"({"device_token":"device-token-1","daily_bonus":false,"gifts":false,"friends_request":false})");
}

TEST_F(SettingsScreenTest, TheOptionSwitchesSendThePushTagsWithTheUnchangedDailyBonus) {
    // Stored before the push so that the rows start from these values. The sound switch starts on
    // and its tap turns it off, while the chat switch has no value and its tap turns it on.
    engine::UserDefault::getInstance().setBoolForKey("dailyBonus", true);
    engine::UserDefault::getInstance().setBoolForKey("options_sfx", true);
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    session()->pushDeviceToken = "device-token-1";
    tapRow(settings, rowTitled(settings, "_setthelpoptionssfx_"));
    tapRow(settings, rowTitled(settings, "_setthelpoptionschat_"));
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("options_sfx", true));
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("options_chat", false));
    const auto requests = pushTagRequests();
    // Each option tap sends one request of its own, although neither option is among the tags. The
    // daily bonus must go out as stored, not with the value of the switch just tapped.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests)
        EXPECT_NE(request.body.find(R"("daily_bonus":true)"), std::string::npos);
}

TEST_F(SettingsScreenTest, WithoutAPushTokenTheBoxStillStoresButSendsNothing) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    // The fixture sets no push token in this test, so the tap can only store the value on the
    // device.
    tapRow(settings, rowTitled(settings, "_setthelpoptionsvibration_"));
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("options_vibration", false));
    EXPECT_TRUE(pushTagRequests().empty());
}

TEST_F(SettingsScreenTest, TheTutorialIsPushedAndTheHandRankingsAndPasswordPopupsAdded) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    auto* director = engine::Director::getInstance();

    // The popups are added as children of the settings, so one child more means open and the old
    // count means closed again. The newest child is the last in the list.
    const std::size_t before = settings->getChildrenCount();
    tapRow(settings, rowTitled(settings, "_setthelppwchange_"));
    EXPECT_EQ(settings->getChildrenCount(), before + 1);
    auto* password = dynamic_cast<ChangePasswordPopup*>(settings->getChildren().back());
    ASSERT_NE(password, nullptr);
    pressBack();
    // Closing may take some frames, and no row takes a tap while the popup is still running, so
    // the next step has to wait for the old count.
    ASSERT_TRUE(framesUntil([&] { return settings->getChildrenCount() == before; }, 30));

    tapRow(settings, rowTitled(settings, "_setthelphandrankings_"));
    ASSERT_EQ(settings->getChildrenCount(), before + 1);
    EXPECT_NE(dynamic_cast<ZelvaroScreen*>(settings->getChildren().back()), nullptr);
    // Taken off directly instead of through its own controls. It has to be gone before the
    // tutorial row is tapped, as an open popup would keep the tap from the list.
    settings->getChildren().back()->removeFromParentAndCleanup(true);

    tapRow(settings, rowTitled(settings, "_setthelptutorial_"));
    // The tutorial is a scene of its own, the third after the host and the settings, and not a
    // child like the two popups.
    EXPECT_EQ(director->getSceneCount(), 3u);
    ASSERT_TRUE(framesUntil(
        [&] {
            // The cast turns the settings into the interface type of the current screen, so that
            // the two pointers can be compared.
            return Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen() !=
                   static_cast<ZelvaroScreenInterface*>(settings);
        },
        30));
}

TEST_F(SettingsScreenTest, BrowserRowsOpenTheirExactAddresses) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    tapRow(settings, rowTitled(settings, "_setthelpfaq_"));
    tapRow(settings, rowTitled(settings, "_setthelpeula_"));
    // The calls are recorded in the order of the taps, so the first belongs to the FAQ row and the
    // second to the terms row. Both addresses are put together from the build settings and have to
    // match to the letter.
    const auto calls = JvmTestHost::calls("openWebBrowser");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args.at(0), BuildSettings::sharedBuildSettings().getSupportWebAddress());
    EXPECT_EQ(calls[1].args.at(0), "http://" + BuildSettings::sharedBuildSettings().getTermsWebHost() +
                                       "/page/view/termsofservice");
}

TEST_F(SettingsScreenTest, WhileAPopupRunsNoRowTakesATap) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    session()->pushDeviceToken = "device-token-1";
    // The popup stays open from here to the end; each check below is about the list behind it.
    tapRow(settings, rowTitled(settings, "_setthelppwchange_"));
    auto* password = dynamic_cast<ChangePasswordPopup*>(settings->getChildren().back());
    ASSERT_NE(password, nullptr);
    frame();
    // The popup lets touches on its submit button through to the list behind it.
    for (int i = 0; i < 8; ++i) {
        // The steps give the rows 0, 3, 6, 9, 12, 15, 18 and 0 again, spread over the 21 rows of
        // the e-mail login. Each pass moves the list, so another part of it lies behind the button
        // when that is tapped.
        tapRow(settings, i * 3 % 21);
        tap(findMember(password, "ccb_button_submit"));
    }
    runFor(0.3f);
    // A token is set, so a switch that took a tap would show up as a request. The checks after it
    // cover the rows that open the browser, store a value or push a scene.
    EXPECT_TRUE(pushTagRequests().empty());
    EXPECT_TRUE(JvmTestHost::calls("openWebBrowser").empty());
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("dailyBonus", false));
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(SettingsScreenTest, TheBackButtonAndTheBackKeyPop) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    auto* director = engine::Director::getInstance();
    tap(findMember(settings, "ccb_button_back"));
    EXPECT_TRUE(framesUntil([&] { return director->getSceneCount() == 1u; }, 30));

    // The first settings screen has been popped, so the pointer is replaced and not used again.
    // The push goes over the same host, whereas pushSettings would show a new one.
    settings = dynamic_cast<SettingsScreen*>(host->pushSceneFromCCBI("SettingsScreen.ccbi"));
    ASSERT_NE(settings, nullptr);
    // Longer than the 0.2 s that pushSettings allows for the cross-fade, so the key is pressed
    // when the settings have taken over.
    runFor(0.3f);
    ASSERT_EQ(director->getSceneCount(), 2u);
    pressBack();
    EXPECT_TRUE(framesUntil([&] { return director->getSceneCount() == 1u; }, 30));
}

TEST_F(SettingsScreenTest, ItsBackgroundIsFittedToTheList) {
    SettingsScreen* settings = pushSettings();
    ASSERT_NE(settings, nullptr);
    auto* background = dynamic_cast<engine::Sprite*>(findMember(settings, "sprite_bg"));
    engine::Node* proxy = findMember(settings, "ccb_proxy_tableview");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(proxy, nullptr);
    const float height = background->getContentSize().height;
    // Nine tenths of the picture's height are stretched over the list. A picture 1000 high over a
    // list of 450 gets 450 / 900 = 0.5.
    const float scale = proxy->getContentSize().height / (height * 0.9f);
    EXPECT_FLOAT_EQ(background->getScaleY(), scale);
    EXPECT_FLOAT_EQ(background->getPositionX(), proxy->getPositionX());
    // The remaining tenth hangs out below, so the middle moves down by half of it: 1000 * 0.1 *
    // 0.5 * 0.5 = 25 points in that example.
    EXPECT_FLOAT_EQ(background->getPositionY(), proxy->getPositionY() - height * 0.1f * scale * 0.5f);
}

// Starts from a device with a stored login, a live session and a social token, so that each thing
// a logout has to forget is there beforehand.
class LogoutTest : public SettingsScreenTest {
  protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        auto& storage = engine::ProtectedStorage::getInstance();
        storage.setStringForKey(StoredKeys::kAuthKey, "auth-1001");
        storage.setStringForKey(StoredKeys::kSessionKey, "session-1001");
        storage.setIntegerForKey(StoredKeys::kSerialKey, 1001);
        storage.setStringForKey(StoredKeys::kLoginName, "alice@example.com");
        storage.setStringForKey(StoredKeys::kLoginPassword, "alice-pass");
        // Written to the file before the logout, so that the later look at the file can tell
        // cleared values from values that were never saved.
        ASSERT_TRUE(storage.flush());
        FacebookWrapper::sharedFacebookWrapper()->setAccessToken("fb-token_1");
        settings = pushSettings();
        ASSERT_NE(settings, nullptr);
        // The social token shortens the account section but leaves the logout row at index 1.
        logoutRow = dynamic_cast<SettingsCellLogout*>(contentAt(settings, 1));
        ASSERT_NE(logoutRow, nullptr);
    }
    SettingsScreen* settings = nullptr;
    SettingsCellLogout* logoutRow = nullptr;
};

TEST_F(LogoutTest, ForgetsEverythingTellsTheServerAndStartsOverOnTheStartPrompt) {
    scrollTo(settings, 1);
    // The button is tapped itself, as tapRow aims at the left part of the row, where a tap does
    // nothing.
    tap(logoutRow->getLogoutButton());
    auto& storage = engine::ProtectedStorage::getInstance();
    for (const char* key :
         {StoredKeys::kAuthKey, StoredKeys::kSessionKey, StoredKeys::kLoginName, StoredKeys::kLoginPassword})
        EXPECT_EQ(storage.getStringForKey(key, "unset"), "") << key;
    // The key is kept with the value 0; a removed key would give the default of -1.
    EXPECT_EQ(storage.getIntegerForKey(StoredKeys::kSerialKey, -1), 0);
    // Durable: the storage as the next start reads it holds nothing either.
    auto* file = dynamic_cast<engine::FileProtectedStorage*>(&storage);
    ASSERT_NE(file, nullptr);
    // A second storage object on the same path reads what was really written, not what the shared
    // object holds in memory.
    engine::FileProtectedStorage nextStart(file->path());
    EXPECT_EQ(nextStart.getStringForKey(StoredKeys::kLoginName, "unset"), "");
    EXPECT_EQ(nextStart.getStringForKey(StoredKeys::kSessionKey, "unset"), "");
    EXPECT_EQ(session()->userId, 0u);
    EXPECT_FALSE(session()->loggedIn);
    EXPECT_EQ(JvmTestHost::calls("doLogout").size(), 1u);
    EXPECT_EQ(FacebookWrapper::sharedFacebookWrapper()->getAccessToken(), "");

    const auto logout = waitForRequest("user/logout");
    // The stored session key is already cleared by now, so the request must have taken the old one
    // before that. Without it the server could not tell which session to end.
    EXPECT_EQ(logout.queryParameter("PHPSESSID"), "session-1001");
    ASSERT_TRUE(waitFor([&] { return api.simulator().state().userForSession("session-1001") == 0; }));

    auto* director = engine::Director::getInstance();
    ASSERT_TRUE(framesUntil(
        [&] {
            // Starting over replaces both scenes by a single one. The wait also asks for a child,
            // because front() on an empty list is undefined.
            return director->getSceneCount() == 1u && director->getRunningScene() != nullptr &&
                   !director->getRunningScene()->getChildren().empty();
        },
        30));
    auto* prompt = dynamic_cast<StartScreenPrompt*>(director->getRunningScene()->getChildren().front());
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isRunning());
    // The prompt must be a newly made screen, not the host that lay below the settings.
    EXPECT_NE(prompt, static_cast<ZelvaroScreen*>(host));
}

TEST_F(LogoutTest, ATapOnTheRowBesideItsButtonDoesNothing) {
    tapRow(settings, 1);
    runFor(0.3f);
    EXPECT_EQ(engine::ProtectedStorage::getInstance().getStringForKey(StoredKeys::kLoginName),
              "alice@example.com");
    EXPECT_TRUE(session()->loggedIn);
    EXPECT_TRUE(JvmTestHost::calls("doLogout").empty());
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);
    // Lets a request that might be under way arrive first, or the empty list would prove nothing.
    drainWebApi();
    EXPECT_TRUE(requestsTo("user/logout").empty());
}

}  // namespace
