/*
 * Fires game events on GameLogic and checks what the listeners behind it leave: recorded sound
 * calls, vibrations, table and session values, queued packets and lines in the fake screen's log.
 * A listener may react inside the call itself or only in the next frame, so a test that wants the
 * later part runs a frame before it reads the log or the sound record. The sound record, packet
 * queue, table and session are shared objects that outlive a test, so tests reset them before the
 * calls they measure. The last test puts a recording buttons listener among the others to see in
 * which order they run.
 */
#include "ListenerFixture.h"

#include "engine/SoundEngine.h"
#include "frame/GameCallback.h"
#include "frame/SoundPlayer.h"
#include "game/SoundEventHandler.h"

#include <functional>

namespace {

using listenertest::ListenerTest;
using Lines = std::vector<std::string>;

// The sounds the effect engine was asked to play (file names) and "stop" for each stop.
Lines soundsPlayed() {
    // Reading does not empty the record, so the result covers everything since the last
    // clearRecordedCalls(). Calls of another kind than Play and Stop are left out. For a path
    // without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    Lines sounds;
    for (const engine::SoundEngine::Call& call : engine::SoundEngine::recordedCalls()) {
        if (call.kind == engine::SoundEngine::Call::Kind::Play)
            sounds.push_back(call.path.substr(call.path.find_last_of('/') + 1));
        else if (call.kind == engine::SoundEngine::Call::Kind::Stop)
            sounds.emplace_back("stop");
    }
    return sounds;
}

class SoundListenerTest : public ListenerTest {
  protected:
    void SetUp() override {
        ListenerTest::SetUp();
        SoundPlayer::sharedSoundPlayer()->setEffectsOption(true);
        // Cleared after the base set-up, which creates the listeners and runs a frame, so that
        // nothing recorded there counts as a result of the test.
        engine::SoundEngine::clearRecordedCalls();
    }
    void TearDown() override {
        // The sound player is shared and the base fixture does not touch this option, so it would
        // stay on for tests that follow.
        SoundPlayer::sharedSoundPlayer()->setEffectsOption(false);
        engine::SoundEngine::clearRecordedCalls();
        ListenerTest::TearDown();
    }
};

// Every player's actions sound, not only the user's; the flop is silent here, the turn and river deal.
TEST_F(SoundListenerTest, EachEventPlaysItsSound) {
    // The lambdas capture nothing: the logic comes in as the argument, and ann(), bob() and cid()
    // are static and look up the seat when the row runs. The rows share one logic and run in this
    // order, so each starts from the state the earlier ones left. No frame runs between them, so
    // only sounds made inside the call are seen; that is why HandStarted is empty here although a
    // stop follows one frame later.
    const std::vector<std::pair<std::function<void(GameLogic*)>, Lines>> rows{
        {[](GameLogic* l) { l->setGameState(gameState::HandStarted); }, {}},
        {[](GameLogic* l) { l->setGameState(gameState::PreFlop); }, {}},
        {[](GameLogic* l) { l->setGameState(gameState::Flop); }, {}},
        {[](GameLogic* l) { l->setGameState(gameState::Turn); }, {"deal.ogg"}},
        {[](GameLogic* l) { l->setGameState(gameState::River); }, {"deal.ogg"}},
        {[](GameLogic* l) { l->setGameState(gameState::End); }, {}},
        {[](GameLogic* l) { l->playerPerformedActionCalled(bob()); }, {"call.ogg"}},
        {[](GameLogic* l) { l->playerPerformedActionChecked(ann()); }, {"check.ogg"}},
        {[](GameLogic* l) { l->playerPerformedActionRaised(bob(), 40); }, {"raise.ogg"}},
        {[](GameLogic* l) { l->playerPerformedActionFolded(cid()); }, {"fold.ogg"}},
        {[](GameLogic* l) { l->playerPerformedActionPayedBlind(bob(), 5, 0); }, {"call.ogg"}},
        {[](GameLogic* l) { l->handOutCard(); }, {"deal.ogg"}},
        {[](GameLogic* l) { l->gameEnded(); }, {"win.ogg"}},
        {[](GameLogic* l) { l->localPlayerSitsOutDueToidle(); }, {"leave.ogg"}},
        {[](GameLogic* l) { l->localPlayersCountdownGoesRed(); }, {"clock.ogg"}},
        {[](GameLogic* l) { l->playerPerformedActionTurnStarted(ann()); }, {}},
        {[](GameLogic* l) { l->playerPerformedActionPlacedBet(bob(), 40); }, {}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Without this clear a row would also see the sounds of the rows before it.
        engine::SoundEngine::clearRecordedCalls();
        rows[i].first(logic);
        EXPECT_EQ(soundsPlayed(), rows[i].second) << "row " << i;
    }
}

TEST_F(SoundListenerTest, ACancelledTimerStopsTheRunningEffect) {
    // This handler is created here and called directly, not through the logic, so the listeners of
    // the fixture add nothing to the record.
    engine::RefPtr<SoundEventHandler> sound =
        engine::RefPtr<SoundEventHandler>::adopt(new SoundEventHandler());
    sound->localPlayersTimerGoesRed();
    sound->localPlayersTimerCanceled();
    EXPECT_EQ(soundsPlayed(), (Lines{"clock.ogg", "stop"}));
}

TEST_F(SoundListenerTest, TheScreenListenerStopsTheRunningEffectWhenAHandStarts) {
    logic->setGameState(gameState::HandStarted);
    // Nothing is recorded by the state change itself; the stop comes from the part that waits for
    // the next frame. Checking both sides of runFrame() pins that timing.
    EXPECT_EQ(soundsPlayed(), Lines{});
    zelvaro::test::runFrame();
    EXPECT_EQ(soundsPlayed(), Lines{"stop"});
}

TEST_F(SoundListenerTest, WithTheOptionOffNothingPlays) {
    SoundPlayer::sharedSoundPlayer()->setEffectsOption(false);
    // The same two calls give call.ogg and deal.ogg in the table test above, so the empty result
    // is due to the option alone.
    logic->playerPerformedActionCalled(bob());
    logic->setGameState(gameState::Turn);
    EXPECT_EQ(soundsPlayed(), Lines{});
}

/// The platform bridge, counting vibrations.
class VibrationCounter : public Zelvaro::GameCallback {
  public:
    int vibrations = 0;
    void vibrate() override { ++vibrations; }
    // Only vibrate() is counted. The other overrides do nothing or return an empty value, so a
    // listener that calls them has no effect on the test.
    void showUIDatePicker() override {}
    void hideUIDatePicker() override {}
    void addChatPopupSendButtonWithRect(const engine::Rect&) override {}
    void handleChatPopupSendButtonTapped() override {}
    void removeChatPopupSendButton() override {}
    void handleDatePickerChangedTo(unsigned, unsigned, unsigned) override {}
    void showMailComposerWithRecipientSubjectAndText(const char*, const char*, const char*) override {}
    void setIsDisplayingPokerTable(bool) override {}
    void doFacebookLogin(bool) override {}
    void doFacebookLogout() override {}
    void doFacebookFriendInvite() override {}
    void logScreenGA(const char*) override {}
    void openWebBrowser(const char*) override {}
    void retrieveIAPItems() override {}
    std::vector<iapObjectDescription> getIAPObjects() override { return {}; }
    void purchaseIAPItem(std::string, unsigned) override {}
    void onLoginSuccessful(unsigned, std::string) override {}
    void sendRegisterDeviceToZelvaro() override {}
    void signInToGameCenter() override {}
    void reportAchievement(int) override {}
    mobileUser getUserFromGameCenter() override { return {}; }
    void showInterstitial() override {}
};

// Only the user's own turn vibrates, and only with the option on.
TEST_F(ListenerTest, VibrationOnlyOnTheUsersTurnWithTheOptionOn) {
    auto* config = Zelvaro::GameConfiguration::sharedGameConfiguration();
    // Holds the earlier callback while the counter takes its place, so that it can be put back at
    // the end.
    engine::RefPtr<Zelvaro::GameCallback> saved(config->getGameCallback());
    auto counter = engine::RefPtr<VibrationCounter>::adopt(new VibrationCounter());
    config->setGameCallback(counter.get());
    struct Row {
        bool option;
        BasePlayer* player;
        int vibrations;
    };
    // Row 0 is the only one with both the option on and the user's own turn. A null player and the
    // empty seat 0 must not be taken for the user.
    const std::vector<Row> rows{{true, ann(), 1},  {true, bob(), 0},  {true, nullptr, 0},
                                {false, ann(), 0}, {false, bob(), 0}, {true, at(0), 0}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SessionValues::sharedSessionValues()->vibrationEnabled = rows[i].option;
        // One counter serves all the rows, so it starts again from zero for each.
        counter->vibrations = 0;
        logic->playerPerformedActionTurnStarted(rows[i].player);
        // The red countdown and the flop are fired too, though neither may vibrate: a vibration
        // from either would add to the turn's and make row 0 end at 2 instead of 1.
        logic->localPlayersCountdownGoesRed();
        logic->setGameState(gameState::Flop);
        EXPECT_EQ(counter->vibrations, rows[i].vibrations) << "row " << i;
    }
    // The base TearDown resets the user and the seat but not this option, so the test does it.
    SessionValues::sharedSessionValues()->vibrationEnabled = false;
    config->setGameCallback(saved.get());
}

TEST_F(ListenerTest, BlindsRaiseTheCurrentBetToAtLeastTheirFirstAmount) {
    struct Row {
        std::uint32_t currentBet;
        std::uint32_t amount;
        std::uint32_t second;
        std::uint32_t after;
    };
    // The result is the larger of the current bet and the first amount: 0 and 10 give 10, 100 and
    // 50 stay at 100, 20 and 40 give 40. The third row shows that the second amount does not
    // count, as 500 leaves the bet at 100.
    for (const Row& row :
         std::vector<Row>{{0, 10, 0, 10}, {100, 50, 0, 100}, {100, 50, 500, 100}, {20, 40, 5, 40}}) {
        table()->bettingStructure.currentBet = row.currentBet;
        logic->playerPerformedActionPayedBlind(bob(), row.amount, row.second);
        EXPECT_EQ(table()->bettingStructure.currentBet, row.after) << row.currentBet << " " << row.amount;
    }
}

TEST_F(ListenerTest, EachNewStageMovesEveryBetIntoThePot) {
    for (const gameState::GameState state :
         {gameState::Flop, gameState::Turn, gameState::River, gameState::End}) {
        // Bets, pot and current bet are set anew for each state, because the state before has
        // emptied the bets. The pot then becomes 10 + 20 + 20 + 0 = 50.
        ann()->bet = 20;
        bob()->bet = 20;
        cid()->bet = 0;
        table()->bettingStructure.pot = 10;
        table()->bettingStructure.currentBet = 20;
        logic->setGameState(state);
        EXPECT_EQ(table()->bettingStructure.pot, 50u) << state;
        EXPECT_EQ(table()->bettingStructure.currentBet, 0u) << state;
        for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) EXPECT_EQ(at(seat)->bet, 0u) << state;
    }
    table()->bettingStructure.pot = 10;
    // PreFlop must leave Ann's bet of 20 alone, while HandStarted clears it. The pot also ends at
    // 0, so at a hand start the bets are dropped and not collected.
    for (const gameState::GameState state : {gameState::PreFlop, gameState::HandStarted}) {
        ann()->bet = 20;
        logic->setGameState(state);
        EXPECT_EQ(ann()->bet, state == gameState::HandStarted ? 0u : 20u) << state;
    }
    EXPECT_EQ(table()->bettingStructure.pot, 0u) << "a new hand starts with an empty pot";
}

TEST_F(ListenerTest, AHandStartResetsTheSeatsAndTheirVisuals) {
    // Cid is marked out of the hand and Bob as folded, so that the reset has to tell them apart:
    // Bob is back in the hand, Cid is not.
    cid()->outOfHand = true;
    bob()->bet = 30;
    bob()->handStatus = BasePlayer::kFolded;
    table()->bettingStructure.pot = 90;
    table()->board = {1, 2, 3, 4, 5};
    logic->setGameState(gameState::HandStarted);
    // No frame has run, so these lines come from the state change itself. The numbers after "seat"
    // are the keys of the visuals, 0 for Ann and 2 for Bob; Cid has no visual and so no lines.
    // Bob's money stays at 1000: his bet of 30 is not paid back.
    EXPECT_EQ(screen.log,
              (Lines{"pot shown", "resetSidePots", "seat0 name Ann", "seat0 moneyValue 500",
                     "seat0 updateVisual", "seat2 name Bob", "seat2 moneyValue 1000", "seat2 updateVisual"}));
    EXPECT_EQ(table()->bettingStructure.pot, 0u);
    EXPECT_EQ(bob()->bet, 0u);
    EXPECT_EQ(bob()->handStatus, BasePlayer::kInHand);
    EXPECT_EQ(cid()->handStatus, BasePlayer::kNotInHand);
    EXPECT_EQ(at(0)->handStatus, 0u) << "an empty seat is left alone";
    EXPECT_TRUE(table()->board.empty());

    // The winning cards are cleared at PreFlop, so they are filled in only after the hand start
    // has been checked.
    table()->winningCards = {1, 2};
    logic->setGameState(gameState::PreFlop);
    EXPECT_TRUE(table()->winningCards.empty());
}

// Idle sends the table quit whenever the listeners exist; without them nothing is sent.
TEST_F(ListenerTest, IdleQuitsTheTableWhileTheListenersExist) {
    auto* session = SessionValues::sharedSessionValues();
    // Table id 0 shows that the quit is sent even when the session names no table. The second pass
    // sets Idle again, and the listeners must still react.
    for (const std::uint32_t tableId : {9u, 0u}) {
        TCPWriter::sharedTCPWriter()->resetForTesting();
        session->currentTableId = tableId;
        session->seatIndex = 3;
        logic->setGameState(gameState::Idle);
        EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 1u) << tableId;
        EXPECT_EQ(session->currentTableId, 0u);
        EXPECT_EQ(session->seatIndex, Table::kNoSeat);
    }
    // TearDown calls removeEventHandler() once more, so it has to bear a second call.
    logic->removeEventHandler();
    TCPWriter::sharedTCPWriter()->resetForTesting();
    logic->setGameState(gameState::Idle);
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 0u);
}

TEST_F(ListenerTest, TheTableModelFollowsJoiningRaisesDealersTurnsAndFolds) {
    table()->tableId = 31;
    logic->setLocalPlayerState(playerState::Joining);
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 31u);
    // Hover must leave the table id that Joining stored.
    logic->setLocalPlayerState(playerState::Hover);
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 31u);

    bob()->bet = 50;
    table()->bettingStructure.currentBet = 50;
    // Bob's bet and the current bet are both 50 here, so 150 does not show which one the raise is
    // added to. The ListenerOrder test does, with 50 and 80.
    logic->playerPerformedActionRaised(bob(), 100);
    EXPECT_EQ(table()->bettingStructure.currentBet, 150u) << "the raise on top of the bet before it";

    logic->playerPerformedActionBecomesDealer(cid());
    EXPECT_EQ(table()->getDealer(), cid());
    logic->playerPerformedActionTurnStarted(ann());
    EXPECT_EQ(ann()->handStatus, BasePlayer::kActing);
    logic->playerPerformedActionFolded(ann());
    EXPECT_EQ(ann()->handStatus, BasePlayer::kFolded);

    // No player: nothing changes, nothing breaks.
    logic->playerPerformedActionRaised(nullptr, 900);
    logic->playerPerformedActionPayedBlind(nullptr, 900, 0);
    logic->playerPerformedActionBecomesDealer(nullptr);
    logic->playerPerformedActionTurnStarted(nullptr);
    logic->playerPerformedActionFolded(nullptr);
    EXPECT_EQ(table()->bettingStructure.currentBet, 150u);
    EXPECT_EQ(table()->getDealer(), cid());
}

// The action buttons (fourth) see the model as it was; the table model (fifth) then changes it, and
// the screen listener (last) shows the changed values.
class ListenerOrder : public ListenerTest {
  public:
    // Set in the constructor because googletest runs it before SetUp(), which copies the flag to
    // the screen before the listeners are created. Setting it in the test body would be too late.
    ListenerOrder() { withButtons = true; }
};

TEST_F(ListenerOrder, TheButtonsSeeOldValuesTheScreenTheNewOnes) {
    auto* buttons = static_cast<zelvaro::test::RecordingGameEventHandler*>(screen.lastButtonsListener);
    std::uint32_t seenCurrentBet = 0;
    std::uint32_t seenBet = 0;
    // Runs inside the logic's call each time the buttons listener records an event, so the two
    // variables hold the model as it was at that moment.
    buttons->onRecord = [&](const std::string&) {
        seenCurrentBet = table()->bettingStructure.currentBet;
        seenBet = bob()->bet;
    };
    bob()->bet = 50;
    // The current bet differs from Bob's own bet so that the sum shows its source: 50 + 100 = 150,
    // not 180. His money drops by the raise alone, from 1000 to 900.
    table()->bettingStructure.currentBet = 80;
    logic->playerPerformedActionRaised(bob(), 100);
    EXPECT_EQ(seenCurrentBet, 80u);
    EXPECT_EQ(seenBet, 50u);
    EXPECT_EQ(table()->bettingStructure.currentBet, 150u);
    EXPECT_EQ(screen.log, (Lines{"buttons raised 5 100", "anim playerPlaceBet seat2 100", "seat2 money 900",
                                 "seat2 bet 150", "seat2 name Raise"}));

    screen.log.clear();
    table()->board = {0, 13, 26, cards::kHidden, cards::kHidden};
    logic->setGameState(gameState::Flop);
    EXPECT_EQ(seenBet, 150u) << "the buttons saw the bet before it went into the pot";
    EXPECT_EQ(bob()->bet, 0u);
    // Only the buttons have logged so far, although the model has already emptied the bet; the
    // seat's lines need the next frame.
    EXPECT_EQ(screen.log, Lines{"buttons gameState 6"});
    zelvaro::test::runFrame();
    Lines bobsSeat;
    // Keeps lines that start with one of the two prefixes, as the frame may log others. Expecting
    // a single line also proves that no bet-to-pot animation is played.
    for (const std::string& line : screen.log)
        if (line.rfind("seat2 bet", 0) == 0 || line.rfind("anim playerMoveBetToPot", 0) == 0)
            bobsSeat.push_back(line);
    EXPECT_EQ(bobsSeat, Lines{"seat2 bet 0"}) << "the screen listener shows the emptied bet";
}

}  // namespace
