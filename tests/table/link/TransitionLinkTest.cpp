// The transitions against the game-server link's scripted loopback fixture: the table select goes
// out on the wire and the list frame the server answers with decides the table.
#include <chrono>

#include "../TableTestSupport.h"
#include "FakeTableScreen.h"
#include "FrameLoop.h"
#include "game/GameLogic.h"
#include "gameserver/GameServerFixture.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "table/TableAddChipsPopup.h"
#include "table/TableBuyInPopup.h"
#include "table/TableScreenTransition.h"
#include "table/TableScreenTransitionRandomAffordable.h"

namespace tablepopupstest {
namespace {

using namespace std::chrono_literals;

// Notes how a transition ended and releases it in either callback, so a test must not touch the
// transition once `calls` has an entry.
class Told : public TableScreenTransitionDelegate {
  public:
    std::vector<std::string> calls;
    void handleJoinTableFailed(TableScreenTransition* transition, const std::string& message) override {
        calls.push_back("failed:" + message);
        transition->release();
    }
    void handleJoinTableSuccess(TableScreenTransition* transition) override {
        // The id is read from the shared table during the callback, so the entry also proves that
        // the table model was filled in before the delegate was told.
        calls.push_back("success:" + std::to_string(Table::sharedTable()->tableId));
        transition->release();
    }
};

class TransitionLinkTest : public TableTest {
  protected:
    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    // Runs frames until the condition holds, for ten seconds at most, and returns whether it did.
    static bool waitUntil(const std::function<bool()>& condition) {
        return zelvaro::test::runFramesUntil(condition, 10000ms);
    }
    // The order follows the handshake. The server must listen before its port can be used, the
    // server greets first and the client answers, and the role packet comes last. Reading that
    // packet here leaves the wire empty, so the first frame a test reads is one it caused itself.
    void SetUp() override {
        TableTest::SetUp();
        handler()->setReconnectDelay(30ms);
        ASSERT_TRUE(server.start());
        // The listed server has the same id, 11, and the same address as the connection opened
        // below, so the session values agree with the link in use.
        SessionValues::sharedSessionValues()->cashGameServers = {
            {11, gameserver::GameServerFixture::host(), server.port()}};
        handler()->connnectTo(gameserver::GameServerFixture::host(), server.port(), 11,
                              TCPConnectionHandler::CashGame);
        // The waits are given `idle`, which runs a frame at a time, so the client keeps moving
        // while this thread waits on the server's side.
        ASSERT_TRUE(server.acceptClient(5000ms, idle));
        ASSERT_TRUE(waitUntil([] { return handler()->isConnected(); }));
        ASSERT_TRUE(server.sendGreeting());
        ASSERT_TRUE(server.expectBytes(gameserver::GameServerFixture::kGreeting, 5000ms, idle));
        TCPCommunication::sharedTCPCommunication()->sendSetRole("PLAY");
        expectNext(packetType::SetRole);
    }
    // The handler is shared between tests. Waiting until it is neither wanted nor connected ends
    // the link while this test's server still exists, and the next test starts without it.
    void TearDown() override {
        handler()->publicDisconnect();
        waitUntil([] { return !handler()->isWanted() && !handler()->isConnected(); });
        handler()->resetRetryCounter();
        TableTest::TearDown();
    }
    // Reads the next frame and compares its first byte, the packet type. With no frame in time it
    // fails the test and returns an empty string, so a caller must check the size before reading
    // further bytes.
    std::string expectNext(int type) {
        auto written = server.expectFrame(5000ms, idle);
        EXPECT_TRUE(written.has_value()) << "no frame of type " << type;
        if (!written) return {};
        EXPECT_EQ(static_cast<unsigned char>((*written)[0]), type);
        return *written;
    }
    /// The table list as the server writes it.
    static std::string listFrame(const std::vector<TableRow>& rows) {
        PacketOf<packetType::TableList> out(packetType::TableList);
        auto& list = out.get<packetMember::TableList::kTables>();
        // The count is written from the rows themselves, so it agrees with the entries added
        // below.
        list.first = static_cast<wire::u16>(rows.size());
        for (const auto& row : rows) {
            const std::string payload = tablePayload(row.id, row.structure, row.hasPlayers);
            // Each table is packed by itself first and then goes into the list as its type, its
            // length and its bytes.
            list.second.emplace_back(packetType::Table, payload.size(),
                                     std::vector<char>(payload.begin(), payload.end()));
        }
        EXPECT_TRUE(out.createMessageFromStruct());
        // The length is passed along because a frame may contain zero bytes, at which a plain C
        // string would end.
        return std::string(out.getRawBytes(), out.getLength());
    }

    gameserver::GameServerFixture server;
    gameserver::GameServerFixture::Idle idle = [] { frame(); };
    Told told;
};

TEST_F(TransitionLinkTest, ATableIsEnteredByIdAndAtRandomFromTheServersList) {
    // The structure text holds the blinds and then the lowest and highest buy-in: `5-10_100-1000`
    // can be joined from 100 chips. The third row is marked as having no players.
    const std::vector<TableRow> rows = {
        {41, "1-2_5000-9000"}, {42, "5-10_100-1000"}, {43, "10-20_200-2000", false}};
    ASSERT_NE(TableScreenTransition::create(0.5f, 41, &told), nullptr);
    const std::string select = expectNext(packetType::TableSelect);
    EXPECT_NE(select.find("filter"), std::string::npos);
    ASSERT_TRUE(server.send(listFrame(rows)));
    ASSERT_TRUE(waitUntil([this] { return !told.calls.empty(); }));
    EXPECT_EQ(told.calls, std::vector<std::string>{"success:41"});

    // At random with 1000 chips: only table 42 is affordable and has players.
    told.calls.clear();
    // With 1000 chips table 41 is out of reach, as it asks for 5000. Table 43 asks for only 200
    // but is empty, which leaves 42 with its minimum of 100.
    SessionValues::sharedSessionValues()->chips = 1000;
    ASSERT_NE(TableScreenTransitionRandomAffordable::createRandomAffordable(0.5f, &told), nullptr);
    (void)expectNext(packetType::TableSelect);
    ASSERT_TRUE(server.send(listFrame(rows)));
    ASSERT_TRUE(waitUntil([this] { return !told.calls.empty(); }));
    EXPECT_EQ(told.calls, std::vector<std::string>{"success:42"});
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 42u);
    EXPECT_EQ(Table::sharedTable()->bettingStructure.minBuyIn, 100u);
}

TEST_F(TransitionLinkTest, TheAddChipsPopupSendsABuyInARebuyOrATourneyRebuyOnTheWire) {
    FixtureTableScreen* screen = showTable();
    ASSERT_NE(screen, nullptr);
    // The slider's middle is (1000 + 5000) / 2 = 3000, the amount looked for in the frame. The
    // 20000 chips below exceed the highest buy-in, so they do not limit it.
    Table::sharedTable()->bettingStructure.minBuyIn = 1000;
    Table::sharedTable()->bettingStructure.maxBuyIn = 5000;
    SessionValues::sharedSessionValues()->chips = 20000;
    BasePlayer* user = Table::sharedTable()->getPlayerAtSeat(2);
    user->setSerial(700);
    // A player not yet bought in sends a buy-in, one who has bought in a rebuy, and in a tourney
    // the rebuy has a packet type of its own.
    const struct {
        bool tourney;
        bool boughtIn;
        int type;
    } cases[] = {{false, false, packetType::BuyIn},
                 {false, true, packetType::Rebuy},
                 {true, true, packetType::TourneyRebuy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Table::sharedTable()->tourneySettings.isTourney = c.tourney;
        user->boughtIn = c.boughtIn;
        auto* popup = dynamic_cast<TableAddChipsPopup*>(screen->addNodeFromCCBI("TableAddChipsPopup.ccbi"));
        ASSERT_NE(popup, nullptr);
        tap(findMember(popup, "ccb_button_addChips"));
        const std::string sent = expectNext(c.type);
        if (!c.tourney) {
            // Serial, table, then the amount at the slider's middle: 3000, big-endian.
            ASSERT_GE(sent.size(), 15u);
            const auto byte = [&sent](std::size_t i) {
                return static_cast<unsigned>(static_cast<unsigned char>(sent[i]));
            };
            // The amount takes bytes 11 to 14, highest first: 0, 0, 11, 184 gives 11 * 256 + 184 =
            // 3000.
            const unsigned amount = (byte(11) << 24) | (byte(12) << 16) | (byte(13) << 8) | byte(14);
            EXPECT_EQ(amount, 3000u);
        }
        // Lets the tapped popup finish before the next case opens another on the same screen.
        runFor(0.3f);
    }
}

TEST_F(TransitionLinkTest, CashPlayInTheStakePopupSendsTheJoinOfTheChosenTableOnTheWire) {
    // The game logic sends the join on the frame after the table model asks for it.
    zelvaro::test::FakeTableScreen logicScreen;
    // The reference held here keeps the logic alive over the frames below. It is declared after
    // the screen it uses and so is destroyed before it.
    auto logic = engine::RefPtr<GameLogic>(GameLogic::create());
    Table::sharedTable()->setGameLogic(logic.get());
    ASSERT_TRUE(logic->initWithTableScreen(&logicScreen));
    FixtureTableScreen* lobby = showTable();
    ASSERT_NE(lobby, nullptr);
    auto* popup = open<TableBuyInPopup>(lobby, "TableBuyInPopup.ccbi");
    ASSERT_NE(popup, nullptr);
    popup->setupForPopupType(GamePopupType::HoldemCash);
    (void)expectNext(packetType::TableSelect);
    ASSERT_TRUE(server.send(listFrame({{41, "1-2_40-200"}})));
    // The tap must wait for this: the list has to arrive and a table be prepared before there is
    // one to join.
    ASSERT_TRUE(waitUntil([popup] { return popup->getPreparedTableScreen() != nullptr; }));
    tap(findMember(popup, "sprite_play_now"));
    // The expected frame is built with the same packet class, from the player's serial and the
    // table id, and compared as a whole, so a wrong or additional byte fails the test.
    PacketOf<packetType::TableJoin> join(packetType::TableJoin);
    join.get<0>() = 700;
    join.get<1>() = 41;
    ASSERT_TRUE(join.createMessageFromStruct());
    EXPECT_EQ(expectNext(packetType::TableJoin), std::string(join.getRawBytes(), join.getLength()));
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 41u);
    // The logic and its screen are locals, so the event handler and the shared table's pointer are
    // cleared before they go.
    logic->removeEventHandler();
    Table::sharedTable()->setGameLogic(nullptr);
}

}  // namespace
}  // namespace tablepopupstest
