// The logout restarts a connected game-server link: the loopback game-server fixture sees the
// client leave and come back.
#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "account/SettingsCellLogout.h"
#include "account/SettingsScreen.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/TableViewCell.h"
#include "gameserver/GameServerFixture.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPWriter.h"

using namespace accounttest;

namespace {

// Connects the client to a local server and keeps both moving on one thread. The retry delay is
// cut to 30 ms so the return after a logout comes well within the waits, and the session lists the
// fixture as server 11, the id the test connects with.
class LogoutLinkTest : public AccountScreenTest {
  protected:
    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    void SetUp() override {
        AccountScreenTest::SetUp();
        useAccountSession();
        TCPNotificationCenter::sharedNotificationCenter();
        handler()->setReconnectDelay(std::chrono::milliseconds(30));
        TCPWriter::sharedTCPWriter()->resetForTesting();
        ASSERT_TRUE(server.start());
        session()->cashGameServers = {{11, gameserver::GameServerFixture::host(), server.port()}};
    }
    void TearDown() override {
        // The disconnect comes first, while the server member still exists. Frames then run until
        // the handler neither wants nor has a link, so that a pending retry does not carry over
        // into the next test.
        handler()->publicDisconnect();
        (void)waitFor([] { return !handler()->isWanted() && !handler()->isConnected(); });
        handler()->resetRetryCounter();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        AccountScreenTest::TearDown();
    }

    gameserver::GameServerFixture server;
    // The server's waits call this between checks; without frames the client could not make
    // progress while the test is waiting.
    gameserver::GameServerFixture::Idle idle = [] { frame(); };
};

TEST_F(LogoutLinkTest, TheLogoutRestartsTheGameServerConnection) {
    AccountHostScreen* host = showHost();
    ASSERT_NE(host, nullptr);
    auto* settings = dynamic_cast<SettingsScreen*>(host->pushSceneFromCCBI("SettingsScreen.ccbi"));
    ASSERT_NE(settings, nullptr);
    runFor(0.3f);
    handler()->connnectTo(gameserver::GameServerFixture::host(), server.port(), 11,
                          TCPConnectionHandler::CashGame);
    ASSERT_TRUE(server.acceptClient(std::chrono::milliseconds(5000), idle));
    ASSERT_TRUE(waitFor([] { return handler()->isConnected(); }));

    auto* source =
        dynamic_cast<QelCCControlDynamicTableViewDataSource*>(settings->getTableView()->getDataSource());
    ASSERT_NE(source, nullptr);
    // Cell 1 is the second row, as the index starts at zero. The logout row is a child of the
    // cell, found by its tag.
    auto* row = dynamic_cast<SettingsCellLogout*>(source->getCell(1)->getChildByTag(CELL_CONTENT_NODE_TAG));
    ASSERT_NE(row, nullptr);
    tap(row->getLogoutButton());
    // The close is awaited before the new accept, so the second connection is a real restart and
    // not an extra link beside the first.
    ASSERT_TRUE(server.expectClientClosed(std::chrono::milliseconds(5000), idle));
    ASSERT_TRUE(server.acceptClient(std::chrono::milliseconds(5000), idle));
    // One accept before the tap and one after it make two.
    EXPECT_EQ(server.acceptedCount(), 2);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

}  // namespace
