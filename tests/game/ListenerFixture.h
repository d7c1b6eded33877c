#pragma once

#include "FakeTableScreen.h"
#include "FrameLoop.h"

#include "app/AppStartup.h"
#include "engine/FileUtils.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "game/UIEventHandler.h"
#include "net/TCPWriter.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The game logic with every listener on a fake table screen, the package's pictures and texts on the
// search paths. Ann, the user (serial 700), sits at seat 3 shown at key 0 with 500 chips; Bob
// (500) at seat 5 shown at key 2 with 1000; Cid (800) at seat 8 with 800 has no seat visual. All
// three are in the hand with no bet; turns last 20 s.
namespace listenertest {

using zelvaro::test::FakeTableScreen;

constexpr std::uint32_t kAnn = 700;
constexpr std::uint32_t kBob = 500;
constexpr std::uint32_t kCid = 800;

class ListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zelvaro::test::ensureRunningScene();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths(
            AppStartup::searchPathsFor(AppStartup::tierForFrameHeight(320.f)));
        qelkit::ResourceManager::resetInstance();
        qelkit::Loca::resetTable();
        AppStartup::enableLocalizations();
        logic = GameLogic::create();
        logic->retain();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
        table()->clear();
        table()->batchMode = false;
        table()->setGameLogic(logic);
        SessionValues::sharedSessionValues()->userId = kAnn;
        SessionValues::sharedSessionValues()->seatIndex = 3;
        sit(3, kAnn, "Ann", 500);
        sit(5, kBob, "Bob", 1000);
        sit(8, kCid, "Cid", 800);
        screen.link(0, ann());
        screen.link(2, bob());
        screen.seats[0].moneyValue = 500;
        screen.seats[2].moneyValue = 1000;
        table()->bettingStructure.turnTime = 20;
        screen.makeButtonsListener = withButtons;
        ASSERT_TRUE(logic->initWithTableScreen(&screen));
        zelvaro::test::runFrame();
        screen.log.clear();
    }
    void TearDown() override {
        table()->setGameLogic(nullptr);
        table()->clear();
        SessionValues::sharedSessionValues()->userId = 0;
        SessionValues::sharedSessionValues()->seatIndex = static_cast<std::uint8_t>(Table::kNoSeat);
        logic->removeEventHandler();
        logic->release();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        for (auto& seat : screen.seats) {
            seat.flipCardLeft.reset();
            seat.flipCardRight.reset();
        }
        zelvaro::test::runFrame();
        qelkit::ResourceManager::resetInstance();
        qelkit::Loca::resetTable();
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }

  public:
    static Table* table() { return Table::sharedTable(); }
    static BasePlayer* at(std::uint32_t seat) { return table()->getPlayerAtSeat(seat); }
    static BasePlayer* ann() { return at(3); }
    static BasePlayer* bob() { return at(5); }
    static BasePlayer* cid() { return at(8); }
    static void sit(std::uint32_t seat, std::uint32_t serial, const char* name, std::uint32_t money) {
        BasePlayer* p = at(seat);
        p->setSerial(serial);
        p->setName(name);
        p->money = money;
        p->bet = 0;
        p->outOfHand = false;
        p->handStatus = BasePlayer::kInHand;
    }
    /// The log from `mark` on.
    std::vector<std::string> since(std::size_t mark) const {
        return {screen.log.begin() + static_cast<std::ptrdiff_t>(mark), screen.log.end()};
    }
    /// Sets the state and returns what the next frame plays of it.
    std::vector<std::string> playState(gameState::GameState state) {
        logic->setGameState(state);
        const std::size_t mark = screen.log.size();
        zelvaro::test::runFrame();
        return since(mark);
    }

    bool withButtons = false;
    FakeTableScreen screen;
    GameLogic* logic = nullptr;

  private:
    std::vector<std::string> m_savedPaths;
};

}  // namespace listenertest
