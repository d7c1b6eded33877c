/*
 * Exercises the popup that adds chips at a table, from the bare amount calculation up to the
 * queued packet and the calls made on the table screen. The fixture shows a table and fills the
 * shared Table and SessionValues objects; each test built on it then opens the popup, which takes
 * its limits and balance from that state. Results are read back from labels, the packet queue, the
 * shared table and the log of screen calls.
 */
#include "TableTestSupport.h"
#include "controls/QelCCControlSlider.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "table/TableAddChipsPopup.h"

namespace tablepopupstest {
namespace {

class AddChipsPopupTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        table = showTable();
        ASSERT_NE(table, nullptr);
        // The whole range 1000 to 5000 lies within the balance of 20000, so the table maximum is
        // the upper end until a test lowers the balance.
        limits(1000, 5000);
        balance(20000, "20,000");
    }
    static void limits(std::uint32_t minimum, std::uint32_t maximum) {
        Table::sharedTable()->bettingStructure.minBuyIn = minimum;
        Table::sharedTable()->bettingStructure.maxBuyIn = maximum;
    }
    // The number feeds the calculation and the text feeds the balance label, so a test has to set
    // both to keep them in step.
    static void balance(double chips, const std::string& text) {
        SessionValues::sharedSessionValues()->chips = chips;
        SessionValues::sharedSessionValues()->chipsText = text;
    }
    // Without this call the popup finds no local player, which one test below relies on.
    static BasePlayer* seatUser() {
        BasePlayer* player = Table::sharedTable()->getPlayerAtSeat(2);
        player->setSerial(700);
        return player;
    }
    TableAddChipsPopup* openPopup() { return open<TableAddChipsPopup>(table, "TableAddChipsPopup.ccbi"); }
    static std::string text(engine::Node* root, const char* member) {
        auto* label = dynamic_cast<engine::LabelTTF*>(findMember(root, member));
        return label != nullptr ? label->getString() : std::string("<none>");
    }
    // Asks the configuration's popup registry, because a pointer to the popup may no longer be
    // valid once it has closed.
    bool closed() const {
        return Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TableAddChips) ==
               nullptr;
    }
    FixtureTableScreen* table = nullptr;
};

// The amount is minimum + value * (min(maximum, balance) - minimum). With a balance of 2500 and
// the slider at 0.5 that is 1000 + 0.5 * 1500 = 1750. The last row uses limits just above 2^24,
// where a float no longer holds every integer, so the top must still come out as exactly 16777219.
TEST(AddChipsAmount, RunsFromTheMinimumToTheLesserOfBalanceAndMaximum) {
    const struct {
        float value;
        std::uint32_t minimum, maximum;
        std::int32_t balance, amount;
    } cases[] = {
        {0.5f, 1000, 5000, 20000, 3000},
        {1.f, 1000, 5000, 20000, 5000},
        {0.f, 1000, 5000, 20000, 1000},
        {0.5f, 1000, 5000, 2500, 1750},
        {1.f, 1000, 5000, 2500, 2500},
        // Single precision rounds 2^31 - 1 up to 2^31; the amount stays within the cap.
        {1.f, 1, 2147483647u, 2147483647, 2147483647},
        {1.f, 16777217u, 16777219u, 2147483647, 16777219},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableAddChipsPopup::amountFor(c.value, c.minimum, c.maximum, c.balance), c.amount)
            << c.value << " " << c.minimum << " " << c.maximum << " " << c.balance;
}

TEST_F(AddChipsPopupTest, TheLabelsShowTheRangeTheBalanceAndTheAmount) {
    TableAddChipsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup, "ccb_label_minValue"), "1.0K");
    EXPECT_EQ(text(popup, "ccb_label_maxValue"), "5.0K");
    EXPECT_EQ(text(popup, "ccb_label_selectedChipsMixValue"), "Your balance: 20,000");
    // The slider opens in the middle: 1000 + 0.5 * 4000 = 3000.
    EXPECT_EQ(text(popup, "ccb_label_buy_ins_and_stack"), "3,000");
    popup->getSlider()->setValue(1.f);
    EXPECT_EQ(text(popup, "ccb_label_buy_ins_and_stack"), "5,000");
}

// The balance text must be inserted as data; if it were used as a format string, %s and %n would
// be read as conversions.
TEST_F(AddChipsPopupTest, ABalanceTextWithConversionsIsShownLiterally) {
    balance(20000, "%s%n%%");
    TableAddChipsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup, "ccb_label_selectedChipsMixValue"), "Your balance: %s%n%%");
}

TEST_F(AddChipsPopupTest, TheBalanceIsReadAgainOnEachEntry) {
    TableAddChipsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    balance(2500, "2,500");
    // Holds a reference while the popup has no parent, so that it survives until it is added
    // again.
    engine::RefPtr<TableAddChipsPopup> keep(popup);
    popup->removeFromParent();
    table->addChild(popup);
    EXPECT_EQ(popup->getBalance(), 2500);
    // The slider is still at 0.5, and the lower balance now caps the range: 1000 + 0.5 * (2500 -
    // 1000) = 1750.
    EXPECT_EQ(popup->currentAmount(), 1750);
    // The range labels are written only when it is built.
    EXPECT_EQ(text(popup, "ccb_label_maxValue"), "5.0K");
}

TEST_F(AddChipsPopupTest, ConfirmingSendsOnceSetsChipsAddedDimsTheRebuySpriteAndCloses) {
    const struct {
        const char* name;
        bool tourney;
        bool boughtIn;
    } cases[] = {{"buy-in", false, false}, {"rebuy", false, true}, {"tourney rebuy", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seatUser()->boughtIn = c.boughtIn;
        Table::sharedTable()->tourneySettings.isTourney = c.tourney;
        // The flag, the opacity and the log are reset because the pass before has changed all
        // three.
        Table::sharedTable()->bettingStructure.chipsAdded = false;
        table->getSprite_rebuy()->setOpacity(255);
        screenLog().clear();
        TableAddChipsPopup* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        // Counted after opening, so that only packets caused by the taps make a difference.
        const std::size_t before = queued();
        engine::Node* add = findMember(popup, "ccb_button_addChips");
        tap(add);
        // The second tap comes before any time has run for the popup to close, and it must not
        // send a second packet.
        tap(add);
        EXPECT_EQ(queued(), before + 1);
        EXPECT_TRUE(Table::sharedTable()->bettingStructure.chipsAdded);
        EXPECT_EQ(table->getSprite_rebuy()->getOpacity(), 128);
        EXPECT_EQ(screenLog(), std::vector<std::string>{"closeTableAddChipsPopup"});
        runFor(0.3f);
        EXPECT_TRUE(closed());
    }
}

TEST_F(AddChipsPopupTest, WithoutALocalPlayerItOnlyCloses) {
    TableAddChipsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    const std::size_t before = queued();
    tap(findMember(popup, "ccb_button_addChips"));
    EXPECT_EQ(queued(), before);
    EXPECT_FALSE(Table::sharedTable()->bettingStructure.chipsAdded);
    EXPECT_EQ(screenLog(), std::vector<std::string>{"closeTableAddChipsPopup"});
}

// With 500 chips against a minimum of 1000 there is no valid amount. The add button then neither
// sends nor closes, and the exact log at the end shows that it made no screen call either; the
// store button closes the popup first and then opens the store.
TEST_F(AddChipsPopupTest, ABalanceBelowTheMinimumSendsNothingAndLeavesTheStore) {
    seatUser();
    balance(500, "500");
    TableAddChipsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    const std::size_t before = queued();
    tap(findMember(popup, "ccb_button_addChips"));
    EXPECT_EQ(queued(), before);
    EXPECT_FALSE(closed());
    tap(findMember(popup, "ccb_button_buyChips"));
    EXPECT_EQ(screenLog(), (std::vector<std::string>{"closeTableAddChipsPopup", "showBuyChipsAndGoldPopup"}));
}

TEST_F(AddChipsPopupTest, TheCloseControlAndTheBackKeyCloseThroughTheTableScreen) {
    TableAddChipsPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    tap(findMember(popup, "ccb_close_sprite"));
    EXPECT_EQ(screenLog(), std::vector<std::string>{"closeTableAddChipsPopup"});
    runFor(0.3f);
    ASSERT_TRUE(closed());
    // Cleared so that the back key has to produce its own entry.
    screenLog().clear();
    ASSERT_NE(openPopup(), nullptr);
    frame();
    pressBack();
    EXPECT_EQ(screenLog(), std::vector<std::string>{"closeTableAddChipsPopup"});
}

}  // namespace
}  // namespace tablepopupstest
