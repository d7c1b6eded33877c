/*
 * Drives the client through its own calls, runs frames until a condition holds, and then compares
 * three records: the packets the client received, the simulator's log of events and faults, and
 * the model in the shared table. The tests build on connect, join and sitDown in that order,
 * because each waits for the state the next one starts from. The client's side consists of
 * singletons that outlive a test, so SetUp brings them to a known state and TearDown detaches what
 * the fixture owns. Changes to the options must come before connect, which builds the simulator
 * from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeTableScreen.h"
#include "FrameLoop.h"
#include "app/PersistentPacketHandler.h"
#include "engine/Ref.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/PlayerAction.h"
#include "game/Table.h"
#include "gamesim/GameServerSimulator.h"
#include "net/Packet.h"
#include "net/PacketMembers.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPWriter.h"

// The simulator against the app's own link, session handler and game logic (on a fake table screen):
// what it sends must move the client's model as a server's would, and what the client sends must pass
// its checks.
namespace {

using namespace std::chrono_literals;
using gamesim::GameServerSimulator;
using gamesim::SimEvent;
using Kind = SimEvent::Kind;

// The serial the simulator gives to the connection. The session starts a test with user id 0 and
// must hold this one after connect.
constexpr std::uint32_t kUser = 4711;
constexpr std::uint32_t kTable = 1;

/// The table packets the client receives, in order, with their objects.
class PacketRecorder : public engine::Ref {
  public:
    // Runs parallel to objects: the same index is the same packet, so the two are filled and
    // cleared together.
    std::vector<int> types;
    // The references keep the packets readable after their notifications have ended, for checks
    // made many frames later.
    std::vector<engine::RefPtr<engine::Ref>> objects;

    void observe(const std::vector<packetType::type>& watched) {
        // The notification hands over only the object, and packets of one layout share a class, so
        // there is one observer per type and its lambda carries the type along.
        for (packetType::type type : watched)
            TCPNotificationCenter::sharedNotificationCenter()->addObserver(
                this,
                [this, type](engine::Ref* object) {
                    types.push_back(type);
                    objects.emplace_back(object);
                },
                TCPNotificationCenter::packetNotificationName(type), nullptr);
    }
    int count(int type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
    // The newest packet of the type, or null when there is none. The pointer belongs to the
    // recorder and is good until its objects are cleared.
    template <packetType::type T>
    PacketOf<T>* last() const {
        // The index is tested before it is lowered, so the unsigned counter ends at 0 and an empty
        // list is not entered at all.
        for (std::size_t i = types.size(); i-- > 0;)
            if (types[i] == T) return dynamic_cast<PacketOf<T>*>(objects[i].get());
        return nullptr;
    }
    /// Where the n-th (from 0) packet of the type is, or -1.
    int indexOf(int type, int n = 0) const {
        // n goes down only on a match, because the type is compared first. With types 64, 95, 64
        // and n = 1, the first 64 lowers n to 0 and the second one returns index 2.
        for (std::size_t i = 0; i < types.size(); ++i)
            if (types[i] == type && n-- == 0) return static_cast<int>(i);
        return -1;
    }
};

// Only these types reach the recorder, so "the next packet" in the order checks below means the
// next one of this list. A type left out here can't be counted or waited for.
const std::vector<packetType::type> kWatched{packetType::Seats,
                                             packetType::Error,
                                             packetType::Position,
                                             packetType::Fold,
                                             packetType::State,
                                             packetType::Win,
                                             packetType::PlayerCards,
                                             packetType::BoardCards,
                                             packetType::PlayerChips,
                                             packetType::Check,
                                             packetType::Start,
                                             packetType::InGame,
                                             packetType::Call,
                                             packetType::Raise,
                                             packetType::Dealer,
                                             packetType::Table,
                                             packetType::TableList,
                                             packetType::Sit,
                                             packetType::TimeoutNotice,
                                             packetType::PlayerLeave,
                                             packetType::SitOut,
                                             packetType::BuyIn,
                                             packetType::Rebuy,
                                             packetType::PlayerArrive,
                                             packetType::Blind,
                                             packetType::AutoBlindAnte,
                                             packetType::StreamMode,
                                             packetType::BatchMode,
                                             packetType::TourneyList,
                                             packetType::TourneyRegister,
                                             packetType::TourneyUnregister,
                                             packetType::BuyInLimits};

// The stakes all follow from the small blind: 5 gives blinds of 5 and 10 and a buy-in between 200
// and 1000.
gamesim::TableConfig tableConfig(std::uint32_t id, std::uint32_t small) {
    gamesim::TableConfig config;
    config.id = id;
    config.name = "Table " + std::to_string(id);
    config.stakes = {small, 2 * small, 40 * small, 200 * small};
    config.turnTime = 30s;
    config.handPause = 400ms;
    return config;
}

class TableProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zelvaro::test::ensureRunningScene();
        GameNodeActionDistributor::installAsMainThreadQueue();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        // A short delay lets the tests that lose the connection see several attempts to reconnect
        // within their timeouts.
        handler()->setReconnectDelay(30ms);
        auto* session = SessionValues::sharedSessionValues();
        // Starting from 0 makes the check of the id at the end of connect meaningful: the value
        // must have come from the server.
        session->userId = 0;
        session->authKey = "good-key";
        session->currentTableId = kTable;
        session->seatIndex = Table::kNoSeat;
        session->chips = 5000;
        persistent = PersistentPacketHandler::create();
        persistent->registerObservers();
        recorder->observe(kWatched);

        options.pingInterval = 200ms;
        options.serialForConnection = [] { return kUser; };
        // Accepts just the serial handed out above together with the key that the session was
        // given.
        options.checkAuthKey = [](std::uint32_t serial, const std::string& key) {
            return serial == kUser && key == "good-key";
        };
        options.tables = {tableConfig(1, 1), tableConfig(2, 5), tableConfig(3, 25)};
        options.tourneys = {{7, "Sunday", 100, 9}};
        options.seed = 42;
        options.bots.seatsWanted = 2;
        // With these four chances at 0 the bots don't go all in by chance, run out of time, sit
        // out or leave, so a timeout notice or a sitting out in a test is the user's doing.
        options.bots.allInChance = 0;
        options.bots.timeOutChance = 0;
        options.bots.sitOutChance = 0;
        options.bots.leaveChance = 0;
        // 300 covers the usual buy-in of 100, while the 400 tried in the fault test is above it.
        options.bankrollOf = [](std::uint32_t) { return 300u; };
    }

    void TearDown() override {
        // The client lets go of the link before the simulator stops. In the other order it would
        // take the stop for a lost connection and start to reconnect.
        handler()->publicDisconnect();
        frames([] { return !handler()->isWanted() && !handler()->isConnected(); });
        handler()->resetRetryCounter();
        // The simulator and the logic exist only once connect has made them, so a test that failed
        // before that point still passes through here.
        if (sim) sim->stop();
        if (logic) {
            // The shared table must drop its pointer before the release, which may be the last
            // one.
            Table::sharedTable()->setGameLogic(nullptr);
            logic->removeEventHandler();
            logic->release();
        }
        Table::sharedTable()->clear();
        // The screen is a member of the fixture and dies with it, so the configuration must not go
        // on pointing at it.
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
        // The observers hold the recorder's plain this pointer and have to go before the recorder
        // does.
        TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(recorder.get());
        persistent->unregisterObservers();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        for (int i = 0; i < 3; ++i) zelvaro::test::runFrame();
        SessionValues::sharedSessionValues()->userId = 0;
    }

    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    static TCPCommunication* link() { return TCPCommunication::sharedTCPCommunication(); }
    static Table* table() { return Table::sharedTable(); }

    // The client moves only while frames run on this thread, so waiting means running frames, not
    // sleeping. False means that the timeout passed first.
    static bool frames(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
        return zelvaro::test::runFramesUntil(condition, timeout);
    }

    // Reads the log anew in each frame, starting at `from`. With the default 0 an event from
    // before the call counts as seen too.
    bool sawEvent(const std::function<bool(const SimEvent&)>& match, std::size_t from = 0) {
        return frames([&] {
            const auto events = sim->eventsSince(from);
            return std::any_of(events.begin(), events.end(), match);
        });
    }
    bool sawKind(Kind kind, std::size_t from = 0) {
        return sawEvent([kind](const SimEvent& e) { return e.kind == kind; }, from);
    }
    // The present length of the event log. Taken before an action and passed as `from`, it keeps
    // an older event of the same kind from ending the wait too early.
    std::size_t mark() const { return sim->events().size(); }

    /// Starts the simulator, the game logic on the fake screen, and the authenticated session.
    void connect() {
        // The simulator has to be started first, because its port is needed for the connection
        // below.
        sim = std::make_unique<GameServerSimulator>(options);
        ASSERT_TRUE(sim->start()) << sim->lastError();
        logic = GameLogic::create();
        // The fixture holds a plain pointer, so it takes a reference of its own, which TearDown
        // gives back.
        logic->retain();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
        table()->clear();
        table()->setGameLogic(logic);
        screen.makeAnimationManager = false;
        ASSERT_TRUE(logic->initWithTableScreen(&screen));
        handler()->connnectTo(GameServerSimulator::host(), sim->port(), 11, TCPConnectionHandler::CashGame);
        // Waits until the session is past authentication and has its role, so a test may send
        // table packets right after connect.
        ASSERT_TRUE(sawKind(Kind::RoleSet));
        EXPECT_EQ(SessionValues::sharedSessionValues()->userId, kUser);
    }

    /// The join as the table starts it, completed in the client's handler.
    void join(std::uint32_t id = kTable) {
        // The id is set in both places: the model belongs to this table, and the packets take
        // their table id from the session. If the two differed, the simulator would answer with a
        // fault.
        table()->tableId = id;
        SessionValues::sharedSessionValues()->currentTableId = id;
        const std::size_t from = mark();
        // No join packet is sent by hand. The entry action of the Joining state does it while the
        // frames below run, and rearming makes it run again for a second join in the same test.
        logic->setLocalPlayerState(playerState::Joining);
        logic->rearmEntryAction();
        // The event shows that the server accepted the join, and the change of state below shows
        // that the client has worked through the answer. Both are needed before the model can be
        // read.
        ASSERT_TRUE(sawKind(Kind::TableJoined, from));
        ASSERT_TRUE(frames([&] { return logic->getLocalPlayerState() != playerState::Joining; }));
    }

    /// Seat, buy-in, automatic blinds and sitting in, each answered: the client ends Seated.
    void sitDown(std::uint32_t buyIn = 100) {
        const std::size_t from = mark();
        // No seat is named, so the outcome doesn't depend on where the bots sit.
        table()->seat(Table::kNoSeat);
        ASSERT_TRUE(frames([&] { return logic->getLocalPlayerState() == playerState::BuyIn; }));
        zelvaro::test::runFrame();  // the buy-in state's entry action watches the answers
        // The buy-in is the last packet sent by hand. The automatic blinds and the sit follow from
        // the client's own handling of the answers, in the order the simulator insists on.
        link()->sendBuyIn(buyIn);
        ASSERT_TRUE(sawKind(Kind::SatDown, from));
        ASSERT_TRUE(frames([&] { return logic->getLocalPlayerState() == playerState::Seated; }));
    }

    /// Plays the user's turns (check, else call) until `hands` hands it was dealt into have ended;
    /// returns where the first of them started in the recorder.
    int playHands(int hands) {
        // Starts at the end of the record, so packets received earlier are not looked at. A turn
        // given before the call has to be played by the caller with actForUser, or the hand would
        // wait for it.
        std::size_t seen = recorder->types.size();
        // first stays -1 if no hand with the user begins before the timeout.
        int first = -1, done = 0;
        bool dealtIn = false;
        const bool finished = frames(
            [&] {
                // seen lives outside the lambda, so a packet is handled once even though the
                // condition runs in every frame, and several packets of one frame are all taken in
                // order.
                for (; seen < recorder->types.size(); ++seen) {
                    // Types of one layout share a class: the recorded type tells them apart.
                    engine::Ref* object = recorder->objects[seen].get();
                    const int type = recorder->types[seen];
                    if (type == packetType::InGame) {
                        const auto& serials = dynamic_cast<PacketOf<packetType::InGame>*>(object)
                                                  ->items<packetMember::InGame::kSerials>();
                        // A hand played without the user sets this to false, and its win is then
                        // not counted. So is the win of a hand that was already under way at the
                        // call, since its InGame packet was not seen here.
                        dealtIn = std::find(serials.begin(), serials.end(), kUser) != serials.end();
                        if (dealtIn && first < 0) first = static_cast<int>(seen);
                    } else if (type == packetType::Position) {
                        if (dynamic_cast<PacketOf<packetType::Position>*>(object)
                                ->get<packetMember::Position::kSerial>() == kUser)
                            actForUser();
                    } else if (type == packetType::Win && dealtIn) {
                        // Reset so that a further win packet of the same hand doesn't count as
                        // another hand.
                        dealtIn = false;
                        ++done;
                    }
                }
                return done >= hands;
            },
            60s);
        // EXPECT and not ASSERT, because a function that returns a value can't use the fatal form.
        EXPECT_TRUE(finished) << eventText();
        return first;
    }

    void actForUser() {
        // The player may be missing from the model. The choice below then falls to a check.
        BasePlayer* user = table()->getPlayer(kUser);
        // Compares what the user has put in with the current bet: 1 against 2 needs a call, 2
        // against 2 allows a check. The amount stays 0 for both.
        const std::uint32_t currentBet = table()->bettingStructure.currentBet;
        logic->localPlayerPerformedAction(
            user && user->bet < currentBet ? playerAction::Call : playerAction::Check, 0);
    }

    /// The dealer's stack of every seat, read on the simulator's thread.
    std::vector<std::uint32_t> dealerStacks(std::uint32_t id = kTable) {
        // Filled by reference from the lambda and complete when withTables returns. An unknown id
        // leaves it empty.
        std::vector<std::uint32_t> stacks;
        EXPECT_TRUE(sim->withTables([&](std::vector<gamesim::SimTable*>& tables) {
            for (auto* t : tables)
                if (t->id() == id)
                    for (int i = 0; i < 9; ++i) stacks.push_back(t->dealer().seat(i).stack);
        }));
        return stacks;
    }
    // One entry for each seat in seat order, empty seats included, so that the list can be
    // compared directly with dealerStacks.
    static std::vector<std::uint32_t> clientStacks() {
        std::vector<std::uint32_t> stacks;
        for (std::uint32_t i = 0; i < Table::kSeatCount; ++i)
            stacks.push_back(table()->getPlayerAtSeat(i)->money);
        return stacks;
    }

    // For failure messages: the events, then the received types in one row. Pings are left out
    // because one every 200 ms would bury the rest.
    std::string eventText() const {
        std::string text;
        for (const SimEvent& e : sim->events())
            if (e.kind != Kind::PingSent && e.kind != Kind::PingAnswered)
                text += std::string(gamesim::kindName(e.kind)) + " " + std::to_string(e.count) + " " +
                        e.text + "\n";
        std::string types;
        for (int t : recorder->types) types += std::to_string(t) + " ";
        return text + types;
    }

    std::string faultText() const {
        std::string text;
        for (const SimEvent& e : sim->faults()) text += e.text + "\n";
        return text;
    }

    // Filled in SetUp and open to changes by a test until connect is called.
    GameServerSimulator::Options options;
    std::unique_ptr<GameServerSimulator> sim;
    engine::RefPtr<PersistentPacketHandler> persistent;
    engine::RefPtr<PacketRecorder> recorder = engine::RefPtr<PacketRecorder>::adopt(new PacketRecorder());
    // Owned here while the configuration and the logic only point to it, so it has to outlive
    // their use of it.
    zelvaro::test::FakeTableScreen screen;
    // Null until connect, which is how TearDown knows whether there is anything to detach and
    // release.
    GameLogic* logic = nullptr;
};

TEST_F(TableProtocolTest, TheListsAndTheJoinCompleteInTheClientsHandler) {
    connect();
    link()->sendTableSelect("");
    ASSERT_TRUE(frames([&] { return recorder->count(packetType::TableList) == 1; }));
    auto* list = recorder->last<packetType::TableList>();
    ASSERT_NE(list, nullptr);
    // The entries point to table packets that belong to the list, and the recorder's reference to
    // the list keeps them readable.
    std::vector<PacketPokerTableList::tableBettingStructure> choices;
    static_cast<PacketPokerTableList*>(static_cast<TCPBasePacket*>(list))
        ->createPacketListFromStructs(choices);
    // One entry per configured table in the configured order, so index 1 is table 2 with the small
    // blind 5: 5, 10, 40 * 5 = 200 and 200 * 5 = 1000.
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[1].smallBlind, 5u);
    EXPECT_EQ(choices[1].bigBlind, 10u);
    EXPECT_EQ(choices[1].minBuyIn, 200u);
    EXPECT_EQ(choices[1].maxBuyIn, 1000u);
    EXPECT_EQ(choices[1].table->get<packetMember::Table::kTableId>(), 2u);
    EXPECT_EQ(choices[1].table->get<packetMember::Table::kTurnTime>(), 30u);

    // Tourney 7 is configured and 8 is not, so one registration is confirmed and the other brings
    // an error.
    link()->sendTourneySelect("");
    link()->sendTourneyRegister(7);
    link()->sendTourneyRegister(8);
    ASSERT_TRUE(frames([&] {
        return recorder->count(packetType::TourneyRegister) == 1 && recorder->count(packetType::Error) == 1;
    }));
    // The unknown tourney is logged as refused and not as a fault of the client. The empty fault
    // list at the end depends on that difference.
    EXPECT_TRUE(sawKind(Kind::Refused));

    join();
    EXPECT_EQ(table()->bettingStructure.smallBlind, 1u);
    EXPECT_EQ(table()->bettingStructure.bigBlind, 2u);
    EXPECT_EQ(table()->bettingStructure.maxBuyIn, 200u);
    EXPECT_EQ(table()->bettingStructure.turnTime, 30u);
    // The join opened a batch, so false here means that the client has also seen its end.
    EXPECT_FALSE(table()->batchMode);
    // The batch opens before the seats and closes after every arrival and chips packet.
    const int batch = recorder->indexOf(packetType::BatchMode);
    const int stream = recorder->indexOf(packetType::StreamMode);
    // A missing packet gives -1, which is below any real index and would let the comparison that
    // follows pass.
    ASSERT_GE(batch, 0);
    EXPECT_LT(batch, recorder->indexOf(packetType::Seats));
    EXPECT_LT(recorder->indexOf(packetType::PlayerArrive, 1), stream);
    EXPECT_TRUE(sim->faults().empty()) << faultText();
}

TEST_F(TableProtocolTest, AJoinDuringAHandReplaysItsStagesAndBoard) {
    options.bots.thinkTime = 20s;  // the bots hold the hand where the test puts it
    connect();
    ASSERT_TRUE(sawKind(Kind::HandStarted));
    // Call and check the hand to the flop for the bots.
    ASSERT_TRUE(sim->withTables([](std::vector<gamesim::SimTable*>& tables) {
        // The first configured table is the one that join uses by default.
        gamesim::TableDealer& dealer = tables[0]->dealer();
        const auto now = std::chrono::milliseconds(1);
        // Acts for whichever seat is on turn until the stage changes. With blinds of 1 and 2, the
        // seat with 1 calls, the one with 2 checks, and the flop follows.
        while (dealer.stage() == gamesim::Stage::PreFlop) {
            const int seat = dealer.turnSeat();
            const bool facing = dealer.seat(seat).bet < dealer.currentBet();
            (void)dealer.act(seat, facing ? gamesim::ActionKind::Call : gamesim::ActionKind::Check, 0, now);
        }
        (void)tables[0]->takeEvents();
    }));
    join();
    // The client was not at the table for any of this, so the stage, the two players and the board
    // can only come from the replay.
    EXPECT_EQ(logic->getGameState(), gameState::Flop);
    EXPECT_EQ(table()->inHandSerials.size(), 2u);
    // On the flop the first three places hold cards and the fourth is still open.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cards::isCard(table()->board[static_cast<std::size_t>(i)])) << i;
    EXPECT_FALSE(cards::isCard(table()->board[3]));
    // The replay's start is answered once, as every start is.
    const std::size_t from = mark();
    // The client already answered the replayed start by itself during the join, so this second
    // answer is one too many.
    link()->sendProcessingHand();
    ASSERT_TRUE(sawKind(Kind::ClientFault, from));
    // Exactly one fault: the extra answer was recorded, and the client's own answer before it was
    // accepted.
    EXPECT_EQ(sim->faults().size(), 1u) << faultText();
}

TEST_F(TableProtocolTest, SeatingAndAWholeHandInThePacketOrder) {
    connect();
    join();
    sitDown();
    EXPECT_EQ(table()->getPlayer(kUser)->money, 100u);
    // Drops the packets of the join and the seating, so that the record starts close to the hand.
    // Both lists go together to keep their indices matched.
    recorder->types.clear();
    recorder->objects.clear();
    const int start = playHands(1);
    EXPECT_TRUE(sim->faults().empty()) << faultText();

    // The hand from its start to the win, as the client received it.
    ASSERT_GE(start, 0);
    // Cut right after the last win packet: count - 1 is the n of that win for indexOf, and + 1
    // makes its place the exclusive end. Anything received later stays out of the order checks.
    std::vector<int> t(recorder->types.begin(),
                       recorder->types.begin() +
                           recorder->indexOf(packetType::Win, recorder->count(packetType::Win) - 1) + 1);
    // start is the place of the InGame packet that names the user, so the seven types begin with
    // that one.
    const std::vector<int> opening(t.begin() + start, t.begin() + start + 7);
    EXPECT_EQ(opening, (std::vector<int>{67, 66, 70, 95, 64, 95, 64}));
    EXPECT_EQ(t[static_cast<std::size_t>(start + 7)], 61);
    EXPECT_EQ(t.back(), 59);
    // Goes back from the win to the last State packet, which must announce the end of the hand.
    // Between it and the win only packets of type 64 may stand, and the loop below leaves out the
    // win itself.
    int end = static_cast<int>(t.size()) - 1;
    while (end > start && t[static_cast<std::size_t>(end)] != packetType::State) --end;
    auto* last =
        dynamic_cast<PacketOf<packetType::State>*>(recorder->objects[static_cast<std::size_t>(end)].get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text<packetMember::State::kPhase>(), "end");
    for (std::size_t i = static_cast<std::size_t>(end) + 1; i + 1 < t.size(); ++i) EXPECT_EQ(t[i], 64) << i;
    // Every action is followed by the actor's chips.
    for (std::size_t i = static_cast<std::size_t>(start); i + 1 < t.size(); ++i)
        if (t[i] == 57 || t[i] == 65 || t[i] == 68 || t[i] == 69) {
            EXPECT_EQ(t[i + 1], 64) << i;
        }
    // The user sees its own cards and nobody else's before the showdown.
    auto* own = dynamic_cast<PacketOf<packetType::PlayerCards>*>(
        recorder->objects[static_cast<std::size_t>(start + 7)].get());
    ASSERT_NE(own, nullptr);
    const auto& cardsSeen = own->items<packetMember::PlayerCards::kCards>();
    ASSERT_EQ(cardsSeen.size(), 2u);
    // The first cards dealt may belong to another player. The packet still holds two entries then,
    // but they must not be readable cards, so the check works for either owner.
    const bool mine = own->get<packetMember::PlayerCards::kSerial>() == kUser;
    EXPECT_EQ(cards::isCard(cardsSeen[0]), mine);

    // After the win the client's model holds the dealer's stacks.
    EXPECT_EQ(clientStacks(), dealerStacks());
}

TEST_F(TableProtocolTest, EveryFaultOfTheClientIsRecordedAndAnswered) {
    connect();
    // fault is a part of the text the simulator logs, so a case passes only when it is refused for
    // the expected reason.
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* fault;
    };
    // Wraps a send so that the packet is built while the session holds a foreign id, and puts the
    // right id back at once so that later cases aren't affected.
    const auto otherSerial = [](const std::function<void()>& send) {
        return [send] {
            SessionValues::sharedSessionValues()->userId = 99;
            send();
            SessionValues::sharedSessionValues()->userId = kUser;
        };
    };
    const std::vector<Case> beforeJoining{
        {"a seat before joining", [] { link()->sendSeat(-1); }, "no table joined"},
        {"a join of no table", [] { link()->sendTableJoin(77); }, "no table 77"},
    };
    // The user is at the table but has no seat during these cases, which puts each packet out of
    // its proper order or gives it a wrong id.
    const std::vector<Case> joined{
        {"a buy-in before the arrival", [] { link()->sendBuyIn(100); }, "buy-in without an arrival"},
        {"automatic blinds before the buy-in", [] { link()->sendAutoBlindAnte(); },
         "automatic blinds before"},
        {"a sit before the automatic blinds", [] { link()->sendSit(); }, "sit before"},
        {"an action off turn", [] { link()->sendCheck(); }, "not on turn"},
        {"another player's serial", otherSerial([] { link()->sendFold(); }),
         "serial 99 is not the connection's"},
        {"another table",
         [] {
             // The packet takes its table from the session, so a changed id for the length of one
             // send is enough.
             SessionValues::sharedSessionValues()->currentTableId = 2;
             link()->sendFold();
             SessionValues::sharedSessionValues()->currentTableId = kTable;
         },
         "table 2 is not the joined one"},
        {"a rebuy while not seated", [] { link()->sendRebuy(50); }, "rebuy while not seated"},
    };
    // Both marks are taken before the send. A case must bring a new fault with the expected text
    // and one more error packet, and the next one starts only after both have arrived.
    const auto run = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::size_t from = mark();
            const int errors = recorder->count(packetType::Error);
            c.send();
            ASSERT_TRUE(sawEvent(
                [&](const SimEvent& e) {
                    return e.kind == Kind::ClientFault && e.text.find(c.fault) != std::string::npos;
                },
                from));
            ASSERT_TRUE(frames([&] { return recorder->count(packetType::Error) == errors + 1; }));
        }
    };
    run(beforeJoining);
    join();
    run(joined);

    // On turn: amounts the dealer refuses are faults; the turn stays.
    const std::size_t before = sim->faults().size();
    // The steps of sitDown are spelled out because a refused buy-in has to come between the seat
    // and the accepted one.
    table()->seat(Table::kNoSeat);
    ASSERT_TRUE(frames([&] { return logic->getLocalPlayerState() == playerState::BuyIn; }));
    zelvaro::test::runFrame();
    run({{"a buy-in above the bankroll", [] { link()->sendBuyIn(400); }, "buy-in above the bankroll"}});
    // The refusal left the arrival open, so a proper amount still goes through without asking for
    // the seat again.
    link()->sendBuyIn(100);
    ASSERT_TRUE(frames([&] { return logic->getLocalPlayerState() == playerState::Seated; }));
    ASSERT_TRUE(sawKind(Kind::SatDown));
    // Only a Position packet newer than this count will do, and it has to be the latest one, so
    // that the turn is the user's now and not an earlier one.
    const int positions = recorder->count(packetType::Position);
    ASSERT_TRUE(frames(
        [&] {
            auto* p = recorder->last<packetType::Position>();
            return recorder->count(packetType::Position) > positions && p &&
                   p->get<packetMember::Position::kSerial>() == kUser;
        },
        30s));
    BasePlayer* user = table()->getPlayer(kUser);
    // Either a check or a call is wrong on this turn, depending on the bets, so the third case is
    // chosen from the model. The raises are wrong on both sides: 1 is below the big blind of 2,
    // and 1000 is more than the 100 bought in.
    const bool facing = user->bet < table()->bettingStructure.currentBet;
    std::vector<Case> onTurn{
        {"a raise below the minimum", [] { link()->sendRaise(1); }, "raise below the minimum"},
        {"a raise above the stack", [] { link()->sendRaise(1000); }, "raise above the stack"},
    };
    if (facing)
        onTurn.push_back({"a check facing a bet", [] { link()->sendCheck(); }, "check facing a bet"});
    else
        onTurn.push_back(
            {"a call with nothing to call", [] { link()->sendCall(); }, "call with nothing to call"});
    run(onTurn);
    // The one refused buy-in plus the three cases on turn. An exact number also shows that the
    // accepted buy-in and the sitting down caused no fault.
    EXPECT_EQ(sim->faults().size(), before + 1 + onTurn.size());
    actForUser();
    ASSERT_TRUE(sawKind(Kind::Acted));
}

TEST_F(TableProtocolTest, LeavingWithTheTableQuitSentTwiceIsAccepted) {
    connect();
    join();
    sitDown();
    const std::size_t from = mark();
    table()->standUp();
    ASSERT_TRUE(sawKind(Kind::Left, from));
    // The event tells that the server has freed the seat. The session's seat changes only when the
    // client has handled the answer.
    ASSERT_TRUE(frames([&] { return SessionValues::sharedSessionValues()->seatIndex == Table::kNoSeat; }));
    link()->sendTableQuit();
    link()->sendTableQuit();
    // The first quit leaves the table and the second one finds nothing to leave. That gets an
    // event of its own kind, so the fault list stays empty.
    ASSERT_TRUE(sawKind(Kind::QuitRepeated, from));
    EXPECT_TRUE(sim->faults().empty()) << faultText();
}

TEST_F(TableProtocolTest, ThreeTablesDealAtOnceAndTheClientHearsOnlyItsOwn) {
    connect();
    // Joins the middle table, so that there is a table on either side whose packets could reach
    // the client by mistake.
    join(2);
    ASSERT_TRUE(frames(
        [&] {
            // Waits until each of the three tables has ended three hands. The tables without the
            // user must therefore have been dealing all along, which gives stray packets the
            // chance to appear.
            const auto events = sim->events();
            for (std::uint32_t id = 1; id <= 3; ++id)
                if (std::count_if(events.begin(), events.end(), [id](const SimEvent& e) {
                        return e.kind == Kind::HandEnded && e.table == id;
                    }) < 3)
                    return false;
            return true;
        },
        30s));
    for (std::size_t i = 0; i < recorder->types.size(); ++i)
        if (recorder->types[i] == packetType::PlayerChips) {
            // kMember1 is compared with the id of the joined table: chips of table 1 or 3 would
            // fail here.
            auto* p = dynamic_cast<PacketOf<packetType::PlayerChips>*>(recorder->objects[i].get());
            EXPECT_EQ(p->get<packetMember::PlayerChips::kMember1>(), 2u);
        }
    EXPECT_TRUE(sim->faults().empty()) << faultText();
}

TEST_F(TableProtocolTest, ASeatedPlayerWhoseConnectionCameBackJoinsAgainAndSits) {
    connect();
    join();
    sitDown();
    const std::size_t from = mark();
    // Only the connections are closed. The simulator keeps running, and the client comes back and
    // authenticates by itself.
    sim->closeClients();
    ASSERT_TRUE(sawKind(Kind::AuthAccepted, from));
    ASSERT_TRUE(sawKind(Kind::RoleSet, from));
    // The table joins again as it does after a break: its own arrival bought in, then an unprompted 97.
    join();
    // The test asks for no seat and sends no buy-in this time, so the sitting down has to follow
    // from the join alone.
    ASSERT_TRUE(sawEvent([](const SimEvent& e) { return e.kind == Kind::SatDown; }, from));
    ASSERT_TRUE(frames([&] { return logic->getLocalPlayerState() == playerState::Seated; }));
    // The session and the model must agree on the seat after the second join.
    EXPECT_EQ(SessionValues::sharedSessionValues()->seatIndex, table()->getPlayer(kUser)->seatIndex);
    EXPECT_TRUE(sim->faults().empty()) << faultText();
}

// A server that goes down for a while keeps its tables waiting: the client reconnects and
// authenticates again, and the seated player is back in the hand under way without joining again.
TEST_F(TableProtocolTest, AfterTheServerWasDownTheSeatedPlayerIsBackInTheHandWithoutJoiningAgain) {
    connect();
    join();
    sitDown();
    const std::size_t from = mark();
    // Makes sure that a hand began after the user sat down before the server is taken away.
    ASSERT_TRUE(sawKind(Kind::HandStarted, from));
    ASSERT_TRUE(sim->suspend());
    // There are two marks: from this one to the resume no connection and no end of a hand may
    // appear, while the later one separates the events that follow the outage.
    const std::size_t suspended = mark();
    // A second suspend reports false and changes nothing that the rest of the test depends on,
    // just as the second resume does below.
    EXPECT_FALSE(sim->suspend()) << "down already";
    // Refused while down.
    ASSERT_TRUE(frames([&] { return !handler()->isConnected() && handler()->getRetryCounter() >= 3; }));
    const std::size_t down = mark();
    // Nothing moved on at the tables while the server was down, and nobody got in.
    for (const SimEvent& e : sim->eventsSince(suspended)) {
        EXPECT_NE(e.kind, Kind::Connected);
        EXPECT_NE(e.kind, Kind::HandEnded);
    }
    ASSERT_TRUE(sim->resume()) << sim->lastError();
    EXPECT_FALSE(sim->resume()) << "up already";
    // Both the kind and the table are checked: the server itself puts the user back at the table,
    // without a request from the client.
    ASSERT_TRUE(
        sawEvent([](const SimEvent& e) { return e.kind == Kind::PlaceRestored && e.table == kTable; }, down));
    // A turn given before the outage is still the user's.
    if (const BasePlayer* user = table()->getPlayer(kUser); user && user->onTurn) actForUser();
    // The hand under way and the next ones reach the client, whose model holds the dealer's stacks.
    playHands(2);
    // Two whole hands after the outage would carry any chips lost or counted twice into the
    // client's model, where they would show against the dealer's.
    EXPECT_EQ(clientStacks(), dealerStacks());
    // A join by the client would also have repaired the model, so its absence is what proves that
    // the place was restored.
    for (const SimEvent& e : sim->eventsSince(down)) EXPECT_NE(e.kind, Kind::TableJoined);
    EXPECT_TRUE(sim->faults().empty()) << faultText();
}

TEST_F(TableProtocolTest, ASeatTakenMeanwhileIsRefusedWithoutAFault) {
    connect();
    join();
    // Stays -1 if no seat is taken, which the check after the search catches before the value is
    // used as a seat number.
    int taken = -1;
    ASSERT_TRUE(sim->withTables([&](std::vector<gamesim::SimTable*>& tables) {
        // A serial other than 0 marks an occupied seat. The user has none yet, so the first hit is
        // a bot's.
        for (int i = 0; i < 9 && taken < 0; ++i)
            if (tables[0]->dealer().seat(i).serial != 0) taken = i;
    }));
    ASSERT_GE(taken, 0);
    const int errors = recorder->count(packetType::Error);
    table()->seat(static_cast<std::uint32_t>(taken));
    // Losing a seat to someone else is ordinary play, so the simulator answers with an error
    // packet but logs a refusal and not a fault.
    ASSERT_TRUE(sawKind(Kind::Refused));
    ASSERT_TRUE(frames([&] { return recorder->count(packetType::Error) == errors + 1; }));
    EXPECT_TRUE(sim->faults().empty()) << faultText();
    // After the refusal the client must still be able to take a free seat the normal way.
    sitDown();
}

TEST_F(TableProtocolTest, ATurnLeftToRunOutFoldsSitsOutAndTheUserSitsBackIn) {
    // A single table with turns of 300 ms, since the usual 30 s would use up the whole wait below.
    // The test makes no move for the user, so the turn runs out.
    options.tables = {tableConfig(1, 1)};
    options.tables[0].turnTime = 300ms;
    connect();
    join();
    sitDown();
    // The count before the wait is also the n of the first new notice for indexOf, which counts
    // from 0.
    const int notices = recorder->count(packetType::TimeoutNotice);
    ASSERT_TRUE(frames([&] { return recorder->count(packetType::TimeoutNotice) > notices; }, 30s));
    auto* notice = recorder->last<packetType::TimeoutNotice>();
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(notice->get<packetMember::TimeoutNotice::kSerial>(), kUser)
        << "only the user lets a turn run out";
    // The fold and the chips come before the notice, the sitting out after it.
    const int at = recorder->indexOf(packetType::TimeoutNotice, notices);
    // Looked up by place, not just by presence: the two packets must stand directly before the
    // notice.
    EXPECT_EQ(recorder->types[static_cast<std::size_t>(at - 2)], packetType::Fold);
    EXPECT_EQ(recorder->types[static_cast<std::size_t>(at - 1)], packetType::PlayerChips);
    ASSERT_TRUE(frames([&] { return recorder->count(packetType::SitOut) > 0; }));
    EXPECT_TRUE(table()->getPlayer(kUser)->outOfHand);
    // Other players' sits are in the record already, so the answer is recognised by the count
    // going up.
    const int sits = recorder->count(packetType::Sit);
    link()->sendSit();  // keep playing
    ASSERT_TRUE(frames([&] { return recorder->count(packetType::Sit) > sits; }));
    EXPECT_TRUE(sim->faults().empty()) << faultText();
}

}  // namespace
