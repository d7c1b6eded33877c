/*
 * Drives a GameLogic against a fake table screen and checks three things: the lines the screen
 * logs, the packets queued in the shared TCPWriter, and the local player state. The fixture
 * attaches one fresh logic per test to the shared table and game configuration and detaches it
 * afterwards, because those singletons outlive a test. Listener calls show up in the log at once,
 * while packets from entry actions appear only after a frame has run. Tests therefore clear the
 * log or run frames before each measured step.
 */
#include "FakeTableScreen.h"
#include "FrameLoop.h"

#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/SoundEventHandler.h"
#include "game/TCPEventHandler.h"
#include "game/Table.h"
#include "game/TableEventHandler.h"
#include "game/UIEventHandler.h"
#include "game/VibrationEventHandler.h"
#include "net/TCPWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zelvaro::test::FakeTableScreen;

class GameLogicTest : public ::testing::Test {
  protected:
    // The retain is needed because create hands out a reference that the pool drops on a frame, so
    // the first frame would otherwise free the logic. The table is cleared before the logic is
    // attached here, and after it is detached in TearDown, so neither clear runs with this test's
    // logic attached.
    void SetUp() override {
        zelvaro::test::ensureRunningScene();
        writer()->resetForTesting();
        logic = GameLogic::create();
        logic->retain();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
        Table::sharedTable()->clear();
        Table::sharedTable()->setGameLogic(logic);
    }
    void TearDown() override {
        Table::sharedTable()->setGameLogic(nullptr);
        Table::sharedTable()->clear();
        // Handlers go before the last release, while the screen they were built for, a member of
        // this fixture, is still alive.
        logic->removeEventHandler();
        logic->release();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
        writer()->resetForTesting();
        zelvaro::test::runFrame();  // drains the birth reference of the game logic
    }

    static TCPWriter* writer() { return TCPWriter::sharedTCPWriter(); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) zelvaro::test::runFrame();
    }
    // Setting the state informs the listeners immediately, but the rearmed entry action waits for
    // the next frame. Callers that count packets must run a frame first.
    void changeLocalState(playerState::PlayerState state) {
        logic->setLocalPlayerState(state);
        logic->rearmEntryAction();
    }

    // What the action-buttons listener was told, without its tag.
    std::vector<std::string> buttonLines() const {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The prefix has 8 characters, so "buttons gameState 5" yields "gameState 5",
        // and a line such as "seat5 cleanBoosters" is dropped.
        for (const std::string& line : screen.log)
            if (line.rfind("buttons ", 0) == 0) lines.push_back(line.substr(8));
        return lines;
    }

    FakeTableScreen screen;
    GameLogic* logic = nullptr;
};

// The listener kinds in list order, as short names.
std::vector<std::string> kindsOf(const std::vector<GameEventHandler*>& handlers) {
    // The first matching cast decides the name. A listener that matches none, or a null pointer,
    // becomes "?", so an unexpected entry fails the comparison instead of disappearing from it.
    std::vector<std::string> kinds;
    for (GameEventHandler* h : handlers) {
        if (dynamic_cast<SoundEventHandler*>(h))
            kinds.emplace_back("sound");
        else if (dynamic_cast<TCPEventHandler*>(h))
            kinds.emplace_back("server");
        else if (dynamic_cast<VibrationEventHandler*>(h))
            kinds.emplace_back("vibration");
        else if (dynamic_cast<zelvaro::test::RecordingGameEventHandler*>(h))
            kinds.emplace_back("buttons");
        else if (dynamic_cast<TableEventHandler*>(h))
            kinds.emplace_back("table");
        else if (dynamic_cast<UIEventHandler*>(h))
            kinds.emplace_back("screen");
        else
            kinds.emplace_back("?");
    }
    return kinds;
}

TEST_F(GameLogicTest, InitResetsTheGameStateSilentlyAndTakesTheScreensListener) {
    // The state is moved to Flop first so that Idle after init can only come from the reset.
    logic->setGameState(gameState::Flop);
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    EXPECT_EQ(logic->getGameState(), gameState::Idle);
    EXPECT_EQ(logic->getReferencedTableScreen(), &screen);
    EXPECT_EQ(kindsOf(logic->getEventHandlers()),
              (std::vector<std::string>{"sound", "server", "vibration", "buttons", "table", "screen"}));
    ASSERT_NE(logic->getUIEventHandler(), nullptr);
    EXPECT_EQ(logic->getUIEventHandler()->getAnimationManager(), screen.lastAnimationManager);
    EXPECT_EQ(screen.lastAnimationManager->getReferenceCount(), 1u) << "the screen listener's one reference";
    // An empty log proves the reset from Flop to Idle was not announced, although the buttons
    // listener was already in the list by then.
    EXPECT_TRUE(screen.log.empty());
    logic->setGameState(gameState::PreFlop);
    logic->setGameStateInformation(gameStateInformation::ShuttingDown);
    EXPECT_EQ(buttonLines(), (std::vector<std::string>{"gameState 5", "information 2"}));
    EXPECT_EQ(logic->getGameStateInformation(), gameStateInformation::ShuttingDown);

    // The old listeners are removed before the second init, so the list compared below holds only
    // what that init added.
    logic->removeEventHandler();
    screen.makeButtonsListener = false;
    screen.makeAnimationManager = false;
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    EXPECT_EQ(kindsOf(logic->getEventHandlers()),
              (std::vector<std::string>{"sound", "server", "vibration", "table", "screen"}))
        << "a null listener is left out";
    EXPECT_EQ(logic->getUIEventHandler()->getAnimationManager(), nullptr);
}

struct EntryCase {
    const char* name;
    std::vector<playerState::PlayerState> states;  // set in one frame
    // Expected number of packets in the writer after the next frame, which must stay the same on
    // later frames.
    std::size_t framesQueued;
};

class EntryActions : public GameLogicTest, public ::testing::WithParamInterface<EntryCase> {};

// Only the last state of a frame runs its entry action, once, on the next frame.
TEST_P(EntryActions, RunOnceForTheLastStateOfAFrame) {
    const EntryCase& c = GetParam();
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    // Init arms an entry action too, so this frame uses it up. The assert confirms that it queued
    // nothing that would spoil the case's count.
    frames(1);
    ASSERT_EQ(writer()->getQueuedCount(), 0u);
    std::vector<std::string> expectedLog;
    // Each state is logged as it is set, even one that is replaced within the same frame. Joining
    // then Seated gives two log lines but a single packet.
    for (const playerState::PlayerState state : c.states) {
        changeLocalState(state);
        expectedLog.push_back("buttons localState " + std::to_string(state));
    }
    EXPECT_EQ(writer()->getQueuedCount(), 0u) << "nothing before the next frame";
    frames(1);
    EXPECT_EQ(writer()->getQueuedCount(), c.framesQueued) << c.name;
    // Further frames without a rearm must not send the entry packet again.
    frames(3);
    EXPECT_EQ(writer()->getQueuedCount(), c.framesQueued) << c.name;
    EXPECT_EQ(logic->getLocalPlayerState(), c.states.back());
    EXPECT_EQ(screen.log, expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    States, EntryActions,
    ::testing::Values(EntryCase{"joining sends the join", {playerState::Joining}, 1},
                      EntryCase{"seated sends the sit", {playerState::Seated}, 1},
                      EntryCase{"hover", {playerState::Hover}, 0},
                      EntryCase{"buy-in", {playerState::BuyIn}, 0},
                      EntryCase{"shutdown", {playerState::Shutdown}, 0},
                      EntryCase{"joining then seated", {playerState::Joining, playerState::Seated}, 1},
                      EntryCase{"seated then hover", {playerState::Seated, playerState::Hover}, 0}));

TEST_F(GameLogicTest, LocalActionsSendOnlyTheirPackets) {
    // The index is the action number: 2, 3, 5, 6 and 7 queue one packet each, and 0, 1, 4 and 8
    // queue none. The writer is reset before every action, so the counts do not add up.
    const std::vector<std::size_t> sentFor{0, 0, 1, 1, 0, 1, 1, 1, 0};  // actions 0..8
    for (std::uint32_t action = 0; action < sentFor.size(); ++action) {
        writer()->resetForTesting();
        logic->localPlayerPerformedAction(action, 300);
        EXPECT_EQ(writer()->getQueuedCount(), sentFor[action]) << "action " << action;
    }
}

TEST_F(GameLogicTest, EventsReachTheListenersWithTheirArguments) {
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    Table* table = Table::sharedTable();
    // Players from two different seats are used so that a swapped player or argument changes the
    // text. In "satDown 2 2" the first number stands for the player and the second is the seat
    // argument.
    BasePlayer* p = table->getPlayerAtSeat(2);
    BasePlayer* q = table->getPlayerAtSeat(7);
    std::vector<BasePlayer*> winners{p, q};
    const std::vector<std::pair<std::function<void()>, std::string>> events{
        {[&] { logic->playerPerformedActionSatDown(p, 2); }, "satDown 2 2"},
        {[&] { logic->playerPerformedActionLeavesSeat(q, 7); }, "leavesSeat 7 7"},
        {[&] { logic->playerPerformedActionCalled(p); }, "called 2"},
        {[&] { logic->playerPerformedActionChecked(p); }, "checked 2"},
        {[&] { logic->playerPerformedActionRaised(p, 450); }, "raised 2 450"},
        {[&] { logic->playerPerformedActionFolded(q); }, "folded 7"},
        {[&] {
             logic->playerPerformedActionEndedShowdownWithCards(p, {4, 51}, true);
         },
         "showdown 2 4 51 true"},
        {[&] { logic->performedActionWins(winners); }, "wins 2 7"},
        {[&] { logic->playerPerformedActionWinsPot(q, 900); }, "winsPot 7 900"},
        {[&] { logic->playerPerformedActionPayedBlind(p, 10, 5); }, "blind 2 10 5"},
        {[&] { logic->playerPerformedActionPlacedBet(p, 60); }, "bet 2 60"},
        {[&] { logic->playerPerformedActionBecomesDealer(q); }, "dealer 7"},
        {[&] { logic->playerPerformedActionTurnStarted(p); }, "turnStarted 2"},
        {[&] { logic->playerPerformedActionTurnCancelled(p); }, "turnCancelled 2"},
        {[&] { logic->handOutCard(); }, "handOutCard"},
        {[&] { logic->gameEnded(); }, "gameEnded"},
        {[&] { logic->localPlayerSitsOutDueToidle(); }, "sitsOutIdle"},
        {[&] { logic->localPlayersCountdownGoesRed(); }, "timerRed"},
    };
    // Clearing before each call means the comparison also fails if one call reaches the buttons
    // listener twice or raises a second event.
    for (const auto& [raise, expected] : events) {
        screen.log.clear();
        raise();
        EXPECT_EQ(buttonLines(), (std::vector<std::string>{expected}));
    }
}

TEST_F(GameLogicTest, NothingReachesAnyoneAfterRemovalUntilTheNextInit) {
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    GameEventHandler* first = screen.lastButtonsListener;
    // This extra reference keeps the listener alive through the removal, so its count can still be
    // read. A count of 1 means only the test's own reference is left.
    first->retain();
    logic->removeEventHandler();
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the game logic gave up its reference";
    first->release();
    EXPECT_EQ(logic->getReferencedTableScreen(), nullptr);
    EXPECT_TRUE(logic->getEventHandlers().empty());

    logic->setGameState(gameState::Flop);
    logic->playerPerformedActionCalled(Table::sharedTable()->getPlayerAtSeat(0));
    changeLocalState(playerState::Seated);
    frames(3);
    EXPECT_TRUE(screen.log.empty());
    EXPECT_EQ(writer()->getQueuedCount(), 0u) << "no entry action without a table screen";

    // Seated was set while no screen was attached and survives this init, which is why the sit
    // goes out one frame later.
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    logic->playerPerformedActionCalled(Table::sharedTable()->getPlayerAtSeat(0));
    EXPECT_EQ(screen.log, (std::vector<std::string>{"buttons called 0"}));
    frames(1);
    EXPECT_EQ(writer()->getQueuedCount(), 1u) << "init re-arms the entry action (sit)";
}

TEST_F(GameLogicTest, TableStepsMoveTheLocalPlayerState) {
    ASSERT_TRUE(logic->initWithTableScreen(&screen));
    Table* table = Table::sharedTable();
    // Matching the session's user id with the serial at seat 3 makes that seat the local player's.
    // Its visual is linked under key 5, so the log below says seat5 and not seat3.
    SessionValues::sharedSessionValues()->userId = 41;
    table->getPlayerAtSeat(3)->setSerial(41);
    screen.link(5, table->getPlayerAtSeat(3));
    // Uses up the entry action armed by init, so the later packet counts start from zero.
    frames(1);

    table->tableId = 9;
    table->joinAndSit();
    EXPECT_TRUE(table->joinAndSitFlag);
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Joining);
    frames(1);
    EXPECT_EQ(writer()->getQueuedCount(), 1u) << "the table join";

    screen.log.clear();
    table->standUp();
    EXPECT_FALSE(table->joinAndSitFlag);
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Hover);
    // The leave is queued inside standUp without waiting for a frame, one join plus one leave
    // making 2.
    EXPECT_EQ(writer()->getQueuedCount(), 2u) << "the player leave";
    EXPECT_EQ(screen.log, (std::vector<std::string>{"buttons localState 1", "seat5 cleanBoosters"}));
    frames(1);
    EXPECT_EQ(writer()->getQueuedCount(), 2u) << "hover sends nothing";

    table->seat(Table::kNoSeat);
    EXPECT_EQ(writer()->getQueuedCount(), 3u);

    screen.log.clear();
    // Every value that leave is expected to reset is first set to something else, so the checks
    // below cannot pass on defaults.
    table->tourneySettings.isTourney = true;
    table->tourneySettings.started = true;
    table->joinAndSitFlag = true;
    table->leave();
    EXPECT_EQ(screen.log, (std::vector<std::string>{"buttons gameState 0"}));
    EXPECT_EQ(table->tableId, 0u);
    EXPECT_FALSE(table->tourneyStarted());
    EXPECT_FALSE(table->tourneySettings.isTourney);
    EXPECT_FALSE(table->joinAndSitFlag);
    // The session values are shared and TearDown does not reset them, so the user id would carry
    // over into the next test.
    SessionValues::sharedSessionValues()->userId = 0;
}

}  // namespace
