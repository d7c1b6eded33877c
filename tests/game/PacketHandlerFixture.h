/*
 * Prepares the shared table, session and packet queue around a fresh GameLogic for each test and
 * restores them afterwards. SetUp fills the table and session before it initialises the logic with
 * the screen, then lets one frame pass and empties the log, so a test sees only its own lines.
 * Tests change state through the helpers here and read the outcome from the queue count or the
 * buttons' log lines.
 */
#pragma once

#include "FakeTableScreen.h"
#include "FrameLoop.h"
#include "TablePackets.h"

#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/GameLogicPacketHandler.h"
#include "game/Table.h"
#include "net/TCPWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The game logic on a fake table screen, the watching group registered, seat 4 held by serial 500
// with 1000 chips. The user (session userId) is serial 700, not seated.
namespace gametest {

using zelvaro::test::deliver;
using zelvaro::test::FakeTableScreen;
using zelvaro::test::makePacket;
using zelvaro::test::setList;
namespace member = packetMember;

constexpr std::uint32_t kUser = 700;
constexpr std::uint32_t kSeated = 500;    // seat 4
constexpr std::uint32_t kUnseated = 900;  // nowhere

class PacketHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameNodeActionDistributor::installAsMainThreadQueue();
        zelvaro::test::ensureRunningScene();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        logic = GameLogic::create();
        logic->retain();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
        table()->clear();
        table()->batchMode = false;
        table()->setGameLogic(logic);
        table()->getPlayerAtSeat(4)->setSerial(kSeated);
        table()->getPlayerAtSeat(4)->money = 1000;
        table()->getPlayerAtSeat(4)->bet = 0;
        SessionValues::sharedSessionValues()->userId = kUser;
        SessionValues::sharedSessionValues()->seatIndex = Table::kNoSeat;
        screen.makeAnimationManager = false;  // the screen listener plays nothing; its own tests cover it
        ASSERT_TRUE(logic->initWithTableScreen(&screen));
        // The frame comes before the clear, so that lines logged by work left over from the
        // initialisation are dropped as well.
        zelvaro::test::runFrame();
        screen.log.clear();
    }
    void TearDown() override {
        table()->setGameLogic(nullptr);
        table()->clear();
        SessionValues::sharedSessionValues()->userId = 0;
        logic->removeEventHandler();
        logic->release();
        // The screen is a member of the fixture and dies with it, while the configuration is
        // shared and lives on, so its pointer must be reset.
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        zelvaro::test::runFrame();
    }
    static Table* table() { return Table::sharedTable(); }
    // Sets the game state without telling the listener (the log stays clean).
    void enterState(gameState::GameState state) {
        // The clear removes only what this call logs at once, not what a later frame may add.
        logic->setGameState(state);
        screen.log.clear();
    }
    void changeLocalState(playerState::PlayerState state) {
        logic->setLocalPlayerState(state);
        logic->rearmEntryAction();
    }
    // Counts from the reset early in SetUp(), before the logic was created.
    static std::size_t queued() { return TCPWriter::sharedTCPWriter()->getQueuedCount(); }
    std::vector<std::string> events() const {
        std::vector<std::string> result;
        // The 8 is the length of "buttons " with its space, so "buttons raised 5 100" becomes
        // "raised 5 100".
        for (const std::string& line : screen.log)
            if (line.rfind("buttons ", 0) == 0) result.push_back(line.substr(8));
        return result;
    }

    FakeTableScreen screen;
    GameLogic* logic = nullptr;
};

}  // namespace gametest
