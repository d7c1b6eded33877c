/*
 * Tests the scene transition that asks the server for the table list, picks a table from it and
 * tells a delegate whether joining can go on. One group builds transitions directly, for a given
 * table id or for a random affordable table, and checks the choice, the values written to the
 * table model and who releases what. The other goes through the screen's own reconnect and tourney
 * steps and checks which scene ends up running. The order is create, wait for the list, then one
 * call to the delegate, which releases the transition.
 */
#include <cmath>
#include <limits>

#include "TableTestSupport.h"
#include "engine/TransitionScene.h"
#include "popups/MessageBoxPopup.h"
#include "table/TableScreenSteps.h"
#include "table/TableScreenTransition.h"
#include "table/TableScreenTransitionRandomAffordable.h"

namespace tablepopupstest {
namespace {

// Writes each outcome down as text and gives up the caller's reference to the transition, as the
// receiver of either call has to do.
class RecordingDelegate : public TableScreenTransitionDelegate {
  public:
    std::vector<std::string> calls;
    TableScreenTransition* told = nullptr;
    void handleJoinTableFailed(TableScreenTransition* transition, const std::string& message) override {
        calls.push_back("failed:" + message);
        // Kept for comparing addresses. The release on the next line may destroy the transition,
        // so this pointer must not be followed later.
        told = transition;
        transition->release();
    }
    void handleJoinTableSuccess(TableScreenTransition* transition) override {
        // Reads the table id during the call, so the recorded text also shows that the model was
        // filled in before success was reported.
        calls.push_back("success:" + std::to_string(Table::sharedTable()->tableId));
        told = transition;
        transition->release();
    }
};

class TransitionTest : public TableTest {
  protected:
    static Table* table() { return Table::sharedTable(); }
    RecordingDelegate delegate;
};

// Each case: the list, the table asked for (0: the random kind), the user's chips, and the outcome.
struct ListCase {
    const char* name;
    std::vector<TableRow> rows;
    unsigned gameId;
    double chips;
    std::string outcome;
};

TEST_F(TransitionTest, TheListDecidesTheTableOrTheFailureText) {
    const std::string unknown = "failed:" + loc("_tablejoin unknown table_");
    const std::string poor = "failed:" + loc("_playnow not enough money_");
    // The stakes text holds the blinds and then the buy-in range, so 1-2_40-200 means blinds of 1
    // and 2 and a buy-in from 40 to 200. The minimum is inclusive: 1000 chips reach a minimum of
    // 1000 but not 2000. A minimum of 4294967296 must stay too dear for 3e9 chips, although its
    // low 32 bits are 0. A row that repeats the stakes of an earlier one is not found, even by its
    // own id.
    const ListCase cases[] = {
        {"found by id", {{41, "1-2_40-200"}, {42, "5-10_100-1000"}}, 42, 0, "success:42"},
        {"same stakes as an earlier table", {{41, "1-2_40-200"}, {42, "1-2_40-200"}}, 42, 0, unknown},
        {"empty list by id", {}, 42, 0, unknown},
        {"empty list at random", {}, 0, 1000, poor},
        {"no players at random", {{41, "1-2_40-200", false}}, 0, 1000, poor},
        {"affordable at random", {{41, "1-2_2000-4000"}, {43, "5-10_1000-5000"}}, 0, 1000, "success:43"},
        {"a minimum of 2^32", {{41, "1-2_4294967296-5000000000"}}, 0, 3e9, poor},
        {"chips 3e9 reach 2^31 - 1", {{41, "1-2_2147483647-2147483647"}}, 0, 3e9, "success:41"},
        {"NaN chips are none", {{41, "1-2_1-2"}}, 0, std::nan(""), poor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.calls.clear();
        // The table and session are shared objects that outlive a round, so an id left by a
        // successful case would spoil the failure checks of the next.
        table()->tableId = 0;
        SessionValues::sharedSessionValues()->currentTableId = 0;
        SessionValues::sharedSessionValues()->chips = c.chips;
        TableScreenTransition* transition =
            c.gameId != 0 ? TableScreenTransition::create(0.5f, c.gameId, &delegate)
                          : TableScreenTransitionRandomAffordable::createRandomAffordable(0.5f, &delegate);
        ASSERT_NE(transition, nullptr);
        // The reply comes frames later: the caller's reference keeps the transition.
        frames(2);
        deliver(tableList(c.rows));
        ASSERT_EQ(delegate.calls, std::vector<std::string>{c.outcome});
        EXPECT_EQ(delegate.told, transition);
        const bool joined = c.outcome.rfind("success:", 0) == 0;
        EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, joined ? table()->tableId : 0u);
        if (!joined) {
            EXPECT_EQ(table()->tableId, 0u);
        }
        // A second list reaches nobody: the transition stopped observing.
        deliver(tableList(c.rows));
        // Still one call, although the same list has now been delivered twice.
        EXPECT_EQ(delegate.calls.size(), 1u);
        frame();
    }
}

TEST_F(TransitionTest, TheRandomChoiceKeepsTheAffordableTablesWithPlayersInOrder) {
    SessionValues::sharedSessionValues()->chips = 1000.9;
    std::vector<TableScreenTransition::Choice> choices(4);
    // With 1000.9 chips the minimums 500 and 1000 pass and 2000 is too dear. The fourth table
    // would be affordable at 700 but has no players, so two choices remain, in their old order.
    const unsigned long long minimums[] = {500, 1000, 2000, 700};
    const std::vector<TableRow> rows = {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d", false}};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        choices[i].minBuyIn = minimums[i];
        // The payload is built twice, once for its address and once for its size. Both temporaries
        // live until the whole call has ended, so the address stays valid while the packet is
        // read.
        auto* packet = static_cast<PacketPokerTable*>(
            TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDWithMessage(
                packetType::Table, tablePayload(rows[i].id, "", rows[i].hasPlayers).data(),
                static_cast<unsigned>(tablePayload(rows[i].id, "", rows[i].hasPlayers).size())));
        // adopt takes over the reference that came with the new packet and adds none, so the
        // choice is its owner.
        choices[i].table = engine::RefPtr<PacketPokerTable>::adopt(packet);
    }
    TableScreenTransitionRandomAffordable::filterAffordableAndUnemptyTables(choices);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].table->get<PacketPokerTable::kTableId>(), 1u);
    EXPECT_EQ(choices[1].table->get<PacketPokerTable::kTableId>(), 2u);
    // An empty list gives a choice without a table, which callers have to test for.
    EXPECT_FALSE(TableScreenTransitionRandomAffordable::getRandomGame({}).table);
}

// The numbers are 2^32 plus a small value, and the model keeps the low 32 bits: 4294967301 -
// 4294967296 = 5 for the small blind, and likewise 10, 100 and 1000 for the others.
TEST_F(TransitionTest, TheChosenStakesReachTheTableModelAsTheirLowThirtyTwoBits) {
    TableScreenTransition* transition = TableScreenTransition::create(0.5f, 9, &delegate);
    ASSERT_NE(transition, nullptr);
    deliver(tableList({{9, "4294967301-4294967306_4294967396-4294968296"}}));
    ASSERT_EQ(delegate.calls, std::vector<std::string>{"success:9"});
    EXPECT_EQ(table()->bettingStructure.smallBlind, 5u);
    EXPECT_EQ(table()->bettingStructure.bigBlind, 10u);
    EXPECT_EQ(table()->bettingStructure.minBuyIn, 100u);
    EXPECT_EQ(table()->bettingStructure.maxBuyIn, 1000u);
}

TEST_F(TransitionTest, CreatingAsksForTheListAndReadsTheTableScreenWithoutMakingItCurrent) {
    FixtureTableScreen* lobby = showTable();
    ASSERT_NE(lobby, nullptr);
    // Counted after the first screen is shown, so packets queued by showing it do not enter the
    // difference of one.
    const std::size_t before = queued();
    TableScreenTransition* transition = TableScreenTransition::create(0.5f, 9, &delegate);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(queued(), before + 1);
    EXPECT_NE(transition->getTableScreen(), nullptr);
    EXPECT_NE(transition->getTableScreen(), lobby);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
              static_cast<ZelvaroScreenInterface*>(lobby));
    // No list arrives in this test and so the delegate does not release the transition; the test
    // has to.
    transition->release();
    frame();
}

// A caller may drop the transition while the list is still on its way. Its table screen must be
// cleaned up before it is destroyed, and a list that arrives afterwards must not reach the
// delegate.
TEST_F(TransitionTest, ATransitionGivenUpBeforeItsReplyCleansItsScreenUpAndHearsNothing) {
    TableScreenTransition* transition = TableScreenTransition::create(0.5f, 9, &delegate);
    ASSERT_NE(transition, nullptr);
    transition->release();
    frame();
    EXPECT_EQ(screenLog(), (std::vector<std::string>{"cleanup", "destroyed"}));
    deliver(tableList({{9, "1-2_40-200"}}));
    EXPECT_TRUE(delegate.calls.empty());
}

// --- through the screen base --------------------------------------------------------------------

class ScreenBaseEntryTest : public TransitionTest {
  protected:
    // The base fixture is set up first, and then these steps are installed in place of whatever it
    // uses, so joins land in the recording object.
    void SetUp() override {
        TransitionTest::SetUp();
        TableSteps::install(&steps);
    }
    // Declared before steps, which takes its address. Members are built in this order and
    // destroyed in reverse, so the recorder outlives the object that points to it.
    RecordingGameSteps game;
    TableScreenSteps steps{&game};
};

TEST_F(ScreenBaseEntryTest, AReconnectEntersTheFoundTableScreenAndJoins) {
    FixtureTableScreen* old = showTable();
    ASSERT_NE(old, nullptr);
    SessionValues::sharedSessionValues()->currentTableId = 42;
    old->delayedGoToTableAfterReconnect();
    deliver(tableList({{41, "1-2_40-200"}, {42, "5-10_100-1000"}}));
    auto* transition =
        dynamic_cast<TableScreenTransition*>(engine::Director::getInstance()->getRunningScene());
    // The scene change takes effect with a frame, so the running scene is tested after it.
    frame();
    ASSERT_NE(dynamic_cast<TableScreenTransition*>(engine::Director::getInstance()->getRunningScene()),
              nullptr);
    (void)transition;
    EXPECT_EQ(Table::sharedTable()->tableId, 42u);
    // The join is recorded while the transition is still running and does not wait for the new
    // screen to be fully shown.
    EXPECT_EQ(game.calls, std::vector<std::string>{"join"});
    // Long enough for the transition to finish, after which the entered screen itself is the
    // running root.
    runFor(1.2f);
    auto* entered = dynamic_cast<FixtureTableScreen*>(runningRoot());
    ASSERT_NE(entered, nullptr);
    EXPECT_NE(entered, old);
    EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
              static_cast<ZelvaroScreenInterface*>(entered));
}

TEST_F(ScreenBaseEntryTest, AFailedReEntryShowsItsBoxOnTheScreenAndReleasesTheTransition) {
    FixtureTableScreen* screen = showTable();
    ASSERT_NE(screen, nullptr);
    SessionValues::sharedSessionValues()->currentTableId = 42;
    screen->delayedGoToTableAfterReconnect();
    // Cleared once the new table screen has been read, so the entries checked at the end come from
    // what follows the reply.
    screenLog().clear();
    // The list holds table 41 while the session asks for 42, which leads to the unknown-table
    // text.
    deliver(tableList({{41, "1-2_40-200"}}));
    frames(3);
    EXPECT_EQ(runningRoot(), screen);
    auto* box = dynamic_cast<MessageBoxPopup*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getPopup(popupType::MessageBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), screen);
    EXPECT_NE(findText(box, loc("_tablejoin unknown table_")), nullptr);
    // The unshown table screen went with the released transition.
    EXPECT_EQ(screenLog(), (std::vector<std::string>{"cleanup", "destroyed"}));
    EXPECT_TRUE(game.calls.empty());
}

// A tourney needs no table list: the tourney id 7 and table id 99 come straight from the session,
// and the join is recorded before a frame has passed.
TEST_F(ScreenBaseEntryTest, GoingToATourneyReplacesTheSceneWithoutATransitionAndJoins) {
    ASSERT_NE(showTable(), nullptr);
    auto* session = SessionValues::sharedSessionValues();
    session->currentTourneyId = 7;
    session->currentTableId = 99;
    steps.goToTourney();
    EXPECT_TRUE(Table::sharedTable()->tourneySettings.isTourney);
    EXPECT_EQ(Table::sharedTable()->tourneySettings.tourneyId, 7u);
    EXPECT_EQ(Table::sharedTable()->tableId, 99u);
    EXPECT_EQ(game.calls, std::vector<std::string>{"join"});
    frame();
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()),
              nullptr);
    EXPECT_NE(dynamic_cast<FixtureTableScreen*>(runningRoot()), nullptr);
}

}  // namespace
}  // namespace tablepopupstest
