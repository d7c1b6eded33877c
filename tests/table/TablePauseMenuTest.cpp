/*
 * Opens the pause menu over a shown table and checks which controls it offers, what they queue for
 * the server and how it closes. The seat and the tourney state are set before the menu is opened,
 * then a control is tapped and time is run in small steps. Whether the menu is open is read from
 * the configuration's popup list, and its actions are counted as frames waiting in the TCP writer.
 */
#include "TableTestSupport.h"
#include "account/HandRankingsScreen.h"
#include "engine/ControlButton.h"
#include "table/TablePauseMenu.h"

namespace tablepopupstest {
namespace {

class PauseMenuTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        table = showTable();
        ASSERT_NE(table, nullptr);
    }
    TablePauseMenu* openMenu() { return open<TablePauseMenu>(table, "TablePauseMenu.ccbi"); }
    // Gives null both for an unknown member and for a node that is not a control button.
    static engine::ControlButton* button(engine::Node* menu, const char* member) {
        return dynamic_cast<engine::ControlButton*>(findMember(menu, member));
    }
    // Asks the list by type instead of using the menu pointer, which may no longer be valid once
    // the menu has closed.
    static bool isOpen() {
        return Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::TablePauseMenu) !=
               nullptr;
    }
    FixtureTableScreen* table = nullptr;
};

// One row sets the table state, names the button to tap and holds what must follow.
struct MenuCase {
    const char* name;
    std::uint8_t seat;
    bool tourney;
    bool started;
    bool standUpEnabled;
    const char* lobbyTitle;
    const char* tapped;
    std::size_t sent;  // frames queued 0.2 s after the tap
    // Whether the menu is still open about 0.55 s after the tap.
    bool stays;
};

TEST_F(PauseMenuTest, TheTableStateSetsTheControlsAndTheirActions) {
    const MenuCase cases[] = {
        {"seated at a cash table, stand up", 3, false, false, true, "_back to lobby_", "ccb_button_standUp",
         1, false},
        {"not seated, stand up does nothing", 255, false, false, false, "_back to lobby_",
         "ccb_button_standUp", 0, true},
        {"tourney before its start, unregister", 3, true, false, false, "_unregistertourney_",
         "ccb_button_toLobby", 1, true},
        {"tourney before its start, stand up only bumps", 3, true, false, false, "_unregistertourney_",
         "ccb_button_standUp", 0, true},
        {"running tourney, leave", 3, true, true, false, "_leavetourney_", "ccb_button_toLobby", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionValues::sharedSessionValues()->seatIndex = c.seat;
        Table::sharedTable()->tourneySettings.isTourney = c.tourney;
        Table::sharedTable()->tourneySettings.started = c.started;
        // Empties the queue, so that the counts below belong to this row alone.
        TCPWriter::sharedTCPWriter()->resetForTesting();
        TablePauseMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(button(menu, "ccb_button_standUp")->isEnabled(), c.standUpEnabled);
        EXPECT_EQ(button(menu, "ccb_button_toLobby")->getCurrentTitle(), loc(c.lobbyTitle));
        tap(button(menu, c.tapped));
        // Nothing may be queued 0.1 s after the tap; by 0.25 s the action has run, so it comes
        // with a short delay. The closing is judged later, at 0.55 s.
        runFor(0.1f);
        EXPECT_EQ(queued(), 0u);
        runFor(0.15f);
        EXPECT_EQ(queued(), c.sent);
        runFor(0.3f);
        EXPECT_EQ(isOpen(), c.stays);
        // Rows that leave the menu open need it removed here, or it would still be listed when the
        // next row opens its own.
        if (isOpen()) menu->remove();
        frame();
    }
}

TEST_F(PauseMenuTest, ATapOutsideTheControlsRemovesItWithoutAnimation) {
    TablePauseMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapAt(engine::Point(5.f, 5.f));
    // Still open and at full scale after 0.15 s, then gone by 0.25 s: the removal is delayed, but
    // the menu does not shrink first.
    runFor(0.15f);
    EXPECT_TRUE(isOpen());
    EXPECT_FLOAT_EQ(menu->getScale(), 1.f);
    runFor(0.1f);
    EXPECT_FALSE(isOpen());
}

TEST_F(PauseMenuTest, TheBackKeyRemovesItAtOnce) {
    ASSERT_NE(openMenu(), nullptr);
    frame();
    // No time is run after the key, so the menu has to be gone by the time the key press returns.
    pressBack();
    EXPECT_FALSE(isOpen());
}

TEST_F(PauseMenuTest, TheHandRankingsOpenOverTheTableAndTheMenuCloses) {
    TablePauseMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Counted with the menu open. If that gives 8, it is 8 again once the rankings have taken the
    // menu's place, and 7 after they close.
    const std::size_t children = table->getChildren().size();
    tap(button(menu, "ccb_button_handRanking"));
    runFor(0.5f);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(table->getChildren().size(), children);
    // The cast also checks that the popup listed under this type really is the rankings screen.
    auto* rankings = dynamic_cast<HandRankingsScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::HandRankings));
    ASSERT_NE(rankings, nullptr);
    EXPECT_EQ(rankings->getParent(), table);
    EXPECT_EQ(rankings->getZOrder(), HandRankingsScreen::kZOrder);
    // The back key closes the rankings through the table.
    pressBack();
    runFor(0.3f);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::HandRankings),
              nullptr);
    EXPECT_EQ(table->getChildren().size(), children - 1);
}

}  // namespace
}  // namespace tablepopupstest
