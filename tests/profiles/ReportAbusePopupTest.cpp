// The abuse report against the web-API simulator over TLS.
#include "ProfilesTestSupport.h"
#include "engine/IMEDispatcher.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TextFieldTTF.h"
#include "frame/GameConfiguration.h"
#include "social/ReportAbusePopup.h"
#include "table/TablePlayerProfilePopup.h"

namespace profilestest {
namespace {

// Fixture for the report popup. The cases open it on the host, drive it through touches or its own
// methods, and read the outcome from the popup's getters, the requests the simulator recorded and
// the message box registered in the game configuration. Requests and answers travel outside the
// test's own thread of calls, so the cases run frames until a condition holds instead of checking
// right after a tap.
class ReportAbusePopupTest : public SocialTest {
  protected:
    ReportAbusePopup* open() {
        auto* popup = dynamic_cast<ReportAbusePopup*>(host->addNodeFromCCBI(ReportAbusePopup::kSceneFile));
        // An ASSERT cannot be used in a function that returns a value, so a failed cast is
        // recorded here and null is returned. Callers have to stop on null themselves.
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return nullptr;
        RestStructDefinition::User mia;
        mia.id = 1002;
        mia.username = "Mia";
        // The player is set after the scene is loaded, because the name goes into the text that
        // the header label already holds. The id 1002 is what the request bodies must later carry
        // as "abuser".
        popup->setAbusingPlayer(mia);
        frame();
        return popup;
    }
    static engine::Node* tick(ReportAbusePopup* popup, const char* member) {
        return findMember(popup, member);
    }
    // Filters the simulator's whole request log again on each call, in the log's order, so other
    // traffic does not disturb the counts and a wait can poll it frame after frame.
    std::vector<webapisim::RecordedRequest> reports() {
        std::vector<webapisim::RecordedRequest> out;
        for (const auto& r : api.simulator().requests())
            if (r.path.find("/apiv1/user/reportAbuse") != std::string::npos) out.push_back(r);
        return out;
    }
    /// The texts of the message box on stage, empty when there is none.
    static std::pair<std::string, std::string> messageBox() {
        auto* box = dynamic_cast<engine::Node*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::MessageBox));
        // A null popup stays null through the cast, so a box that is not there and one that is no
        // node both give two empty strings. The cases use a non-empty second string as the sign
        // that the box has arrived.
        if (box == nullptr) return {};
        auto* title = dynamic_cast<engine::LabelTTF*>(findMember(box, "ccb_label_header"));
        auto* text = dynamic_cast<engine::LabelTTF*>(findMember(box, "ccb_label_description"));
        return {title ? title->getString() : "", text ? text->getString() : ""};
    }
};

TEST_F(ReportAbusePopupTest, TheHeaderTakesTheNameInPlaceOfItsFirstPlaceholderOnly) {
    ReportAbusePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    auto* header = dynamic_cast<engine::LabelTTF*>(findMember(popup, "label_header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "Report Mia");
    struct Case {
        const char* text;
        const char* shown;
    };
    // "%d %s %s" becomes "%d Mia %s": only the first %s is replaced, and %d and a lone percent
    // sign stay as they are. The text is thus not treated as a printf format.
    const Case cases[] = {{"100% %s", "100% Mia"}, {"%d %s %s", "%d Mia %s"}, {"no name", "no name"}};
    RestStructDefinition::User mia;
    mia.id = 1002;
    mia.username = "Mia";
    for (const Case& c : cases) {
        // The text is set anew before each call, since a replaced placeholder is gone: "Report
        // Mia" holds no %s that a further call could fill.
        header->setString(c.text);
        popup->setAbusingPlayer(mia);
        EXPECT_EQ(header->getString(), c.shown) << c.text;
    }
}

TEST_F(ReportAbusePopupTest, ReasonsAreRadioButtonsThatCanBeUnchosen) {
    struct Case {
        std::vector<int> taps;
        int chosen;
        const char* sent;
        bool chat, poker, name;
    };
    // Reason 0 tapped twice goes back to -1, nothing chosen, while 0 followed by 1 moves the
    // choice. A code outside 0 to 2, such as 7, is kept as the chosen reason but has no text and
    // shows no tick.
    const Case cases[] = {{{0}, 0, "Poker Chat", true, false, false},
                          {{0, 0}, -1, "", false, false, false},
                          {{0, 1}, 1, "Poker Play", false, true, false},
                          {{2}, 2, "Player Name", false, false, true},
                          {{7}, 7, "", false, false, false}};
    for (const Case& c : cases) {
        // Taps toggle, so each case needs a new popup that starts with nothing chosen.
        ReportAbusePopup* popup = open();
        ASSERT_NE(popup, nullptr);
        for (int reason : c.taps) popup->highlightRadioButton(reason);
        EXPECT_EQ(popup->getChosenReason(), c.chosen);
        EXPECT_EQ(ReportAbusePopup::reportStringForCode(popup->getChosenReason()), c.sent);
        EXPECT_EQ(tick(popup, "sprite_checkbox_chat")->isVisible(), c.chat);
        EXPECT_EQ(tick(popup, "sprite_checkbox_poker")->isVisible(), c.poker);
        EXPECT_EQ(tick(popup, "sprite_checkbox_playername")->isVisible(), c.name);
        popup->remove();
        frame();
    }
}

TEST_F(ReportAbusePopupTest, TicksAnswerInTheirGrownAreaAndTheirLabels) {
    ReportAbusePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::Node* poker = tick(popup, "sprite_checkbox_poker");
    const engine::Size size = poker->getContentSize();
    // The point lies half a sprite width left of the sprite's left edge, at mid-height; for a
    // sprite 20 wide that is 10 units outside the picture. Only a touch area larger than the
    // sprite can answer there.
    tapAt(poker->convertToWorldSpace(engine::Point(-size.width * 0.5f, size.height * 0.5f)));
    EXPECT_EQ(popup->getChosenReason(), 1);
    tap(findMember(popup, "labelName"));
    EXPECT_EQ(popup->getChosenReason(), 2);
    // Choosing reason 2 through its label must also hide the tick of reason 1, as the reasons
    // exclude each other.
    EXPECT_FALSE(poker->isVisible());
}

TEST_F(ReportAbusePopupTest, TheReportSendsWhatWasTypedAndChosenOnEveryTap) {
    ReportAbusePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::Node* report = findMember(popup, "sprite_report");
    tap(report);  // nothing chosen, nothing typed: sent as it is
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return reports().size() == 1; }, 10s));
    // The whole body is compared, so the order of the keys counts too. An empty choice is no
    // obstacle to sending: it goes out as an empty "abuseCode", the text that code -1 has.
    EXPECT_EQ(reports()[0].body, R"({"abuser":1002,"message":"","abuseCode":""})");
}

TEST_F(ReportAbusePopupTest, ATypedMessageAndAReasonAreSentAndTheAnswerShownBeforeClosing) {
    ReportAbusePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // The popup takes itself off its parent once the answer is in. This reference keeps it alive,
    // so that getParent() can still be asked at the end.
    engine::RefPtr<ReportAbusePopup> kept(popup);
    tap(findMember(popup, "labelChat"));
    typeInto(findMember(popup, "sprite_message"), "rude words");
    ASSERT_NE(popup->getMessageField(), nullptr);
    EXPECT_EQ(popup->getMessageField()->getString(), "rude words");
    runFor(1.f);
    tap(findMember(popup, "sprite_report"));
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return reports().size() == 1; }, 10s));
    EXPECT_EQ(reports()[0].body, R"({"abuser":1002,"message":"rude words","abuseCode":"Poker Chat"})");
    // The first wait only shows that the request reached the simulator. The box depends on the
    // answer, which comes later and needs a wait of its own.
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return !messageBox().second.empty(); }, 10s));
    EXPECT_EQ(messageBox().first, qelkit::Loca::getLocalizedString("_information_"));
    EXPECT_EQ(messageBox().second, "Thank you, we will look into it.");
    EXPECT_TRUE(framesUntil([popup] { return popup->getParent() == nullptr; }, 30));
}

TEST_F(ReportAbusePopupTest, TwoTapsSendTwoReports) {
    ReportAbusePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::RefPtr<ReportAbusePopup> kept(popup);
    engine::Node* report = findMember(popup, "sprite_report");
    tap(report);
    tap(report);
    // The condition wants two separate requests; if the second tap were ignored or merged with the
    // first, the wait would run out and fail.
    EXPECT_TRUE(zelvaro::test::runFramesUntil([&] { return reports().size() == 2; }, 10s));
}

TEST_F(ReportAbusePopupTest, FailuresShowTheServersMessageOrTheNoConnectionTexts) {
    struct Case {
        webapisim::FailureKind kind;
        std::string title, text;
    };
    // With ErrorCode the message is taken from the reply's body, "try later". With CloseConnection
    // no reply arrives, so title and text both come from the localized strings.
    const Case cases[] = {
        {webapisim::FailureKind::ErrorCode, qelkit::Loca::getLocalizedString("_error_"), "try later"},
        {webapisim::FailureKind::CloseConnection, qelkit::Loca::getLocalizedString("_noconnectionhead_"),
         qelkit::Loca::getLocalizedString("_noconnectiontxt_")}};
    for (const Case& c : cases) {
        webapisim::Failure failure;
        failure.kind = c.kind;
        failure.status = 500;
        failure.body = R"({"code":500,"message":"try later"})";
        // The failure has to be in place before the tap that sends the report.
        api.simulator().failRoute("user/reportAbuse", failure);
        ReportAbusePopup* popup = open();
        ASSERT_NE(popup, nullptr);
        engine::RefPtr<ReportAbusePopup> kept(popup);
        tap(findMember(popup, "sprite_report"));
        ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return !messageBox().second.empty(); }, 20s));
        EXPECT_EQ(messageBox().first, c.title);
        EXPECT_EQ(messageBox().second, c.text);
        EXPECT_TRUE(framesUntil([popup] { return popup->getParent() == nullptr; }, 30));
        auto* box = dynamic_cast<ZelvaroPopup*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::MessageBox));
        // The box outlives the report popup. Left registered, its old text would end the next
        // case's wait at once, before that case's own answer arrived.
        if (box) box->remove();
        frames(2);
        api.simulator().clearFailures();
    }
}

TEST_F(ReportAbusePopupTest, TheKeyboardShownTwiceThenHiddenLeavesThePopupWhereItWas) {
    ReportAbusePopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const engine::Point start = popup->getPosition();
    auto* ime = engine::IMEDispatcher::getInstance();
    const engine::Rect keyboard(0, 0, 480, 120);
    ime->injectKeyboardShown(keyboard);
    runFor(0.2f);
    ime->injectKeyboardShown(keyboard);
    runFor(0.6f);
    // The lift is a third of the window's height counted from the starting place, not from where
    // the popup stands when the second notice comes. In a window 320 high it ends about 106.7 up,
    // not 213.3, and the keyboard's own height of 120 plays no part.
    EXPECT_FLOAT_EQ(popup->getPosition().y,
                    start.y + engine::Director::getInstance()->getWinSize().height / 3.f);
    ime->injectKeyboardHidden(keyboard);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(popup->getPosition().y, start.y);
    EXPECT_FLOAT_EQ(popup->getPosition().x, start.x);
}

TEST_F(ReportAbusePopupTest, TheSeatedPlayersProfilePopupOpensTheReportAboveTheTopmostPopup) {
    AppStartup::installPopupHooks();
    auto* profile =
        dynamic_cast<TablePlayerProfilePopup*>(host->addNodeFromCCBI("TablePlayerProfilePopup.ccbi"));
    ASSERT_NE(profile, nullptr);
    RestStructDefinition::User mia;
    mia.id = 1002;
    mia.username = "Mia";
    profile->setUser(mia);
    profile->setUserStats(RestStructDefinition::UserStats());
    profile->setPlayerSerial(1002);
    frame();
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // Read before the tap, so that the report is compared with the popups that were open before
    // it.
    const int topmost = configuration->getPopupsTopmostZ();
    tap(findMember(profile, "sprite_reportAbuse"));
    auto* report = dynamic_cast<ReportAbusePopup*>(configuration->getPopup(popupType::ReportAbuse));
    ASSERT_NE(report, nullptr);
    // Z orders only rank nodes under the same parent, so the report has to hang on the host, not
    // inside the profile popup.
    EXPECT_EQ(report->getParent(), host);
    EXPECT_GT(report->getZOrder(), topmost);
    EXPECT_GT(report->getZOrder(), profile->getZOrder());
    auto* header = dynamic_cast<engine::LabelTTF*>(findMember(report, "label_header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), "Report Mia");
    // The report names the seated player, and its touches come before the profile popup's.
    engine::RefPtr<ReportAbusePopup> kept(report);
    tap(findMember(report, "sprite_report"));
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return reports().size() == 1; }, 10s));
    EXPECT_NE(reports()[0].body.find("\"abuser\":1002"), std::string::npos) << reports()[0].body;
}

}  // namespace
}  // namespace profilestest
