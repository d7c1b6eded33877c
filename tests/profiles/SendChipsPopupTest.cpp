// The send-chips recipient picker on a plain screen, with the session's friends and injected touches.
#include <map>

#include "ProfilesTestSupport.h"
#include "controls/QelCCControlSlider.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/GameConfiguration.h"
#include "qelkit/TTFLabelAuto.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "social/DynamicTableDataSourceSendChips.h"
#include "social/PlayerCellSendChipsShort.h"
#include "social/SendChipsPopup.h"
#include "table/TableBuyInPopup.h"

namespace profilestest {
namespace {

// Builds an entry for the session's friends list. The status is the same for all, and fields not
// set here keep the defaults of the struct.
RestStructDefinition::Friend player(int id, const char* name, int chips) {
    RestStructDefinition::Friend entry;
    entry.id = id;
    entry.name = name;
    entry.chips = chips;
    entry.status = "online";
    return entry;
}

// Fixture for the recipient picker. The popup shows two lists, the friends and the chosen
// recipients, each behind its own data source; the cases tap the controls in the rows and compare
// the names both sources then show. Sending goes on in a stake popup that the picker holds as its
// child.
class SendChipsPopupTest : public SocialTest {
  protected:
    void SetUp() override {
        SocialTest::SetUp();
        // The friends must be in the session before open(), since the rows are read right after
        // it. Alice, 1001, is the signed-in user herself and is there to be filtered out.
        SessionValues::sharedSessionValues()->friends = {
            player(1002, "Mia", 800), player(1001, "Alice", 12500), player(1003, "Bob", 1234567)};
    }
    void TearDown() override {
        // The session values are shared by the whole process, so the entries would otherwise still
        // be there in the next test.
        SessionValues::sharedSessionValues()->friends.clear();
        SocialTest::TearDown();
    }
    SendChipsPopup* open() {
        auto* popup = dynamic_cast<SendChipsPopup*>(host->addNodeFromCCBI(SendChipsPopup::kSceneFile));
        // A failed cast does not end this helper; it hands null to the caller, which has to stop
        // there.
        EXPECT_NE(popup, nullptr);
        frame();
        return popup;
    }
    static std::vector<std::string> names(DynamicTableDataSourceSendChips* source) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < source->getCellCount(); ++i)
            out.push_back(source->rowAt(i) ? source->rowAt(i)->getNameLabel()->getString() : "<none>");
        return out;
    }
    /// Taps the control of the row that shows the player.
    static void tapRowOf(DynamicTableDataSourceSendChips* source, const std::string& name) {
        for (unsigned i = 0; i < source->getCellCount(); ++i) {
            PlayerCellSendChipsShort* row = source->rowAt(i);
            if (row != nullptr && row->getNameLabel()->getString() == name) {
                tap(row->getButton());
                // Returns right after the tap, because the tap may change the very list being
                // walked: removing Bob from Bob and Mia leaves one row.
                return;
            }
        }
        ADD_FAILURE() << "no row of " << name;
    }
    // Having a parent is not enough, as that parent may itself be off the stage; the node must be
    // running too.
    static bool onStage(engine::Node* node) { return node->getParent() != nullptr && node->isRunning(); }
};

TEST_F(SendChipsPopupTest, TheFriendsAreListedWithoutTheOwnUserEachWithNameChipsAndThumbnail) {
    SendChipsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPopupType(), popupType::SendChips);
    // The session's order Mia, Alice, Bob is kept and only Alice is left out, which puts Bob at
    // index 1.
    EXPECT_EQ(names(popup->getFriendsSource()), (std::vector<std::string>{"Mia", "Bob"}));
    EXPECT_TRUE(names(popup->getChosenSource()).empty());
    PlayerCellSendChipsShort* bob = popup->getFriendsSource()->rowAt(1);
    ASSERT_NE(bob->getChipsLabel(), nullptr);
    EXPECT_EQ(bob->getChipsLabel()->getString(), "1,234,567");
    ASSERT_NE(bob->getPicture(), nullptr);
    // The row's height is its size node's.
    EXPECT_FLOAT_EQ(popup->getFriendsSource()->tableCellSizeForIndex(nullptr, 0).height, 44.f);
}

TEST_F(SendChipsPopupTest, ChoosingAddsARecipientOnceAndRemovingTakesHimOut) {
    SendChipsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    const struct {
        bool fromFriends;
        const char* name;
        std::vector<std::string> chosen;
    } steps[] = {{true, "Bob", {"Bob"}},  {true, "Bob", {"Bob"}}, {true, "Mia", {"Bob", "Mia"}},
                 {false, "Bob", {"Mia"}}, {false, "Mia", {}},     {true, "Mia", {"Mia"}}};
    for (const auto& step : steps) {
        tapRowOf(step.fromFriends ? popup->getFriendsSource() : popup->getChosenSource(), step.name);
        frame();
        EXPECT_EQ(names(popup->getChosenSource()), step.chosen) << step.name;
        // The players held for sending are checked beside the rows shown, so that the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(popup->getChosenPlayers().size(), step.chosen.size());
    }
    // The friends list never changes.
    EXPECT_EQ(names(popup->getFriendsSource()), (std::vector<std::string>{"Mia", "Bob"}));
}

TEST_F(SendChipsPopupTest, SendWithNobodyChosenDoesNothing) {
    SendChipsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // The stake popup would be added as a child of the picker, so an unchanged count of children
    // shows that nothing was opened.
    const std::size_t children = popup->getChildren().size();
    tap(findMember(popup, "ccb_button_send"));
    EXPECT_EQ(popup->getStakePopup(), nullptr);
    EXPECT_EQ(popup->getChildren().size(), children);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TableBuyIn),
              nullptr);
    EXPECT_TRUE(onStage(popup));
}

TEST_F(SendChipsPopupTest, TwoRecipientsOpenTheStakePopupForSendingChipsSharedByTwo) {
    SendChipsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    tapRowOf(popup->getFriendsSource(), "Mia");
    tapRowOf(popup->getFriendsSource(), "Bob");
    tap(findMember(popup, "ccb_button_send"));
    TableBuyInPopup* stake = popup->getStakePopup();
    ASSERT_NE(stake, nullptr);
    EXPECT_EQ(stake->getParent(), popup);
    EXPECT_EQ(stake->getKind(), GamePopupType::SendChips);
    EXPECT_EQ(stake->getTableBuyInPopupDelegate(), nullptr);
    EXPECT_TRUE(stake->isListReady());
    stake->getSlider()->setValue(1.f);
    // The amount is per recipient: two times 5000 is 10,000, which the 12,500 chips of the
    // session's own entry cover. The same 12,500 would not cover two full shares.
    EXPECT_EQ(stake->getSendChipsAmount(), 5000);
    // Play tells nobody and sends nothing.
    tap(findMember(stake, "sprite_play_now"));
    // Half a second gives a request sent by mistake the time to arrive; checked right after the
    // tap, the count of 0 would prove little.
    runFor(0.5f);
    EXPECT_EQ(requestsTo("user/sendChips"), 0u);
    EXPECT_EQ(popup->getStakePopup(), stake);
}

TEST_F(SendChipsPopupTest, TheStakePopupItHoldsTakesTouchesFirst) {
    SendChipsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::RefPtr<SendChipsPopup> kept(popup);
    tapRowOf(popup->getFriendsSource(), "Mia");
    tap(findMember(popup, "ccb_button_send"));
    TableBuyInPopup* stake = popup->getStakePopup();
    ASSERT_NE(stake, nullptr);
    // The picker lets go of the stake popup when it closes, so the test holds its own reference
    // while it still uses the pointer.
    engine::RefPtr<TableBuyInPopup> keptStake(stake);
    // The picker's own controls lie under the stake popup, which claims the touch.
    tap(findMember(popup, "ccb_button_send"));
    tap(findMember(popup, "ccb_close_sprite"));
    // The same pointer shows that the tap on send opened no second stake popup, and the picker
    // still on stage shows that the tap on close did not reach it.
    EXPECT_EQ(popup->getStakePopup(), stake);
    EXPECT_TRUE(onStage(popup));
    tap(findMember(stake, "ccb_close_sprite"));
    // The picker has to clear its pointer when its child closes; otherwise it would go on holding
    // a popup that has left the stage.
    EXPECT_TRUE(framesUntil([popup] { return popup->getStakePopup() == nullptr; }, 60));
    EXPECT_TRUE(onStage(popup));
}

TEST_F(SendChipsPopupTest, TheCloseSpriteAnswersInItsGrownAreaAndTheBackKeyCloses) {
    SendChipsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    engine::RefPtr<SendChipsPopup> kept(popup);
    // A touch elsewhere is claimed and closes nothing.
    tapAt(engine::Point(5.f, 5.f));
    EXPECT_TRUE(onStage(popup));
    engine::Node* close = findMember(popup, "ccb_close_sprite");
    const engine::Size size = close->getContentSize();
    // Nine tenths of the sprite's width left of its left edge, so the touch area must reach almost
    // a full width beyond the picture.
    tapAt(close->convertToWorldSpace(engine::Point(-size.width * 0.9f, size.height * 0.5f)));
    EXPECT_TRUE(framesUntil([popup] { return popup->getParent() == nullptr; }, 60));

    SendChipsPopup* second = open();
    ASSERT_NE(second, nullptr);
    engine::RefPtr<SendChipsPopup> keptSecond(second);
    pressBack();
    EXPECT_TRUE(framesUntil([second] { return second->getParent() == nullptr; }, 60));
}

/// Only an observer of the web API's replies.
class ReplyListener : public engine::Ref {};

// Talks to the client directly, without a popup. The sender has 12,500 chips: the first 10,000
// leave 2500, too few for the second 10,000.
TEST_F(SendChipsPopupTest, ChipsForTwoReceiversTheSenderCanPayOnlyOnceFailOnceWithTheServersMessage) {
    auto listener = engine::RefPtr<ReplyListener>::adopt(new ReplyListener());
    struct Reply {
        std::uint64_t serial;
        bool success;
        int code;
        std::string message;
    };
    std::vector<Reply> replies;
    RestNotificationCenter::sharedNotificationCenter()->observe<postType::SendChips>(
        listener.get(), [&replies](RestStatusObject* r) {
            // Copies the fields out, so that the checks after the wait do not depend on how long
            // the reply object lives.
            replies.push_back({r->requestSerial, r->success, r->error.code, r->error.message});
        });
    auto* client = RestCommunication::sharedRestCommunication();
    const std::uint64_t toMia = client->sendSendChips(1002, "good luck pal!", 10000);
    const std::uint64_t toCarla = client->sendSendChips(1004, "good luck pal!", 10000);
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return replies.size() == 2; }, 10s));
    // The client sends in order, so the first is paid and the second refused.
    const auto of = [&replies](std::uint64_t serial) {
        for (const Reply& r : replies)
            if (r.serial == serial) return r;
        return Reply{0, false, 0, "<none>"};
    };
    EXPECT_TRUE(of(toMia).success);
    EXPECT_FALSE(of(toCarla).success);
    EXPECT_EQ(of(toCarla).code, 403);
    EXPECT_EQ(of(toCarla).message, "You do not have enough chips.");
    // Only the first quantity moved, as the receivers' records tell.
    std::map<int, double> chips;
    RestNotificationCenter::sharedNotificationCenter()->observe<getType::UserInfo>(
        listener.get(), [&chips](RestUser* r) {
            // Failed lookups are left out, so the wait below ends only when both receivers'
            // records were really read.
            if (r->success) chips[r->user.id] = r->user.chips_wf;
        });
    (void)client->getInfo(1002);
    (void)client->getInfo(1004);
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return chips.size() == 2; }, 10s));
    // Both callbacks write to local variables of this test, so they are taken off before those
    // variables go out of scope.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(listener.get());
    // 800 and 10,000 make 10,800 for the first receiver, while the second keeps the 50 chips held
    // before.
    EXPECT_EQ(chips[1002], 10800.0);
    EXPECT_EQ(chips[1004], 50.0);
}

}  // namespace
}  // namespace profilestest
