/*
 * Tests one popup in its three uses: choosing a cash table, registering for a tourney and sending
 * chips. For the two list kinds the test opens the popup, which stays locked until a list is
 * delivered, and then works the slider or the play button; the chosen entry is written into the
 * shared Table. The cash kind also prepares a table screen of its own, which is either entered by
 * play or shut down on closing. Sending chips needs no list and reports the amount to a delegate.
 */
#include <cstdlib>
#include <ctime>

#include "TableTestSupport.h"
#include "controls/QelCCControlSlider.h"
#include "engine/LabelTTF.h"
#include "engine/UserDefault.h"
#include "game/GameLogic.h"
#include "table/TableBuyInPopup.h"
#include "table/TableBuyInPopupDelegate.h"

namespace tablepopupstest {
namespace {

class StakePopupTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        // The screen the popup is opened over; it is distinct from the table screen the popup
        // prepares for itself.
        lobby = showTable();
        ASSERT_NE(lobby, nullptr);
        screenLog().clear();
    }
    // Opening alone does not choose a kind, so setupForPopupType has to follow before the popup
    // shows a list or an amount.
    TableBuyInPopup* openKind(GamePopupType::type kind) {
        auto* popup = open<TableBuyInPopup>(lobby, "TableBuyInPopup.ccbi");
        if (popup != nullptr) popup->setupForPopupType(kind);
        return popup;
    }
    static std::string text(engine::Node* root, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(root, member));
        return label != nullptr ? label->getString() : std::string("<none>");
    }
    // A missing member counts as not shown, so a false result alone does not prove that the node
    // exists.
    static bool shown(engine::Node* root, const char* member) {
        engine::Node* node = findMember(root, member);
        return node != nullptr && node->isVisible();
    }
    FixtureTableScreen* lobby = nullptr;
};

// The index is value * (count - 1) rounded to the nearest integer. With three entries 0.24 gives
// 0.48 and so 0, 0.26 gives 0.52 and so 1, and 0.75 gives 1.5, which rounds up to 2. A single
// entry is always index 0.
TEST(StakePopupIndex, TheSliderRoundsToTheNearestEntry) {
    const struct {
        std::size_t count;
        float value;
        std::size_t index;
    } cases[] = {{1, 0.f, 0},   {1, 0.7f, 0},  {1, 1.f, 0}, {3, 0.24f, 0},
                 {3, 0.26f, 1}, {3, 0.75f, 2}, {3, 1.f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TableBuyInPopup::indexForValue(c.value, c.count), c.index) << c.count << " " << c.value;
}

TEST_F(StakePopupTest, TheCashListSelectsTheMiddleEntryAndWritesItIntoTheTableModel) {
    TableBuyInPopup* popup = openKind(GamePopupType::HoldemCash);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isScreenLocked());
    EXPECT_EQ(text(popup, "ccb_label_header"), loc("_buyin holdem_"));
    const std::size_t before = queued();
    // The list is requested only after a delay: nothing is queued at 0.45 seconds, and one packet
    // is by 0.55.
    runFor(0.45f);
    EXPECT_EQ(queued(), before);
    runFor(0.1f);
    EXPECT_EQ(queued(), before + 1);
    EXPECT_FALSE(popup->isListReady());

    // Each name holds the blinds and then the buy-in range. The entries arrive out of order on
    // purpose; the popup puts them in the order 10, 20, 30, so the middle one is table 20.
    deliver(tableList({{30, "50-100_1000-10000"}, {10, "1-2_40-200"}, {20, "5-10_100-1500"}}));
    EXPECT_FALSE(popup->isScreenLocked());
    EXPECT_TRUE(popup->isListReady());
    EXPECT_NE(popup->getPreparedTableScreen(), nullptr);
    // The table screen is only prepared at this point; the screen below the popup must stay the
    // current one until play is tapped.
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
              static_cast<ZelvaroScreenInterface*>(lobby));
    runFor(0.1f);
    EXPECT_FLOAT_EQ(popup->getSlider()->getValue(), 0.5f);
    EXPECT_EQ(Table::sharedTable()->tableId, 20u);
    EXPECT_EQ(Table::sharedTable()->bettingStructure.minBuyIn, 100u);
    EXPECT_EQ(Table::sharedTable()->bettingStructure.maxBuyIn, 1500u);
    EXPECT_EQ(text(popup, "ccb_label_selected_blinds"), "5/10");
    EXPECT_EQ(text(popup, "ccb_label_selected_buy_ins"), "100 / 1.5K");
    EXPECT_TRUE(shown(popup, "ccb_label_selected_blinds_subtitle"));
    EXPECT_FALSE(shown(popup, "ccb_label_buy_ins_and_stack_subtitle"));

    // Moving the slider selects another table at once, with no frame in between: 0.24 picks the
    // first entry and 0.75 the last.
    popup->getSlider()->setValue(0.24f);
    EXPECT_EQ(Table::sharedTable()->tableId, 10u);
    popup->getSlider()->setValue(0.75f);
    EXPECT_EQ(Table::sharedTable()->tableId, 30u);
    EXPECT_EQ(text(popup, "ccb_label_selected_buy_ins"), "1.0K / 10.0K");
}

TEST_F(StakePopupTest, PlayInTheCashKindEntersThePreparedTableScreenWithTheChosenTable) {
    TableBuyInPopup* popup = openKind(GamePopupType::HoldemCash);
    ASSERT_NE(popup, nullptr);
    // The popup is still locked without a list, so this tap must lead nowhere, even after half a
    // second.
    tap(findMember(popup, "sprite_play_now"));
    runFor(0.5f);
    EXPECT_EQ(runningRoot(), lobby);
    deliver(tableList({{10, "1-2_40-200"}}));
    runFor(0.1f);
    ZelvaroScreen* prepared = popup->getPreparedTableScreen();
    ASSERT_NE(prepared, nullptr);
    tap(findMember(popup, "sprite_play_now"));
    runFor(0.3f);
    EXPECT_EQ(runningRoot(), prepared);
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 10u);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
              static_cast<ZelvaroScreenInterface*>(prepared));
    // A prepared screen that has been entered belongs to the game from then on, so leaving the
    // popup must not shut it down.
    EXPECT_TRUE(screenLog().empty() || screenLog().back() != "shutdownTable");
}

TEST_F(StakePopupTest, ClosingTwiceShutsThePreparedTableScreenDownOnce) {
    TableBuyInPopup* popup = openKind(GamePopupType::HoldemCash);
    ASSERT_NE(popup, nullptr);
    deliver(tableList({{10, "1-2_40-200"}}));
    engine::Node* close = findMember(popup, "ccb_close_sprite");
    // The point is taken before the first tap, so that the second one hits the same place whatever
    // has become of the close control.
    const engine::Point at = centreOf(close);
    tapAt(at);
    tapAt(at);
    runFor(0.3f);
    EXPECT_EQ(std::count(screenLog().begin(), screenLog().end(), "shutdownTable"), 1);
    EXPECT_EQ(popup == nullptr, false);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TableBuyIn),
              nullptr);
    EXPECT_EQ(runningRoot(), lobby);
}

TEST_F(StakePopupTest, TheTourneyListShowsTheFirstTourneyInLocalTime) {
    const char* savedZone = std::getenv("TZ");
    // Copied into a string, because the pointer from getenv may become invalid when setenv changes
    // the variable.
    const std::string saved = savedZone ? savedZone : "";
    setenv("TZ", "Europe/Berlin", 1);
    // The C library takes over a changed TZ reliably only after tzset, which is why it is called
    // again after the old value is restored.
    tzset();
    TableBuyInPopup* popup = openKind(GamePopupType::Tourney);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isScreenLocked());
    deliver(tourneyList({{5, 2500, 250, 1700000000, 90, 12, 600, "Sunday Special"},
                         {6, 100, 10, 1700003600, 9, 1, 0, "Evening"}}));
    runFor(0.1f);
    // 1700000000 is 22:13:20 UTC on 14 November 2023, and Berlin is one hour ahead in winter. The
    // start time appears in the label named for buy-ins, and the buy-in with its fee in the one
    // named for the start time.
    EXPECT_EQ(text(popup, "ccb_label_buy_ins_and_stack"), "14.11.2023 23:13");
    EXPECT_EQ(text(popup, "ccb_label_players"), "12 / 90");
    EXPECT_EQ(text(popup, "ccb_label_start_time"), "2.5K + 250");
    EXPECT_EQ(text(popup, "ccb_label_header"), "Sunday Special");
    EXPECT_EQ(text(popup, "label_play_now"), loc("_register_"));
    const auto& settings = Table::sharedTable()->tourneySettings;
    EXPECT_EQ(settings.tourneyId, 5u);
    EXPECT_EQ(settings.rebuyPeriod, 600u);
    EXPECT_EQ(settings.playersQuota, 90u);
    EXPECT_EQ(settings.name, "Sunday Special");
    if (savedZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Keeps each reported amount, so a test can check both the values and how often the popup
// reported.
class SendChipsRecorder : public TableBuyInPopupDelegate {
  public:
    std::vector<float> amounts;
    void handleMainButtonTappedWithSliderValue(float amount) override { amounts.push_back(amount); }
};

// The top of the range is the balance divided by the divisor, with 0 treated like 1, and the
// amount is that top times the slider value but at least 100. A divisor of 3 gives 3333 at the
// top, while 0.01 of it would be about 33 and is raised to 100.
TEST_F(StakePopupTest, TheSendChipsAmountFollowsTheSliderAboveTheMinimum) {
    const struct {
        unsigned divisor;
        float value;
        int amount;
    } cases[] = {{1, -1.f, 100},  {1, 0.5f, 5000}, {1, 1.f, 10000}, {3, 1.f, 3333},
                 {3, 0.01f, 100}, {0, 0.5f, 5000}, {0, 1.f, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.divisor << " " << c.value);
        auto* popup = open<TableBuyInPopup>(lobby, "TableBuyInPopup.ccbi");
        ASSERT_NE(popup, nullptr);
        popup->setupTypeSendChips(10000.f, c.divisor);
        popup->setupForPopupType(GamePopupType::SendChips);
        // A negative value in the table means that the slider is left where the popup put it.
        if (c.value >= 0.f) popup->getSlider()->setValue(c.value);
        EXPECT_EQ(popup->getSendChipsAmount(), c.amount);
        EXPECT_EQ(text(popup, "ccb_label_buy_ins_and_stack"),
                  Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(c.amount));
        EXPECT_TRUE(shown(popup, "ccb_label_sendchips_hint"));
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(StakePopupTest, SendChipsPlayTellsTheDelegateAndClosingNeverTouchesATableScreen) {
    auto* popup = open<TableBuyInPopup>(lobby, "TableBuyInPopup.ccbi");
    ASSERT_NE(popup, nullptr);
    SendChipsRecorder recorder;
    // The popup is given the address of a local object, so the recorder has to outlive any tap
    // that reports to it.
    popup->setTableBuyInPopupDelegate(&recorder);
    popup->setupTypeSendChips(10000.f, 1);
    popup->setupForPopupType(GamePopupType::SendChips);
    popup->getSlider()->setValue(0.25f);
    tap(findMember(popup, "sprite_play_now"));
    runFor(0.3f);
    EXPECT_EQ(recorder.amounts, std::vector<float>{2500.f});
    // Play has reported the amount but left the popup open, so it still has to be closed; as no
    // table screen was prepared, the log stays empty.
    tap(findMember(popup, "ccb_close_sprite"));
    runFor(0.3f);
    EXPECT_TRUE(screenLog().empty());
}

TEST_F(StakePopupTest, RegistrationIsAnsweredByTheServerOrUnlockedByAnError) {
    // The registration goes out through the game logic's packet handler, as at the running app.
    GameLogic* logic = GameLogic::create();
    // Keeps the game logic alive across the frames run below; the matching release is in the guard
    // that follows.
    logic->retain();
    Table::sharedTable()->setGameLogic(logic);
    // Undoes the setup in its destructor, so that it also happens when a failed ASSERT leaves the
    // test early. The table lets go of the logic before the logic is released.
    struct Unset {
        GameLogic* logic;
        ~Unset() {
            Table::sharedTable()->setGameLogic(nullptr);
            logic->removeEventHandler();
            logic->release();
        }
    } unset{logic};
    // The registration is kept in the user defaults and in the configuration, so both are cleared
    // to start out as not registered.
    engine::UserDefault::getInstance().setIntegerForKey("tourney_id_5", 0);
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    configuration->unregisterFromTourney(5, 1700000000);
    TableBuyInPopup* popup = openKind(GamePopupType::Tourney);
    ASSERT_NE(popup, nullptr);
    deliver(tourneyList({{5, 100, 10, 1700000000, 9, 1, 0, "Five"}}));
    runFor(0.1f);
    tap(findMember(popup, "sprite_play_now"));
    runFor(0.3f);
    // The popup stays locked while the answer is outstanding, which keeps a second request from
    // being started.
    EXPECT_TRUE(popup->isScreenLocked());
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTourneyId, 5u);

    // An answer for another player or tourney is not this popup's.
    deliver(packetOf<packetType::TourneyRegister>([](auto& p) {
        p.template get<0>() = 701;
        p.template get<1>() = 5;
    }));
    EXPECT_TRUE(popup->isScreenLocked());
    deliver(packetOf<packetType::TourneyRegister>([](auto& p) {
        p.template get<0>() = 700;
        p.template get<1>() = 5;
    }));
    EXPECT_FALSE(popup->isScreenLocked());
    EXPECT_TRUE(popup->isRegistered());
    // A confirmed registration shows up in three places that must agree: the popup, the stored key
    // and the configuration's set of tourneys.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("tourney_id_5", 0), 1);
    EXPECT_EQ(configuration->getRegisteredTourneys().count(5), 1u);
    EXPECT_EQ(text(popup, "label_play_now"), loc("_unregister_"));

    // Unregistering answered by an error keeps the status and unlocks.
    tap(findMember(popup, "sprite_play_now"));
    runFor(0.3f);
    EXPECT_TRUE(popup->isScreenLocked());
    deliver(packetOf<packetType::Error>([](auto&) {}));
    EXPECT_FALSE(popup->isScreenLocked());
    EXPECT_TRUE(popup->isRegistered());

    tap(findMember(popup, "sprite_play_now"));
    runFor(0.3f);
    deliver(packetOf<packetType::TourneyUnregister>([](auto& p) {
        p.template get<0>() = 700;
        p.template get<1>() = 5;
    }));
    EXPECT_FALSE(popup->isRegistered());
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("tourney_id_5", 0), 0);
    EXPECT_EQ(configuration->getRegisteredTourneys().count(5), 0u);
    EXPECT_EQ(text(popup, "label_play_now"), loc("_register_"));
}

TEST_F(StakePopupTest, ReEnteringTheStageClearsTheListAndListReady) {
    TableBuyInPopup* popup = openKind(GamePopupType::HoldemCash);
    ASSERT_NE(popup, nullptr);
    deliver(tableList({{10, "1-2_40-200"}}));
    ASSERT_TRUE(popup->isListReady());
    // The reference keeps the popup alive between leaving one parent and being added again.
    engine::RefPtr<TableBuyInPopup> keep(popup);
    popup->removeFromParent();
    EXPECT_EQ(popup->getTableEntryCount(), 0u);
    EXPECT_FALSE(popup->isScreenLocked());
    lobby->addChild(popup);
    EXPECT_FALSE(popup->isListReady());
    // The observers went with the exit: a list now reaches nobody.
    deliver(tableList({{10, "1-2_40-200"}}));
    // Adding the popup again does not by itself subscribe it to lists; setupForPopupType was not
    // called a second time.
    EXPECT_EQ(popup->getTableEntryCount(), 0u);
    popup->removeFromParentAndCleanup(true);
}

}  // namespace
}  // namespace tablepopupstest
