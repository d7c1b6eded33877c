// The lobby's connections against the game-server link's scripted loopback fixture: immediate play
// from the tap to the table, the cash list, refused connections, an empty list, and the tourney
// popup's unregister frame.
#include "LobbyTestSupport.h"
#include "account/TourneyInfoPopup.h"
#include "gameserver/GameServerFixture.h"
#include "net/Packet.h"
#include "net/PacketMembers.h"
#include "net/PacketPokerTable.h"
#include "net/TCPCommunication.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "table/TableBuyInPopup.h"
#include "table/TableScreen.h"

using namespace lobbytest;
using gameserver::GameServerFixture;

namespace {

// One table of the scripted list; hasPlayers defaults to true, so only a table without players has
// to say so.
struct Row {
    unsigned id;
    std::string structure;
    bool hasPlayers = true;
};

// Builds a whole Table packet and cuts off its first three bytes, because listFrame gives each
// entry its type and length separately. What is left is the bare payload.
std::string tablePayload(const Row& row) {
    PacketPokerTable table(packetType::Table);
    table.get<packetMember::Table::kTableId>() = row.id;
    table.get<packetMember::Table::kHasPlayers>() = row.hasPlayers ? 1 : 0;
    table.setText<packetMember::Table::kBettingStructure>(row.structure);
    (void)table.createMessageFromStruct();
    return std::string(table.getRawBytes() + 3, table.getLength() - 3);
}

/// The table list as the server writes it.
std::string listFrame(const std::vector<Row>& rows) {
    PacketOf<packetType::TableList> out(packetType::TableList);
    auto& list = out.get<packetMember::TableList::kTables>();
    // The count is written apart from the entries and has to match the number of payloads appended
    // below.
    list.first = static_cast<wire::u16>(rows.size());
    for (const auto& row : rows) {
        const std::string payload = tablePayload(row);
        list.second.emplace_back(packetType::Table, payload.size(),
                                 std::vector<char>(payload.begin(), payload.end()));
    }
    EXPECT_TRUE(out.createMessageFromStruct());
    return std::string(out.getRawBytes(), out.getLength());
}

// Puts a lobby in front of a scripted game server on the loopback. A case taps a target, lets
// acceptAndGreet bring the link up to the authenticated state, and then trades frames with the
// lobby through the server. Waits on the server run application frames through idle, so that the
// lobby can go on meanwhile.
class LobbyLinkTest : public LobbyTest {
  protected:
    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    void SetUp() override {
        LobbyTest::SetUp();
        // A short delay keeps reconnect attempts from slowing the cases down.
        handler()->setReconnectDelay(30ms);
        ASSERT_TRUE(server.start());
        // The port is known only once the server has started, and the list has to be filled before
        // a tap looks for a server.
        SessionValues::sharedSessionValues()->cashGameServers = {
            {11, GameServerFixture::host(), server.port()}};
        lobby = showLobby();
        ASSERT_NE(lobby, nullptr);
        // Of the fixture's tables, only 42 is affordable and has players.
        SessionValues::sharedSessionValues()->chips = 1000;
    }
    void TearDown() override {
        // The connection handler is shared by all cases. The link is taken down and given time to
        // become neither wanted nor connected, and the retry counter is cleared, so that the next
        // case starts from an idle handler.
        handler()->publicDisconnect();
        (void)waitFor([] { return !handler()->isWanted() && !handler()->isConnected(); });
        handler()->resetRetryCounter();
        SessionValues::sharedSessionValues()->cashGameServers.clear();
        LobbyTest::TearDown();
    }
    /// The lobby's tap reaches the fixture: accepted and greeted.
    void acceptAndGreet() {
        // The order is fixed: accept, the server's greeting, the same greeting back from the
        // client, then the server's request for authentication, the client's answer, the server's
        // approval and the client's role. Only after that do list requests arrive.
        ASSERT_TRUE(server.acceptClient(5000ms, idle));
        ASSERT_TRUE(server.sendGreeting());
        ASSERT_TRUE(server.expectBytes(GameServerFixture::kGreeting, 5000ms, idle));
        // The session's authentication; the link holds other frames back until the role is set.
        ASSERT_TRUE(server.send(GameServerFixture::frame(packetType::AuthRequest)));
        ASSERT_TRUE(frameOfType(packetType::Auth).has_value());
        ASSERT_TRUE(server.send(GameServerFixture::frame(packetType::AuthOK)));
        ASSERT_TRUE(frameOfType(packetType::SetRole).has_value());
    }
    /// The next frame of that type, skipping others.
    std::optional<std::string> frameOfType(int type) {
        // Reads at most ten frames and waits up to five seconds for each; silence or ten other
        // frames give nullopt. Skipped frames are consumed, so a later call can't find them any
        // more. The first byte is the type, compared unsigned because a plain char may be negative
        // from 128 on.
        for (int i = 0; i < 10; ++i) {
            auto written = server.expectFrame(5000ms, idle, true);
            if (!written) return std::nullopt;
            if (static_cast<unsigned char>((*written)[0]) == type) return written;
        }
        return std::nullopt;
    }
    engine::Node* target(const char* member) { return findMember(lobby, member); }

    GameServerFixture server;
    // Passed to the server's waits to keep the application running; without it the lobby would get
    // no frames while the case waits for it.
    GameServerFixture::Idle idle = [] { frame(); };
    LobbyScreen* lobby = nullptr;
    // With 1000 chips, table 41 is out of reach at 5000, and 43 would be in reach at 200 but has
    // no players. Each is ruled out for a different reason, which leaves 42.
    const std::vector<Row> rows = {
        {41, "1-2_5000-9000"}, {42, "5-10_100-1000"}, {43, "10-20_200-2000", false}};
};

TEST_F(LobbyLinkTest, ImmediatePlayConnectsAsksForTheListAndJoinsAnAffordableTable) {
    tap(target("ccb_sprite_playnow"));
    tap(target("ccb_sprite_playnow"));  // a second tap while connecting starts nothing new
    EXPECT_TRUE(lobby->isScreenLocked());
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::PlayNow);
    acceptAndGreet();
    const auto select = frameOfType(packetType::TableSelect);
    ASSERT_TRUE(select.has_value());
    EXPECT_NE(select->find("filter"), std::string::npos);
    // The lock goes once the list has been asked for; the list itself is sent only afterwards.
    EXPECT_FALSE(lobby->isScreenLocked());
    ASSERT_TRUE(server.send(listFrame(rows)));
    ASSERT_TRUE(waitFor([] { return dynamic_cast<TableScreen*>(runningRoot()) != nullptr; }));
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 42u);
    EXPECT_TRUE(Table::sharedTable()->joinAndSitFlag);
    // A second connection from the repeated tap would turn up within these 200 ms.
    EXPECT_FALSE(server.acceptClient(200ms, idle)) << "one connection";
}

TEST_F(LobbyLinkTest, TheCashListTapSwitchesAPendingConnectionAndShowsTheStakePopup) {
    // With the connects held back, the first tap's connection is still pending when the second
    // target is tapped, so the mode changes under way and one connection serves the later wish.
    ASSERT_TRUE(server.holdBackConnects());
    tap(target("ccb_sprite_playnow"));
    tap(target("ccb_sprite_holdem"));
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::HoldEmList);
    EXPECT_TRUE(lobby->isScreenLocked());
    ASSERT_TRUE(server.releaseHeldConnects());
    acceptAndGreet();
    ASSERT_TRUE(waitFor([this] { return childOf<TableBuyInPopup>(lobby) != nullptr; }));
    // Immediate play would have left a pending transition here; its absence shows that the first
    // tap's wish was dropped.
    EXPECT_EQ(lobby->getPendingTransition(), nullptr) << "no immediate play";
    EXPECT_FALSE(lobby->isScreenLocked());
    auto* popup = childOf<TableBuyInPopup>(lobby);
    EXPECT_EQ(popup->getKind(), GamePopupType::HoldemCash);
    EXPECT_EQ(popup->getLabelHeader()->getString(), qelkit::Loca::getLocalizedString("_buyin holdem_"));
    EXPECT_TRUE(frameOfType(packetType::TableSelect).has_value()) << "the cash popup asks for its list";
}

TEST_F(LobbyLinkTest, ConnectAndAuthenticationInOneFrameStartOneTransition) {
    // The link is up before the tap, so the tap's connect notification is posted at once; the
    // authentication of the same connection is delivered with it.
    TCPCommunication::sharedTCPCommunication()->connectToCashGameServer();
    // The link is greeted and authenticated before any touch, so no mode is set yet and the lobby
    // has nothing to carry out.
    acceptAndGreet();
    frames(2);
    auto* touches = engine::TouchDispatcher::getInstance();
    // The touch is split into its two halves: the mode is already set at the beginning, and the
    // notifications are posted before the end, so that they meet a lobby that is waiting for them.
    touches->injectTouchBegan(1, centreOf(target("ccb_sprite_playnow")));
    frame();
    ASSERT_EQ(lobby->getConnectMode(), LobbyConnectMode::PlayNow);
    auto* auth = new PacketOf<packetType::AuthOK>(packetType::AuthOK);
    // The packet is handed over to the centre and is not deleted here.
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(auth);
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationIdentifier(
        TCPNotificationCenter::kConnectNotification);
    touches->injectTouchEnded(1, centreOf(target("ccb_sprite_playnow")));
    frames(3);
    EXPECT_NE(lobby->getPendingTransition(), nullptr);
    EXPECT_TRUE(frameOfType(packetType::TableSelect).has_value());
    std::size_t selects = 0;
    // The first request was consumed just above, so this counts further ones only, until 300 ms
    // pass without a frame. Zero therefore means one request in all.
    while (auto written = server.expectFrame(300ms, idle, true))
        if (static_cast<unsigned char>((*written)[0]) == packetType::TableSelect) ++selects;
    EXPECT_EQ(selects, 0u) << "one transition asks for the list once";
    EXPECT_FALSE(lobby->isScreenLocked());
}

TEST_F(LobbyLinkTest, NoAffordableTableShowsTheReasonOnTheLobby) {
    // Overrides the 1000 chips of SetUp; 10 is below even the 100 that table 42 asks for.
    SessionValues::sharedSessionValues()->chips = 10;
    tap(target("ccb_sprite_playnow"));
    acceptAndGreet();
    ASSERT_TRUE(frameOfType(packetType::TableSelect).has_value());
    ASSERT_TRUE(server.send(listFrame(rows)));
    MessageBoxPopup* box = waitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), lobby);
    EXPECT_EQ(box->getText(), qelkit::Loca::getLocalizedString("_playnow not enough money_"));
    EXPECT_EQ(lobby->getPendingTransition(), nullptr);
    EXPECT_EQ(runningRoot(), lobby);
}

TEST_F(LobbyLinkTest, ARefusedConnectionUnlocksWithoutAMessage) {
    server.refuseConnections();
    tap(target("ccb_sprite_playnow"));
    ASSERT_TRUE(waitFor([this] { return !lobby->isScreenLocked(); }));
    // Gives a late message box time to appear before its absence is checked.
    runFor(0.3f);
    EXPECT_EQ(childOf<MessageBoxPopup>(lobby), nullptr);
    EXPECT_EQ(runningRoot(), lobby);
}

TEST_F(LobbyLinkTest, WithoutAServerTheLobbyStaysLockedAndTheOtherTargetAsksAgain) {
    // Without an entry in the list there is nothing to connect to, so the wish stays open and the
    // lock stays on. While it is on, tapping the same target keeps the mode and tapping the other
    // one replaces it.
    SessionValues::sharedSessionValues()->cashGameServers.clear();
    tap(target("ccb_sprite_playnow"));
    runFor(0.5f);
    EXPECT_TRUE(lobby->isScreenLocked());
    tap(target("ccb_sprite_playnow"));
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::PlayNow);
    tap(target("ccb_sprite_holdem"));
    EXPECT_EQ(lobby->getConnectMode(), LobbyConnectMode::HoldEmList);
    EXPECT_TRUE(lobby->isScreenLocked());
}

TEST_F(LobbyLinkTest, TheTourneyPopupsBackKeySendsTheUnregisterFrameLater) {
    // The cash list is only the way to an authenticated link here. Its popup is removed again so
    // that the back key meets the tourney popup alone.
    tap(target("ccb_sprite_holdem"));
    acceptAndGreet();
    ASSERT_TRUE(waitFor([this] { return childOf<TableBuyInPopup>(lobby) != nullptr; }));
    childOf<TableBuyInPopup>(lobby)->removeFromParent();
    auto* session = SessionValues::sharedSessionValues();
    session->currentTourneyId = 321;
    auto* popup = dynamic_cast<TourneyInfoPopup*>(lobby->addNodeFromCCBI(TourneyInfoPopup::kSceneFile));
    ASSERT_NE(popup, nullptr);
    frames(2);
    pressBack();
    runFor(0.1f);
    // The empty idle runs no frames during these 50 ms, so the wait itself doesn't bring the popup
    // closer to sending.
    EXPECT_FALSE(server.expectFrame(50ms, {}, true).has_value()) << "not before 0.2 s";
    const auto unregister = frameOfType(packetType::TourneyUnregister);
    ASSERT_TRUE(unregister.has_value());
    // The expected frame is built from the same packet type and compared byte for byte, so type,
    // length, the player's serial 1001 and tourney 321 all have to agree.
    PacketOf<packetType::TourneyUnregister> expected(packetType::TourneyUnregister);
    expected.get<packetMember::TourneyUnregister::kSerial>() = 1001;
    expected.get<packetMember::TourneyUnregister::kTourneyId>() = 321;
    ASSERT_TRUE(expected.createMessageFromStruct());
    EXPECT_EQ(*unregister, std::string(expected.getRawBytes(), expected.getLength()));
    // The session is shared, so the tourney is taken out again for the cases that follow.
    session->currentTourneyId = 0;
}

}  // namespace
