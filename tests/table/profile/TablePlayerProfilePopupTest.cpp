/*
 * Tests the player profile popup against a simulated web API, from the pictures of the best hand
 * to gifts of chips. A test sets who is looking through the session values, opens the popup with a
 * bare user record and runs frames until the server's records arrive. Results are read from three
 * places: the popup's own nodes, the delegate's counter and the requests the simulator recorded.
 * The order matters, since the popup depends on the session values at opening, and TearDown must
 * let pending requests finish before the server stops.
 */
#include <chrono>

#include "../TableTestSupport.h"
#include "FrameLoop.h"
#include "WebApiFixture.h"
#include "controls/QelCCControlSlider.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "popups/MessageBoxPopup.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "table/CardPicture.h"
#include "table/TableBuyInPopup.h"
#include "table/TablePlayerProfilePopup.h"
#include "table/TablePlayerProfilePopupDelegate.h"

namespace tablepopupstest {
namespace {

using namespace std::chrono_literals;

class LoadedRecorder : public TablePlayerProfilePopupDelegate {
  public:
    // A count and not a flag, so that a second notification for the same popup would show.
    int told = 0;
    void handleTablePlayerProfileInfoLoaded(TablePlayerProfilePopup*) override { ++told; }
};

class ProfilePopupTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        ASSERT_TRUE(api.start()) << api.lastError();
        // The session belongs to user 1001 unless a test changes it, so opening the popup for 1001
        // shows the own profile.
        SessionValues::sharedSessionValues()->userId = 1001;
        SessionValues::sharedSessionValues()->sessionKey = "session-1001";
        table = showTable();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        // The popup goes first, so it asks for nothing more; then every request it queued is
        // answered before the server goes and the client's address is put back.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        frames(2);
        // Draining the pool releases objects that wait there for their last release, so the old
        // scene's nodes do not live on into the wait below.
        engine::AutoreleasePool::shared().drain();
        // The condition is never true, so this runs frames for the full half second, in which the
        // replies can come in.
        zelvaro::test::runFramesUntil([] { return false; }, 500ms);
        api.stop();
        SessionValues::sharedSessionValues()->isGuest = false;
        SessionValues::sharedSessionValues()->sessionKey.clear();
        TableTest::TearDown();
    }
    /// Opens the popup as the table screen does for a seat of that user.
    TablePlayerProfilePopup* openFor(int userId, const std::string& name) {
        auto* popup =
            dynamic_cast<TablePlayerProfilePopup*>(table->readNodeFromCCBI("TablePlayerProfilePopup.ccbi"));
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null is handed on to the caller's own ASSERT.
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return nullptr;
        table->addChild(popup);
        // The record has only the id and the name. Whatever else the popup shows later must come
        // from the statistics set here or from the server.
        RestStructDefinition::User user;
        user.id = userId;
        user.username = name;
        popup->setUser(user);
        popup->setUserStats(RestStructDefinition::UserStats());
        popup->setPlayerSerial(userId);
        // The delegate is attached after the local records are set, so its count covers what
        // follows them.
        popup->setTablePlayerProfilePopupDelegate(&loaded);
        return popup;
    }
    // Finds the route anywhere in the path, so a longer id with the same beginning matches too:
    // `user/info/100` would also find 1001.
    std::vector<webapisim::RecordedRequest> requestsTo(const std::string& route) {
        std::vector<webapisim::RecordedRequest> found;
        for (const auto& request : api.simulator().requests())
            if (request.path.find("/apiv1/" + route) != std::string::npos) found.push_back(request);
        return found;
    }
    static std::string text(engine::Node* root, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(root, member));
        // A missing label gives a text no label is expected to show, so the comparison fails with
        // a readable message.
        return label != nullptr ? label->getString() : std::string("<none>");
    }
    static std::string picture(engine::Node* root, const char* member) {
        return dynamic_cast<engine::Sprite*>(findMember(root, member))->getTextureName();
    }

    zelvaro::test::WebApiFixture api;
    LoadedRecorder loaded;
    FixtureTableScreen* table = nullptr;
};

TEST(CardPictureCodes, OnlyTheFiftyTwoCodesAndAxNameAPicture) {
    // A code is a rank and a suit, case-sensitive and exactly two characters long, with T for ten,
    // so `1c`, `kd` and `Kdd` give the card back. `Ax` is the one exception to the suits and shows
    // the ace of diamonds, while `Kx` is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"Ax", "Ad.png"},
        {"Kd", "Kd.png"},
        {"", CardPicture::kCardBack},
        {"Qs", "Qs.png"},
        {"Th", "Th.png"},
        {"2c", "2c.png"},
        {"1c", CardPicture::kCardBack},
        {"Kx", CardPicture::kCardBack},
        {"kd", CardPicture::kCardBack},
        {"../x", CardPicture::kCardBack},
        {"Kdd", CardPicture::kCardBack},
    };
    for (const auto& [code, file] : cases) EXPECT_EQ(CardPicture::forCode(code), file) << code;
}

TEST_F(ProfilePopupTest, TheBestHandShowsTheCardsOfItsCodesAndBacksForTheRest) {
    TablePlayerProfilePopup* popup = openFor(1002, "Bob");
    ASSERT_NE(popup, nullptr);
    RestStructDefinition::UserStats stats;
    // The first text is the name of the hand and the cards follow, so card 1 takes the text at
    // index 1 and card 5 the one at index 5. The empty code and `Zz` both end as card backs.
    stats.hand_best.texts = {"Pair", "Ax", "Kd", "", "Qs", "Zz"};
    popup->setUserStats(stats);
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card1"), "Ad.png");
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card2"), "Kd.png");
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card3"), CardPicture::kCardBack);
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card4"), "Qs.png");
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card5"), CardPicture::kCardBack);
    // Setting the statistics again on the same popup must replace a back that is already shown.
    stats.hand_best.texts[5] = "Th";
    popup->setUserStats(stats);
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card5"), "Th.png");
}

TEST_F(ProfilePopupTest, TheFreshRecordsFillThePopupAndTellTheDelegateOnce) {
    // The popup opens with a name the server does not have for this user, so `Alice` below can
    // only come from its reply.
    TablePlayerProfilePopup* popup = openFor(1001, "old name");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return loaded.told == 1; }, 10s));
    EXPECT_EQ(text(popup, "ccb_label_player_name_value"), "Alice");
    EXPECT_EQ(text(popup, "ccb_label_rank_value"), "Shark");
    EXPECT_EQ(text(popup, "ccb_label_chips_value"), "12,500");
    EXPECT_EQ(text(popup, "ccb_label_played_hands_value"), "310");
    EXPECT_EQ(picture(popup, "ccb_sprite_best_hand_card1"), "Ad.png");
    // One request for the shown user and none for id 0, so the popup does not ask before it has
    // been given a user.
    EXPECT_EQ(requestsTo("user/info/1001").size(), 1u);
    EXPECT_EQ(requestsTo("user/info/0").size(), 0u);
    // The own seat: the three action controls are hidden and their areas do nothing.
    EXPECT_FALSE(findMember(popup, "sprite_giftChips")->isVisible());
    tap(findMember(popup, "sprite_giftChips"));
    // `sprite_play_now` belongs to the stake popup, so finding none means that the tap opened
    // nothing.
    EXPECT_EQ(findMember(popup, "sprite_play_now"), nullptr);
}

TEST_F(ProfilePopupTest, ForeignRepliesAreIgnoredAndFailedOnesAskedAgainASecondLater) {
    TablePlayerProfilePopup* popup = openFor(4040, "Nobody");
    ASSERT_NE(popup, nullptr);
    // Another request of the same kind (a seat visual's) answers someone else.
    auto listener = engine::RefPtr<engine::Node>::adopt(new engine::Node());
    bool foreignHeard = false;
    // Replies of one kind reach every observer of that kind, the popup included, so the popup has
    // to tell its own by the user id. The flag keeps its value once set, because replies for 4040
    // pass through here as well.
    RestNotificationCenter::sharedNotificationCenter()->observe<getType::UserInfo>(
        listener.get(), [&](RestUser* reply) { foreignHeard = foreignHeard || reply->user.id == 1002; });
    (void)RestCommunication::sharedRestCommunication()->getInfo(1002);
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return foreignHeard; }, 10s));
    // The lambda refers to a local variable, so the observer is removed before the test ends.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(listener.get());
    EXPECT_EQ(text(popup, "ccb_label_player_name_value"), "Nobody");
    // Its own failed reply is asked again, a second later each time.
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return requestsTo("user/info/4040").size() >= 2; }, 10s));
    EXPECT_EQ(loaded.told, 0);
}

TEST_F(ProfilePopupTest, AGuestCannotGiftOrBefriendButReportAbuseStillBumps) {
    // The guest flag is set before the popup opens, since its controls are checked right after
    // opening, without a frame in between.
    SessionValues::sharedSessionValues()->isGuest = true;
    SessionValues::sharedSessionValues()->userId = 1002;
    SessionValues::sharedSessionValues()->sessionKey = "session-1002";
    TablePlayerProfilePopup* popup = openFor(1001, "Alice");
    ASSERT_NE(popup, nullptr);
    // Half of the full opacity of 255: the control is dimmed but still visible.
    EXPECT_EQ(findMember(popup, "sprite_giftChips")->getOpacity(), 128);
    EXPECT_EQ(findMember(popup, "sprite_addFriends")->getOpacity(), 128);
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(findMember(popup, "labelAddFriend"))->getColor(),
              engine::Color3B::black());
    tap(findMember(popup, "sprite_giftChips"));
    tap(findMember(popup, "sprite_addFriends"));
    // No stake popup and no lock mean that neither tap started anything.
    EXPECT_EQ(popup->getStakePopup(), nullptr);
    EXPECT_FALSE(popup->isScreenLocked());
    // A guest may still report: the tap adds the abuse popup.
    const std::size_t children = table->getChildren().size();
    tap(findMember(popup, "sprite_reportAbuse"));
    // The abuse popup becomes a child of the table, not of the profile popup, so the table's
    // children are counted.
    EXPECT_EQ(table->getChildren().size(), children + 1);
}

TEST_F(ProfilePopupTest, SendingChipsThroughTheStakePopupLocksUntilTheReplyThenClosesIt) {
    // Bob looks at Alice.
    SessionValues::sharedSessionValues()->userId = 1002;
    SessionValues::sharedSessionValues()->sessionKey = "session-1002";
    TablePlayerProfilePopup* popup = openFor(1001, "Alice");
    ASSERT_NE(popup, nullptr);
    // The fresh records come first, so the lock seen later belongs to the gift and not to the
    // loading.
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return loaded.told == 1; }, 10s));
    tap(findMember(popup, "sprite_giftChips"));
    TableBuyInPopup* stake = popup->getStakePopup();
    ASSERT_NE(stake, nullptr);
    EXPECT_EQ(stake->getParent(), popup);
    stake->getSlider()->setValue(0.25f);
    // A quarter of the slider's way gives 2500 here, the quantity the request body is searched for
    // below.
    ASSERT_EQ(stake->getSendChipsAmount(), 2500);
    tap(findMember(stake, "sprite_play_now"));
    // Locked from the frame the request goes out until its reply.
    EXPECT_TRUE(framesUntil([&] { return popup->isScreenLocked(); }, 30));
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return !popup->isScreenLocked(); }, 10s));
    const auto sent = requestsTo("user/sendChips");
    ASSERT_EQ(sent.size(), 1u);
    // The receiver is the user whose profile is shown, 1001, and not the sender, 1002.
    EXPECT_NE(sent[0].body.find("\"receiverUserId\":1001"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("\"qty\":2500"), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("good luck pal!"), std::string::npos) << sent[0].body;
    EXPECT_NE(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::MessageBox),
              nullptr);
    // Gives the stake popup time to close after the reply before the profile popup is asked for
    // it.
    runFor(0.3f);
    EXPECT_EQ(popup->getStakePopup(), nullptr);
}

}  // namespace
}  // namespace tablepopupstest
