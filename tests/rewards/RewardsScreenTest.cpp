// The rewards screen: the headline, the rows, the badge names, the retried rewards reply and its end.
#include <algorithm>
#include <vector>

#include "RewardsTestSupport.h"
#include "account/DynamicTableDataSourcePlayerReward.h"
#include "account/PlayerCellReward.h"
#include "account/RewardsScreen.h"
#include "controls/QelTableView.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/TableViewCell.h"
#include "rest/RestDelivery.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "utils/GameUtils.h"

using namespace rewardstest;
using webapisim::Failure;
using webapisim::FailureKind;

namespace {

/// Hears every rewards reply, whoever asked.
class RewardsListener : public engine::Ref {
  public:
    // Success flag of each reply in order of arrival. Tests wait on this when the row count cannot
    // tell them that a reply has come.
    std::vector<bool> outcomes;
};

// Follows the rewards request from two sides: m_listener records the replies that are posted,
// while countTo() counts the requests that reached the simulator. Retry tests need both, since a
// reply shows when to look and the request count shows whether the screen asked again.
class RewardsScreenTest : public RewardsTest {
  protected:
    // The base class goes first because it starts the simulator and logs the player in. The
    // listener is registered before a test opens the screen, so the first reply cannot be missed.
    void SetUp() override {
        RewardsTest::SetUp();
        m_listener = engine::RefPtr<RewardsListener>::adopt(new RewardsListener());
        RestNotificationCenter::sharedNotificationCenter()->observe<getType::Rewards>(
            m_listener.get(),
            [this](RestStatusObject* result) { m_listener->outcomes.push_back(result->success); });
    }
    // The callback captures this fixture, so it is removed before the base class drains the
    // client, which can still deliver replies.
    void TearDown() override {
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_listener.get());
        RewardsTest::TearDown();
    }

    RewardsScreen* open() { return push<RewardsScreen>("RewardsScreen.ccbi"); }
    /// Until the screen's list holds `count` rows and their values are shown.
    bool rowsShown(RewardsScreen* screen, unsigned count) {
        // The comma expression runs two more frames only after the count matches, then yields
        // true; a timeout yields false at once.
        return pumpUntil([&] { return screen->getDataSource()->getCellCount() == count; }) &&
               (frames(2), true);
    }
    // Counts failures since the outcomes were last cleared, not since the call. After
    // heardFailures(1), waiting for the second one therefore takes heardFailures(2).
    bool heardFailures(std::size_t count) {
        return pumpUntil([&] {
            return static_cast<std::size_t>(
                       std::count(m_listener->outcomes.begin(), m_listener->outcomes.end(), false)) >= count;
        });
    }
    // The row's content hangs below the table cell under a tag. Null means that there is no such
    // cell or that its content has another type.
    static PlayerCellReward* row(RewardsScreen* screen, unsigned index) {
        engine::TableViewCell* cell = screen->getDataSource()->getCell(index);
        return cell != nullptr ? dynamic_cast<PlayerCellReward*>(cell->getChildByTag(CELL_CONTENT_NODE_TAG))
                               : nullptr;
    }
    // Uses the same localised text and filling as the screen, so tests need only give the two
    // counts. The literal "3 of 10 rewards achieved" below guards against both sides being wrong
    // together.
    static std::string headline(std::size_t done, std::size_t all) {
        return DynamicTableDataSourcePlayerReward::fillProgression(
            qelkit::Loca::getLocalizedString("_rewardhead_"), done, all);
    }

    engine::RefPtr<RewardsListener> m_listener;
};

TEST_F(RewardsScreenTest, TheHeadlineFillsTheTwoPlacesOfItsTextAndNeverFormatsIt) {
    // Only the first two "%s" are replaced and everything else stays as it is. With 3 and 10, "%d
    // %n %s %x %s" becomes "%d %n 3 %x 10", where printf-style formatting would have read "%d" and
    // "%n" as directives with no matching arguments. A text with fewer places simply drops the
    // numbers left over.
    const struct {
        const char* format;
        std::size_t done;
        std::size_t all;
        const char* expected;
    } cases[] = {{"%s of %s", 0, 0, "0 of 0"},
                 {"%s of %s", 3, 10, "3 of 10"},
                 {"%s/%s %s", 1, 2, "1/2 %s"},
                 {"%s%s", 12, 345, "12345"},
                 {"%d %n %s %x %s", 3, 10, "%d %n 3 %x 10"},
                 {"only %s", 3, 10, "only 3"},
                 {"none", 3, 10, "none"},
                 {"", 3, 10, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DynamicTableDataSourcePlayerReward::fillProgression(c.format, c.done, c.all), c.expected)
            << c.format;
    EXPECT_EQ(headline(3, 10), "3 of 10 rewards achieved");
}

TEST_F(RewardsScreenTest, ThePlayersRewardsAreListedInOrderWithTheirTextsAndColours) {
    RewardsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // The screen stays locked from opening until the reply has filled the list.
    EXPECT_TRUE(screen->isScreenLocked());
    ASSERT_TRUE(rowsShown(screen, 10));
    EXPECT_FALSE(screen->isScreenLocked());
    EXPECT_EQ(screen->getHeadline()->getString(), headline(3, 10));
    EXPECT_EQ(screen->getTableView()->getDataSource()->numberOfCellsInTableView(screen->getTableView()), 10u);
    // A sample of the ten rows by position, mixing achieved and open rewards so that both text
    // colours are covered.
    const struct {
        unsigned index;
        const char* title;
        const char* description;
        const char* chips;
        const char* xp;
        bool done;
    } rows[] = {{0, "First win", "Win your first hand", "100 Chips", "10 XP", true},
                {2, "Big pot", "Win a pot of 10,000 chips", "500 Chips", "20 XP", false},
                {4, "First friend", "Add your first friend", "150 Chips", "10 XP", true},
                {9, "Sharing", "Send chips to a friend", "100 Chips", "10 XP", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.title);
        PlayerCellReward* cell = row(screen, r.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getLabelTitle()->getString(), r.title);
        EXPECT_EQ(cell->getLabelDescription()->getString(), r.description);
        EXPECT_EQ(cell->getLabelChips()->getString(), r.chips);
        EXPECT_EQ(cell->getLabelXp()->getString(), r.xp);
        // Black marks an achieved reward, grey one still open.
        const engine::Color3B colour = r.done ? engine::Color3B(0, 0, 0) : engine::Color3B(166, 166, 166);
        EXPECT_EQ(cell->getLabelTitle()->getColor(), colour);
        EXPECT_EQ(cell->getLabelDescription()->getColor(), colour);
        ASSERT_NE(cell->getBadgeRestImage(), nullptr);
        EXPECT_EQ(cell->getSpriteBadge(), nullptr);
        EXPECT_TRUE(cell->getBadgeRestImage()->getIsImageLoaded());
        EXPECT_EQ(cell->getBadgeRestImage()->getOpacity(), 255);
        EXPECT_NE(cell->getBadgeRestImage()->getTexture(), nullptr);
    }
}

TEST_F(RewardsScreenTest, WithoutRewardsTheHeadlineCountsNoneOfNone) {
    // SetUp has already logged in the other player, so this must happen before open(), which sends
    // the request for whoever is logged in.
    logInAs(kPlayerWithoutRewards);
    RewardsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // Waits for the reply instead of the rows: the list is empty beforehand too, so
    // rowsShown(screen, 0) would hold before anything had arrived.
    ASSERT_TRUE(pumpUntil([&] { return !m_listener->outcomes.empty(); }));
    frames(3);
    // Exactly one success also shows that an empty list is not taken for a failure and asked for
    // again.
    EXPECT_EQ(m_listener->outcomes, std::vector<bool>{true});
    EXPECT_EQ(screen->getDataSource()->getCellCount(), 0u);
    EXPECT_EQ(screen->getHeadline()->getString(), headline(0, 0));
    EXPECT_EQ(screen->getHeadline()->getString(), "0 of 0 rewards achieved");
}

TEST_F(RewardsScreenTest, OnlyBadgeNamesOfTheSafeFormAreRead) {
    // The form of the name decides, not whether the picture exists: not_in_the_package.png counts
    // as read. Refused are a double slash at the start, "..", a space, a full URL, a missing
    // leading slash and the empty name.
    const struct {
        const char* name;
        bool read;
    } names[] = {{"/images/rewards/first_win.png", true},
                 {"/images/rewards/not_in_the_package.png", true},
                 {"//etc/passwd", false},
                 {"/../images/rewards/first_win.png", false},
                 {"/images/../../secret.png", false},
                 {"/images/rewards/first win.png", false},
                 {"https://elsewhere.example/badge.png", false},
                 {"images/rewards/first_win.png", false},
                 {"", false}};
    ASSERT_NE(showPlainScreen(), nullptr);
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        auto* cell = dynamic_cast<PlayerCellReward*>(
            Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("TableViewCellPlayerReward.ccbi"));
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->getBadgeRestImage(), nullptr);
        cell->setNewImage(n.name);
        // Capturing starts after setNewImage(), so the refusal counted below has to come from
        // scheduledUpdate().
        engine::LogCapture log;
        // Called by hand because the cell is not added to a scene here.
        cell->scheduledUpdate();
        EXPECT_EQ(cell->getBadgeRestImage()->getIsImageLoaded(), n.read);
        EXPECT_EQ(log.count("refused picture name from the server"), n.read ? 0u : 1u);
        cell->cleanup();
    }
    // The one picture the package holds is shown.
    auto* cell = dynamic_cast<PlayerCellReward*>(
        Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI("TableViewCellPlayerReward.ccbi"));
    ASSERT_NE(cell, nullptr);
    cell->setNewImage("/images/rewards/first_win.png");
    cell->scheduledUpdate();
    // The texture key tells this picture from any other that the image might be showing.
    EXPECT_NE(cell->getBadgeRestImage()->getTexture()->getKey().find("first_win.png"), std::string::npos);
    cell->cleanup();
}

TEST_F(RewardsScreenTest, AFailedReplyIsAskedForAgainASecondLaterUntilTheRowsCome) {
    // The first two requests fail with a 500 and the third is answered, which makes three requests
    // in all.
    api.simulator().failRoute("user/rewards", Failure{FailureKind::ErrorCode, 500, "", 2});
    RewardsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(heardFailures(1));
    // Half a second is shorter than the retry delay of one second, so the count must still be 1.
    runFor(0.5f);
    EXPECT_EQ(countTo("user/rewards"), 1u);
    EXPECT_EQ(screen->getDataSource()->getCellCount(), 0u);
    ASSERT_TRUE(heardFailures(2));
    EXPECT_EQ(countTo("user/rewards"), 2u);
    ASSERT_TRUE(rowsShown(screen, 10));
    EXPECT_EQ(screen->getHeadline()->getString(), headline(3, 10));
    // Longer than the retry delay: a retry still pending after the success would show up as a
    // fourth request.
    runFor(1.5f);
    drainClient();
    EXPECT_EQ(countTo("user/rewards"), 3u);
}

TEST_F(RewardsScreenTest, RepliesToOtherObjectsRequestsChangeNothingWhileTheScreenWaits) {
    // With -1 the route keeps failing until clearFailures(), which keeps the screen waiting while
    // the foreign replies are posted.
    api.simulator().failRoute("user/rewards", Failure{FailureKind::ErrorCode, 503, "", -1});
    RewardsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(heardFailures(1));
    RestStructDefinition::Reward done;
    done.name = "Elsewhere";
    done.done = true;
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "a success" : "a failure");
        RestDelivery delivery;
        auto result = engine::RefPtr<RestStatusObject>::adopt(RestStatusObject::create());
        result->success = success;
        // A serial that does not belong to the screen's own request, which marks the reply as
        // someone else's.
        result->requestSerial = 0xfffffff0u;
        delivery.result = result.get();
        delivery.number = getType::Rewards;
        // Taken by mistake, these two achieved rewards would give two rows and the headline "2 of
        // 2", so the checks below would notice.
        if (success) delivery.rewards = std::vector<RestStructDefinition::Reward>{done, done};
        // Posted straight to the notification center, without a request to the simulator.
        RestNotificationCenter::sharedNotificationCenter()->internalPostNotificationGetPacket(delivery);
        frames(3);
        EXPECT_EQ(screen->getDataSource()->getCellCount(), 0u);
        EXPECT_EQ(screen->getHeadline()->getString(), headline(0, 0));
    }
    // The screen's own retry still comes and is taken.
    api.simulator().clearFailures();
    ASSERT_TRUE(rowsShown(screen, 10));
    EXPECT_EQ(screen->getHeadline()->getString(), headline(3, 10));
}

TEST_F(RewardsScreenTest, LeavingEndsTheRetries) {
    for (bool beforeTheReply : {true, false}) {
        SCOPED_TRACE(beforeTheReply ? "left before the reply" : "left after a failed reply");
        // Both passes share one fixture, so requests and outcomes of the first would otherwise
        // count in the second.
        api.simulator().clearRequests();
        m_listener->outcomes.clear();
        api.simulator().failRoute("user/rewards", Failure{FailureKind::ErrorCode, 500, "", -1});
        RewardsScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        if (!beforeTheReply) {
            ASSERT_TRUE(heardFailures(1));
        }
        pressBack();
        ASSERT_TRUE(backOnBase());
        // When the screen was left early, this waits for the reply that arrives after it has gone;
        // in the other pass it already holds.
        ASSERT_TRUE(heardFailures(1));
        // More than twice the retry delay, so a retry that outlived the screen would raise the
        // count above 1.
        runFor(2.5f);
        drainClient();
        EXPECT_EQ(countTo("user/rewards"), 1u);
        api.simulator().clearFailures();
    }
}

TEST_F(RewardsScreenTest, EnteringAsksForAnInterstitialAndBothBackWaysPop) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        // Forgets the Java calls recorded in the pass before, so that each pass can expect exactly
        // one.
        standin::JvmTestHost::reset();
        RewardsScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        const auto calls = standin::JvmTestHost::calls("showInterstitial");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front().className, "com/zelvaro/zelvaromobile/ZelvaroJNI");
        ASSERT_TRUE(rowsShown(screen, 10));
        if (key)
            pressBack();
        else
            tap(findMember(screen, "ccb_button_back"));
        EXPECT_TRUE(backOnBase());
        // Still one call: going back to the plain screen asks for no further interstitial.
        EXPECT_EQ(javaCalls("showInterstitial"), 1u);
    }
}

}  // namespace
