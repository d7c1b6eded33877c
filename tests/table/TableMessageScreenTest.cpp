/*
 * Checks the banner that slides in over the table for a tourney start or an invitation, and the
 * reward message that is passed on without moving it. The fixture catches picture requests in a
 * list, so a test chooses when a picture arrives and whether it loads. The background's height
 * tells the state: y 320 is fully in, and one background height above that is out of view. Time
 * moves only through the run helpers, which lets the tests pin down the order of sliding in,
 * waiting, sliding out and removal.
 */
#include "../screens/ScreensTestSupport.h"
#include "MessageBoxDialog/MessageBoxPopupDialog.h"
#include "TableTestSupport.h"
#include "chat/XMPPJoinMesMessage.h"
#include "chat/XMPPRewardMessage.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/StandardTouchDelegate.h"
#include "engine/Touch.h"
#include "frame/BuildSettings.h"
#include "rest/RestImage.h"
#include "table/TableMessageScreen.h"
#include "table/TableScreenSteps.h"
#include "table/TextArgument.h"

namespace tablepopupstest {
namespace {

class BannerTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        // Holding a reference to each request keeps it alive until complete() answers it.
        RestImage::setRequestSender([this](engine::HttpRequest* r) { sent.emplace_back(r); });
        TableSteps::install(&steps);
        table = showTable();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        // The sender captures the fixture, and the callbacks a test installs may point at its
        // local variables. Clearing them here also covers a test that stopped early at a failed
        // assertion.
        RestImage::setRequestSender(nullptr);
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
        SessionValues::sharedSessionValues()->setUserRecordRequests({});
        TableTest::TearDown();
    }
    // Goes from the background node up to its parent, so the result is null as soon as the banner
    // has left the table.
    TableMessageScreen* banner() const {
        engine::Node* band = background();
        return band != nullptr ? dynamic_cast<TableMessageScreen*>(band->getParent()) : nullptr;
    }
    engine::Node* background() const { return findMember(table, "spriteBackground"); }
    // Needs a banner on the table, because the background is used without a null check.
    float backgroundY() const { return background()->getPosition().y; }
    // The buddy id 77 becomes the picture's file name, "77.png", which the invitation test looks
    // for in the request.
    engine::RefPtr<XMPPJoinMesMessage> invitation(const std::string& name) {
        auto message = engine::RefPtr<XMPPJoinMesMessage>::adopt(XMPPJoinMesMessage::create());
        message->body.table = 4711;
        message->body.buddyname = name;
        message->body.buddyId = 77;
        return message;
    }
    // Plays the server for a caught request: success means code 200 with the bytes of an existing
    // image, failure means 404 with no data.
    static void complete(engine::HttpRequest* request, bool ok) {
        auto response =
            engine::RefPtr<engine::HttpResponse>::adopt(engine::HttpResponse::createForRequest(request));
        response->setSucceed(ok);
        response->setResponseCode(ok ? 200 : 404);
        if (ok) response->responseData() = engine::FileUtils::getInstance().getFileData("button.png").bytes;
        request->complete(nullptr, response.get());
    }
    // Counts the message boxes that are direct children of the scene's first child; boxes nested
    // deeper are not counted, and the scene must have at least one child.
    static std::size_t dialogs() {
        std::size_t n = 0;
        for (engine::Node* child :
             engine::Director::getInstance()->getRunningScene()->getChildren().front()->getChildren())
            n += dynamic_cast<MessageBoxPopupDialog*>(child) != nullptr;
        return n;
    }

    std::vector<engine::RefPtr<engine::HttpRequest>> sent;
    // Declared ahead of steps, which keeps its address: members are built in this order and
    // destroyed in reverse, so the pointer stays valid for as long as steps exists.
    RecordingGameSteps game;
    TableScreenSteps steps{&game};
    FixtureTableScreen* table = nullptr;
};

TEST_F(BannerTest, ATourneyStartSlidesInAtOnceStaysFiveSecondsAndGoesAQuarterSecondAfterSlidingOut) {
    ASSERT_NE(table->addNodeFromCCBI("TableMessageScreen.ccbi"), nullptr);
    TableMessageScreen* shown = banner();
    ASSERT_NE(shown, nullptr);
    // The resting place out of view. With a background 60 high, for example, the banner would wait
    // at 380.
    const float top = 320.f + background()->getContentSize().height;
    EXPECT_FLOAT_EQ(backgroundY(), top);
    steps.fillTourneyStartBanner(shown, 9, "Sunday", "1st prize: 5,000 chips");
    EXPECT_TRUE(shown->isShown());
    EXPECT_NE(findText(shown, "Sunday"), nullptr);
    EXPECT_FALSE(findMember(shown, "spriteRewardsBox")->isVisible());
    EXPECT_TRUE(findMember(shown, "spriteToTourney")->isVisible());
    runFor(1.05f);
    EXPECT_FLOAT_EQ(backgroundY(), 320.f);
    // The banner never becomes the current screen, and sits above the table's popups.
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
              static_cast<ZelvaroScreenInterface*>(table));
    EXPECT_EQ(shown->getZOrder(), 200);
    // 1.05 + 3.9 makes 4.95 seconds since the start, and the banner still counts as shown; 0.1
    // more makes 5.05 and it does not. The five seconds therefore include sliding in.
    runFor(3.9f);
    EXPECT_TRUE(shown->isShown());
    runFor(0.1f);
    EXPECT_FALSE(shown->isShown());
    // Being no longer shown is not the same as being gone. The node is still there at about 6.15
    // seconds, while it slides out and waits, and has been removed by 6.35.
    runFor(1.1f);
    EXPECT_NE(banner(), nullptr);
    runFor(0.2f);
    EXPECT_EQ(background(), nullptr);
}

TEST_F(BannerTest, TheToTourneyControlEntersTheBannersTourney) {
    // Starts from another tourney, so that the 9 found afterwards can only have come from the
    // banner.
    SessionValues::sharedSessionValues()->currentTourneyId = 3;
    ASSERT_NE(table->addNodeFromCCBI("TableMessageScreen.ccbi"), nullptr);
    steps.fillTourneyStartBanner(banner(), 9, "Sunday", "prize");
    // Lets the banner finish sliding in, so that its control is in view when it is tapped.
    runFor(1.05f);
    tap(findMember(banner(), "spriteToTourney"));
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTourneyId, 9u);
    EXPECT_EQ(Table::sharedTable()->tourneySettings.tourneyId, 9u);
    EXPECT_EQ(game.calls, std::vector<std::string>{"join"});
}

TEST_F(BannerTest, AnInvitationWaitsForItsPictureThenSlidesIn) {
    // Both outcomes must bring the banner in: a missing picture leaves the picture node
    // transparent, with opacity 0, but does not hold the invitation back.
    for (bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "loaded" : "failed");
        sent.clear();
        table->handleJoinMeMessage(invitation("Ann").get());
        TableMessageScreen* shown = banner();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(sent.size(), 1u);
        const std::string url = BuildSettings::sharedBuildSettings().getAvatarThumbnailBase() + "77.png";
        // Compares just the beginning, which leaves room for anything that follows the file name.
        EXPECT_EQ(sent[0]->getUrl().substr(0, url.size()), url);
        const float top = backgroundY();
        // Longer than the slide takes, so an unmoved background shows that the banner is waiting
        // for the picture.
        runFor(1.2f);
        EXPECT_FLOAT_EQ(backgroundY(), top);
        EXPECT_FALSE(shown->isShown());
        complete(sent[0].get(), loads);
        runFor(1.1f);
        EXPECT_TRUE(shown->isShown());
        EXPECT_FLOAT_EQ(backgroundY(), 320.f);
        EXPECT_EQ(shown->getPicture()->getOpacity(), loads ? 255 : 0);
        // Taken away by hand, or the second round would find the first round's banner.
        shown->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(BannerTest, TappingAnInvitationTwiceShowsTheChangeTableDialogTwiceWithTheNameAsGiven) {
    // The name is full of format characters and must appear in the dialog unchanged, not be read
    // as a pattern.
    table->handleJoinMeMessage(invitation("100% %s %n").get());
    ASSERT_EQ(sent.size(), 1u);
    // A failed picture is enough to bring the banner in, and it has to be in before it can be
    // tapped.
    complete(sent[0].get(), false);
    runFor(1.1f);
    // Two fingers in one dispatch: both reach the banner before the first dialog covers it.
    auto* touches = engine::TouchDispatcher::getInstance();
    const engine::Point at = centreOf(background());
    auto first = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());
    auto second = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());
    // Different ids make these two separate fingers at the same point.
    first->setTouchInfoInWorld(1, at);
    second->setTouchInfoInWorld(2, at);
    const engine::TouchSet both = {first.get(), second.get()};
    touches->touches(both, engine::TouchDispatcher::Phase::Began);
    touches->touches(both, engine::TouchDispatcher::Phase::Ended);
    frames(2);
    EXPECT_EQ(dialogs(), 2u);
    EXPECT_NE(findText(table, TextArgument::fill(loc("_invited by_"), "100% %s %n")), nullptr);
    EXPECT_NE(findText(table, loc("_change table_")), nullptr);
}

TEST_F(BannerTest, ARewardIsReportedAndRefreshesTheSessionWithoutShowingAnything) {
    class AchievementCallback : public screenstest::RecordingGameCallback {
      public:
        void reportAchievement(int id) override {
            calls.push_back("reportAchievement " + std::to_string(id));
        }
    };
    auto callback = engine::RefPtr<AchievementCallback>::adopt(new AchievementCallback());
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(callback.get());
    std::vector<std::string> asked;
    // Two functions, one for the user's info and one for the stats. Both write to the same list,
    // so their order can be checked.
    SessionValues::sharedSessionValues()->setUserRecordRequests(
        {[&asked](int id) { asked.push_back("info " + std::to_string(id)); },
         [&asked](int id) { asked.push_back("stats " + std::to_string(id)); }});
    ASSERT_NE(table->addNodeFromCCBI("TableMessageScreen.ccbi"), nullptr);
    auto reward = engine::RefPtr<XMPPRewardMessage>::adopt(XMPPRewardMessage::create());
    reward->body.id = 31;
    const float top = backgroundY();
    banner()->initWithAchievement(reward.get());
    EXPECT_EQ(callback->calls, std::vector<std::string>{"reportAchievement 31"});
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "info 700");
    // Two seconds would be ample for the slide, so an unchanged height means that none was
    // started.
    runFor(2.f);
    EXPECT_FLOAT_EQ(backgroundY(), top);
    EXPECT_FALSE(banner()->isShown());
    // Unhooked while the local reference still holds the callback; that reference ends with the
    // test, before TearDown runs.
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setGameCallback(nullptr);
}

}  // namespace
}  // namespace tablepopupstest
