#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ScreenTest.h"
#include "controls/QelCCControlSlider.h"
#include "engine/FileUtils.h"
#include "engine/HttpRequest.h"
#include "engine/Sprite.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/ZelvaroPopupInterface.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "net/PacketCatalogue.h"
#include "net/TCPWriter.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "screens/TableSteps.h"
#include "table/ChatBubble.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableButton.h"
#include "table/TableScreen.h"
#include "table/TableServices.h"

namespace tabletest {

constexpr std::uint32_t kUser = 700;

/// The tags of the stand-in scene files of the table's popups (tests/fixtures/table).
enum StandIn {
    kPauseMenu = 901,
    kChatPopup = 902,
    kAddChipsPopup = 903,
    kStorePopup = 904,
    kWaitPopup = 905,
    kProfilePopup = 906,
    kInvitePopup = 907,
    kGiftsPopup = 908,
    kMessageScreen = 909,
};

/// Sees every touch the handlers before it leave: a touch it sees was not claimed by the screen.
class ProbeHandler : public engine::TargetedTouchDelegate {
  public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

/// A popup in the configuration's list that takes no touches itself.
class ListedPopup : public ZelvaroPopupInterface {
  public:
    const char* getScreenName() const override { return "ListedPopup"; }
    void wantToShowNoConnectionPopup() override {}
    void wantToHideNoConnectionPopup() override {}
    void replaceWithSceneFromCCBI(const char*) override {}
    void handleJoinMeMessage(XMPPJoinMesMessage*) override {}
    void handleIncomingIntent(const std::string&) override {}
    engine::Ref* getObserverObject() override { return nullptr; }
    int getPopupType() const override { return 0; }
    bool isPopupRunning() const override { return true; }
    int getPopupZOrder() const override { return 0; }
    void handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) override {}
};

/// The table model's side of the money check: every user can afford the table.
class AffordableTable : public TableSteps {
  public:
    void standUp() override {}
    unsigned minimumBuyIn() const override { return 0; }
    void clear() override {}
    void startTransition(float, unsigned, TableScreenTransitionDelegate*) override {}
    void goToTourney() override {}
    void join() override {}
};

/// "Table.ccbi" shown through its loader with the real table model and game logic; web-API
/// requests go to a client without a worker (replies are handed to it as the worker does),
/// pictures to a recorder, and the clock is the test's. The user (serial 700) has no seat.
class TableScreenTest : public zelvaro::test::ScreenTest {
  public:
    void SetUp() override {
        ScreenTest::SetUp();
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // In front: the stand-ins take the place of the package's popups while the test runs.
        m_standIns = std::string(source) + "/tests/fixtures/table";
        engine::FileUtils::getInstance().addSearchPath(m_standIns, true);
        TableSteps::install(&steps);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        TableServices::setRestCommunication(rest.get());
        TableServices::setClock([this] { return now; });
        RestImage::setRequestSender(
            [this](engine::HttpRequest* request) { pictures.push_back(request->getUrl()); });
        auto* session = SessionValues::sharedSessionValues();
        session->userId = kUser;
        session->seatIndex = Table::kNoSeat;
        session->isGuest = false;
        session->signalBars = 0;
        session->lobbyNotice.clear();
        auto& store = engine::UserDefault::getInstance();
        store.setBoolForKey("options_chat", true);
        store.setBoolForKey("options_sfx", true);
        store.setBoolForKey("options_vibration", false);
        logic = GameLogic::create();
        logic->retain();
        table()->setGameLogic(logic);
        table()->tourneySettings = Table::STournamentSettings{};
        for (std::uint32_t index = 0; index < Table::kSeatCount; ++index) {
            // What the table model's reset keeps.
            BasePlayer* record = table()->getPlayerAtSeat(index);
            record->handStatus = 0;
            record->onTurn = false;
            record->user = RestStructDefinition::User{};
        }
        table()->bettingStructure = Table::BettingStructure{};
        screen = dynamic_cast<TableScreen*>(showScene("Table.ccbi"));
        ASSERT_NE(screen, nullptr);
        frame();
        TCPWriter::sharedTCPWriter()->resetForTesting();
    }

    void TearDown() override {
        engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
        Zelvaro::GameConfiguration::sharedGameConfiguration()->removePopup(&listedPopup);
        ScreenTest::TearDown();
        TableSteps::install(nullptr);
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        std::erase(paths, m_standIns);
        files.setSearchPaths(paths);
        table()->setGameLogic(nullptr);
        logic->removeEventHandler();
        logic->release();
        table()->clear();
        table()->tourneySettings = Table::STournamentSettings{};
        TableServices::setRestCommunication(nullptr);
        TableServices::setClock(nullptr);
        RestImage::setRequestSender(nullptr);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        SessionValues::sharedSessionValues()->userId = 0;
        SessionValues::sharedSessionValues()->seatIndex = Table::kNoSeat;
    }

    static Table* table() { return Table::sharedTable(); }
    /// What waits to be written; a test that watches the wire links to a server (TableWire).
    static std::vector<unsigned> sent() { return TCPWriter::sharedTCPWriter()->getQueuedTypes(); }
    engine::Node* member(const std::string& name) const { return findMember(screen, name); }
    TableButton* button(int kind) const { return screen->getTableButton(kind); }
    PlayerVisualWrapper* seat(int key) const {
        return screen->getPlayerAtSeat(static_cast<std::uint8_t>(key));
    }

    /// Seats a player: serial, money and bet on the seat record, linked to its visual.
    BasePlayer* seatPlayer(std::uint32_t seatIndex, std::uint32_t serial, std::uint32_t money,
                           std::uint32_t bet = 0) {
        BasePlayer* player = table()->getPlayerAtSeat(seatIndex);
        player->setSerial(serial);
        player->money = money;
        player->bet = bet;
        player->outOfHand = false;
        if (PlayerVisualWrapper* visual = seat(static_cast<int>(seatIndex)))
            visual->setBasePlayer(player, true, false);
        return player;
    }
    /// The user at seat 0, in the hand.
    BasePlayer* seatUser(std::uint32_t money, std::uint32_t bet = 0) {
        SessionValues::sharedSessionValues()->seatIndex = 0;
        return seatPlayer(0, kUser, money, bet);
    }
    /// Applies looks on the queue and returns the button.
    void setLook(int kind, playerButtonVisualState::PlayerButtonVisualState state) {
        screen->setTableButtonVisualState(kind, state);
        frame();
    }
    /// A touch at a world point, a frame down and a frame up.
    void touchAt(const engine::Point& point) { tapAt(point); }

    /// Hands a GET reply to the client as its worker does, and runs the frame that posts it.
    void replyGet(getType::type type, const std::string& reply) {
        RestCommunication::getMessageStruct message;
        message.type = type;
        rest->handleGetReply(message, reply);
        frames(2);
    }
    void replyPost(postType::type type, const std::string& reply) {
        RestCommunication::postMessageStruct message;
        message.type = type;
        rest->handlePostReply(message, reply);
        frames(2);
    }

    void addProbe() { engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, 0, true); }
    /// The stand-in popup with that tag among the screen's children.
    engine::Node* standIn(StandIn tag) const { return screen->getChildByTag(tag); }

    std::string m_standIns;
    ProbeHandler probe;
    ListedPopup listedPopup;
    AffordableTable steps;
    std::unique_ptr<RestCommunication> rest = RestCommunication::createWithoutWorker();
    std::vector<std::string> pictures;
    double now = 1'000'000.0;
    GameLogic* logic = nullptr;
    TableScreen* screen = nullptr;
};

}  // namespace tabletest
